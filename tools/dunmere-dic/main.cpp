/*
 * Passes the command line and standard streams to compileMain.
 */
#include <iostream>

#include "tools/dunmere-dic/changed_names_source.h"

int main(int argc, char** argv) { return ferro::tools::dunmeredic::compileMain(argc, argv, std::cout, std::cerr); }
