// A document regulated in pieces gives the same text and the same source positions as regulated whole.
#include "engine/spell/regulator/text_regulator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zmprf::regulation {
namespace {

// Both members have the same length once collect() has run. An entry of -1 marks an output unit
// that no source unit was mapped to, which happens inside a rewritten English word.
struct Regulated {
    std::u16string text;
    std::vector<std::int32_t> positionOf;  // per output unit: the smallest document position mapped to it
};

// Appends one piece's result to what was gathered before. It must run before the next regulate()
// on the same regulator, because r.output and the maps point into the regulator's own buffers.
void collect(const RegulationRequest& r, Regulated& out) {
    const std::size_t base = out.text.size();
    out.text.append(r.output, r.outputLength);
    out.positionOf.resize(out.text.size(), -1);
    for (std::int32_t j = 0; j < r.taken; ++j) {
        // Map values count from the start of this piece's output, so base shifts them. With 10
        // units gathered earlier, a value of 2 belongs to entry 12. Negative values are drop codes
        // and have no output unit.
        const std::int32_t m = r.positionMap[j];
        if (m < 0) continue;
        std::int32_t& p = out.positionOf[base + m];
        if (p < 0 || r.mapPositions[j] < p) p = r.mapPositions[j];
    }
}

// Supplies the expected result from a single request, relying on the request's default direction,
// base position and last-piece setting. Checks use EXPECT because the fatal ASSERT forms need a
// function that returns void.
Regulated whole(std::uint32_t options, const std::u16string& text) {
    TextRegulator regulator(400, options);
    RegulationRequest r;
    r.text = text.c_str();
    r.length = static_cast<std::int32_t>(text.size());
    r.fillMap = true;
    EXPECT_TRUE(regulator.regulate(r));
    Regulated out;
    collect(r, out);
    return out;
}

TEST(RegulatorPieces, EverySplitGivesTheWholeResult) {
    const std::uint32_t kana = 0x20 | 0x40 | 0x80 | 0x100 | 0x200 | 0x400 | 0x800 | 0x8000 | 0x20000 | 0x200000 |
                               0x400000 | 0x800000 | 0x1000000 | 0x80000 | 0x100000;
    struct Case {
        std::uint32_t options;
        std::u16string text;
    };
    const Case cases[] = {
        {kana, u"パーテ ィーでう゛ぁいおりんとし゛ぇいすゞ𠮷々フュ ージョン"},
        {kana | 0x10, u"ﾃｨｰﾊﾟｰﾃｨｳﾞｧｲｵﾘﾝｶﾞｶﾞゝ"},
        {0x80000000 | 0x8, u"The colour of travelled centres, well-known."},
        {0xC0000000, u"organising colours went"},
    };
    for (const auto& c : cases) {
        const Regulated expected = whole(c.options, c.text);
        // Splits run from 1 to size - 1, so neither piece is empty, and some of them fall between
        // the two halves of a surrogate pair.
        for (std::size_t split = 1; split < c.text.size(); ++split) {
            // Forward: the pieces in document order.
            {
                // A new regulator for each direction of each split keeps held units from one trial
                // out of the next.
                TextRegulator regulator(400, c.options);
                Regulated got;
                RegulationRequest r;
                r.text = c.text.c_str();
                r.length = static_cast<std::int32_t>(split);
                r.fillMap = true;
                r.lastPiece = false;
                ASSERT_TRUE(regulator.regulate(r));
                collect(r, got);
                // The second piece begins at the split even if the first left units waiting. The
                // regulator puts those in front with the positions they had, so basePosition must
                // not be moved back for them.
                RegulationRequest r2;
                r2.text = c.text.c_str() + split;
                r2.length = static_cast<std::int32_t>(c.text.size() - split);
                r2.fillMap = true;
                r2.basePosition = static_cast<std::int32_t>(split);
                ASSERT_TRUE(regulator.regulate(r2));
                collect(r2, got);
                EXPECT_EQ(got.text, expected.text) << "forward split " << split;
                EXPECT_EQ(got.positionOf, expected.positionOf) << "forward split " << split;
            }
            // Backward: the end of the document first.
            {
                TextRegulator regulator(400, c.options);
                Regulated tail, head;
                RegulationRequest r;
                r.text = c.text.c_str() + split;
                r.length = static_cast<std::int32_t>(c.text.size() - split);
                r.fillMap = true;
                // More input follows, although this piece contains the end of the document.
                // Without the flag being false, nothing at its start would be held for the head to
                // join.
                r.lastPiece = false;
                r.forward = false;
                r.basePosition = static_cast<std::int32_t>(split);
                ASSERT_TRUE(regulator.regulate(r));
                collect(r, tail);
                RegulationRequest r2;
                r2.text = c.text.c_str();
                r2.length = static_cast<std::int32_t>(split);
                r2.fillMap = true;
                r2.forward = false;
                ASSERT_TRUE(regulator.regulate(r2));
                collect(r2, head);
                // The head is regulated second but stands first in the document. The position
                // entries are document positions indexed per output unit, so the tail's can be
                // appended unchanged.
                head.text += tail.text;
                head.positionOf.insert(head.positionOf.end(), tail.positionOf.begin(), tail.positionOf.end());
                EXPECT_EQ(head.text, expected.text) << "backward split " << split;
                EXPECT_EQ(head.positionOf, expected.positionOf) << "backward split " << split;
            }
        }
    }
}

}  // namespace
}  // namespace zmprf::regulation
