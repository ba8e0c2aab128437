/*
 * Checks the paragraph dump on two levels: by calling readTextFile and dumpParagraphs directly,
 * and by running the built program through a shell for its output and exit status. Both levels
 * compare the essay with the same golden file, so the program and the function must agree. The
 * paths of the program and of the test data come from macros that the build has to define.
 */
#include "tools/ferrolint-paragraphs/paragraph_dump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

#include "platform/codec.h"

namespace ferrolint::tools {
namespace {

const std::string kData = FERROLINT_PARAGRAPHS_TEST_DATA;

// A file that cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the program and returns its standard output; the exit status goes to status.
std::string run(const std::string& arguments, int& status) {
    const std::string command = std::string(FERROLINT_PARAGRAPHS) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    if (!pipe) {
        status = -1;
        return out;
    }
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    // The pipe has been read to its end by now, so the program is not held up by a full pipe while
    // its status is awaited.
    const int raw = pclose(pipe);
    // A program ended by a signal has no exit status and is reported as -1.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

TEST(ParagraphDump, EssayMatchesItsGoldenDump) {
    std::u16string text;
    std::string error;
    ASSERT_TRUE(readTextFile(kData + "/essay.txt", text, error)) << error;
    ParagraphDumpOptions options;
    options.quotePrefixes = u">";
    const std::string dump = dumpParagraphs(text, options);
    EXPECT_EQ(dump, readFile(kData + "/essay.expected"));

    // Every printed range holds the printed text in the file, once line breaks and the indentation after
    // them are taken out.
    const std::regex line(R"(^\s*(paragraph|sentence) \d+ \[(\d+),(\d+)\] (.*)$)");
    std::istringstream lines(dump);
    int checked = 0;
    for (std::string l; std::getline(lines, l);) {
        std::smatch m;
        // Lines without a numeric range, such as those of empty paragraphs, do not match and are
        // passed over.
        if (!std::regex_match(l, m, line)) continue;
        std::u16string raw = text.substr(std::stoul(m[2]), std::stoul(m[3]));
        std::u16string joined;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // Undoes by hand what joining does: a line feed is dropped together with the
            // ideographic spaces right after it, while such spaces elsewhere stay.
            if (raw[i] == u'\n') {
                while (i + 1 < raw.size() && raw[i + 1] == u'\u3000') ++i;
                continue;
            }
            joined += raw[i];
        }
        EXPECT_EQ(ferro::platform::toUtf8(joined), m[4].str());
        ++checked;
    }
    // Without this the test would pass even if no line matched the pattern.
    EXPECT_GT(checked, 0);
}

TEST(ParagraphDump, Program) {
    int status = -1;
    // The command goes through a shell, so the > needs its quotes, or it would redirect the
    // output.
    EXPECT_EQ(run("--quote='>' " + kData + "/essay.txt", status), readFile(kData + "/essay.expected"));
    EXPECT_EQ(status, 0);
    run("", status);
    EXPECT_EQ(status, 2);
    run("--bogus " + kData + "/essay.txt", status);
    EXPECT_EQ(status, 2);
    run("/nonexistent/ferrolint/essay.txt", status);
    EXPECT_EQ(status, 1);
}

TEST(ParagraphDump, CrLfLineEnds) {
    // Positions count both units of a CR LF; a joined paragraph's range spans the break and the indentation.
    const std::u16string text = u"一行目の文です。\r\n　二行目は、\r\n三行目です。";
    ParagraphDumpOptions options;
    options.keepSpaces = false;
    // The first line takes units 0 to 7, its CR LF 8 and 9, and the indentation 10, so the second
    // paragraph starts at 11. Its 5 units, a CR LF of 2 and 6 more make 13, although the joined
    // text has 11.
    EXPECT_EQ(dumpParagraphs(text, options),
              "paragraph 1 [0,8] 一行目の文です。\n"
              "  sentence 1 [0,8] 一行目の文です。\n"
              "paragraph 2 [11,13] 二行目は、三行目です。\n"
              "  sentence 1 [11,13] 二行目は、三行目です。\n");
}

}  // namespace
}  // namespace ferrolint::tools
