/*
 * Passes the command line and standard streams to analyzeMain.
 */
#include <iostream>

#include "tools/ferrolint-analyze/analyze.h"

int main(int argc, char** argv) { return ferro::tools::analyzeMain(argc, argv, std::cout, std::cerr); }
