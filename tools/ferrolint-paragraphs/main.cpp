// ferrolint-paragraphs: prints the paragraphs and sentences of a text file with their positions.
#include <iostream>
#include <string>
#include <vector>

#include "tools/ferrolint-paragraphs/paragraph_dump.h"

int main(int argc, char** argv) {
    return ferrolint::tools::runParagraphDump(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
