/*
 * Scans one stretch of signs and spaces in Shift-JIS text and turns a broken rule into a finding
 * with corrections. A StretchCheck first cuts the stretch into units, then walks them left to
 * right, looking up neighbouring pairs in a table whose codes select a test in pairTest. The tests
 * only gather flag bits and one split offset; report then trims the stretch, picks a handler from
 * those bits and builds the candidates. The walk turns periods into ellipsis units as it goes, so
 * units behind the current one are final while those ahead may still change kind.
 */
#include "engine/spell/spell_punctuation.h"

#include <algorithm>

#include "engine/spell/spell_state.h"
#include "engine/spell/spell_text.h"

namespace zmprf::spell {

namespace {

bool g_punctuationFindingStands = false;

// Signs of the check in the order of the pair table's rows and columns.
constexpr int kSigns[14] = {4, 5, 7, 10, 11, 12, 13, 14, 15, 8, 9, 6, 16, 17};
// The row is the left sign and the column the right one. 0 lets the pair stand, and any other code
// names the case of pairTest that judges it: comma then comma gives 1, space then comma gives 11.
// Rows and columns must keep the order of kSigns.
constexpr unsigned char kPairTable[14][14] = {
    {0, 1, 0, 1, 1, 1, 13, 1, 1, 1, 1, 12, 1, 0},       // 4 open bracket
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 9},         // 5 close bracket
    {5, 6, 4, 7, 2, 2, 7, 0, 0, 8, 1, 6, 0, 0},         // 7 quote
    {9, 1, 3, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 9},         // 10 comma
    {9, 1, 7, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 9},         // 11 colon
    {9, 1, 7, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 9},         // 12 semicolon
    {10, 0, 0, 1, 1, 1, 13, 1, 1, 1, 1, 0, 1, 0},       // 13 period
    {10, 0, 0, 1, 1, 1, 1, 0, 0, 8, 1, 0, 0, 0},        // 14 question mark
    {10, 0, 0, 1, 1, 1, 1, 0, 0, 8, 1, 0, 0, 0},        // 15 exclamation mark
    {0, 6, 0, 0, 1, 1, 1, 1, 1, 0, 0, 8, 1, 1},         // 8 hyphen
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},         // 9 slash
    {0, 11, 0, 11, 11, 11, 11, 11, 11, 2, 0, 0, 0, 0},  // 6 space
    {0, 1, 0, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 1},         // 16 dash
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 0},         // 17 ellipsis
};

int signIndex(int kind) {
    for (int i = 0; i < 14; ++i)
        if (kSigns[i] == kind) return i;
    return -1;
}
// The table's code for two sign kinds, or -1 when either is no sign of the table.
int pairCode(int a, int b) {
    const int i = signIndex(a), j = signIndex(b);
    // 0 and -1 both mean that no rule forbids the pair, so callers test for <= 0; a word (0) or
    // the end of the text (-1) gives -1.
    return i < 0 || j < 0 ? -1 : kPairTable[i][j];
}

// One sign, or a whole run of the same dash or ellipsis character. pos counts bytes from the start
// of the whole text, not of the stretch; full marks the full-width form.
struct Unit {
    std::size_t pos = 0, len = 0;
    int kind = 0;
    bool full = false;
};

// Faults gathered over the stretch. report switches on the exact value, so a lone bit reaches its
// own handler, while a second fault brings in kSeveral and leads to the fallback choice.
enum : unsigned {
    kUsage = 0x0001,
    kPeriodQuote = 0x0002,
    kSwap = 0x0004,
    kDash = 0x0008,
    kDashTwice = 0x0010,
    kOneSpace = 0x0020,
    kOneOrTwoSpaces = 0x0040,
    kSpaceBefore = 0x0080,
    kSpaceAfter = 0x0100,
    kWidths = 0x0200,
    kExtraPeriod = 0x0400,
    kSeveral = 0x1000,
};

