/*
 * Matches the rules of one dictionary against a sentence split into morphemes and appends the text
 * ranges they find. match() searches the dictionary at each morpheme and queues the steps found as
 * records; advance() feeds these in step order to addRecord(), which links them into chains, one
 * list of entries per step of a rule. At the sentence's end collect() asks complete() which rules
 * were fulfilled and turns their chains into spans. The chains live in members shared by these
 * methods and are wiped at the start of each match, and the dictionary must be open for reading
 * before that.
 */
#include "engine/ruledic/rule_matcher.h"

#include <algorithm>
#include <exception>
#include <set>
#include <stdexcept>

namespace zmprf {

namespace {

// Upper bound for the entries of one step's list; addRecord() throws std::length_error beyond it.
constexpr size_t kLongestList = 0xFFFF;

// Where the sentence's last clause ends before what only closes the sentence: a bracketed aside (回復するであろう
// （専門家の見方）。: at the opening bracket) or leaders (であろう……。: at the first leader), followed only by the
// sentence's full stop, marks and blanks; 0 when the sentence ends otherwise. A rule that ends at the sentence's
// end ($) also ends there. A sentence that is all one bracket has no such place.
uint32_t clauseEndBeforeClosing(const std::u16string& text) {
    static constexpr std::u16string_view kOpening = u"（(［[【〔";
    static constexpr std::u16string_view kClosing = u"）)］]】〕";
    static constexpr std::u16string_view kTrailing = u"。．.！？!? 　\t\r\n";
    static constexpr std::u16string_view kLeaders = u"…‥";
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == 0 || kTrailing.find(text[end - 1]) != std::u16string_view::npos)) --end;
    if (end == 0) return 0;
    if (kLeaders.find(text[end - 1]) != std::u16string_view::npos) {
        while (end > 0 && kLeaders.find(text[end - 1]) != std::u16string_view::npos) --end;
        return static_cast<uint32_t>(end);
    }
    if (kClosing.find(text[end - 1]) == std::u16string_view::npos) return 0;
    // The scan runs backwards from a closing bracket, so depth is at least 1 before an opening one
    // lowers it. In 回復（甲（乙））。 depth rises to 2, the inner opening brings it to 1 and the outer
    // one, at index 2, to 0. Bracket shapes are not compared with each other, and a missing
    // opening bracket gives 0.
    size_t depth = 0;
    for (size_t i = end; i > 0; --i) {
        const char16_t c = text[i - 1];
        if (kClosing.find(c) != std::u16string_view::npos) {
            ++depth;
        } else if (kOpening.find(c) != std::u16string_view::npos && --depth == 0) {
            return static_cast<uint32_t>(i - 1);
        }
    }
    return 0;
}

}  // namespace

// The dictionary number fills the upper 16 bits of each result's id and the rule number the lower
// ones: dictionary 3, rule 5 gives 0x30005.
RuleMatcher::RuleMatcher(std::u16string path, uint16_t dictionaryNumber)
    : dictionary_(RuleDic::create()), path_(std::move(path)), tag_(static_cast<uint32_t>(dictionaryNumber) << 16) {}

RuleMatcher::RuleMatcher(std::shared_ptr<RuleDic> dictionary, uint16_t dictionaryNumber)
    : dictionary_(std::move(dictionary)), tag_(static_cast<uint32_t>(dictionaryNumber) << 16) {}

// Closes the dictionary in whatever mode it is open, whereas close() acts on read mode alone. This
// includes a dictionary handed in through the shared pointer.
RuleMatcher::~RuleMatcher() {
    if (dictionary_ && dictionary_->getOpenMode() != RuleDic::kClosed) dictionary_->close();
}

void RuleMatcher::open() {
    if (dictionary_->getOpenMode() != RuleDic::kRead) dictionary_->open(path_);
}

RuleMatcher::State& RuleMatcher::stateOf(uint16_t rule) {
    if (rule >= states_.size()) states_.resize(static_cast<size_t>(rule) + 1);
    return states_[rule];
}

// Clears just the rules listed in live_, so the cost follows the rules touched and not the size of
// the dictionary. This works because addRecord() lists a rule in live_ when it gives it its first
// list.
void RuleMatcher::resetStates() {
    for (const uint16_t rule : live_) states_[rule].clear();
    live_.clear();
}

void RuleMatcher::close() {
    resetStates();
    pending_.clear();
    if (dictionary_->getOpenMode() == RuleDic::kRead) dictionary_->close();
}

