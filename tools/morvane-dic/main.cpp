/*
 * Hands the command line and the standard streams to the dictionary builder and returns its exit
 * code.
 */
#include <iostream>

#include "tools/morvane-dic/mkdic.h"

int main(int argc, char** argv) { return ferro::tools::mkdic::mkdicMain(argc, argv, std::cout, std::cerr); }