std::size_t unitLength(std::string_view text, std::size_t pos) {
    const unsigned char b = static_cast<unsigned char>(text[pos]);
    return isSjisLead(b) && pos + 1 < text.size() ? 2 : 1;
}

// Serves one stretch: units and flags pile up without a reset, so run may be called once per
// object. text_ is only a view, so the text must outlive the check.
class StretchCheck {
public:
    StretchCheck(std::string_view text, std::size_t from) : text_(text), from_(from) {}

    bool run(std::size_t& end, PunctuationFinding& finding);

private:
    int kindBefore(std::size_t i) const;      // the character before unit i: a unit kind, 0 word, 50 other, -1 none
    int kindAfter(std::size_t i) const;       // the character after unit i
    int lastSignBefore(std::size_t i) const;  // index of the last non-space unit before i, or -1
    int nextSignAfter(std::size_t i) const;   // index of the first non-space unit after i, or -1
    // A second fault, even of the same kind, sets kSeveral. Only the first split is kept.
    void add(unsigned flag, std::size_t split = std::string_view::npos) {
        if (flags_ != 0) flags_ |= kSeveral;
        flags_ |= flag;
        if (split != std::string_view::npos && split_ == std::string_view::npos) split_ = split;
    }
    void pairTest(std::size_t i, int code);
    bool report(PunctuationFinding& finding);
    std::string unitText(std::size_t i) const { return std::string(text_.substr(units_[i].pos, units_[i].len)); }

    std::string_view text_;
    std::size_t from_;
    std::vector<Unit> units_;
    int before_ = -1, after_ = -1;  // kinds of the characters around the stretch
    unsigned flags_ = 0;
    std::size_t split_ = std::string_view::npos;
    bool periodSeen_ = false;
};

int StretchCheck::kindBefore(std::size_t i) const { return i == 0 ? before_ : units_[i - 1].kind; }
int StretchCheck::kindAfter(std::size_t i) const { return i + 1 < units_.size() ? units_[i + 1].kind : after_; }

int StretchCheck::lastSignBefore(std::size_t i) const {
    for (std::size_t k = i; k-- > 0;)
        if (units_[k].kind != 6) return static_cast<int>(k);
    return -1;
}
int StretchCheck::nextSignAfter(std::size_t i) const {
    for (std::size_t k = i + 1; k < units_.size(); ++k)
        if (units_[k].kind != 6) return static_cast<int>(k);
    return -1;
}

