/*
 * Passes the arguments and standard streams to compileMain; its result is the exit status.
 */
#include <iostream>

#include "tools/kelvis-dic/cooccurrence_source.h"

int main(int argc, char** argv) { return ferro::tools::kelvisdic::compileMain(argc, argv, std::cout, std::cerr); }
