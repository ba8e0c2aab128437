/*
 * Reduces an English word to a form that its inflections and spelling variants can share, given as
 * segments that cover the word's letters from the left. A whole-word lookup in the regulation
 * table comes first, then cuts at hyphens and apostrophes, and what is left goes through one of
 * three letter walks chosen by the mode. The walks try fixed letter rules, ending tables or both,
 * and append to the caller's segment list. The ending tables are loaded once and shared. The
 * result is a key for matching and need not be a real word.
 */
#include "engine/spell/regulator/english_variants.h"

#include "engine/spell/regulator/regulation_options.h"
#include "engine/spell/regulator/regulation_table.h"
#include "engine/spell/regulator/regulator_data.h"

#include <array>
#include <stdexcept>
#include <unordered_map>

namespace zmprf::regulation {
namespace {

using Segments = std::vector<EnglishSegment>;

// Stops at the terminating null, and an empty cell gives an empty string. The range check comes
// before the cast, which would otherwise cut a wider character down to a wrong byte without
// notice.
std::string toAscii(const char16_t* text) {
    std::string out;
    for (; *text; ++text) {
        if (*text > 0x7F) {
            throw std::logic_error("english-endings.tsv: a cell is not ASCII");
        }
        out.push_back(static_cast<char>(*text));
    }
    return out;
}

// The inflection table and the ending tables A and B of data/regulation/english-endings.tsv.
struct EndingTables {
    std::unordered_map<std::string, std::string> inflection;
    std::unordered_map<std::string, std::string> endingA;
    std::unordered_map<std::string, std::string> endingB;