// Judges units i and i + 1 under a code of the pair table; i + 1 must be a valid index. Pairs that
// are wrong only in some surroundings are checked against their neighbours first.
void StretchCheck::pairTest(std::size_t i, int code) {
    const Unit& a = units_[i];
    const Unit& b = units_[i + 1];
    auto kindOf = [&](int index) { return index < 0 ? -1 : units_[static_cast<std::size_t>(index)].kind; };
    switch (code) {
        case 1:
            add(kUsage);
            break;
        case 2:
            // Reached for a quote before a colon or semicolon and for a space before a hyphen;
            // these count only once a period has been seen in the stretch.
            if (periodSeen_) add(kPeriodQuote);
            break;
        case 3:
            if (kindAfter(i + 1) != 6 && kindAfter(i + 1) != -1) add(kUsage);
            break;
        case 4: {
            const std::string bText = unitText(i + 1);
            const int last = lastSignBefore(i);
            if (bText == unitText(i) || (last >= 0 && bText == unitText(static_cast<std::size_t>(last)))) add(kUsage);
            break;
        }
        case 5:
            if (kindBefore(i) != 6) add(kUsage);
            break;
        case 6:
            // A quote between two spaces, or a quote or hyphen between a space and a closing
            // bracket, is a fault unless the last sign before it is an ellipsis. The second add
            // brings in kSeveral, which still leads to the usage handler; the space bits keep
            // report from trimming the spaces off the text.
            if (kindBefore(i) == 6 && kindOf(lastSignBefore(i)) != 17) {
                add(kUsage);
                add(b.kind == 6 ? kSpaceBefore | kSpaceAfter : kSpaceBefore);
            }
            break;
        case 7: {
            if (b.kind == 13 && kindOf(nextSignAfter(i + 1)) == 13) break;
            // Tries the swap before proposing it: first is the pair the second sign would form
            // with what stands before, second the pair the first sign would form with what
            // follows. For a word, a quote, a comma and a space, first is -1 and second is 6, so
            // the swap is offered.
            const int first = pairCode(kindBefore(i), b.kind);
            const int second = pairCode(a.kind, kindAfter(i + 1));
            if ((first <= 0) && (second == 0 || second == 6 || second == -1)) {
                add(kSwap, a.pos);
            } else if (first == 11) {
                // The swap would leave a space before the sign, so none is offered; kSpaceBefore
                // keeps that space in the reported text.
                flags_ |= kSeveral | kSpaceBefore | kUsage;
            } else {
                add(kUsage);
            }
            break;
        }
        case 8:
            if (a.kind == 7 && kindAfter(i + 1) == 7) break;
            // One hyphen can break the rule on both sides, as in )- before a space, and must not
            // count as two separate faults; kDashTwice records this without kSeveral.
            if (flags_ & kDash) {
                flags_ |= kDashTwice;
                break;
            }
            add(kDash, a.kind == 8 && b.kind == 6 ? a.pos : b.pos);
            break;
        case 9:
            if (!a.full && !b.full) add(kOneSpace, b.pos);
            break;
        case 10:
            if (!a.full && !b.full) add(kOneOrTwoSpaces, b.pos);
            break;
        case 11: {
            const int last = lastSignBefore(i);
            const int lastKind = kindOf(last);
            if (lastKind == 13) {
                if (b.kind == 13) break;
                std::size_t periods = 0;
                for (std::size_t k = i; k-- > 0 && (units_[k].kind == 13 || units_[k].kind == 6);)
                    if (units_[k].kind == 13) ++periods;
                if (periods > 2) break;
            } else if (lastKind == 17) {
                break;
            } else if (b.kind == 13) {
                const int next = kindOf(nextSignAfter(i + 1));
                if (next == 13 || next == 17) break;
            }
            // Removing the space must not create another forbidden pair. After a word the code is
            // -1 and the space is the fault; between two commas it is 1, so the signs themselves
            // are reported.
            if (pairCode(lastKind, b.kind) <= 0)
                add(kSpaceBefore, b.pos);
            else
                add(kUsage);
            break;
        }
        case 12: {
            const int c = nextSignAfter(i + 1);
            const int cKind = kindOf(c);
            if (cKind == 17) break;
            if (cKind == 13) {
                std::size_t run = 0;
                for (std::size_t k = static_cast<std::size_t>(c); k < units_.size() && units_[k].kind == 13; ++k) ++run;
                if (run > 2) break;
            }
            if (pairCode(a.kind, cKind) <= 0)
                add(kSpaceAfter, b.pos);
            else
                add(kUsage);
            break;
        }
        case 13: {
            // Covers a period after an opening bracket and a second period after a first: both
            // pass only when another period or an ellipsis follows.
            const int next = kindOf(nextSignAfter(i + 1));
            if (next != 13 && next != 17) add(kUsage);
            break;
        }
        default:
            break;
    }
}

