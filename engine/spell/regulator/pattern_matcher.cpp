/*
 * Searches text for the terms of a search pattern after folding both sides to one canonical form.
 * Preparing the terms regulates each with its own options and merges those options; matching
 * regulates the text with the merged set, looks for each admitted term and turns hits back into
 * document positions through the position map. Text comes whole or in pieces from either end, and
 * each term carries its own tail of regulated text from piece to piece. A term that has hit is
 * skipped until the matcher is reset, so a reset belongs between documents. The single regulator
 * is shared, so every method that changes its options must put the matching options back.
 */
#include "engine/spell/regulator/pattern_matcher.h"

#include "engine/spell/regulator/text_classes.h"
#include "engine/spell/regulator/variant_kanji.h"

#include <algorithm>
#include <climits>
#include <new>

namespace zmprf::regulation {
namespace {

// The kana-sequence options whose katakana replacements are two kana long, such as フュ to ヒュ or クサ
// to キサ. The other sequence options write a single kana.
constexpr std::uint32_t kSequenceBits = kFyu | kVyu | kKanaYa | kKuSa;
// A star has no upper length, so the carry of a wildcard term needs a fixed limit. A wildcard hit
// that spans pieces is found only if it begins within this many regulated units of the boundary.
constexpr std::size_t kWildcardCarry = 256;

// The first range runs up to the unit just before the Hangul syllables at 0xAC00. A term without
// wildcards made only of these units gets a reduced option set in prepareTerms.
bool isTermKanji(char16_t c) {
    return (c >= 0x4E00 && c <= 0xABFF) || c == 0xF929 || c == 0xF9DC || (c >= 0xFA0E && c <= 0xFA2D);
}

// The option bit behind a drop code of the position map.
std::uint32_t dropBit(std::int32_t code, std::uint32_t options) {
    switch (code) {
        case kDropControl:
            return kDropControls;
        case kDropSpace:
        case kDropTab:
            return kDropBlanks;
        case kDropProlongedMark:
            return kDropProlonged;
        // Either option can make a hyphen vanish, so the answer is whichever of the two is set,
        // possibly both.
        case kDropHyphen:
            return options & (kDropProlonged | kPunctuation);
        default:
            return kPunctuation;
    }
}

}  // namespace

// A pattern that does not parse passes on its own status and its terms are not prepared, so the
// status must be checked before matching. Running out of memory is also reported through the
// status and does not escape as an exception.
PatternMatcher::PatternMatcher(const char16_t* pattern, std::int32_t codeSet) {
    try {
        pattern_ = std::make_unique<SearchPattern>(pattern, codeSet, 2);
        if (pattern_->status() != kReady) {
            status_ = pattern_->status();
            return;
        }
        regulator_.setOptions(kUnicodeCodeSet, 0);
        if (!prepareTerms()) {
            status_ = kOutOfMemory;
        }
    } catch (const std::bad_alloc&) {
        status_ = kOutOfMemory;
    }
}

// Each run of literals between wildcards is regulated on its own, so no folding reaches across a
// wildcard. regulated and kinds stay equally long: ヴァ? under kVu becomes バ and a 0, with the kinds
// Literal and Query.
bool PatternMatcher::regulateTerm(const TermRecord& record, std::uint32_t options, TermSearch& search) {
    if (!regulator_.setOptions(kUnicodeCodeSet, options)) return false;
    search.regulated.clear();
    search.kinds.clear();
    std::u16string run, out;
    auto flush = [&] {
        if (run.empty()) return true;
        if (!regulator_.regulateWhole(run, out)) return false;
        search.regulated += out;
        // Folding can shorten or lengthen a run, so the count comes from the output and not from
        // the run.
        search.kinds.insert(search.kinds.end(), out.size(), TermUnit::Kind::Literal);
        run.clear();
        return true;
    };
    for (const auto& unit : record.units) {
        if (unit.kind == TermUnit::Kind::Literal) {
            run.push_back(unit.c);
            continue;
        }
        if (!flush()) return false;
        // The 0 only holds the place; matchAt looks at the kind before it compares a unit.
        search.regulated.push_back(0);
        search.kinds.push_back(unit.kind);
    }
    return flush();
}

// Works out the options of each term, regulates it and collects in needBits the options whose
// effect on a term depends on the text around it or removes part of the term. The indexes 1 to 4
// are the kinds reported in needs_: wildcards, dropped units, a leading iteration mark, and kana
// at the term's edges.
bool PatternMatcher::prepareTerms() {
    const std::uint32_t candidate = termSetting_.options;
    std::uint32_t needBits[5] = {};
    std::uint32_t all = 0;
    auto& terms = pattern_->terms();
    // Entry i belongs to term i + 1. Fresh entries discard earlier hits and carried text, so
    // changing the regulation in the middle of a document loses them.
    searches_.assign(terms.size(), TermSearch());
    for (std::size_t i = 0; i < terms.size(); ++i) {
        const TermRecord& record = terms[i];
        TermSearch& search = searches_[i];
        // Such a term keeps an empty regulated form, adds nothing to the merged options and is
        // passed over by match.
        if (record.flags & kHeadOnlyTerm) {
            search.headOnly = true;
            continue;
        }
        std::u16string literal;
        for (const auto& u : record.units) {
            if (u.kind == TermUnit::Kind::Literal) literal.push_back(u.c);
        }
        const bool wild = record.wildcards > 0;
        std::uint32_t options = candidate;

        // A trial run with the dropping options alone, made for its map: a negative entry marks a
        // unit that vanished. A blank mapped to kDropSpace, for instance, puts kDropBlanks into
        // needBits[2].
        const std::uint32_t ignorable = candidate & (kIgnorableBits | kDropControls);
        if (ignorable != 0) {
            std::u16string out;
            std::vector<std::int32_t> map;
            if (!regulator_.setOptions(kUnicodeCodeSet, ignorable) || !regulator_.regulateWhole(literal, out, &map)) {
                return false;
            }
            for (const std::int32_t m : map) {
                if (m < 0) needBits[2] |= dropBit(m, candidate);
            }
        }
        if (candidate & kEnglishBits) {
            const bool allWord = !wild && !literal.empty() &&
                                 std::all_of(literal.begin(), literal.end(), [](char16_t c) { return isWordChar(c); });
            // A term made only of word characters is searched as a whole word and needs no kana or
            // kanji folding of its own. Other terms keep the English options only if they begin
            // with a literal word character and contain a Latin letter: ab* keeps them, *ab loses
            // them.
            if (allWord) {
                search.english = true;
                options = candidate & (kFullWidth | kUpperCase | kUnifyHyphens | kEnglishBits);
            } else if (!(!record.units.empty() && record.units[0].kind == TermUnit::Kind::Literal &&
                         isWordChar(record.units[0].c) &&
                         std::any_of(literal.begin(), literal.end(), [](char16_t c) { return isLatinLetter(c); }))) {
                options &= ~kEnglishBits;
            }
        }
        if (!search.english) {
            if (!wild && !literal.empty() && std::all_of(literal.begin(), literal.end(), isTermKanji)) {
                options &= 0x3F000u | 0x3E000000u;
            } else {
                // A kana at either edge could join its neighbour in the text to form a sequence. A
                // term ending in フ reports kFyu and kFo if they are requested, because フュ in the
                // text would become ヒュ and the フ would be gone.
                needBits[4] |= TextRegulator::wordEdgeClasses(literal, options);
            }
            // Leaves the option out of the merged set unless some term holds a kanji that it could
            // change.
            if (std::none_of(literal.begin(), literal.end(), [](char16_t c) { return isTableKanji(c); })) {
                options &= ~kVariantKanji;
            }
        }
        // At the start of a term the mark has no character before it to repeat and stays as it is,
        // while in running text it becomes the preceding character.
        if (!literal.empty() && !record.units.empty() && record.units[0].kind == TermUnit::Kind::Literal &&
            isIterationMark(literal[0]) && (candidate & kIterationMarks)) {
            needBits[3] |= kIterationMarks;
        }
        // Literals next to a wildcard are folded without their neighbour. Under kVu the ヴ of ヴ?
        // becomes ブ, but ヴァ in the text becomes バ.
        if (wild && candidate != 0) needBits[1] |= options;
        if (!regulateTerm(record, options, search)) return false;
        // This comes after regulateTerm because it affects only what the term adds to the merged
        // set. If no other term brings in kFyu, フュ in the text keeps its フ and a term フ can still
        // be found there.
        if (search.regulated.size() == 1) options &= ~kSequenceBits;
        search.options = options;
        all |= options;
    }
    matchSetting_ = {kUnicodeCodeSet, all};
    // The loop leaves the regulator with the options of the last term, so the merged options must
    // be set before any text is regulated.
    if (!regulator_.setOptions(kUnicodeCodeSet, all)) return false;
    regulator_.resetDocument();
    needs_.clear();
    for (std::int32_t kind = 1; kind <= 4; ++kind) {
        if (needBits[kind] != 0) needs_.push_back({kind, needBits[kind]});
    }
    return true;
}

// Tries the term at exactly one start and leaves hit unchanged on failure. For a*b at 1 in xaabb,
// the star first takes nothing and fails on the second a, then takes that a; the hit ends at 4,
// before the last b, and the star's span is 2 to 3.
bool PatternMatcher::matchAt(const TermSearch& term, std::u16string_view text, std::size_t at, bool whole,
                             Hit& hit) const {
    const std::size_t m = term.regulated.size();
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::vector<TermUnit::Kind> kinds;
    // Depth-first: each star takes as few units as it can, one more whenever the rest fails.
    auto rec = [&](auto&& self, std::size_t p, std::size_t i) -> bool {
        if (p == m) {
            if (whole && i != text.size()) return false;
            hit.end = i;
            return true;
        }
        switch (term.kinds[p]) {
            case TermUnit::Kind::Literal:
                return i < text.size() && text[i] == term.regulated[p] && self(self, p + 1, i + 1);
            case TermUnit::Kind::Query:
                if (i >= text.size()) return false;
                // spans and kinds grow and shrink together, so after a success they hold one entry
                // for each wildcard in term order.
                spans.push_back({i, i + 1});
                kinds.push_back(TermUnit::Kind::Query);
                if (self(self, p + 1, i + 1)) return true;
                spans.pop_back();
                kinds.pop_back();
                return false;
            case TermUnit::Kind::Star:
                // k begins at i, so a star may match nothing, and runs to text.size(), so it may
                // also take all the rest.
                for (std::size_t k = i; k <= text.size(); ++k) {
                    spans.push_back({i, k});
                    kinds.push_back(TermUnit::Kind::Star);
                    if (self(self, p + 1, k)) return true;
                    spans.pop_back();
                    kinds.pop_back();
                    if (k < text.size() && p + 1 < m && term.kinds[p + 1] == TermUnit::Kind::Literal &&
                        std::u16string_view::npos == text.find(term.regulated[p + 1], k)) {
                        return false;  // the next literal never occurs again
                    }
                }
                return false;
        }
        return false;
    };
    if (!rec(rec, 0, at)) return false;
    hit.start = at;
    hit.spans = std::move(spans);
    hit.spanKinds = std::move(kinds);
    return true;
}

// Finds the hit with the first start when going forward and with the last start when going
// backward. Matching a whole text skips the word and range checks, since the term must cover
// everything.
bool PatternMatcher::findHit(const TermSearch& term, std::u16string_view text, const std::vector<bool>& gaps,
                             bool forward, bool whole, std::size_t minStart, std::size_t maxEnd, bool deferEdge,
                             Hit& hit) const {
    // A term whose units were all dropped would otherwise match at every position.
    if (term.regulated.empty()) return false;
    // A blank or other character that regulation dropped still ends a word.
    auto wholeWord = [&](std::size_t start, std::size_t end) {
        // Units outside this range are carried context: they help to judge a word's edge but
        // cannot belong to a hit.
        if (start < minStart || end > maxEnd) return false;
        if (!term.english) return true;
        // A word touching the open edge of a piece may go on in the next one, as cat would if
        // followed by s. It is refused now and tried again from the carry.
        if (deferEdge && (forward ? end == text.size() : start == 0)) return false;
        // With blanks dropped, "the cat" becomes "thecat" and gaps[3] is set, so cat still counts
        // as a word although e stands directly before it.
        if (start > 0 && !gaps[start] && isWordChar(text[start - 1])) return false;
        if (end < text.size() && !gaps[end] && isWordChar(text[end])) return false;
        return true;
    };
    if (whole) {
        return matchAt(term, text, 0, true, hit) && hit.end == text.size();
    }
    const bool wild = std::any_of(term.kinds.begin(), term.kinds.end(),
                                  [](TermUnit::Kind k) { return k != TermUnit::Kind::Literal; });
    if (!wild) {
        const std::u16string_view needle = term.regulated;
        if (needle.size() > text.size()) return false;
        std::size_t pos = forward ? text.find(needle) : text.rfind(needle);
        while (pos != std::u16string_view::npos) {
            if (wholeWord(pos, pos + needle.size())) {
                hit.start = pos;
                hit.end = pos + needle.size();
                return true;
            }
            if (forward) {
                pos = text.find(needle, pos + 1);
            } else {
                // Without this stop, pos - 1 would wrap to the largest value and rfind would start
                // again from the end, without end.
                if (pos == 0) break;
                pos = text.rfind(needle, pos - 1);
            }
        }
        return false;
    }
    // The start text.size() is included, so a lone star can match empty text.
    for (std::size_t n = 0; n <= text.size(); ++n) {
        const std::size_t at = forward ? n : text.size() - n;
        Hit candidate;
        if (matchAt(term, text, at, false, candidate) && wholeWord(candidate.start, candidate.end)) {
            hit = std::move(candidate);
            return true;
        }
    }
    return false;
}

// Returns how many terms hit for the first time in this call and lists their numbers, counted from
// 1. Invalid requests and lack of memory also give 0; the latter is visible in the status.
std::int32_t PatternMatcher::match(MatchRequest& request) {
    matched_.clear();
    request.matchedTerms = matched_.data();
    if (request.mode < kForwardPieces || request.mode > kBackwardText || request.length < 0 ||
        (request.text == nullptr && request.length > 0)) {
        return 0;
    }
    const bool pieces = request.mode == kForwardPieces || request.mode == kBackwardPieces;
    const bool forward = request.mode == kForwardPieces || request.mode == kWholeText || request.mode == kForwardText;
    const bool last = request.mode == kWholeText || request.lastPiece != 0;
    // running_ is the document position at which the next piece begins: after a piece of 100 units
    // it is 100. The last piece sets it back to 0.
    auto advance = [&] { running_ = last ? 0 : running_ + request.length; };

    auto& terms = pattern_->terms();
    std::vector<bool> admitted(terms.size(), false);
    // Without a filter no term is admitted. The number 0 admits all of them, and numbers outside
    // the pattern are ignored.
    if (request.filter != nullptr) {
        for (std::int32_t k = 0; k < request.filterCount; ++k) {
            const std::int32_t number = request.filter[k];
            if (number == 0) {
                std::fill(admitted.begin(), admitted.end(), true);
                break;
            }
            if (number >= 1 && number <= static_cast<std::int32_t>(terms.size())) admitted[number - 1] = true;
        }
    }
    if (std::none_of(admitted.begin(), admitted.end(), [](bool a) { return a; })) {
        // The text is not regulated here, but its length must still count or later hits would be
        // placed too early.
        advance();
        return 0;
    }
    try {
        // Whole texts must not see what the regulator remembers of earlier text, such as the last
        // character that an iteration mark repeats. Pieces need exactly that memory.
        if (!pieces) regulator_.resetDocument();
        RegulationRequest r;
        r.text = request.text;
        r.length = request.length;
        r.fillMap = true;
        r.lastPiece = pieces ? last : true;
        r.sourcePositions = request.sourcePositions;
        r.forward = forward;
        r.basePosition = running_;
        if (!regulator_.regulate(r)) {
            status_ = kOutOfMemory;
            regulator_.setStatus(kOutOfMemory);
            return 0;
        }
        // Document start and end of each regulated unit: the position of the first source unit that became
        // it, and one past the last.
        const std::u16string_view out(r.output, static_cast<std::size_t>(r.outputLength));
        // Inverts the position map. If ヴァ at positions 10 and 11 becomes バ, both source units map
        // to it, giving the start 10 and the end 12.
        std::vector<std::int32_t> starts(out.size(), INT_MAX), ends(out.size(), -1);
        for (std::int32_t j = 0; j < r.taken; ++j) {
            const std::int32_t m = r.positionMap[j];
            if (m < 0 || m >= r.outputLength) continue;
            if (ends[m] < 0) starts[m] = r.mapPositions[j];
            ends[m] = r.mapPositions[j] + 1;
        }
        // gaps[n] says that something was dropped just before unit n; the extra last entry stands
        // for a drop after the final unit.
        std::vector<bool> gaps(out.size() + 1, false);
        for (std::int32_t j = 0, next = 0; j < r.taken; ++j) {
            const std::int32_t m = r.positionMap[j];
            if (m >= 0) {
                next = m + 1;
            } else if (next <= r.outputLength) {
                gaps[next] = true;
            }
        }
        // A source unit that writes several units may map only to the first, as an iteration mark
        // does when it repeats a two-unit character. The others take over the positions of the
        // unit before them.
        for (std::size_t k = 0; k < out.size(); ++k) {
            if (ends[k] < 0 && k > 0) {
                starts[k] = starts[k - 1];
                ends[k] = ends[k - 1];
            }
        }
        // After the loop above only units at the very front can still lack a position; they take
        // that of the next unit.
        for (std::size_t k = out.size(); k-- > 0;) {
            if (ends[k] < 0 && k + 1 < out.size()) {
                starts[k] = starts[k + 1];
                ends[k] = ends[k + 1];
            }
        }

        for (std::size_t i = 0; i < terms.size(); ++i) {
            TermSearch& search = searches_[i];
            if (!admitted[i] || search.done || search.headOnly) continue;
            std::u16string text;
            std::vector<std::int32_t> s, e;
            std::vector<bool> g;
            // Joins the carry and the new text in document order, keeping one start and one end
            // for each unit and one more gap than units.
            if (pieces && forward) {
                text = search.carry + std::u16string(out);
                s = search.carryStart;
                e = search.carryEnd;
                g = search.carryGap;
                s.insert(s.end(), starts.begin(), starts.end());
                e.insert(e.end(), ends.begin(), ends.end());
                g.insert(g.end(), gaps.begin(), gaps.end() - 1);
                g.push_back(gaps.back());
            } else if (pieces) {
                // Backward pieces arrive from the end of the document, so the new text goes in
                // front of the carry.
                text = std::u16string(out) + search.carry;
                s = starts;
                e = ends;
                g.assign(gaps.begin(), gaps.end() - 1);
                s.insert(s.end(), search.carryStart.begin(), search.carryStart.end());
                e.insert(e.end(), search.carryEnd.begin(), search.carryEnd.end());
                g.insert(g.end(), search.carryGap.begin(), search.carryGap.end());
                g.push_back(false);
                // A drop at the end of this piece lies at the seam, directly before the first
                // carried unit, and is merged into that entry.
                if (!search.carry.empty()) g[out.size()] = g[out.size()] || gaps.back();
            } else {
                text.assign(out);
                s = starts;
                e = ends;
                g = gaps;
            }
            const std::size_t context = pieces ? search.carryContext : 0;
            // The context unit lies at the far end of the carry: the front when going forward, the
            // back when going backward.
            const std::size_t minStart = forward ? context : 0;
            const std::size_t maxEnd = forward ? text.size() : text.size() - context;
            Hit hit;
            if (findHit(search, text, g, forward, request.mode == kWholeText, minStart, maxEnd, pieces && !last, hit)) {
                search.done = true;
                terms[i].state = kTrue;
                matched_.push_back(static_cast<std::int32_t>(i + 1));
                if (hit.end > hit.start) {
                    search.start = s[hit.start];
                    search.end = e[hit.end - 1];
                } else {
                    // An empty hit has no last unit, so both positions are the start of the unit
                    // it stands at, the end of the text if it stands behind all units, or 0 if
                    // there are none.
                    search.start = search.end = hit.start < s.size() ? s[hit.start] : (e.empty() ? 0 : e.back());
                }
                search.subHits.clear();
                for (std::size_t k = 0; k < hit.spans.size(); ++k) {
                    const auto [from, to] = hit.spans[k];
                    // 0x10 marks the part matched by a question mark and 0x20 that of a star;
                    // 0x100 is added below if the star took nothing.
                    std::uint32_t flags = (hit.spanKinds[k] == TermUnit::Kind::Query ? 0x10u : 0x20u) | 0x08u;
                    std::int32_t a, b;
                    if (to > from) {
                        a = s[from];
                        b = e[to - 1];
                    } else {
                        flags |= 0x100u;
                        a = b = from < s.size() ? s[from] : (e.empty() ? 0 : e.back());
                    }
                    search.subHits.push_back({flags, a, b});
                }
                search.carry.clear();
                search.carryStart.clear();
                search.carryEnd.clear();
                search.carryGap.clear();
                search.carryContext = 0;
            } else if (pieces && !last) {
                // The units that could begin a hit completed by the next piece (for an English word, the whole
                // word, whose end is not known yet), and one unit before them to judge its start.
                const bool wild = std::any_of(search.kinds.begin(), search.kinds.end(),
                                              [](TermUnit::Kind k) { return k != TermUnit::Kind::Literal; });
                // A plain term of 3 units keeps 2, as all 3 would already have been a hit. An
                // English one keeps 3, because a hit at the edge was refused, and 1 more as
                // context.
                const std::size_t matchable = wild             ? kWildcardCarry
                                              : search.english ? search.regulated.size()
                                                               : search.regulated.size() - 1;
                const std::size_t wanted = matchable + (search.english ? 1 : 0);
                const std::size_t keep = std::min(text.size(), wanted);
                // In a text too short to supply the extra unit, the context is 0 and the word may
                // begin at the first carried unit.
                search.carryContext = keep > matchable ? keep - matchable : 0;
                const std::size_t from = forward ? text.size() - keep : 0;
                search.carry = text.substr(from, keep);
                search.carryStart.assign(s.begin() + from, s.begin() + from + keep);
                search.carryEnd.assign(e.begin() + from, e.begin() + from + keep);
                search.carryGap.assign(g.begin() + from, g.begin() + from + keep);
                // Nothing stands before the first unit of a forward carry. Going backward the
                // entry is kept, because new text will be put in front of it.
                if (forward && keep > 0) search.carryGap[0] = false;
            } else {
                search.carry.clear();
                search.carryStart.clear();
                search.carryEnd.clear();
                search.carryGap.clear();
                search.carryContext = 0;
            }
        }
    } catch (const std::bad_alloc&) {
        status_ = kOutOfMemory;
        return 0;
    }
    advance();
    // Adding numbers may have moved the list, so the pointer taken at the start can be stale.
    request.matchedTerms = matched_.data();
    if (!matched_.empty()) hitTable();
    return static_cast<std::int32_t>(matched_.size());
}

// Builds a record for each term, hit or not. The records point into searches_ and matched_, so
// they hold only until the next match, reset or change of regulation.
HitTable& PatternMatcher::hitTable() {
    const auto& terms = pattern_->terms();
    records_.resize(terms.size());
    for (std::size_t i = 0; i < terms.size(); ++i) {
        const TermSearch& search = searches_[i];
        records_[i] = {static_cast<std::int32_t>(i + 1),
                       terms[i].state,
                       search.start,
                       search.end,
                       static_cast<std::int32_t>(search.subHits.size()),
                       search.subHits.data()};
    }
    hitTable_ = {static_cast<std::int32_t>(records_.size()), records_.data(),
                 static_cast<std::int32_t>(matched_.size()), matched_.data()};
    return hitTable_;
}

// Takes over state, start and end only; sub-hits and the done mark stay, so match still searches a
// term that has not hit by itself. Records before one with a bad number remain applied.
bool PatternMatcher::setHits(const HitTable& table) {
    auto& terms = pattern_->terms();
    for (std::int32_t k = 0; k < table.termCount; ++k) {
        const HitRecord& record = table.records[k];
        if (record.term < 1 || record.term > static_cast<std::int32_t>(terms.size())) {
            status_ = kOutOfRange;
            return false;
        }
        terms[record.term - 1].state = record.state;
        searches_[record.term - 1].start = record.start;
        searches_[record.term - 1].end = record.end;
    }
    return true;
}

// Evaluates one group again by parsing its alternatives as a pattern of their own: a and b become
// \(a\)\&\(b\). The resulting term states are copied back by position; no text is searched.
bool PatternMatcher::reevaluateGroup(std::int32_t groupNumber, int mode) {
    const auto& groups = pattern_->groups();
    if (groupNumber < 1 || groupNumber > static_cast<std::int32_t>(groups.size())) {
        status_ = kOutOfRange;
        return false;
    }
    const GroupRecord& group = groups[groupNumber - 1];
    if (group.alternatives == 0) return false;
    std::u16string text;
    for (std::int32_t a = 0; a < group.alternatives; ++a) {
        const AlternativeRecord& alternative = pattern_->alternatives()[group.firstAlternative + a];
        if (a > 0) text += u"\\&";
        text += u"\\(" + pattern_->text().substr(alternative.start, alternative.length) + u"\\)";
    }
    SearchPattern own(text.c_str(), kUnicodeCodeSet, mode);
    // With a different number of terms the positions would not correspond, so nothing is copied.
    if (own.status() != kReady || static_cast<std::int32_t>(own.terms().size()) != group.terms) return false;
    for (std::int32_t k = 0; k < group.terms; ++k) {
        pattern_->terms()[group.firstTerm + k].state = own.terms()[k].state;
    }
    return true;
}

// Forgets the document but keeps the regulated terms and their options, so the same pattern can
// search the next text without being prepared again.
void PatternMatcher::reset() {
    pattern_->resetStates();
    for (auto& search : searches_) {
        search.done = false;
        search.start = search.end = -1;
        search.subHits.clear();
        search.carry.clear();
        search.carryStart.clear();
        search.carryEnd.clear();
        search.carryGap.clear();
        search.carryContext = 0;
    }
    matched_.clear();
    running_ = 0;
    regulator_.resetDocument();
}

// Prepares all terms again under new options. False does not always mean failure: with the status
// kRegulationNeeds the terms are ready, and needs_ lists the options that may affect their hits.
bool PatternMatcher::setRegulation(const RegulationSetting& setting) {
    if (normaliseCodeSet(setting.codeSet) != kUnicodeCodeSet) {
        status_ = kCodeSetUnsupported;
        return false;
    }
    termSetting_ = {kUnicodeCodeSet, setting.options};
    try {
        if (!prepareTerms()) {
            status_ = kOutOfMemory;
            return false;
        }
    } catch (const std::bad_alloc&) {
        status_ = kOutOfMemory;
        return false;
    }
    status_ = needs_.empty() ? kReady : kRegulationNeeds;
    return needs_.empty();
}

// Uses the full requested options, not the merged set that match applies to the text, which may be
// smaller.
bool PatternMatcher::regulateWithTermSetting(std::u16string_view text, std::u16string& output) {
    const bool ok =
        regulator_.setOptions(kUnicodeCodeSet, termSetting_.options) && regulator_.regulateWhole(text, output);
    // Runs after a failure too; otherwise the next text would be folded with options the terms
    // were not prepared for.
    regulator_.setOptions(kUnicodeCodeSet, matchSetting_.options);
    return ok;
}

// Compares whole heads, with the word and the heads regulated under the same options. Each term of
// a matching group is listed by its number from 1; groups without a head are passed over. After a
// failure the list may be incomplete.
bool PatternMatcher::termsByHead(std::u16string_view word, std::uint32_t options, std::vector<std::int32_t>& numbers) {
    numbers.clear();
    bool ok = regulator_.setOptions(kUnicodeCodeSet, options);
    std::u16string key, head;
    ok = ok && regulator_.regulateWhole(word, key);
    const auto& terms = pattern_->terms();
    // The loop ends through ok and not by returning, so the matching options are restored on every
    // such path.
    for (std::size_t i = 0; ok && i < terms.size(); ++i) {
        const GroupRecord& group = pattern_->groups()[terms[i].group];
        if (group.head.empty()) continue;
        ok = regulator_.regulateWhole(group.head, head);
        if (ok && head == key) numbers.push_back(static_cast<std::int32_t>(i + 1));
    }
    regulator_.setOptions(kUnicodeCodeSet, matchSetting_.options);
    return ok;
}

}  // namespace zmprf::regulation