    EndingTables() {
        for (std::size_t row = 0; row < data::kEnglishEndingRowsCount; ++row) {
            std::string table = toAscii(data::kEnglishEndingRows[row][0]);
            std::string ending = toAscii(data::kEnglishEndingRows[row][1]);
            std::string replacement = toAscii(data::kEnglishEndingRows[row][2]);
            // A lone "-" in the data stands for an empty replacement: the ending is removed and
            // nothing is written for it.
            if (replacement == "-") {
                replacement.clear();
            }
            // Any table name other than "inflection" and "ending-a" lands in endingB. For a
            // repeated ending, emplace keeps the first row.
            auto& target = table == "inflection" ? inflection : table == "ending-a" ? endingA : endingB;
            target.emplace(std::move(ending), std::move(replacement));
        }
    }
};

// Built at the first call, so a bad cell throws from whichever walk first needs a table.
// Afterwards the tables are only read, which keeps the pointers from findEnding valid.
const EndingTables& endings() {
    static const EndingTables tables;
    return tables;
}

// Null means no such ending, while a pointer to an empty string is a hit that writes nothing.
// Callers must test the pointer, not the text.
const std::string* findEnding(const std::unordered_map<std::string, std::string>& table, std::string_view key) {
    auto it = table.find(std::string(key));
    return it == table.end() ? nullptr : &it->second;
}

// length counts the source letters consumed, not the letters written. The member function of the
// same name hides this one, so EnglishVariants::rewrite has to call it with its full namespace.
void rewrite(Segments& out, std::size_t length, std::string text) {
    out.push_back({EnglishSegment::Kind::Rewrite, length, std::move(text)});
}

// Filled only when a rule set returns true. matched must be above zero, since the walks advance by
// it and would otherwise loop forever.
struct Rule {
    std::size_t matched = 0;
    std::string written;
};

bool startsWith(std::string_view w, std::size_t i, std::string_view s) { return w.substr(i).starts_with(s); }

// Rule set A (spelling mode 2). r is the number of letters from i to the end of the word.
bool ruleA(std::string_view w, std::size_t i, Rule& rule) {
    const std::size_t r = w.size() - i;
    auto set = [&](std::size_t matched, std::string written) {
        rule = {matched, std::move(written)};
        return true;
    };
    switch (w[i]) {
        case 'a':
            if (startsWith(w, i, "ay")) return set(2, "ey");
            if (startsWith(w, i, "ae")) return set(2, "e");
            break;
        case 'c':
            if (startsWith(w, i, "ction")) return set(5, "xion");
            break;
        case 'd':
            if (startsWith(w, i, "dgement")) return set(7, "dgment");
            break;
        case 'e':
            // Makes "centered" meet "centred": by the rules alone both become "centerd". Without
            // it, "e" would be copied and "re" turned round after it, giving "centeerd".
            if (startsWith(w, i, "ere")) return set(3, "er");
            break;
        case 'g':
            if (startsWith(w, i, "gg")) return set(2, "g");
            break;
        case 'l':
            if (startsWith(w, i, "ll")) return set(2, "l");
            break;
        case 'o':
            // By the rules alone "coloured" gives "coloerd", and so does "colored", whose "re" is
            // turned round by the rule for r.
            if (startsWith(w, i, "oure")) return set(4, "oer");
            if (startsWith(w, i, "ou")) return set(2, "o");
            if (startsWith(w, i, "oe")) return set(2, "e");
            break;
        case 'p':
            if (startsWith(w, i, "ph")) return set(2, "f");
            break;
        case 'r':
            if (startsWith(w, i, "re")) return set(2, "er");
            break;
        case 'z':
            if (startsWith(w, i, "za")) return set(2, "sa");
            if (r == 4 && (w[i + 1] == 'e' || w[i + 2] == 'r' || w[i + 3] == 's')) {
                return set(4, "s" + std::string(w.substr(i + 1, 3)));
            }
            break;
        default:
            break;
    }
    return false;
}

// Rule set B (mode 3). Rules that must end the word are tried before the general ones of their letter.
bool ruleB(std::string_view w, std::size_t i, Rule& rule) {
    const std::size_t r = w.size() - i;
    auto is = [&](std::string_view s) { return r == s.size() && startsWith(w, i, s); };  // matched letters end the word
    auto has = [&](std::string_view s) { return startsWith(w, i, s); };
    auto set = [&](std::size_t matched, std::string written) {
        rule = {matched, std::move(written)};
        return true;
    };
    switch (w[i]) {
        case 'a':
            if (has("ae")) return set(2, "e");
            if (is("ays")) return set(3, "ey");
            if (has("ay")) return set(2, "ey");
            break;
        case 'c':
            // The whole ending shrinks to "s", as do "ses" and "sed" below, so "licences" and
            // "licenses" can meet.
            if (is("ce") || is("ces") || is("ced")) return set(r, "s");
            // Writes what it matched, but the match consumes all four letters, so no ending table
            // gets to cut "ker" or "er" off. This keeps "checker" level with "chequer", whose
            // "quer" becomes "cker".
            if (is("cker")) return set(4, "cker");
            if (is("cing")) return set(4, "s");
            if (r >= 4 && has("cur")) return set(3, "ker");
            if (is("ctions")) return set(6, "xion");
            if (has("ction")) return set(5, "xion");
            break;
        case 'd':
            if (has("draught")) return set(7, "draft");
            if (is("dgements")) return set(8, "dgment");
            if (has("dgement")) return set(7, "dgment");
            if (is("dings")) return set(5, "d");
            break;
        case 'g':
            if (has("gg")) return set(2, "g");
            if (has("gaol")) return set(4, "jail");
            if (is("gues")) return set(4, "g");
            break;
        case 'l':
            if (is("led")) return set(3, "l");
            if (is("ler")) return set(3, "ler");
            if (is("lers")) return set(4, "ler");
            if (has("llous")) return set(5, "lous");
            if (is("lling") || is("llies")) return set(5, "l");
            if (is("llers")) return set(5, "ler");
            // Must stand before the general "ll" rule, which would leave the "ed" of "lled"
            // behind. With "led" also giving "l", "travelled" and "traveled" can both end as
            // "travel".
            if (is("lles") || is("lled")) return set(4, "l");
            if (is("lly") || is("lls")) return set(3, "l");
            if (has("ll")) return set(2, "l");
            if (has("lou")) return set(3, "lo");
            break;
        case 'm':
            if (is("mmes") || is("mmed")) return set(4, "m");
            if (is("mming")) return set(5, "m");
            break;
        case 'o':
            if (has("ou")) return set(2, "o");
            if (is("oes")) return set(3, "e");
            if (has("oe")) return set(2, "e");
            break;
        case 'p':
            if (has("plough")) return set(6, "plow");
            if (has("ph")) return set(2, "f");
            break;
        case 'q':
            if (is("quers")) return set(5, "cker");
            if (is("quer")) return set(4, "cker");
            if (is("ques")) return set(4, "ck");
            if (has("que")) return set(3, "ck");
            break;
        case 'r':
            if (is("rers")) return set(4, "rer");
            // The length test leaves a final "re" or "res" to other rules: the "tre" of "centre"
            // and the "tres" of "centres" are taken whole at the t, and both give "ter".
            if (r >= 4 && has("re")) return set(2, "er");
            break;
        case 's':
            if (is("sing")) return set(4, "s");
            if (is("ses") || is("sed") || is("ser")) return set(3, "s");
            if (is("sers") || is("sors")) return set(4, "s");
            break;
        case 't':
            if (is("tring")) return set(5, "ter");
            if (is("tres") || is("tred")) return set(4, "ter");
            if (is("tre")) return set(3, "ter");
            break;
        case 'z':
            if (has("za")) return set(2, "sa");
            // These must come before the general "ze" rule, which would keep the e and whatever
            // follows it.
            if (is("ze") || is("zes") || is("zed") || is("zer") || is("zers")) return set(r, "s");
            if (has("ze")) return set(2, "se");
            if (is("zor") || is("zors")) return set(r, "s");
            if (r >= 4 && has("zing")) return set(4, "s");
            break;
        default:
            break;
    }
    return false;
}

// Mode 1: the first letter, then the inflection table wherever 2 to 6 letters remain.
void walkInflections(std::string_view w, Segments& out) {
    if (w.empty()) {
        return;
    }
    rewrite(out, 1, std::string(1, w[0]));
    for (std::size_t i = 1; i < w.size(); ++i) {
        const std::size_t r = w.size() - i;
        // The remainder shrinks as i grows, so the longest ending in the table wins. A single last
        // letter is not looked up: for "cats" the keys are "ats" and "ts", not "s".
        if (r >= 2 && r <= 6) {
            if (const std::string* stem = findEnding(endings().inflection, w.substr(i))) {
                rewrite(out, r, *stem);
                return;
            }
        }
        rewrite(out, 1, std::string(1, w[i]));
    }
}

// Mode 2: rule set A at each letter, then ending table A wherever 2 to 5 letters remain.
void walkA(std::string_view w, Segments& out) {
    std::size_t i = 0;
    while (i < w.size()) {
        Rule rule;
        // Rules go before the table, so an ending cannot start inside letters that a rule has
        // consumed. Unlike the other walks, this one lets a table ending match from the first
        // letter, so a word of two to five letters can be replaced whole.
        if (ruleA(w, i, rule)) {
            rewrite(out, rule.matched, rule.written);
            i += rule.matched;
            continue;
        }
        const std::size_t r = w.size() - i;
        if (r >= 2 && r <= 5) {
            if (const std::string* replacement = findEnding(endings().endingA, w.substr(i))) {
                rewrite(out, r, *replacement);
                return;
            }
        }
        rewrite(out, 1, std::string(1, w[i]));
        ++i;
    }
}

// Mode 3 for words of list 2: rule set B at each letter; from the second letter on, the inflection table
// wherever 2 to 6 letters remain and ending table B where exactly 3 remain.
void walkB(std::string_view w, Segments& out) {
    std::size_t i = 0;
    while (i < w.size()) {
        Rule rule;
        if (ruleB(w, i, rule)) {
            rewrite(out, rule.matched, rule.written);
            i += rule.matched;
            continue;
        }
        const std::size_t r = w.size() - i;
        // Requiring i > 0 keeps the tables from replacing a whole word. The rule set above has no
        // such limit.
        if (i > 0 && r >= 2 && r <= 6) {
            if (const std::string* stem = findEnding(endings().inflection, w.substr(i))) {
                rewrite(out, r, *stem);
                return;
            }
        }
        if (i > 0 && r == 3) {
            if (const std::string* replacement = findEnding(endings().endingB, w.substr(i))) {
                rewrite(out, r, *replacement);
                return;
            }
        }
        rewrite(out, 1, std::string(1, w[i]));
        ++i;
    }
}

// Adds up only the written text, which is enough for the walks because they produce nothing but
// Rewrite segments.
std::string joined(const Segments& segments) {
    std::string out;
    for (const auto& s : segments) {
        out += s.text;
    }
    return out;
}

}  // namespace

// Both flags together select a mode of their own, 3, and not the two walks in turn. Other option
// bits have no effect.
int englishVariantMode(std::uint32_t options) {
    const bool inflections = (options & kEnglishInflections) != 0;
    const bool spellings = (options & kEnglishSpellings) != 0;
    return inflections && spellings ? 3 : spellings ? 2 : inflections ? 1 : 0;
}

// Runs the bare walk on the whole word: no regulation table lookup and no cut at hyphens or
// apostrophes, unlike rewrite().
std::string EnglishVariants::inflectionWalk(std::string_view word) {
    Segments s;
    walkInflections(word, s);
    return joined(s);
}

std::string EnglishVariants::spellingWalkA(std::string_view word) {
    Segments s;
    walkA(word, s);
    return joined(s);
}

std::string EnglishVariants::spellingWalkB(std::string_view word) {
    Segments s;
    walkB(word, s);
    return joined(s);
}

// Returns how many letters of the word the new segments cover, and appends without clearing the
// list. The count can fall short of the word: "dog's" gives 3 when the table does not hold it
// whole, and the caller is left with "'s".
std::size_t EnglishVariants::rewrite(std::string_view word, int mode, Segments& segments) const {
    // The list that a whole word (or each part after a hyphen) is looked up in first, and which string.
    const int firstList = mode == 2 ? 3 : 1;
    const int firstPartner = 1;
    auto lookup = [&](int list, std::string_view w, int partner) -> std::optional<std::string> {
        if (table_ == nullptr || w.empty()) {
            return std::nullopt;
        }
        auto found = table_->lookup(list, w, partner);
        // An empty partner, or one longer than the word, counts as not found, so a table
        // replacement does not lengthen the text.
        if (!found || found->empty() || found->size() > w.size()) {
            return std::nullopt;
        }
        // "$" marks a real hit whose replacement is empty. It is cleared only after the test
        // above, which would otherwise reject it as empty.
        if (*found == "$") {
            found->clear();
        }
        return found;
    };

    std::size_t pos = 0;
    std::string_view rest = word;
    while (true) {
        if (auto partner = lookup(firstList, rest, firstPartner)) {
            ::zmprf::regulation::rewrite(segments, rest.size(), *partner);
            return pos + rest.size();
        }
        const std::size_t apostrophe = rest.find('\'');
        const std::size_t hyphen = rest.find('-');
        // A hyphen counts only before the first apostrophe. The part in front is kept as it is and
        // the hyphen dropped, then the rest starts again at the lookup: "co-operate" gives two
        // letters verbatim, one dropped, and goes on with "operate" at position 3.
        if (hyphen != std::string_view::npos && (apostrophe == std::string_view::npos || hyphen < apostrophe)) {
            if (hyphen > 0) {
                segments.push_back({EnglishSegment::Kind::Verbatim, hyphen, {}});
            }
            segments.push_back({EnglishSegment::Kind::Drop, 1, {}});
            pos += hyphen + 1;
            rest = word.substr(pos);
            if (rest.empty()) {
                return pos;
            }
            continue;
        }
        if (apostrophe != std::string_view::npos) {
            // The apostrophe and all that follows are cut off, and the shorter word gets its own
            // lookup, since the table may hold the base without the suffix. With nothing before
            // the apostrophe, the letters counted so far are returned.
            rest = rest.substr(0, apostrophe);
            if (rest.empty()) {
                return pos;
            }
            if (auto partner = lookup(firstList, rest, firstPartner)) {
                ::zmprf::regulation::rewrite(segments, rest.size(), *partner);
                return pos + rest.size();
            }
        }
        break;
    }

    // Reached when no lookup matched. In mode 3 the spelling rules apply just to words of list 2,
    // and there a partner from list 3 takes precedence over them. Other words, or a missing table,
    // get the inflection walk alone.
    if (mode == 1) {
        walkInflections(rest, segments);
    } else if (mode == 2) {
        walkA(rest, segments);
    } else if (table_ != nullptr && table_->contains(2, rest)) {
        if (auto canonical = lookup(3, rest, 2)) {
            ::zmprf::regulation::rewrite(segments, rest.size(), *canonical);
        } else {
            walkB(rest, segments);
        }
    } else {
        walkInflections(rest, segments);
    }
    return pos + rest.size();
}

}  // namespace zmprf::regulation
