// The pattern matcher: a compiled pattern, a text regulator and the search state of each term. It
// regulates the terms and the searched text alike, finds which terms occur in a document given as one or
// more pieces and where, and evaluates the pattern over the result.
#pragma once

#include "engine/spell/regulator/search_pattern.h"
#include "engine/spell/regulator/text_regulator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zmprf::regulation {

// Search modes of matchPattern.
enum MatchMode : std::int32_t {
    kForwardPieces = 0,   // forward through successive pieces; a hit may span two pieces
    kBackwardPieces = 1,  // backward through pieces given from the end of the document
    kWholeText = 2,       // a term matches only when it covers the whole text
    kForwardText = 3,     // forward within this one text
    kBackwardText = 4,    // backward within this one text
};

struct MatchRequest {
    std::int32_t filterCount = 0;          // 0: no term is searched
    const std::int32_t* filter = nullptr;  // term numbers; an entry 0 admits every remaining term
    const char16_t* text = nullptr;
    std::int32_t length = 0;
    std::int32_t lastPiece = 1;
    std::int32_t mode = kForwardPieces;
    const std::int32_t* sourcePositions = nullptr;  // document position of each unit (optional)
    const std::int32_t* matchedTerms = nullptr;     // out: numbers of the terms matched by this call
};

// A wildcard's span inside a hit.
struct SubHit {
    std::uint32_t flags;  // 0x10 a query, 0x20 a star, 0x08 end set, 0x100 an empty span
    std::int32_t start;
    std::int32_t end;
};

struct HitRecord {
    std::int32_t term;   // 1-based
    std::int32_t state;  // TermState
    std::int32_t start;  // document position of the first hit; -1 when not set
    std::int32_t end;    // one past its last unit; -1 when not set
    std::int32_t subHitCount;
    const SubHit* subHits;
};

struct HitTable {
    std::int32_t termCount;
    HitRecord* records;
    std::int32_t matchedCount;  // terms matched by the last matchPattern call
    const std::int32_t* matched;
};

// Kinds of regulation needs recorded while terms are prepared.
struct RegulationNeed {
    std::int32_t kind;  // 1 wildcards, 2 ignorable characters, 3 leading iteration mark, 4 word edges
    std::uint32_t options;
};

class PatternMatcher {
public:
    // Compiles the pattern (mode 2) and prepares its terms with options 0. status is 0 when ready.
    PatternMatcher(const char16_t* pattern, std::int32_t codeSet);

    std::uint32_t status() const { return status_; }
    SearchPattern& pattern() { return *pattern_; }
    TextRegulator& regulator() { return regulator_; }

    std::int32_t match(MatchRequest& request);
    HitTable& hitTable();
    bool setHits(const HitTable& table);
    bool reevaluateGroup(std::int32_t groupNumber, int mode);
    void reset();

    // Term-time regulation: prepares every term again. false with status kRegulationNeeds when some term
    // has needs, false with kOutOfMemory when memory runs out.
    bool setRegulation(const RegulationSetting& setting);
    RegulationSetting matchRegulation() const { return matchSetting_; }
    RegulationSetting termRegulation() const { return termSetting_; }
    bool regulateWithTermSetting(std::u16string_view text, std::u16string& output);
    const std::vector<RegulationNeed>& needs() const { return needs_; }
    // Buffers that the entry points hand out; they stay valid until the matcher's next such call.
    std::vector<std::int32_t>& headNumbers() { return headNumbers_; }
    std::u16string& regulatedText() { return regulatedText_; }
    // Numbers of the terms whose group head regulates (with options) to the same text as word.
    bool termsByHead(std::u16string_view word, std::uint32_t options, std::vector<std::int32_t>& numbers);

private:
    struct TermSearch {
        std::uint32_t options = 0;
        std::u16string regulated;  // literal units; wildcards hold 0
        std::vector<TermUnit::Kind> kinds;
        bool english = false;
        bool headOnly = false;
        bool done = false;
        std::int32_t start = -1;
        std::int32_t end = -1;
        std::vector<SubHit> subHits;
        // Regulated units carried from the previous piece for a hit that spans pieces.
        std::u16string carry;
        std::vector<std::int32_t> carryStart, carryEnd;
        std::vector<bool> carryGap;
        std::size_t carryContext = 0;  // carried units kept only to judge word edges (at the far end)
    };
    struct Hit {
        std::size_t start = 0;
        std::size_t end = 0;
        std::vector<std::pair<std::size_t, std::size_t>> spans;  // wildcard spans
        std::vector<TermUnit::Kind> spanKinds;
    };

    bool prepareTerms();
    bool regulateTerm(const TermRecord& record, std::uint32_t options, TermSearch& search);
    // gaps[k]: dropped characters stood between regulated units k-1 and k (a word boundary).
    // Hits start at or after minStart and end at or before maxEnd; with deferEdge an English word that touches the
    // open end of the text (its end forward, its start backward) waits for the next piece.
    bool findHit(const TermSearch& term, std::u16string_view text, const std::vector<bool>& gaps, bool forward,
                 bool whole, std::size_t minStart, std::size_t maxEnd, bool deferEdge, Hit& hit) const;
    bool matchAt(const TermSearch& term, std::u16string_view text, std::size_t at, bool whole, Hit& hit) const;

    std::uint32_t status_ = kReady;
    std::unique_ptr<SearchPattern> pattern_;
    TextRegulator regulator_;
    RegulationSetting termSetting_{kUnicodeCodeSet, 0};
    RegulationSetting matchSetting_{kUnicodeCodeSet, 0};
    std::vector<TermSearch> searches_;
    std::vector<RegulationNeed> needs_;
    std::vector<std::int32_t> matched_;
    std::vector<HitRecord> records_;
    HitTable hitTable_{};
    std::int32_t running_ = 0;
    std::vector<std::int32_t> headNumbers_;
    std::u16string regulatedText_;
};

}  // namespace zmprf::regulation