uint16_t RuleMatcher::value(uint16_t rule, int step) {
    // Callers ask for the step before or after a known one, so the number can leave the 8-bit
    // range. Without this test step 256 would wrap to step 0; instead the result has all flag bits
    // set.
    if (step < 0 || step > 0xFF) return 0xFFFF;
    return dictionary_->getStepValue(rule, static_cast<uint8_t>(step));
}

// Gives all steps of one search the same text range. Emptying found keeps them from being queued
// again with the range of the next search.
void RuleMatcher::makeRecords(std::vector<R_LOCATION>& found, uint32_t start, uint32_t end) {
    for (const R_LOCATION& l : found) pending_.push_back({l.rule, l.step, start, end});
    found.clear();
}

// Filters steps whose key ends inside a morpheme. Bit 0x8000 marks a rule's last step and 0x8 an
// excluding one. A rule may not finish in the middle of a morpheme, so a last step is dropped
// unless it excludes, and so is a step followed by an excluding last step, since the rule could
// count as complete right there.
void RuleMatcher::dropRefusedPrefixes(std::vector<R_LOCATION>& found) {
    found.erase(std::remove_if(found.begin(), found.end(),
                               [&](const R_LOCATION& l) {
                                   const uint16_t f = value(l.rule, l.step);
                                   if ((f & 0x8000) != 0) return (f & 0x8) == 0;
                                   const uint16_t next = value(l.rule, l.step + 1);
                                   return (next & 0x8000) != 0 && (next & 0x8) != 0;
                               }),
                found.end());
}