bool StretchCheck::run(std::size_t& end, PunctuationFinding& finding) {
    // The units of the stretch: signs and spaces; a dash or an ellipsis run is one unit.
    std::size_t pos = from_;
    while (pos < text_.size()) {
        const int cls = classifySjisChar(text_, pos);
        const int kind = sjisKind(cls);
        if (kind <= 3 || kind == 50 || kind == 20) break;
        Unit u{pos, unitLength(text_, pos), kind, cls > 0};
        // As one unit, a run of dashes counts as a single sign toward the limit of three below;
        // only repeats of the same bytes join.
        if (kind == 16 || kind == 17) {
            const std::string one(text_.substr(pos, u.len));
            std::size_t p = pos;
            while (p < text_.size() && text_.compare(p, one.size(), one) == 0) p += one.size();
            u.len = p - pos;
        }
        units_.push_back(u);
        pos += u.len;
    }
    // Set before any return, so the caller learns where the stretch stopped even without a
    // finding; it equals from when the first character is no sign.
    end = pos;
    if (units_.empty()) return false;
    if (from_ > 0) {
        std::size_t back = from_ - 1;
        if (back > 0 && isSjisLead(static_cast<unsigned char>(text_[back - 1]))) --back;
        const int k = sjisKind(classifySjisChar(text_, back));
        // Word kinds collapse to 0, while other kinds are kept so that pair lookups can use them.
        // after_ needs no such detail, as the loop above stops only at a word, at a kind outside
        // the table or at the end.
        before_ = k <= 3 ? 0 : k;
    }
    if (pos < text_.size()) {
        const int k = sjisKind(classifySjisChar(text_, pos));
        after_ = k <= 3 ? 0 : 50;
    }
    auto isPeriodChar = [&](int kind) { return kind == 13; };
    // Periods that continue the period the word kept ("word..."): together they are an ellipsis.
    std::size_t periodsBefore = 0;
    for (std::size_t p = from_; p > 0 && text_[p - 1] == '.'; --p) ++periodsBefore;
    std::size_t leading = 0;
    while (leading < units_.size() && units_[leading].kind == 13 && !units_[leading].full) ++leading;
    // With one period kept by the word and two leading ones here, 1 + 2 reaches 3 and both units
    // become kind 17.
    if (periodsBefore > 0 && periodsBefore + leading >= 3) {
        for (std::size_t i = 0; i < leading; ++i) units_[i].kind = 17;
    }
    // A period after an abbreviation that already ends in one.
    if (units_[0].kind == 13 && from_ > 0 &&
        (text_[from_ - 1] == '.' || (from_ >= 2 && text_.compare(from_ - 2, 2, "\x81\x44") == 0))) {
        const int next = nextSignAfter(0);
        const int nextKind = next < 0 ? -1 : units_[static_cast<std::size_t>(next)].kind;
        if (nextKind != 13 && nextKind != 17) add(kExtraPeriod);
    }
    // An open bracket right after a word.
    if (units_[0].kind == 4 && !units_[0].full && before_ == 0) add(kOneSpace, units_[0].pos);

    std::size_t periodRun = 0, counted = 0;
    bool runPending = false;  // a run of two or more periods waits for a following sign to be counted
    // periodRun counts periods with nothing but spaces between them: the second suspends
    // judgement, and from the third on the units become kind 17. The first two keep kind 13, which
    // is why the tests that look around accept both kinds.
    for (std::size_t i = 0; i < units_.size(); ++i) {
        Unit& a = units_[i];
        const int last = lastSignBefore(i);
        const int lastKind = last < 0 ? -1 : units_[static_cast<std::size_t>(last)].kind;
        bool tested = true;
        if (isPeriodChar(a.kind)) {
            if (lastKind == 13 && periodRun >= 1) {
                ++periodRun;
                if (periodRun == 2) {
                    // The pair after a second period is not looked up: a third would make the run
                    // an ellipsis, and exactly two are reported once the run ends.
                    tested = false;
                    periodSeen_ = false;
                    runPending = true;
                } else {
                    a.kind = 17;  // the run turns into an ellipsis
                }
            } else if (lastKind == 17) {
                a.kind = 17;
            } else {
                periodRun = 1;
                periodSeen_ = true;
            }
        } else if (a.kind != 6) {
            // The run ended at two periods. After an extra-period finding this is skipped, since a
            // second fault would set kSeveral and lose the extra-period handler.
            if (periodRun == 2 && !(flags_ & kExtraPeriod)) add(kUsage);
            periodRun = 0;
        }
        if (a.kind != 6 && !isPeriodChar(a.kind) && a.kind != 17) {
            if (runPending) ++counted;
            runPending = false;
            ++counted;
        } else if (a.kind == 17) {
            runPending = true;
        }
        if (counted > 3 && i + 1 < units_.size()) add(kUsage);
        if (i + 1 < units_.size()) {
            const Unit& b = units_[i + 1];
            if (a.kind != 6 && b.kind != 6 && a.full != b.full && !(flags_ & kWidths)) add(kWidths);
            if (tested) {
                const int code = pairCode(a.kind, b.kind);
                if (code > 0) pairTest(i, code);
            }
        }
    }
    const Unit& lastUnit = units_.back();
    if (periodRun == 2 && !(flags_ & kExtraPeriod)) add(kUsage);
    const int k = lastUnit.kind;
    // In a,b the comma is the last unit and a word follows, so the split is the end of the stretch
    // and the candidate is the comma plus a space. Full-width signs and runs of two or more
    // periods are exempt.
    if (!lastUnit.full &&
        (k == 5 || k == 10 || k == 11 || k == 12 || k == 14 || k == 15 || (k == 13 && periodRun <= 1)) && after_ == 0)
        add(kOneSpace, end);
    return report(finding);
}

