/*
 * Builds, reads and searches a container of bit-packed word lists. buildProjectContainer turns the
 * compiled-in rows into entries, asking EnglishVariants which spellings the rules already bring
 * together, and buildContainer packs, sorts and serialises them. load parses such bytes, keeps a
 * copy and records where each entry starts; builtIn does this once and shares the result. A search
 * packs the wanted word with the table's own code and compares packed bytes by binary search, so
 * just the partner string has to be unpacked. Writer and reader must therefore agree on one order:
 * unsigned bytes, length byte first.
 */
#include "engine/spell/regulator/regulation_table.h"

#include "engine/spell/regulator/english_variants.h"
#include "engine/spell/regulator/regulator_data.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

namespace zmprf::regulation {
namespace {

// The code table ends at 4 + 35 * 8 = 284; two zero words, the two code lengths and three count
// pairs add 8 + 8 + 24, which gives 324.
constexpr std::size_t kHeaderSize = 324;
// Leaves 22 bytes, or 176 bits, for the codes. At five bits a symbol that is 35 symbols: 34
// letters and the end of the word.
constexpr std::size_t kMaxPacked = 23;  // length byte included
constexpr std::uint32_t kEndSymbol = 33;

// Symbol numbers of the packed alphabet: a-z 1-26, hyphen 27, apostrophe 28, comma 29, "$" 30, CR 31,
// LF 32, end of word 33.
int symbolOf(char c) {
    if (c >= 'a' && c <= 'z') return c - 'a' + 1;
    switch (c) {
        case '-':
            return 27;
        case '\'':
            return 28;
        case ',':
            return 29;
        case '$':
            return 30;
        case '\r':
            return 31;
        case '\n':
            return 32;
        // Upper-case letters and digits end up here too, and packWith then refuses the whole word.
        default:
            return -1;
    }
}

char charOf(std::uint32_t symbol) {
    if (symbol >= 1 && symbol <= 26) return static_cast<char>('a' + symbol - 1);
    static const char others[] = {'-', '\'', ',', '$', '\r', '\n'};
    // Zero stands for "no character". unpack handles the end symbol before it calls this, so for
    // unpack a zero means a failed decode.
    return symbol >= 27 && symbol <= 32 ? others[symbol - 27] : 0;
}

// The project's prefix code: five bits for the letters, hyphen, apostrophe and the end of a word (values
// 0-28), six bits for comma, "$", CR and LF (values 58-61, under the unused five-bit prefixes 29-31).
void projectCode(std::array<std::uint32_t, 35>& values, std::array<std::uint32_t, 35>& lengths) {
    // Symbols 0 and 34 keep length 0, which means that they have no code.
    values.fill(0);
    lengths.fill(0);
    for (std::uint32_t s = 1; s <= 28; ++s) {
        values[s] = s - 1;
        lengths[s] = 5;
    }
    values[kEndSymbol] = 28;
    lengths[kEndSymbol] = 5;
    for (std::uint32_t s = 29; s <= 32; ++s) {
        // The first five bits of 58 are 58 >> 1 = 29, above the highest five-bit value 28, so no
        // code is the beginning of another.
        values[s] = 58 + (s - 29);
        lengths[s] = 6;
    }
}

// Appends the codes highest bit first, then the end symbol. With the project's code "a" is 00000
// and the end 11100, so the result is the bytes 02 07 00. An empty result means failure and can't
// be mistaken for the empty word, which packs to 01 E0.
std::string packWith(const std::array<std::uint32_t, 35>& values, const std::array<std::uint32_t, 35>& lengths,
                     std::string_view word) {
    std::string bytes;
    std::uint32_t pending = 0;
    int bits = 0;
    auto put = [&](std::uint32_t symbol) {
        if (lengths[symbol] == 0) {
            return false;
        }
        for (int b = static_cast<int>(lengths[symbol]) - 1; b >= 0; --b) {
            pending = (pending << 1) | ((values[symbol] >> b) & 1u);
            if (++bits == 8) {
                bytes.push_back(static_cast<char>(pending));
                pending = 0;
                bits = 0;
            }
        }
        return true;
    };
    for (char c : word) {
        const int symbol = symbolOf(c);
        if (symbol < 0 || !put(static_cast<std::uint32_t>(symbol))) {
            return {};
        }
    }
    if (!put(kEndSymbol)) {
        return {};
    }
    if (bits > 0) {
        // Fills the last byte with zero bits. Zeros are also the project's code for "a", but
        // unpack stops at the end symbol before it reaches them.
        bytes.push_back(static_cast<char>(pending << (8 - bits)));
    }
    if (bytes.size() + 1 > kMaxPacked) {
        return {};
    }
    return static_cast<char>(bytes.size()) + bytes;
}

void putWord(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Does no bounds check: the caller must know that four bytes exist at this offset. load checks the
// header size once for all its reads.
std::uint32_t getWord(const std::vector<std::uint8_t>& in, std::size_t at) {
    // The top byte is made unsigned first, because shifting a promoted int by 24 could reach the
    // sign bit.
    return in[at] | (in[at + 1] << 8) | (in[at + 2] << 16) | (static_cast<std::uint32_t>(in[at + 3]) << 24);
}

std::string ascii(const char16_t* text) {
    std::string out;
    for (; *text; ++text) {
        // "?" has no symbol, so a form or spelling with a non-ASCII character fails to pack and
        // buildContainer drops its entry.
        out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
    }
    return out;
}

// The first candidate that is no longer than either word, so that it can be the partner of both. The
// British spelling's own canonical form comes first: the rules rewrite British endings, so the other forms
// of the same word (plural, past) mostly reach that form on their own.
std::string commonForm(std::initializer_list<std::string> candidates, std::size_t limit) {
    for (const auto& c : candidates) {
        // The callers pass both spellings last, and the shorter of them always meets the limit, so
        // two non-empty words always get a form.
        if (!c.empty() && c.size() <= limit) {
            return c;
        }
    }
    return {};
}

// Lists 1-3 from the project's word lists. List 1: irregular forms and the canonical form of their base
// (as the inflection walk writes it), when that is no longer than the form. List 2: every word of the
// spelling pairs. List 3: both words of each pair whose spellings the rules alone do not bring together,
// with one common canonical form per mode.
std::vector<std::uint8_t> buildProjectContainer() {
    std::vector<RegulationTable::Entry> list1, list2, list3;
    std::set<std::string> seen2, seen3;
    std::map<std::string, std::string> partners1;
    for (std::size_t row = 0; row < data::kEnglishWordFormRowsCount; ++row) {
        const std::string form = ascii(data::kEnglishWordFormRows[row][0]);
        const std::string partner = EnglishVariants::inflectionWalk(ascii(data::kEnglishWordFormRows[row][1]));
        // emplace comes last so that a rejected partner does not occupy the key. Of several rows
        // with the same form, the first accepted one wins.
        if (!partner.empty() && partner.size() <= form.size() && partners1.emplace(form, partner).second) {
            list1.push_back({{form, partner}});
        }
    }
    // In mode 3 a word of list 1 takes its partner before anything else.
    auto mode3 = [&](const std::string& w) {
        auto it = partners1.find(w);
        return it != partners1.end() ? it->second : EnglishVariants::spellingWalkB(w);
    };
    for (std::size_t row = 0; row < data::kEnglishSpellingRowsCount; ++row) {
        const std::string british = ascii(data::kEnglishSpellingRows[row][0]);
        const std::string american = ascii(data::kEnglishSpellingRows[row][1]);
        for (const auto& w : {british, american}) {
            if (seen2.insert(w).second) {
                list2.push_back({{w}});
            }
        }
        const std::size_t limit = std::min(british.size(), american.size());
        const std::string a2 = EnglishVariants::spellingWalkA(american), b2 = EnglishVariants::spellingWalkA(british);
        const std::string a3 = mode3(american), b3 = mode3(british);
        // An empty form2 or form3 normally means that the rules already agree in that mode.
        const std::string form2 = a2 == b2 ? std::string() : commonForm({b2, a2, british, american}, limit);
        const std::string form3 = a3 == b3 ? std::string() : commonForm({b3, a3, british, american}, limit);
        if (form2.empty() && form3.empty()) {
            continue;
        }
        // A word may occur in several pairs; the first pair that gets this far decides its entry.
        // In a mode that needs no common form the word's own walk result is stored, since an entry
        // of list 3 must have all three strings.
        if (seen3.insert(british).second) {
            list3.push_back({{british, form2.empty() ? b2 : form2, form3.empty() ? b3 : form3}});
        }
        if (seen3.insert(american).second) {
            list3.push_back({{american, form2.empty() ? a2 : form2, form3.empty() ? a3 : form3}});
        }
    }
    return RegulationTable::buildContainer(std::move(list1), std::move(list2), std::move(list3));
}

}  // namespace

// The entries must hold two, one and three strings for lists 1, 2 and 3: no string count is
// written, and load steps through the bytes with exactly these numbers.
std::vector<std::uint8_t> RegulationTable::buildContainer(std::vector<Entry> list1, std::vector<Entry> list2,
                                                          std::vector<Entry> list3) {
    std::array<std::uint32_t, 35> values{}, lengths{};
    projectCode(values, lengths);
    std::vector<std::uint8_t> out;
    putWord(out, 1);
    for (std::size_t s = 0; s < 35; ++s) {
        putWord(out, values[s]);
        putWord(out, lengths[s]);
    }
    putWord(out, 0);
    putWord(out, 0);
    // unpack tries just the lengths between these two, so they must change together with
    // projectCode.
    putWord(out, 6);  // longest code
    putWord(out, 5);  // shortest code
    std::array<std::vector<std::vector<std::string>>, 3> packed;
    std::array<std::vector<Entry>*, 3> lists = {&list1, &list2, &list3};
    for (std::size_t l = 0; l < 3; ++l) {
        for (const auto& entry : *lists[l]) {
            std::vector<std::string> strings;
            for (const auto& s : entry.strings) {
                strings.push_back(packWith(values, lengths, s));
            }
            // One string that can't be packed drops the whole entry, because a gap would shift
            // every string after it.
            if (std::none_of(strings.begin(), strings.end(), [](const std::string& s) { return s.empty(); })) {
                packed[l].push_back(std::move(strings));
            }
        }
        // Compares as unsigned bytes because char may be signed. The length byte counts first, so
        // a shorter packed word sorts before a longer one whatever its letters.
        auto byKey = [](const std::vector<std::string>& a, const std::vector<std::string>& b) {
            return std::lexicographical_compare(a[0].begin(), a[0].end(), b[0].begin(), b[0].end(), [](char x, char y) {
                return static_cast<std::uint8_t>(x) < static_cast<std::uint8_t>(y);
            });
        };
        std::stable_sort(packed[l].begin(), packed[l].end(), byKey);
        // All counts belong to the fixed header, so they are written here and the strings follow
        // in a second pass.
        putWord(out, static_cast<std::uint32_t>(packed[l].size()));
        putWord(out, 0);
    }
    for (const auto& list : packed) {
        for (const auto& entry : list) {
            for (const auto& s : entry) {
                out.insert(out.end(), s.begin(), s.end());
            }
        }
    }
    return out;
}

std::shared_ptr<const RegulationTable> RegulationTable::load(const std::vector<std::uint8_t>& container) {
    if (container.size() < kHeaderSize) {
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<RegulationTable> table(new RegulationTable());
    for (std::size_t s = 0; s < 35; ++s) {
        table->codeValues_[s] = getWord(container, 4 + 8 * s);
        table->codeLengths_[s] = getWord(container, 8 + 8 * s);
        // unpack collects a code in 32 bits, and this limit keeps it well inside. Length 0 is
        // accepted for symbols without a code.
        if (table->codeLengths_[s] > 24) {
            return nullptr;
        }
    }
    table->longest_ = getWord(container, 292);
    table->shortest_ = getWord(container, 296);
    // A shortest length of at least 1 makes unpack move forward with each symbol it decodes.
    if (table->shortest_ == 0 || table->longest_ < table->shortest_ || table->longest_ > 24) {
        return nullptr;
    }
    table->bytes_ = container;
    std::size_t at = kHeaderSize;
    for (int l = 0; l < 3; ++l) {
        const std::uint32_t count = getWord(container, 300 + 8 * l);
        // Each entry takes at least one byte, so a larger count can't be true and is refused
        // before the loop starts.
        if (count > container.size()) {
            return nullptr;
        }
        for (std::uint32_t e = 0; e < count; ++e) {
            // Strings vary in length, so binary search needs these offsets. They follow the
            // container's order, on which findEntry depends.
            table->index_[l].push_back(at);
            for (std::size_t s = 0; s < table->entryStrings(l + 1); ++s) {
                // The first test must come before the second, which reads the length byte itself.
                if (at >= container.size() || at + 1 + container[at] > container.size()) {
                    return nullptr;
                }
                at += 1 + container[at];
            }
        }
    }
    return table;
}

const std::vector<std::uint8_t>& RegulationTable::builtInContainer() {
    static const std::vector<std::uint8_t> container = buildProjectContainer();
    return container;
}

std::shared_ptr<const RegulationTable> RegulationTable::builtIn() {
    static std::shared_ptr<const RegulationTable> table;
    static std::once_flag once;
    try {
        // If building throws, the flag stays unset: this call returns null and a later one tries
        // again. A null from load, however, is final.
        std::call_once(once, [] { table = load(builtInContainer()); });
    } catch (...) {
        return nullptr;
    }
    return table;
}

// Uses the code read from the container, so keys match its strings even if its code differs from
// the project's.
std::string RegulationTable::pack(std::string_view word) const { return packWith(codeValues_, codeLengths_, word); }

std::optional<std::string> RegulationTable::unpack(const std::uint8_t* packed, std::size_t available) const {
    if (available == 0 || packed[0] + 1u > available) {
        return std::nullopt;
    }
    const std::size_t totalBits = packed[0] * 8u;
    auto bitAt = [&](std::size_t b) -> std::uint32_t {
        // A long code tried near the end may reach past the last bit. Zeros there let the shorter
        // lengths still be tried, as when an end symbol fills the last five bits.
        return b < totalBits ? (packed[1 + b / 8] >> (7 - b % 8)) & 1u : 0u;
    };
    std::string word;
    std::size_t pos = 0;
    while (pos < totalBits) {
        bool decoded = false;
        // With the project's code six bits are tried first. A five-bit code and its next bit give
        // at most 28 * 2 + 1 = 57, below the six-bit values from 58, so the try can't match
        // wrongly.
        for (std::uint32_t length = longest_; length >= shortest_ && length > 0; --length) {
            std::uint32_t code = 0;
            for (std::uint32_t b = 0; b < length; ++b) {
                code = (code << 1) | bitAt(pos + b);
            }
            for (std::uint32_t s = 1; s < 35; ++s) {
                if (codeLengths_[s] == length && codeValues_[s] == code) {
                    if (s == kEndSymbol) {
                        return word;
                    }
                    const char c = charOf(s);
                    if (c == 0) {
                        return std::nullopt;
                    }
                    word.push_back(c);
                    pos += length;
                    decoded = true;
                    break;
                }
            }
            if (decoded) {
                break;
            }
        }
        if (!decoded) {
            return std::nullopt;
        }
    }
    return std::nullopt;  // no end-of-word symbol
}

const std::uint8_t* RegulationTable::findEntry(int list, std::string_view word) const {
    if (list < 1 || list > 3) {
        return nullptr;
    }
    const std::string key = pack(word);
    if (key.empty()) {
        return nullptr;
    }
    const auto& index = index_[list - 1];
    auto less = [&](std::size_t offset, const std::string& k) {
        const std::uint8_t* entry = bytes_.data() + offset;
        // The algorithm also calls the comparison with its arguments swapped; the conversions keep
        // the byte values, so both directions agree.
        return std::lexicographical_compare(entry, entry + 1 + entry[0], k.begin(), k.end(),
                                            [](std::uint8_t x, char y) { return x < static_cast<std::uint8_t>(y); });
    };
    auto it = std::lower_bound(index.begin(), index.end(), key, less);
    if (it == index.end()) {
        return nullptr;
    }
    const std::uint8_t* entry = bytes_.data() + *it;
    // lower_bound gives the first entry not less than the key, which may be another word.
    // Comparing the lengths first keeps std::equal inside the entry.
    if (entry[0] + 1u != key.size() || !std::equal(key.begin(), key.end(), entry, [](char k, std::uint8_t e) {
            return static_cast<std::uint8_t>(k) == e;
        })) {
        return nullptr;
    }
    return entry;
}

bool RegulationTable::contains(int list, std::string_view word) const { return findEntry(list, word) != nullptr; }

std::optional<std::string> RegulationTable::lookup(int list, std::string_view word, int partner) const {
    const std::uint8_t* entry = findEntry(list, word);
    // Valid partners are 1 for list 1 and 1 or 2 for list 3. List 2 has none, so it can be asked
    // through contains alone.
    if (entry == nullptr || partner < 1 || static_cast<std::size_t>(partner) >= entryStrings(list)) {
        return std::nullopt;
    }
    // Each step jumps over a length byte and its string; load has checked that all of them lie
    // inside bytes_.
    for (int s = 0; s < partner; ++s) {
        entry += 1 + entry[0];
    }
    const std::size_t available = bytes_.data() + bytes_.size() - entry;
    auto word2 = unpack(entry, available);
    // An entry that regulates a word to nothing holds "$", which is returned as such and does not
    // count as empty here.
    if (!word2 || word2->empty()) {
        return std::nullopt;
    }
    return word2;
}

std::size_t RegulationTable::entryCount(int list) const { return list >= 1 && list <= 3 ? index_[list - 1].size() : 0; }

}  // namespace zmprf::regulation