// Results are appended, and the return value tells whether the vector holds anything at all,
// earlier findings included.
bool RuleMatcher::match(const std::u16string& text, const std::vector<RuleMatchMorpheme>& morphemes,
                        std::vector<RuleMatchResult>& results) {
    resetStates();
    pending_.clear();
    if (dictionary_->getOpenMode() != RuleDic::kRead) return !results.empty();
    std::vector<R_LOCATION>& found = found_;
    found.clear();
    // Sentence start steps are zero-length records at 0 and must be applied before the first
    // morpheme, so that its steps can continue them.
    dictionary_->findStepsByNotation(found, nullptr, 0, kSentenceStartCode);
    makeRecords(found, 0, 0);
    advance();
    uint32_t pos = 0;
    const uint32_t aside = clauseEndBeforeClosing(text);
    for (size_t i = 0; i < morphemes.size(); ++i) {
        const RuleMatchMorpheme& m = morphemes[i];
        const uint32_t len = m.length;
        // The start is tested first so that the subtraction cannot wrap; comparing start + length
        // with the size could overflow.
        if (len == 0 || m.start >= text.size() || len > text.size() - m.start) continue;
        pos = m.start;
        // Applied before the morpheme's own records, so that chains ending at this place can take
        // their sentence end step here. It needs a morpheme that begins exactly at the place.
        if (aside != 0 && pos == aside) {
            dictionary_->findStepsByNotation(found, nullptr, 0, kSentenceEndCode);
            makeRecords(found, pos, pos);
            advance();
        }
        const char16_t* at = text.c_str() + pos;
        // The longest key that begins here bounds what any key search at this place can find: the morpheme's
        // own key is searched only when it is not longer, and its prefixes up to that length. A failure of this
        // search is raised where it was before, after the morpheme's own steps; a text that begins with NUL
        // (which the key search refuses) is searched as it was.
        int32_t maxLen = 0;
        std::exception_ptr longestFailed;
        try {
            maxLen = dictionary_->searchLongest(at);
        } catch (...) {
            longestFailed = std::current_exception();
        }
        // With a morpheme of length 4 and a longest key of 2, its own text cannot be a key, so the
        // search without a key is enough.
        if (longestFailed || at[0] == 0 || static_cast<int64_t>(maxLen) >= static_cast<int64_t>(len))
            dictionary_->findStepsByNotation(found, at, len, m.pos);
        else
            dictionary_->findStepsOfNoKey(found, at, len, m.pos);
        if ((m.pos == 57 || m.pos == 59) && m.hasNumeral)
            dictionary_->findNumeralSteps(found, m.numeralText, m.numeralBlock.data());
        makeRecords(found, pos, pos + len);
        if (longestFailed) std::rethrow_exception(longestFailed);
        if (maxLen <= 0) {
            // No key begins here: the prefix, run and inner-start searches are not made.
            advance();
            pos += len;
            continue;
        }
        std::vector<uint8_t>& flags = flags_;
        // flags[l] is 1 when a key ends l characters into the morpheme. The extra element keeps
        // the index len valid.
        flags.assign(len + 1, 0);
        // Exclusive bound: length 5 with a longest key of 3 tries 1 to 3, and length 3 with a
        // longest key of 7 tries 1 and 2. The full length was already searched above.
        const uint32_t prefixEnd = std::min<uint32_t>(len, static_cast<uint32_t>(maxLen) + 1);
        for (uint32_t l = 1; l < prefixEnd; ++l) {
            if (dictionary_->findStepsByNotation(found, at, l, 0xFFFF)) {
                dropRefusedPrefixes(found);
                makeRecords(found, pos, pos + l);
                flags[l] = 1;
            }
        }
        // Keys may also span several morphemes. With lengths 2, 1, 3 and a longest key of 4, the
        // total 3 is searched and the total 6 ends the loop.
        uint32_t total = len;
        for (size_t j = i + 1; j < morphemes.size(); ++j) {
            if (morphemes[j].length == 0) continue;
            if (morphemes[j].start != pos + total) break;  // the runs are contiguous text only
            total += morphemes[j].length;
            if (total > static_cast<uint32_t>(maxLen)) break;
            dictionary_->findStepsByNotation(found, at, total, 0xFFFF);
            makeRecords(found, pos, pos + total);
        }
        // Records that start at the morpheme's beginning go in first, because the inner starts
        // below continue the chains they leave.
        advance();
        // Inner starts: where a prefix key ended, the rest of the morpheme may begin a later step.
        for (uint32_t p = 1; p < len; ++p) {
            if (flags[p] != 1) continue;
            for (uint32_t l = 1; l <= len - p; ++l) {
                const bool any = dictionary_->findStepsByNotation(found, at + p, l, 0xFFFF);
                // A rule may not begin inside a morpheme, except with an excluding first step.
                // When step 0 excludes, step 1 is where the chain really begins, so it is refused
                // here too.
                found.erase(std::remove_if(found.begin(), found.end(),
                                           [&](const R_LOCATION& loc) {
                                               if (loc.step == 0) return !dictionary_->testStepValue(loc.rule, 0, 0x8);
                                               if (loc.step == 1) return dictionary_->testStepValue(loc.rule, 0, 0x8);
                                               return false;
                                           }),
                            found.end());
                if (p + l < len) dropRefusedPrefixes(found);
                makeRecords(found, pos + p, pos + p + l);
                // The flag depends on a key having been found, even if its steps were filtered
                // out. As p + l is greater than p, the outer loop still reaches it: a prefix of 1
                // followed by a key of 2 opens an inner start at 3.
                if (any && p + l < len) flags[p + l] = 1;
            }
            advance();
        }
        pos += len;
    }
    // pos is the end of the last morpheme accepted, which may lie before the end of the text.
    dictionary_->findStepsByNotation(found, nullptr, 0, kSentenceEndCode);
    makeRecords(found, pos, pos);
    advance();
    collect(results);
    return !results.empty();
}

// Lower steps go first, so that the list of step k - 1 is up to date when a record of step k reads
// it. The stable sort keeps the search order among records of the same step.
void RuleMatcher::advance() {
    const auto byStep = [](const Record& a, const Record& b) { return a.step < b.step; };
    if (!std::is_sorted(pending_.begin(), pending_.end(), byStep))
        std::stable_sort(pending_.begin(), pending_.end(), byStep);
    for (const Record& r : pending_) addRecord(r);
    pending_.clear();
}

