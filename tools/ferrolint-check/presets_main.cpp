// ferrolint-presets: prints the table of presets × options of docs/PRESETS.md (from the host's own tables).
//
//   build/bin/ferrolint-presets > /tmp/table.md   the table, to be put between the page's markers
#include <cstdio>
#include <cstring>

#include "tools/ferrolint-check/preset_table.h"

int main(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("usage: ferrolint-presets\nPrints the checks of every preset as a Markdown table (docs/PRESETS.md).\n");
    return 0;
  }
  if (argc > 1) {
    std::fprintf(stderr, "ferrolint-presets: takes no arguments (see --help)\n");
    return 2;
  }
  std::fputs(ferro::check::presetTableMarkdown().c_str(), stdout);
  return 0;
}