bool StretchCheck::report(PunctuationFinding& finding) {
    if (flags_ == 0) return false;
    std::size_t first = 0, last = units_.size();
    // Edge spaces are dropped unless a space is itself part of the fault.
    if (!(flags_ & kSpaceBefore))
        while (first < last && units_[first].kind == 6) ++first;
    if (!(flags_ & kSpaceAfter))
        while (last > first && units_[last - 1].kind == 6) --last;
    if (first >= last) return false;
    const std::size_t start = units_[first].pos;
    const std::size_t stop = units_[last - 1].pos + units_[last - 1].len;
    const std::string stretch(text_.substr(start, stop - start));
    std::size_t characters = 0;
    for (std::size_t p = 0; p < stretch.size(); p += unitLength(stretch, p)) ++characters;
    if (characters > 64) return false;
    finding = PunctuationFinding();
    finding.start = start;
    finding.text = stretch;
    // Turns the absolute offset into one within the trimmed stretch, held between 0 and its size;
    // without a split it is the end.
    const std::size_t split =
        split_ == std::string_view::npos ? stretch.size() : std::min(stretch.size(), split_ - std::min(split_, start));
    // Hides the member add: from here on, add collects a candidate, dropping empty and repeated
    // ones.
    auto add = [&](const std::string& c) {
        if (!c.empty() &&
            std::find(finding.candidates.begin(), finding.candidates.end(), c) == finding.candidates.end())
            finding.candidates.push_back(c);
    };
    const unsigned f = flags_;
    enum Handler {
        usage,
        periodQuote,
        swap,
        dash,
        oneSpace,
        oneOrTwo,
        spaceBefore,
        spaceAfter,
        widths,
        extraPeriod,
        none
    };
    Handler h = none;
    switch (f) {
        case kUsage:
            h = usage;
            break;
        case kPeriodQuote:
            h = periodQuote;
            break;
        case kSwap:
            h = swap;
            break;
        case kDash:
        case kDashTwice:
        case kDash | kDashTwice:
            h = dash;
            break;
        case kOneSpace:
            h = oneSpace;
            break;
        case kOneOrTwoSpaces:
            h = oneOrTwo;
            break;
        case kSpaceBefore:
            h = spaceBefore;
            break;
        case kSpaceAfter:
            h = spaceAfter;
            break;
        case kWidths:
            h = widths;
            break;
        case kExtraPeriod:
            h = extraPeriod;
            break;
        case kSeveral:
            h = usage;
            break;
        default:
            // With several faults, mixed widths win, then general usage, which offers no
            // candidate.
            h = (f & kWidths) ? widths : (f & kSeveral) ? usage : (f & (kDash | kDashTwice)) ? dash : none;
            break;
    }
    switch (h) {
        case none:
            return false;
        case usage:
            finding.kind = kKindSignUsage;
            break;
        case periodQuote: {
            finding.kind = kKindSignUsage;
            // Without the last character.
            std::size_t lastStart = 0;
            for (std::size_t p = 0; p < stretch.size(); p += unitLength(stretch, p)) lastStart = p;
            add(stretch.substr(0, lastStart));
            // Without its periods, question and exclamation marks (dash and ellipsis runs kept).
            std::string kept;
            for (std::size_t i = first; i < last; ++i) {
                const int kind = units_[i].kind;
                if (kind == 13 || kind == 14 || kind == 15) continue;
                kept += unitText(i);
            }
            add(kept);
            break;
        }
        case swap: {
            finding.kind = kKindSignUsage;
            for (std::size_t i = first; i + 1 < last; ++i) {
                // The unit at the split trades places with the next, so quote, comma becomes
                // comma, quote; the rest of the stretch is copied unchanged.
                if (units_[i].pos - start != split) continue;
                add(stretch.substr(0, split) + unitText(i + 1) + unitText(i) +
                    stretch.substr(units_[i + 1].pos + units_[i + 1].len - start));
                break;
            }
            break;
        }
        case dash: {
            finding.kind = kKindHyphenForDash;
            std::string head = stretch.substr(0, split);
            std::size_t p = split, hyphens = 0;
            std::string run;
            // Collects the hyphens from the split on and drops the spaces among them. A single one
            // is doubled, so a hyphen between two spaces becomes --; with several, as in )- - the
            // spaces are the fault and the candidate is )--.
            while (p < stretch.size()) {
                if (stretch[p] == ' ') {
                    ++p;
                    continue;
                }
                if (stretch[p] == '-') {
                    run += '-';
                    ++hyphens;
                    ++p;
                    continue;
                }
                if (stretch.compare(p, 2, "\x81\x7C") == 0) {
                    run += "\x81\x7C";
                    ++hyphens;
                    p += 2;
                    continue;
                }
                break;
            }
            if (hyphens != 1) finding.kind = kKindExtraSpace;
            if (p < stretch.size() && (f & kDashTwice)) {
                finding.kind = kKindSignUsage;
                break;
            }
            if (hyphens == 1) run += run;
            add(head + run + stretch.substr(p));
            break;
        }
        case oneSpace:
            finding.kind = kKindSpaceMissing;
            add(stretch.substr(0, split) + " " + stretch.substr(split));
            break;
        case oneOrTwo:
            finding.kind = kKindSpaceMissing;
            add(stretch.substr(0, split) + " " + stretch.substr(split));
            add(stretch.substr(0, split) + "  " + stretch.substr(split));
            break;
        case spaceBefore: {
            finding.kind = kKindExtraSpace;
            // With two spaces before a comma, split is 2 and cut goes back to 0, leaving the comma
            // alone.
            std::size_t cut = split;
            while (cut > 0 && stretch[cut - 1] == ' ') --cut;
            add(stretch.substr(0, cut) + stretch.substr(split));
            break;
        }
        case spaceAfter: {
            finding.kind = kKindExtraSpace;
            std::size_t cut = split;
            while (cut < stretch.size() && stretch[cut] == ' ') ++cut;
            add(stretch.substr(0, split) + stretch.substr(cut));
            break;
        }
        case widths: {
            finding.kind = kKindWidthsMixed;
            std::string half, full;
            if (toHalfWidthWord(stretch, half)) add(half);
            if (toFullWidthWord(stretch, full)) add(full);
            break;
        }
        case extraPeriod:
            finding.kind = kKindExtraPeriod;
            // A period standing alone gives a finding without a candidate, as removing it leaves
            // nothing.
            if (stretch.size() > 1 && stretch[0] == '.') add(stretch.substr(1));
            break;
    }
    return true;
}

}  // namespace

bool punctuationFindingStands() { return g_punctuationFindingStands; }
void setPunctuationFindingStands(bool stands) { g_punctuationFindingStands = stands; }

bool checkPunctuationStretch(std::string_view text, std::size_t from, std::size_t& end, PunctuationFinding& finding) {
    StretchCheck check(text, from);
    return check.run(end, finding);
}

}  // namespace zmprf::spell
