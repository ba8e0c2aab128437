/*
 * Cuts a text into paragraphs and sentences and prints each with its position in the whole text.
 * runParagraphDump reads the arguments, readTextFile detects the encoding and decodes the file to
 * UTF-16, and dumpParagraphs drives a paragraph manager and a sentence splitter over the result.
 * The manager joins lines, so a paragraph's own offsets differ from those of the text; wholeRange
 * asks the manager to convert them back. That conversion concerns the paragraph delivered last, so
 * each paragraph is printed in full before the next is fetched.
 */
#include "tools/ferrolint-paragraphs/paragraph_dump.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "engine/foundation/exception.h"
#include "engine/foundation/text_file_reader.h"
#include "engine/options/option_map.h"
#include "engine/text/paragraph_manager.h"
#include "engine/text/sentence_splitter.h"
#include "platform/codec.h"

namespace ferrolint::tools {

using ferro::platform::fromUtf8;
using ferro::platform::toUtf8;

namespace {

std::string range(const zmprf::TextRange& r) {
    return "[" + std::to_string(r.start) + "," + std::to_string(r.length) + "]";
}

// Positions of a paragraph range in the whole text, or "[?]" when it cannot be converted.
std::string wholeRange(const zmprf::LogicalParagraphManager& manager, std::uint32_t start, std::uint32_t length) {
    // An empty range has no position to convert.
    if (length == 0) return "[?]";
    try {
        // A range that the manager refuses costs only its position: the dump goes on with the mark
        // in its place.
        return range(manager.convertRange({start, length}));
    } catch (const zmprf::Exception&) {
        return "[?]";
    }
}

}  // namespace

// The options are given to the manager before the text.
std::string dumpParagraphs(const std::u16string& text, const ParagraphDumpOptions& options) {
    zmprf::OptionMap optionMap = zmprf::defaultOptionMap();
    zmprf::setIntegerOption(optionMap, u"文中空白を保持する", options.keepSpaces ? 1 : 0);
    zmprf::setStringOption(optionMap, u"引用行判定文字列", options.quotePrefixes);

    zmprf::LogicalParagraphManager manager;
    manager.setOptions(optionMap);
    manager.setText(text, options.maxLength);
    zmprf::SentenceSplitter splitter;
    splitter.setRules(options.ruleFile);

    std::ostringstream out;
    std::u16string paragraph;
    bool atSeparator = false;
    int number = 0;
    for (;;) {
        const std::int32_t answer = manager.nextParagraph(paragraph, atSeparator);
        if (answer == zmprf::ParagraphManager::kExhausted) break;
        // Any answer other than a delivered paragraph or the end stops the loop; the paragraphs
        // printed so far stay in the dump, followed by the error line.
        if (answer != zmprf::ParagraphManager::kDelivered) {
            out << "error: the line-joining module failed\n";
            break;
        }
        ++number;
        // An empty paragraph still uses up a number, but it has no range and nothing to split.
        if (paragraph.empty()) {
            out << "paragraph " << number << " (empty)\n";
            continue;
        }
        out << "paragraph " << number << " " << wholeRange(manager, 0, static_cast<std::uint32_t>(paragraph.size()))
            << " " << toUtf8(paragraph) << "\n";
        splitter.split(paragraph);
        int sentenceNumber = 0;
        // Offsets and sizes of sentences count units of the joined paragraph. In a text with CR LF
        // line ends, a sentence of 11 units joined from two lines, with one break of 2 units
        // inside, prints a length of 13.
        for (const auto& sentence : splitter.sentences()) {
            out << "  sentence " << ++sentenceNumber << " "
                << wholeRange(manager, sentence.offset, static_cast<std::uint32_t>(sentence.text.size())) << " "
                << toUtf8(sentence.text) << "\n";
        }
    }
    return out.str();
}

bool readTextFile(const std::string& path, std::u16string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    // The bytes are read raw, because the encoding is worked out from them.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    const zmprf::TextDetection detection = zmprf::detectText(bytes);
    // An encoding that cannot be decided is an error that lists the possible readings, rather than
    // a guess that might garble the text.
    if (detection.ambiguous) {
        error = "cannot tell the encoding of " + path + ": " + detection.readings;
        return false;
    }
    text = zmprf::decodeTextBytes(bytes, detection.encoding);
    // The mark is dropped before any paragraph is cut, so position 0 is the first real character.
    if (!text.empty() && text[0] == u'\uFEFF') text.erase(0, 1);
    return true;
}

int runParagraphDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    static const char* const kUsage =
        "usage: ferrolint-paragraphs [--keep-spaces=0|1] [--quote=PREFIXES] [--rules=FILE] [--max-length=N] FILE\n";
    ParagraphDumpOptions options;
    std::string file;
    for (const std::string& arg : args) {
        // Answers the part of arg after the prefix, or null when arg is another option. An empty
        // value, as in "--quote=", gives a pointer to an empty string and so still counts as
        // given. The pointer is into arg and holds only for this turn of the loop.
        auto value = [&](const std::string& name) -> const char* {
            return arg.rfind(name, 0) == 0 ? arg.c_str() + name.size() : nullptr;
        };
        if (const char* v = value("--keep-spaces=")) {
            // Only the exact value 0 turns the blanks off; any other text keeps them.
            options.keepSpaces = std::string(v) != "0";
        } else if (const char* v = value("--quote=")) {
            options.quotePrefixes = fromUtf8(v);
        } else if (const char* v = value("--rules=")) {
            options.ruleFile = fromUtf8(v);
        } else if (const char* v = value("--max-length=")) {
            char* end = nullptr;
            const unsigned long n = std::strtoul(v, &end, 10);
            // The first test refuses an empty value, the second one with something after the
            // digits, such as 12x, where end stops at the x.
            if (*v == '\0' || *end != '\0') {
                err << "ferrolint-paragraphs: bad --max-length: " << v << " (see --help)\n";
                return 2;
            }
            options.maxLength = static_cast<std::uint32_t>(n);
        } else if (arg == "--help" || arg == "-h") {
            // Help ends the run at once, so arguments after it are not checked, while a bad one
            // before it has already returned 2.
            out << kUsage;
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            // Comes after the known options, so whatever still starts with a dash is unknown, a
            // lone dash included.
            err << "ferrolint-paragraphs: unknown option " << arg << " (see --help)\n";
            return 2;
        } else if (file.empty()) {
            file = arg;
        } else {
            err << "ferrolint-paragraphs: only one file may be given (see --help)\n";
            return 2;
        }
    }
    if (file.empty()) {
        err << "ferrolint-paragraphs: name a FILE (see --help)\n";
        return 2;
    }
    std::u16string text;
    std::string error;
    if (!readTextFile(file, text, error)) {
        err << "ferrolint-paragraphs: " << error << "\n";
        return 1;
    }
    out << dumpParagraphs(text, options);
    return 0;
}

}  // namespace ferrolint::tools