void RuleMatcher::addRecord(const Record& r) {
    const uint16_t rule = r.rule;
    const size_t k = r.step;
    const uint32_t s = r.start, t = r.end;
    const uint16_t f = value(rule, static_cast<int>(k));
    // An entry holds the chain's first position, the end reached so far, and the start and length
    // of this step's own key. Status 0 is an ordinary entry, which an exclusion may remove; 3
    // marks an exclusion found in the text.
    const Entry own{s, t, s, t - s, 0};
    if (k == 0) {
        State& state = stateOf(rule);
        if (state.empty()) {
            live_.push_back(rule);
            state.emplace_back();
        } else if (f & 0x2)
            prune(state, 0);
        if (state.empty()) state.emplace_back();
        state[0].push_back(own);
        if (state[0].size() > kLongestList) throw std::length_error("list too long");
        return;
    }
    const uint16_t p = value(rule, static_cast<int>(k) - 1);
    const bool known = rule < states_.size() && !states_[rule].empty();
    if (!known) {
        // A rule can be entered at step 1 only if step 0 may be absent, being optional (0x4) or
        // excluding (0x8). It then gets an empty list for step 0, so that list index and step
        // number stay equal.
        if (!(k == 1 && (p & 0xc) != 0)) return;
        live_.push_back(rule);
        stateOf(rule).emplace_back();
    }
    State& state = states_[rule];
    const size_t n = state.size();
    if (k > n + 1) return;
    // One step was passed over. With lists for steps 0 and 1, a record of step 3 is accepted only
    // if step 2 is optional or excluding, and step 2 gets an empty list.
    if (k == n + 1) {
        if ((p & 0xc) == 0) return;
        state.emplace_back();
    }
    // Bit 0x2 lets an entry stretch up to the next step, so an older entry still waiting for its
    // continuation gives way to the new one.
    if (f & 0x2) prune(state, k);
    std::vector<Entry>& added = added_;
    added.clear();
    std::vector<Entry>& prev = state[k - 1];
    if (f & 0x8) {
        // A: an excluding record.
        for (size_t i = 0; i < prev.size();) {
            Entry& e = prev[i];
            bool remove = false;
            // An excluding last step kills the chains that end exactly where its key begins.
            // Elsewhere in a rule the exclusion reaches further: it stops each waiting chain that
            // ended at or before s and leaves a status 3 entry for the bridge in B'.
            if (f & 0x8000) {
                remove = e.end == s && e.status == 0;
            } else if (e.end <= s) {
                added.push_back({s, t, s, t - s, 3});
                remove = e.status == 0;
            }
            if (remove)
                prev.erase(prev.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
        // Entries left here by earlier records are retired to status 2 if they ended by s, and
        // erased otherwise. B' looks for status 3, so a retired exclusion no longer blocks it.
        if (state.size() > k) {
            auto& next = state[k];
            for (size_t i = 0; i < next.size();) {
                Entry& x = next[i];
                if (x.status == 2) {
                    ++i;
                } else if (x.end <= s) {
                    x.status = 2;
                    ++i;
                } else {
                    next.erase(next.begin() + static_cast<std::ptrdiff_t>(i));
                }
            }
        }
    } else if ((p & 0x8) && k == 1) {
        // B: the previous step excludes.
        std::ptrdiff_t chosen = -1;
        for (size_t i = 0; i < prev.size(); ++i)
            if (prev[i].end == s) chosen = static_cast<std::ptrdiff_t>(i);
        for (size_t i = 0; i < prev.size(); ++i)
            if (static_cast<std::ptrdiff_t>(i) != chosen && prev[i].status == 0) prev[i].status = 1;
        if (chosen >= 0)
            prev.erase(prev.begin() + chosen);
        else
            added.push_back(own);
    } else if ((p & 0x8) && k >= 2) {
        // B': bridge over an exclusion.
        auto& before = state[k - 2];
        // A chain crosses the gap unless an exclusion begins in it: for an entry ending at 2 and s
        // at 6, one starting at 3 blocks it. The status 1 entry added to prev covers the gap from
        // 2 to 6, because complete() needs each entry's end to meet a key start in the next list.
        // Status 4 keeps the crossed entry from being removed by a later exclusion.
        for (Entry& y : before) {
            if (y.end > s) continue;
            bool excluded = false;
            for (const Entry& x : prev)
                if (x.status == 3 && y.end <= x.start && x.start <= s) excluded = true;
            if (excluded) continue;
            y.status = 4;
            added.push_back({y.start, t, s, t - s, 0});
            prev.push_back({y.start, s, y.end, s - y.end, 1});
        }
    } else if (p & 0x2) {
        // C: the previous step stretches up to this one.
        size_t i = 0;
        // Leading entries that some entry of step k already continues have their end fixed and
        // must not be stretched again.
        if (state.size() > k && !state[k].empty()) {
            const auto& next = state[k];
            while (i < prev.size() &&
                   std::any_of(next.begin(), next.end(), [&](const Entry& x) { return x.keyStart == prev[i].end; }))
                ++i;
        }
        for (; i < prev.size(); ++i) {
            Entry& e = prev[i];
            if (e.end > s) continue;
            // An entry 0-2 followed by a key at 5-7 becomes 0-5, and the new entry has start 0,
            // end 7 and key start 5. The key length stays 2, so collect() can still tell the key
            // from the stretched part.
            e.end = s;
            added.push_back({e.start, t, s, t - s, 0});
        }
    } else {
        // D: plain continuation.
        for (const Entry& e : prev)
            if (e.end == s) added.push_back({e.start, t, s, t - s, 0});
        // The previous step is optional, so the record may also follow step k - 2 directly, or
        // start the chain itself when there is no such step.
        if (p & 0x4) {
            if (k == 1) {
                added.push_back(own);
            } else {
                for (const Entry& y : state[k - 2])
                    if (y.end == s) added.push_back({y.start, t, s, t - s, 0});
            }
        }
    }
    if (!added.empty()) {
        // The list is created only when an entry goes in, as complete() judges the rule by the
        // number of its lists.
        if (state.size() == k) state.emplace_back();
        auto& list = state[k];
        list.insert(list.end(), added.begin(), added.end());
        if (list.size() > kLongestList) throw std::length_error("list too long");
    }
}

// Removes at most one entry of step j, the first that step j + 1 does not continue, and then its
// predecessors down to step 0. For an entry with start 0 and key start 2 it looks for one with
// start 0 and end 2, then goes on from that one's key start. A step without a match leaves the
// position as it is.
void RuleMatcher::prune(State& state, size_t j) {
    if (j >= state.size() || state[j].empty()) return;
    auto& list = state[j];
    std::ptrdiff_t victim = -1;
    if (j + 1 == state.size()) {
        victim = 0;
    } else {
        const auto& next = state[j + 1];
        for (size_t i = 0; i < list.size() && victim < 0; ++i) {
            const bool continued =
                std::any_of(next.begin(), next.end(), [&](const Entry& x) { return x.keyStart == list[i].end; });
            if (!continued) victim = static_cast<std::ptrdiff_t>(i);
        }
    }
    if (victim < 0) return;
    const Entry v = list[static_cast<size_t>(victim)];
    list.erase(list.begin() + victim);
    uint32_t c = v.keyStart;
    for (size_t i = j; i-- > 0;) {
        auto& lower = state[i];
        for (size_t x = 0; x < lower.size(); ++x) {
            if (lower[x].start == v.start && lower[x].end == c && c > lower[x].keyStart) {
                c = lower[x].keyStart;
                lower.erase(lower.begin() + static_cast<std::ptrdiff_t>(x));
                break;
            }
        }
    }
}

bool RuleMatcher::complete(uint16_t rule, State& state) {
    const size_t n = state.size();
    if (n == 0) return false;
    const uint16_t last = value(rule, static_cast<int>(n) - 1);
    const uint16_t after = value(rule, static_cast<int>(n));
    // The rule is fulfilled if its last step was reached, or if the step after the last list is
    // the final one and is optional or excluding, so that its absence is allowed.
    if (!((last & 0x8000) || ((after & 0x8000) && (after & 0xc)))) return false;
    size_t firstPart = 0;
    if (state[0].empty()) {
        if ((value(rule, 0) & 0xc) == 0) return false;
        firstPart = 1;
    }
    const auto continued = [](const Entry& e, const std::vector<Entry>& next) {
        return std::any_of(next.begin(), next.end(), [&](const Entry& x) { return x.keyStart == e.end; });
    };
    // Works from the last list down, so that an entry dropped in one list also costs its
    // predecessors their continuation. An optional step may be skipped, so a match in the list
    // above it counts too; if it is the last list, the chains below may end without it and are
    // left alone.
    for (size_t j = n - 1; j > firstPart; --j) {
        const uint16_t v = value(rule, static_cast<int>(j));
        if ((v & 0x4) && j == n - 1) continue;
        auto& lower = state[j - 1];
        std::vector<Entry> kept;
        for (const Entry& e : lower) {
            const bool keep = continued(e, state[j]) || ((v & 0x4) && continued(e, state[j + 1]));
            if (keep) kept.push_back(e);
        }
        lower = std::move(kept);
    }
    return true;
}

void RuleMatcher::collect(std::vector<RuleMatchResult>& results) {
    struct Span {
        uint32_t start, length, matchStart;
        bool marked;
        bool operator==(const Span&) const = default;
    };
    // Makes the results come out by rule number instead of by the order in which the rules were
    // first touched.
    std::sort(live_.begin(), live_.end());
    for (const uint16_t rule : live_) {
        State& state = states_[rule];
        if (!complete(rule, state)) continue;
        std::vector<Span> spans;
        const size_t n = state.size();
        for (size_t j = 0; j < n; ++j) {
            const uint16_t f = value(rule, static_cast<int>(j));
            const uint16_t g = f & 0xf00;
            const auto& list = state[j];
            for (size_t xi = 0; xi < list.size(); ++xi) {
                const Entry& x = list[xi];
                std::vector<Span> aside;
                if (g != 0) {
                    size_t cursor = 0;
                    bool first = true;
                    while (true) {
                        size_t i = cursor;
                        // A step extends the spans of its chain that end where its key starts. If
                        // there are none it opens a new one, which for 0x400 begins behind the
                        // key.
                        while (i < spans.size() &&
                               !(spans[i].matchStart == x.start && spans[i].start + spans[i].length == x.keyStart))
                            ++i;
                        if (i >= spans.size()) {
                            if (!first) break;
                            spans.push_back({x.keyStart + ((f & 0x400) ? x.keyLength : 0), 0, x.start, false});
                            i = spans.size() - 1;
                        }
                        // The next entry begins at the same place with another end, so an
                        // unextended copy is kept for it. The copies join spans after this entry
                        // is done, so that it does not extend them as well.
                        if (xi + 1 < list.size() && list[xi + 1].start == x.start &&
                            list[xi + 1].keyStart == x.keyStart && !(i + 1 < spans.size() && spans[i + 1] == spans[i]))
                            aside.push_back(spans[i]);
                        first = false;
                        Span& sp = spans[i];
                        bool removed = false;
                        // For a key at 4 of length 2 stretched to 9, 0x100 adds all 5 characters
                        // and 0x200 just the key's 2, while 0x400 yields the 3 from 6 to 9. A
                        // 0x400 step that meets a span which already has a length discards it.
                        if (f & 0x100) {
                            sp.length += x.end - x.keyStart;
                        } else if (f & 0x200) {
                            sp.length += x.keyLength;
                        } else if (f & 0x400) {
                            if (sp.length != 0) {
                                spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(i));
                                removed = true;
                            } else {
                                sp.length = x.end - x.keyLength - x.keyStart;
                            }
                        }
                        cursor = removed ? i : i + 1;
                    }
                }
                if (f & 0x8000)
                    for (Span& sp : spans)
                        if (sp.matchStart == x.start) sp.marked = true;
                spans.insert(spans.end(), aside.begin(), aside.end());
            }
        }
        uint16_t v;
        const std::vector<Entry>* reference = nullptr;
        // Either the last step is missing and the chains end in the last list, or it is present
        // and chains that stopped one step earlier count too. Both hold only if that step is
        // optional or excluding.
        if (n < dictionary_->getStepCount(rule)) {
            v = value(rule, static_cast<int>(n));
            reference = &state[n - 1];
        } else {
            v = value(rule, static_cast<int>(n) - 1);
            if (n >= 2) reference = &state[n - 2];
        }
        if ((v & 0x8000) && (v & 0xc) && reference != nullptr)
            for (Span& sp : spans)
                for (const Entry& e : *reference)
                    if (sp.matchStart == e.start) sp.marked = true;
        // Each span is reported once: the same range found along two chains of the rule is one finding.
        // A span ending where the furthest span reported so far ends is left out as well.
        std::set<std::pair<uint32_t, uint32_t>> reported;
        std::shared_ptr<const RuleProofInfo> info;
        uint32_t lastEnd = 0;
        for (const Span& sp : spans) {
            // After a span 2-5, a span 3-5 is skipped because it ends at the same place.
            if (!sp.marked || sp.length == 0 || sp.start + sp.length == lastEnd) continue;
            lastEnd = std::max(lastEnd, sp.start + sp.length);
            if (!reported.insert({sp.start, sp.length}).second) continue;
            // Fetched when the first span is reported and shared by the rule's other results; a
            // null answer is replaced by a default record, so results carry a valid pointer.
            if (!info) info = dictionary_->getProofInfo(rule);
            if (!info) info = std::make_shared<RuleProofInfo>();
            results.push_back({sp.start, sp.length, info, static_cast<uint32_t>(rule) | tag_});
        }
    }
}

}  // namespace zmprf
