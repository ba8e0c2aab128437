// ferrolint-dic: builds dictionary files from text listings and dumps them back.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/ferrolint-dic/dic_listing.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string out, err;
    int code = ferro::dictool::runTool(args, out, err);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    return code;
}
