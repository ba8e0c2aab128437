/*
 * Hands the command line and the standard streams to the dictionary compiler.
 */
#include <iostream>

#include "tools/tolbrin-dic/address_sources.h"

int main(int argc, char** argv) { return ferro::tools::tolbrindic::compileMain(argc, argv, std::cout, std::cerr); }
