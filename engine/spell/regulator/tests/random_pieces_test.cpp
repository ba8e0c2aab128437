// Random documents over the characters that regulation joins across units: cut into two pieces at every
// point, they regulate and match exactly as when given whole, in both directions.
#include "engine/spell/regulator/regulated_matching.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace zmprf {
namespace {

using regulation::RegulationRequest;

// Draws random texts and options from fixed seeds and checks that a document cut in two gives the
// same result as the whole one, for every cut and both directions. The first test compares the
// regulated text with a source position per output unit; the second compares state, start and end
// of one term's hit. In a backward run the end of the document is handed over first, so results
// must be put back into document order before they can be compared.
constexpr std::u16string_view kAlphabet =
    u"あいうかきくしすちつてとはひふへやゃゅぁぃぇぉ゛゜ゝゞ々アイウカキクシスチツテトハヒフヘヤャュァィェォヴーｰ-－ "
    u"ｳｶｷｸｼｽﾁﾂﾃﾄﾊﾋﾌﾍﾔｬｭｧｨｪｫﾞﾟ髙亞高abcolurzeing'.\t　";

// Never returns an empty text. The limit counts characters, and a surrogate pair takes two units,
// so the text can have up to twice as many units as the limit.
std::u16string randomText(std::mt19937& rng, std::size_t longest) {
    std::u16string text;
    const std::size_t n = rng() % longest + 1;
    for (std::size_t k = 0; k < n; ++k) {
        // The pair is added as a string of its own because the alphabet is indexed by unit and
        // would yield lone halves.
        if (rng() % 20 == 0) {
            text += u"𠮷";
        } else {
            text.push_back(kAlphabet[rng() % kAlphabet.size()]);
        }
    }
    return text;
}

std::uint32_t randomOptions(std::mt19937& rng) {
    std::uint32_t options = static_cast<std::uint32_t>(rng());
    // Half of the draws keep just the low 25 bits. This clears both English mode bits, which
    // random 32-bit values would otherwise set in three cases out of four.
    return rng() % 2 ? options & 0x1FFFFFF : options;
}

// Output and, per output unit, the first document position mapped to it.
using Regulated = std::pair<std::u16string, std::vector<std::int32_t>>;

void append(const RegulationRequest& r, Regulated& out) {
    const std::size_t base = out.first.size();
    out.first.append(r.output, r.outputLength);
    // Output units that no input unit maps to keep -1, so they are compared too.
    out.second.resize(out.first.size(), -1);
    for (std::int32_t j = 0; j < r.taken; ++j) {
        // Map entries count from the start of this request's output, hence the base. Negative
        // codes of dropped units are skipped, and the first entry to reach an output unit wins:
        // for ｶﾞ folded to ガ that is the position of ｶ.
        if (r.positionMap[j] >= 0 && out.second[base + r.positionMap[j]] < 0) {
            out.second[base + r.positionMap[j]] = r.mapPositions[j];
        }
    }
}

Regulated regulatePieces(std::uint32_t options, const std::u16string& text, std::size_t split, bool forward) {
    TextRegulator regulator(400, options);
    Regulated first, second;
    const std::u16string_view a =
        forward ? std::u16string_view(text).substr(0, split) : std::u16string_view(text).substr(split);
    const std::u16string_view b =
        forward ? std::u16string_view(text).substr(split) : std::u16string_view(text).substr(0, split);
    RegulationRequest r1;
    r1.text = a.data();
    r1.length = static_cast<std::int32_t>(a.size());
    r1.fillMap = true;
    // Tells the regulator that more text follows, so it can't settle a unit at the edge that might
    // still join the next piece.
    r1.lastPiece = false;
    r1.forward = forward;
    // Makes positions count in the whole document: backward, the first piece given starts at the
    // split.
    r1.basePosition = forward ? 0 : static_cast<std::int32_t>(split);
    EXPECT_TRUE(regulator.regulate(r1));
    // Copied before the regulator is used again, so nothing here depends on how long its output
    // stays valid.
    append(r1, first);
    RegulationRequest r2;
    r2.text = b.data();
    r2.length = static_cast<std::int32_t>(b.size());
    r2.fillMap = true;
    r2.forward = forward;
    r2.basePosition = forward ? static_cast<std::int32_t>(split) : 0;
    EXPECT_TRUE(regulator.regulate(r2));
    append(r2, second);
    // Backward, the second request holds the beginning of the document, so the roles are swapped
    // before joining.
    Regulated& head = forward ? first : second;
    Regulated& tail = forward ? second : first;
    head.first += tail.first;
    head.second.insert(head.second.end(), tail.second.begin(), tail.second.end());
    return head;
}

TEST(RandomPieces, RegulationDoesNotDependOnWhereThePieceEnds) {
    std::mt19937 rng(42);
    for (int round = 0; round < 1500; ++round) {
        const std::u16string text = randomText(rng, 14);
        const std::uint32_t options = randomOptions(rng);
        // The reference also goes through two requests, the second one with an empty piece.
        const Regulated whole = regulatePieces(options, text, text.size(), true);
        // Neither piece is ever empty here, but a cut may fall between the halves of a surrogate
        // pair.
        for (std::size_t split = 1; split < text.size(); ++split) {
            for (bool forward : {true, false}) {
                ASSERT_EQ(regulatePieces(options, text, split, forward), whole)
                    << "round " << round << " options " << std::hex << options << std::dec << " split " << split
                    << (forward ? " forward" : " backward");
            }
        }
    }
}

TEST(RandomPieces, MatchingDoesNotDependOnWhereThePieceEnds) {
    std::mt19937 rng(3);
    const std::int32_t all[] = {0};
    for (int round = 0; round < 800; ++round) {
        const std::u16string document = randomText(rng, 16);
        // Cut from the document itself so that hits are frequent. It has one to four units, fewer
        // at the end of the text, and may begin or end inside a surrogate pair.
        const std::u16string term = document.substr(rng() % document.size(), rng() % 4 + 1);
        // A backslash would be read as the start of an operator, not as text to find.
        if (term.find(u'\\') != std::u16string::npos) continue;
        const std::uint32_t options = randomOptions(rng);
        std::uint32_t status = 0;
        std::unique_ptr<PatternMatcher, void (*)(PatternMatcher*)> matcher(
            createPatternMatcher(term.c_str(), 400, &status), deletePatternMatcher);
        ASSERT_TRUE(matcher);
        RegulationSetting setting{400, options};
        setRegulation(matcher.get(), &setting);
        auto run = [&](const std::vector<std::u16string>& pieces, std::int32_t mode) {
            // One matcher serves all runs of a round, so hits of the previous run must be cleared
            // first.
            resetMatching(matcher.get());
            for (std::size_t k = 0; k < pieces.size(); ++k) {
                MatchRequest request;
                request.filterCount = 1;
                request.filter = all;
                request.text = pieces[k].c_str();
                request.length = static_cast<std::int32_t>(pieces[k].size());
                request.lastPiece = k + 1 == pieces.size();
                request.mode = mode;
                matchPattern(0, 0, matcher.get(), &request);
            }
            const auto& hit = getMatchedTerms(matcher.get())->records[0];
            return std::make_tuple(hit.state, hit.start, hit.end);
        };
        // Each direction has its own reference, since the two may report different occurrences of
        // a repeated term.
        const auto forward = run({document}, 3);
        const auto backward = run({document}, 4);
        for (std::size_t split = 1; split < document.size(); ++split) {
            ASSERT_EQ(run({document.substr(0, split), document.substr(split)}, 0), forward)
                << "round " << round << " split " << split;
            // Backward pieces count positions from the start of the first piece given, the end of the document.
            auto [state, start, end] = run({document.substr(split), document.substr(0, split)}, 1);
            const auto shift = static_cast<std::int32_t>(document.size() - split);
            // Ends are exclusive, so the boundary value belongs to different pieces for starts and
            // ends. With 10 units split at 4, the first piece given has 6: a start of 6 becomes 0,
            // while an end of 6 becomes 10. Negative values mean no hit and stay as they are.
            const auto inDocument = [&](std::int32_t p, bool isEnd) {
                return p < 0 ? p : (isEnd ? p > shift : p >= shift) ? p - shift : p + static_cast<std::int32_t>(split);
            };
            ASSERT_EQ(std::make_tuple(state, inDocument(start, false), inDocument(end, true)), backward)
                << "round " << round << " split " << split;
        }
    }
}

}  // namespace
}  // namespace zmprf
