// Generated: Japanese texts saved in every encoding and form (japanese_samples.h) are read as written or refused
// with their readings named, never read as another text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "engine/foundation/tests/japanese_samples.h"
#include "engine/foundation/text_file_reader.h"
#include "platform/text_reading.h"

namespace zmprf {
namespace {

#ifdef FERROLINT_IPADIC_SOURCE_DIR
const char* const kLexiconFolder = FERROLINT_IPADIC_SOURCE_DIR;
#else
// Fallback for a build that does not define the macro. On a machine without the lexicon here, the
// text count asserted in the test fails, so the gap is not passed over.
const char* const kLexiconFolder = "/usr/share/mecab/dic/ipadic";
#endif

constexpr std::uint32_t kSeed = 20261218;

// The test asserts a total of 1400 texts, which rests on the two counts passed here, 250 and 400.
std::vector<samples::Sample> allSamples() {
    std::vector<samples::Sample> all = samples::shortTexts(250, kSeed);
    const std::vector<samples::Sample> lines = samples::lexiconLines(kLexiconFolder, 400, kSeed);
    all.insert(all.end(), lines.begin(), lines.end());
    return all;
}

// Sorting makes the key independent of the order of the readings: B, A and A, B both give "A/B"
// and are counted together in refusedKinds.
std::string names(const std::vector<ferro::platform::TextReading>& readings) {
    std::vector<std::string> all;
    for (const auto& r : readings) all.push_back(ferro::platform::encodingName(r.encoding));
    std::sort(all.begin(), all.end());
    std::string joined;
    for (const std::string& n : all) joined += (joined.empty() ? "" : "/") + n;
    return joined;
}

TEST(TextEncodingMatrix, EveryFormIsReadAsWrittenOrRefusedWithItsReadings) {
    const std::vector<samples::Sample> texts = allSamples();
    ASSERT_EQ(texts.size(), 1400u) << "the lexicon's sources are missing from " << kLexiconFolder;
    // Each form ends up in exactly one of read, refused and misread, so the three add up to forms.
    std::size_t forms = 0, read = 0, refused = 0, misread = 0;
    std::map<std::string, std::size_t> refusedKinds, refusedForms, refusedTexts;
    std::map<std::size_t, std::size_t> refusedLengths;  // by the text's length in characters (11: longer)
    for (const samples::Sample& sample : texts) {
        for (const samples::Form& form : samples::savedForms(sample.text)) {
            ++forms;
            const std::string label = sample.kind + " 「" + ferro::platform::toUtf8(sample.text) + "」 as " + form.name;
            // The reader of user text files: the encoding it detects and the text it makes of the bytes (a
            // byte order mark and a NUL at the end are not part of the text).
            const TextDetection detection = detectText(form.bytes);
            std::u16string expected = form.expected;
            while (!expected.empty() && expected.back() == u'\0') expected.pop_back();
            // An unambiguous detection may still be kTextEncodingNone; decodeTextBytes then reads
            // the bytes as CP932 and the comparison below judges the result.
            if (!detection.ambiguous) {
                std::u16string got = decodeTextBytes(form.bytes, detection.encoding);
                // decodeTextBytes drops the NULs at the end but keeps the mark, so only the mark
                // has to be taken off here.
                if (!got.empty() && got[0] == u'\uFEFF') got.erase(0, 1);
                if (got == expected) {
                    ++read;
                } else {
                    ++misread;
                    ADD_FAILURE() << label << " read as 「" << ferro::platform::toUtf8(got) << "」";
                }
                continue;
            }
            ++refused;
            ++refusedForms[form.name];
            ++refusedTexts[sample.kind];
            // Lengths are in UTF-16 units, so a surrogate pair counts as two. A text of 25 units
            // goes under key 11, together with every other one above 10.
            ++refusedLengths[std::min<std::size_t>(sample.text.size(), 11)];
            EXPECT_FALSE(form.marked) << label << " (a byte order mark decides)";
            // Refused: the readings named include the text as written.
            const ferro::platform::UnmarkedText told = ferro::platform::tellUnmarkedText(form.bytes);
            // TextDetection holds the readings only as a message, so the bytes are judged again to
            // get them as data. A mismatch here ends the whole test, before the totals are
            // printed.
            ASSERT_EQ(told.verdict, ferro::platform::UnmarkedText::Verdict::ambiguous) << label;
            ++refusedKinds[names(told.readings)];
            // Compared with form.expected, its closing NULs included, and not with the trimmed
            // copy: these readings have not passed through decodeTextBytes, which does the
            // trimming.
            const bool named = std::any_of(told.readings.begin(), told.readings.end(),
                                           [&](const auto& r) { return r.text == form.expected; });
            EXPECT_TRUE(named) << label << " refused without its own reading: " << detection.readings;
        }
    }
    EXPECT_EQ(misread, 0u);
    std::printf("text encoding matrix: %zu texts, %zu forms: %zu read as written, %zu refused, %zu misread\n",
                texts.size(), forms, read, refused, misread);
    for (const auto& [kind, n] : refusedTexts) std::printf("  refused %s texts: %zu\n", kind.c_str(), n);
    for (const auto& [form, n] : refusedForms) std::printf("  refused as %s: %zu\n", form.c_str(), n);
    for (const auto& [kind, n] : refusedKinds) std::printf("  refused between %s: %zu\n", kind.c_str(), n);
    for (const auto& [length, n] : refusedLengths) {
        // Key 11 stands for all longer texts, so it is printed as "more than 10".
        std::printf("  refused texts of %s%zu characters: %zu\n", length > 10 ? "more than " : "", std::min<std::size_t>(length, 10), n);
    }
}

}  // namespace
}  // namespace zmprf
