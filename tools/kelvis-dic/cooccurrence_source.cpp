/*
 * Compiles tables of word pairs, with an optional table of word categories, into a co-occurrence
 * dictionary. The readers check each row, including that its words can be reduced to a stem and a
 * key, and fill plain lists. The build step then gathers entries by key and stem, adds to both
 * words of a pair what each needs to know of the other, and encodes the result. It relies on the
 * readers' checks and does not repeat them, so examples and categories must come through the
 * readers. The command line entry runs these steps in order and writes the output file last.
 */
#include "tools/kelvis-dic/cooccurrence_source.h"

#include <algorithm>
#include <fstream>
#include <deque>
#include <map>
#include <sstream>

#include "outside/kelvis/kelvis.h"
#include "tools/kelvis-dic/entry_fields.h"
#include "platform/codec.h"
#include "platform/fs.h"
#include "platform/string_map.h"

namespace ferro::tools::kelvisdic {

namespace {

using ferro::platform::fromUtf8;
using ferro::platform::toUtf8;

// The header is compared with these names in this order, and the row reader picks its cells by the
// same positions. The last name may be missing from a source.
const char* const kColumns[] = {"first",  "first_reading",  "first_class", "particle",
                                "second", "second_reading", "second_class", "relation"};
const char* const kCategoryColumns[] = {"word", "reading", "class", "groups", "fields"};
constexpr uint32_t kPending = 0x10000;      // the relation counts in the strict mode too
constexpr uint32_t kModifier = 0x40000;     // the earlier word modifies the later (強い意志)
constexpr uint32_t kSideBySide = 0x80000;   // two nouns with nothing between them (人事異動)
constexpr uint32_t kTopics = 0x400000 | 0x200000;  // は and も standing for が or を

bool parseClass(const std::string& text, WordClass& out) {
    static const std::map<std::string, WordClass> classes = {{"n", WordClass::noun},
                                                             {"vs", WordClass::suruNoun},
                                                             {"v1", WordClass::oneStepVerb},
                                                             {"v5", WordClass::fiveStepVerb},
                                                             {"a", WordClass::adjective}};
    auto it = classes.find(text);
    // On an unknown class the output keeps its old value, so the caller must look at the result.
    if (it == classes.end()) return false;
    out = it->second;
    return true;
}

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        // Empty fields are kept, so a row with n tabs has n + 1 fields and a trailing tab counts
        // as an empty last column. The column checks depend on this.
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

bool endsWith(const std::u16string& s, std::u16string_view end) {
    // The text must be longer than the ending, not equal to it, so something is left once the
    // ending is cut. する alone is therefore refused as a する noun.
    return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

bool isKatakana(const std::u16string& s) {
    // The range runs up to the long vowel mark at 0x30FC. An empty reading is refused, as it could
    // give no key.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char16_t c) { return (c >= 0x30A1 && c <= 0x30FC); });
}

// Feature bytes 13-18 of a word by its class (the engine's meaning: nominal 13/0x80 with 14/0x02 for a noun
// taking する; 15/0x80 five-step verb with its row in 17 and 18, 15/0x40 one-step verb, 15/0x02 adjective).
std::array<uint8_t, 19> featuresOf(const SourceWord& word) {
    std::array<uint8_t, 19> f{};
    switch (word.wordClass) {
        case WordClass::noun:
            f[13] = 0x80;
            break;
        case WordClass::suruNoun:
            f[13] = 0x80;
            f[14] = 0x02;
            break;
        case WordClass::oneStepVerb:
            f[15] = 0x40;
            break;
        case WordClass::adjective:
            f[15] = 0x02;
            break;
        case WordClass::fiveStepVerb: {
            f[15] = 0x80;
            // The word must not be empty here, which stemOf has already made sure of for words
            // that came through the readers.
            const char16_t last = word.word.back();
            static const std::map<char16_t, std::pair<int, uint8_t>> rows = {
                {u'く', {17, 0x40}}, {u'ぐ', {17, 0x20}}, {u'す', {17, 0x10}}, {u'つ', {17, 0x08}}, {u'ぬ', {17, 0x04}},
                {u'ぶ', {17, 0x02}}, {u'む', {17, 0x01}}, {u'る', {18, 0x88}}, {u'う', {17, 0x80}}};
            auto it = rows.find(last);
            // The row bit joins the verb bit set above: 書く ends in く and so gets 0x80 in byte 15
            // and 0x40 in byte 17.
            if (it != rows.end()) f[it->second.first] |= it->second.second;
            break;
        }
    }
    return f;
}

// The attribute code of a word (the code table of the direct-example items).
uint8_t codeOf(const SourceWord& word) {
    switch (word.wordClass) {
        case WordClass::noun:
            return 1;
        case WordClass::suruNoun:
            return 11;
        case WordClass::oneStepVerb:
            return 33;
        case WordClass::adjective:
            return 37;
        case WordClass::fiveStepVerb: {
            static const std::map<char16_t, uint8_t> codes = {{u'く', 23}, {u'ぐ', 24}, {u'す', 25},
                                                              {u'つ', 26}, {u'ぬ', 27}, {u'ぶ', 28},
                                                              {u'む', 29}, {u'る', 30}, {u'う', 31}};
            auto it = codes.find(word.word.back());
            // The table has the same nine endings that stemOf accepts, so a checked word finds its
            // code and the fallback is not used.
            return it != codes.end() ? it->second : 23;
        }
    }
    return 1;
}

// One direct-example item naming `other`: lead, reading (key bytes), word (UTF-16BE), code, side-1 and side-2
// values (three bytes each, the value's top three bytes).
std::string itemFor(uint8_t lead, const std::string& otherKey, const std::u16string& otherStem, uint8_t code,
                    uint32_t side1, uint32_t side2) {
    // Key and word each follow their own length byte, the word's counted in bytes and not
    // characters. For 意志 with a key of two bytes the item has 1 + 1 + 2 + 1 + 4 + 1 + 6 = 16
    // bytes.
    std::string item;
    item.push_back(static_cast<char>(lead));
    item.push_back(static_cast<char>(otherKey.size()));
    item += otherKey;
    item.push_back(static_cast<char>(otherStem.size() * 2));
    for (char16_t c : otherStem) {
        item.push_back(static_cast<char>(c >> 8));
        item.push_back(static_cast<char>(c & 0xFF));
    }
    item.push_back(static_cast<char>(code));
    // The lowest byte of a value is not stored, so condition bits must lie at bit 8 or above.
    // 0x80610000 is written as 80 61 00.
    for (uint32_t v : {side1, side2}) {
        item.push_back(static_cast<char>(v >> 24));
        item.push_back(static_cast<char>(v >> 16 & 0xFF));
        item.push_back(static_cast<char>(v >> 8 & 0xFF));
    }
    return item;
}

// Reads the rows of a tab-separated source: "#" lines and empty lines are passed over; each row goes to
// onRow(fields, isHeader, fail), where fail(what) records "file:line: what" and answers false.
template <class OnRow>
bool readRows(std::istream& in, const std::string& fileName, std::string& error, OnRow onRow) {
    std::string line;
    std::size_t number = 0;
    bool header = false;
    while (std::getline(in, line)) {
        ++number;
        // The files are opened in binary mode, so a carriage return from a Windows line end is
        // still there and would spoil the last column.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const auto fail = [&](const std::string& what) {
            error = fileName + ":" + std::to_string(number) + ": " + what;
            return false;
        };
        // The first row that is neither empty nor a comment is handed over as the header. A false
        // answer ends the reading, and the message stored by fail is the one the caller sees.
        if (!onRow(splitTabs(line), !header, fail)) return false;
        header = true;
    }
    if (!header) {
        error = fileName + ": no header";
        return false;
    }
    return true;
}

bool isNoun(const SourceWord& w) { return w.wordClass == WordClass::noun || w.wordClass == WordClass::suruNoun; }
// A する noun counts as a noun here, so predicates are the verbs and the adjectives.
bool isPredicate(const SourceWord& w) { return !isNoun(w); }

}  // namespace

// Cuts the ending that belongs to the class from word and reading alike, then makes the key from
// what is left of the reading. 強い with ツヨイ gives the stem 強 and a key for ツヨ. Both outputs are
// written to even when the result is false, so they have a meaning just on success.
bool stemOf(const SourceWord& word, std::u16string& stem, std::string& key) {
    std::u16string reading = word.reading;
    stem = word.word;
    auto cut = [&](std::u16string_view wordEnd, std::u16string_view readingEnd) {
        // Both endings are tested before either is cut, so word and reading are shortened together
        // or not at all.
        if (!endsWith(stem, wordEnd) || !endsWith(reading, readingEnd)) return false;
        stem.resize(stem.size() - wordEnd.size());
        reading.resize(reading.size() - readingEnd.size());
        return true;
    };
    switch (word.wordClass) {
        case WordClass::noun:
            break;
        case WordClass::suruNoun:
            // A する noun has to be written with its する, in the word and in the reading; 確認する with
            // カクニンスル leaves 確認.
            if (!cut(u"する", u"スル")) return false;
            break;
        case WordClass::oneStepVerb:
            if (!cut(u"る", u"ル")) return false;
            break;
        case WordClass::adjective:
            if (!cut(u"い", u"イ")) return false;
            break;
        case WordClass::fiveStepVerb: {
            // Two characters are the least that leave a stem after the ending is taken off.
            if (stem.size() < 2 || reading.size() < 2) return false;
            if (std::u16string_view(u"うくぐすつぬぶむる").find(stem.back()) == std::u16string_view::npos) return false;
            const char16_t kana = static_cast<char16_t>(stem.back() + 0x60);  // hiragana to katakana
            // The reading must end in the same kana as the word. For 書く, く is 0x304F, and adding
            // 0x60 gives 0x30AF, which is ク.
            if (reading.back() != kana) return false;
            stem.pop_back();
            reading.pop_back();
            break;
        }
    }
    if (stem.empty() || reading.empty()) return false;
    const std::u16string half =
        ferro::platform::mapLocaleString(ferro::platform::lcmap::halfWidth | ferro::platform::lcmap::katakana, reading);
    key = ferro::platform::toCp932(half);
    // The length limit applies to the converted key in bytes, not to the reading as written in the
    // source.
    return !key.empty() && key.size() <= kKelvisMaxKey;
}

// Gives the bits for what links the two words. For が this is 0x80000000 with both topic bits and
// the strict-mode bit, 0x80610000, so the same example also covers は and も. Two nouns with no
// particle, as in 人事異動, give 0x00090000. A particle that is not in the table is treated like な.
uint32_t conditionValue(const Example& example) {
    static const std::map<std::u16string, uint32_t> particles = {
        {u"が", 0x80000000u | kTopics}, {u"を", 0x40000000u | kTopics}, {u"に", 0x20000000u},
        {u"へ", 0x10000000u},          {u"と", 0x08000000u},          {u"で", 0x04000000u},
        {u"より", 0x02000000u},        {u"から", 0x01000000u},        {u"の", 0x00800000u},
        {u"は", 0x00400000u},          {u"も", 0x00200000u},          {u"まで", 0x00100000u}};
    auto it = particles.find(example.particle);
    if (it != particles.end()) return it->second | kPending;
    if (example.particle.empty() && isNoun(example.first) && isNoun(example.second)) return kSideBySide | kPending;
    return kModifier | kPending;  // な, or a verb or adjective before its word
}

bool readExamples(std::istream& in, const std::string& fileName, std::vector<Example>& examples, std::string& error) {
    // Set by the header row and kept for the rows after it, so a source has seven columns
    // throughout or eight throughout.
    std::size_t columns = 0;
    return readRows(in, fileName, error, [&](const std::vector<std::string>& fields, bool isHeader, const auto& fail) {
        if (isHeader) {
            // The size is tested first because the comparison runs over the row's fields and would
            // otherwise pass the end of the eight names.
            if ((fields.size() != 7 && fields.size() != 8) ||
                !std::equal(fields.begin(), fields.end(), std::begin(kColumns))) {
                return fail(
                    "the header must name the columns first, first_reading, first_class, particle, second, "
                    "second_reading, second_class (and relation)");
            }
            columns = fields.size();
            return true;
        }
        if (fields.size() != columns) return fail(std::to_string(columns) + " columns expected");
        Example example;
        example.first = {fromUtf8(fields[0]), fromUtf8(fields[1]), WordClass::noun};
        example.second = {fromUtf8(fields[4]), fromUtf8(fields[5]), WordClass::noun};
        if (!parseClass(fields[2], example.first.wordClass) || !parseClass(fields[6], example.second.wordClass)) {
            return fail("unknown word class (n, vs, v1, v5 or a)");
        }
        if (!isKatakana(example.first.reading) || !isKatakana(example.second.reading)) {
            return fail("readings are written in katakana");
        }
        // A dash and an empty cell both mean that nothing stands between the words.
        example.particle = fields[3] == "-" ? std::u16string() : fromUtf8(fields[3]);
        if (columns == 8 && !fields[7].empty() && fields[7] != "-") {
            static const std::string kinds[] = {"1", "2", "3", "4", "5", "6", "7", "8", "10"};
            // Comparing with the list first means the conversion below meets nothing but these
            // short numbers and cannot throw. The value 9 is not among them.
            if (std::find(std::begin(kinds), std::end(kinds), fields[7]) == std::end(kinds)) {
                return fail("relation must be 1-8, 10 or empty");
            }
            example.relation = std::stoi(fields[7]);
        }
        std::u16string stem;
        std::string key;
        // Called for the check alone; stem and key are thrown away. buildKeys calls stemOf again
        // without looking at its result, so a row that fails here must not get into the list.
        if (!stemOf(example.first, stem, key) || !stemOf(example.second, stem, key)) {
            return fail("a word does not end as its class needs, or its key is too long");
        }
        // Rows are added to the caller's list, so several sources can be read one after the other
        // into the same one.
        examples.push_back(std::move(example));
        return true;
    });
}

bool readCategories(std::istream& in, const std::string& fileName, std::vector<CategoryWord>& categories,
                    std::string& error) {
    return readRows(in, fileName, error, [&](const std::vector<std::string>& fields, bool isHeader, const auto& fail) {
        if (isHeader) {
            if (fields.size() != 5 || !std::equal(fields.begin(), fields.end(), std::begin(kCategoryColumns))) {
                return fail("the header must name the columns word, reading, class, groups, fields");
            }
            return true;
        }
        if (fields.size() != 5) return fail("5 columns expected");
        CategoryWord entry;
        entry.word = {fromUtf8(fields[0]), fromUtf8(fields[1]), WordClass::noun};
        if (!parseClass(fields[2], entry.word.wordClass)) return fail("unknown word class (n, vs, v1, v5 or a)");
        if (!isKatakana(entry.word.reading)) return fail("readings are written in katakana");
        std::u16string stem;
        std::string key;
        if (!stemOf(entry.word, stem, key)) return fail("the word does not end as its class needs");
        // A dash becomes an empty list and the loop does not run. An empty group between two
        // commas is refused, while a single comma at the end has no effect.
        std::stringstream groups(fields[3] == "-" ? std::string() : fields[3]);
        for (std::string group; std::getline(groups, group, ',');) {
            // Digits and length are tested before the conversion, so it gets one to five digits
            // and cannot throw. 99999 passes those two tests and is refused by the last one.
            if (group.empty() || group.find_first_not_of("0123456789") != std::string::npos || group.size() > 5 ||
                std::stoul(group) == 0 || std::stoul(group) > 0xFFFF) {
                return fail("a group is a number from 1 to 65535");
            }
            entry.groups.push_back(static_cast<uint16_t>(std::stoul(group)));
        }
        if (fields[4] != "-") {
            std::stringstream list(fields[4]);
            for (std::string field; std::getline(list, field, ',');) {
                // Empty field names are passed over, unlike empty groups, which are an error.
                if (!field.empty()) entry.fields.push_back(field);
            }
        }
        if (entry.groups.empty() && entry.fields.empty()) return fail("a word needs a group or a field");
        categories.push_back(std::move(entry));
        return true;
    });
}

namespace {

// One word while the dictionary is being put together. Examples keep adding items to its fields,
// so nothing is encoded until the last example has been handled.
struct PendingEntry {
    std::u16string stem;
    std::array<uint8_t, 19> features{};
    EntryFields fields;
    uint16_t category = 0;  // the word's first group: its category key
};

void addOnce(std::vector<std::string>& list, const std::string& item) {
    // The same pair can occur in several rows or sources. Items are compared as whole byte
    // strings, so two that differ in a condition value are both kept.
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Field names as class codes: 0x2001, 0x2002 … in the order of their names.
std::map<std::string, uint16_t> classCodesOf(const std::vector<CategoryWord>& categories) {
    std::map<std::string, uint16_t> codes;
    for (const CategoryWord& c : categories) {
        for (const std::string& field : c.fields) codes.emplace(field, 0);
    }
    uint16_t next = 0x2001;
    // Names are gathered first and numbered afterwards, because the map sorts them. With law and
    // medicine the codes are 0x2001 and 0x2002; a new name food would take 0x2001 and move both up
    // by one.
    for (auto& [name, code] : codes) code = next++;
    return codes;
}

}  // namespace

// Works in three passes: entries for the category words, then the relations of each example, then
// encoding in key order. Warnings are added to the caller's list. On a false result the error is
// set and keys is left as it was, since it is cleared only after the last example.
bool buildKeys(const std::vector<Example>& examples, const std::vector<CategoryWord>& categories,
               std::vector<kelvis::DictionaryKey>& keys, std::vector<std::string>& warnings, std::string& error) {
    // key -> stem -> entry, in first-seen order of the stems. A deque, so that the entry of an example's first
    // word stays where it is when the second word's entry is added under the same key.
    std::map<std::string, std::deque<PendingEntry>> pending;
    std::map<std::u16string, const CategoryWord*> byWord;
    // If a word is listed twice, its first row counts, because emplace does not replace. The
    // pointers lead into the caller's list, which must not change meanwhile.
    for (const CategoryWord& c : categories) byWord.emplace(c.word.word, &c);
    const std::map<std::string, uint16_t> classCodes = classCodesOf(categories);
    // Finds the entry of a word or makes it, and also hands back its key and stem, which the
    // direct examples need later. Group keys and field codes are filled in when the entry is made.
    auto entryFor = [&](const SourceWord& word, std::string& key, std::u16string& stem) -> PendingEntry& {
        stemOf(word, stem, key);
        auto& entries = pending[key];
        // A noun and a verb of one stem (勧め, 勧める) are two entries: the clause's class picks one.
        const std::array<uint8_t, 19> features = featuresOf(word);
        for (auto& e : entries) {
            // Byte 15 is zero for nouns and not zero for verbs and adjectives. A plain noun and a
            // する noun with the same stem and key thus share one entry, whose features come from
            // whichever was seen first.
            if (e.stem == stem && (e.features[15] != 0) == (features[15] != 0)) return e;
        }
        PendingEntry entry{stem, features, {}, 0};
        auto c = byWord.find(word.word);
        if (c != byWord.end()) {
            entry.fields.synonyms = c->second->groups;
            if (!c->second->groups.empty()) {
                // The group is the word's key in every field, so that a relation with one word of the group
                // holds for the others; a second group is key 1.
                entry.category = c->second->groups.front();
                // With the groups 12 and 40, each key becomes 12 except key 1, which becomes 40.
                // With 12 alone, key 1 is 0.
                entry.fields.keys.fill(entry.category);
                entry.fields.keys[1] = c->second->groups.size() > 1 ? c->second->groups[1] : 0;
            }
            for (const std::string& field : c->second->fields) entry.fields.classCodes.push_back(classCodes.at(field));
        }
        entries.push_back(entry);
        return entries.back();
    };
    // Every word of a category becomes an entry of its own, so that a relation with one word of a group
    // covers the others.
    for (const CategoryWord& c : categories) {
        std::string key;
        std::u16string stem;
        entryFor(c.word, key, stem);
    }
    uint16_t ownKey = 0xF001;  // keys of words without a group (above the groups' numbers)
    // The particle の is left out on purpose of the tests below: it links two nouns and is handled
    // together with words standing side by side.
    const std::map<std::u16string, bool> caseParticles = {
        {u"が", true}, {u"を", true}, {u"に", true}, {u"へ", true}, {u"と", true}, {u"で", true},
        {u"から", true}, {u"より", true}, {u"まで", true}, {u"は", true}, {u"も", true}};
    for (const Example& example : examples) {
        std::string firstKey, secondKey;
        std::u16string firstStem, secondStem;
        // The second call may add an entry while this reference is in use. If an example pairs a
        // word with itself, both references name the same entry.
        PendingEntry& a = entryFor(example.first, firstKey, firstStem);
        PendingEntry& b = entryFor(example.second, secondKey, secondStem);
        const uint32_t value = conditionValue(example);
        const SourceWord& wa = example.first;
        const SourceWord& wb = example.second;
        const bool caseParticle = caseParticles.count(example.particle) != 0;
        const bool no = example.particle == u"の";
        const bool side = example.particle.empty();
        const bool na = example.particle == u"な";
        // A な-adjective stem takes the feature of a nominal with a predicate use, as its clause does.
        if (na && isNoun(wa)) a.features[14] |= 0x02;
        // The kind the words allow, by what stands between them and which of them has a category.
        int kind = 0;
        // The order of the branches decides. When a case particle links two words that both have a
        // category, the first word's is used, since its branch comes before the second word's.
        if ((no || side) && isNoun(wa) && isNoun(wb) && (a.category != 0 || b.category != 0)) {
            kind = 3;
        } else if (caseParticle && isNoun(wa) && a.category != 0) {
            // A predicate after the noun is also tested on its own ending; a noun is not.
            kind = wb.wordClass == WordClass::noun ? 5 : 6;
        } else if (caseParticle && isNoun(wa) && b.category != 0) {
            // Here the second word alone has a category. A する noun gives kind 5, a verb or
            // adjective kind 4, and a plain noun no category relation.
            kind = wb.wordClass == WordClass::suruNoun ? 5 : isPredicate(wb) ? 4 : 0;
        } else if ((side || na) && isPredicate(wa) && isNoun(wb) && (b.category != 0 || a.category != 0)) {
            kind = 5;
        } else if (na && isNoun(wa) && isNoun(wb)) {
            // What follows a plain noun's clause is only read as a pattern: a な-word without a group gets
            // a key of its own for it.
            if (a.category == 0) a.fields.keys[5] = a.fields.keys[5] != 0 ? a.fields.keys[5] : ownKey++;
            kind = 10;
        }
        const int asked = example.relation;
        // Relations 7 and 8 rest on the first word's fields and not on its group, so they are
        // settled before the kind worked out above is compared.
        if (asked == 7 || asked == 8) {
            if (a.fields.classCodes.empty() || !caseParticle || (asked == 8 && !isPredicate(wb))) {
                error = "relation " + std::to_string(asked) + " of " + toUtf8(wa.word) + "-" + toUtf8(wb.word) +
                        ": the first word needs a field and a case particle must link the words";
                return false;
            }
            // One item for each field of the first word, all placed on the second word. The first
            // word itself is not changed, and no direct example is added.
            for (uint16_t code : a.fields.classCodes) {
                if (asked == 7)
                    addOnce(b.fields.items[5], twoValueItem(code, 0, value));
                else
                    addOnce(b.fields.items[6], valueItem(code, value));
            }
            continue;
        }
        // A relation asked for must be the very kind the words allow. Asking for 4 when the first
        // noun has a group and the second word is a verb fails, because the words give 6.
        if (asked >= 3 && asked != kind) {
            error = "relation " + std::to_string(asked) + " of " + toUtf8(wa.word) + "-" + toUtf8(wb.word) +
                    ": the words can carry " + (kind == 0 ? std::string("no category relation") : "relation " +
                    std::to_string(kind));
            return false;
        }
        // Relations 1 and 2 ask for a direct example, so the category relation that the words
        // would allow is dropped.
        if (asked == 1 || asked == 2) kind = 0;
        switch (kind) {
            case 3:
                // The item goes to the word that does not supply the category, here the second. If
                // just the second has one, the first word gets the item, and the two halves of the
                // code change places: 0x90 becomes 0x09 and 0x70 becomes 0x07.
                if (a.category != 0) {
                    a.fields.keys[0] = a.category;
                    addOnce(b.fields.items[0], codeItem(a.category, side ? 0x90 : 0x70));
                } else {
                    b.fields.keys[0] = b.category;
                    addOnce(a.fields.items[0], codeItem(b.category, side ? 0x09 : 0x07));
                }
                break;
            case 6:
                a.fields.keys[3] = a.category;
                addOnce(b.fields.items[3], twoValueItem(a.category, value, kModifier | 0x20000 | kPending));
                break;
            case 4:
                b.fields.keys[4] = b.category;
                // The category belongs to the predicate here, so the item is placed on the noun
                // before it.
                addOnce(a.fields.items[4], valueItem(b.category, value));
                break;
            case 5:
                // Three cases share this kind. With a case particle the first word's category
                // comes first; without one the second word's does, and the last branch is left for
                // a first word that alone has a category. The condition goes into the first value
                // when the item names the first word, and into the second when it names the
                // second.
                if (caseParticle && a.category != 0) {
                    addOnce(b.fields.items[2], twoValueItem(a.category, value, 0));
                } else if (b.category != 0) {
                    b.fields.keys[2] = b.category;
                    addOnce(a.fields.items[2], twoValueItem(b.category, 0, value));
                } else {
                    a.fields.keys[2] = a.category;
                    addOnce(b.fields.items[2], twoValueItem(a.category, value, 0));
                }
                break;
            case 10:
                if (a.fields.keys[5] == 0) a.fields.keys[5] = a.category;
                // The pattern is stored with the second word and refers to the first by key 5,
                // which is either its group or the number given out above.
                addOnce(b.fields.items[7], patternItem(a.fields.keys[5], "\xC5"));
                break;
            default:
                break;
        }
        // A category relation asked for stands alone; one chosen by the words also keeps the example as a
        // direct example, which counts in the strict mode too.
        if (asked >= 3) continue;
        // A direct example of both words: list 2a, or list 2b (with the lead mark) when asked.
        const uint8_t lead = asked == 1 ? 0x80 : 0;
        // Relation 1 changes the list and the lead byte together, on both words.
        auto& listA = asked == 1 ? a.fields.list2b : a.fields.list2a;
        auto& listB = asked == 1 ? b.fields.list2b : b.fields.list2a;
        // Each word gets an item naming the other. The condition stands on side 1 in the first
        // word's item and on side 2 in the second word's, which keeps the order of the pair.
        addOnce(listA, itemFor(lead, secondKey, secondStem, codeOf(wb), value, 0));
        addOnce(listB, itemFor(lead, firstKey, firstStem, codeOf(wa), 0, value));
    }
    keys.clear();
    uint32_t identifier = 0;
    for (auto& [key, entries] : pending) {
        kelvis::DictionaryKey out;
        out.key = key;
        for (PendingEntry& entry : entries) {
            kelvis::DictionaryEntry e;
            // Numbers start at 1 and follow the sorted keys, so a new word can change the
            // identifiers of entries that come after it.
            e.identifier = ++identifier;
            e.word = entry.stem;
            e.features = entry.features;
            std::size_t dropped = 0;
            encodeFields(entry.fields, kelvis::kMaxPartBytes, e.part1, e.part2, dropped);
            // Fields that do not fit the size limit are left out and counted. This is a warning
            // and not an error, so the entry is still written with the rest.
            if (dropped > 0) {
                warnings.push_back("entry " + toUtf8(entry.stem) + ": " + std::to_string(dropped) +
                                   " items left out");
            }
            out.entries.push_back(std::move(e));
        }
        keys.push_back(std::move(out));
    }
    return true;
}

// Takes its streams as parameters, so it can run without the console. The result is 2 for a bad
// command line, 1 for a source that cannot be read or built or an output that cannot be written,
// and 0 otherwise.
int compileMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
    std::string outPath;
    std::string categoryPath;
    std::vector<std::string> sources;
    uint32_t kind = kelvis::kKindSystem;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but stands last does not match here and is reported as
        // unknown.
        if (arg == "--out" && i + 1 < argc) {
            outPath = argv[++i];
        } else if (arg == "--user") {
            kind = kelvis::kKindUser;
        } else if (arg == "--categories" && i + 1 < argc) {
            categoryPath = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            out << "usage: kelvis-dic [--user] [--categories FILE] --out FILE SOURCE...\n"
                   "  Compiles co-occurrence example sources, with the word categories of --categories, into a\n"
                   "  co-occurrence dictionary (--user: a user one).\n";
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            err << "kelvis-dic: unknown option " << arg << " (see --help)\n";
            return 2;
        } else {
            sources.push_back(arg);
        }
    }
    if (outPath.empty() || sources.empty()) {
        err << "kelvis-dic: give --out FILE and at least one SOURCE (see --help)\n";
        return 2;
    }
    std::vector<Example> examples;
    for (const std::string& source : sources) {
        std::ifstream in(source, std::ios::binary);
        if (!in) {
            err << source << ": cannot be read\n";
            return 1;
        }
        std::string error;
        // Each source adds to the same list, and the first bad row in one of them ends the run
        // before anything is written.
        if (!readExamples(in, source, examples, error)) {
            err << error << '\n';
            return 1;
        }
    }
    std::vector<CategoryWord> categories;
    // Categories are optional. Without them no word has a group or field, which leaves direct
    // examples and the pattern for two nouns joined by な.
    if (!categoryPath.empty()) {
        std::ifstream in(categoryPath, std::ios::binary);
        std::string error;
        if (!in) {
            err << categoryPath << ": cannot be read\n";
            return 1;
        }
        if (!readCategories(in, categoryPath, categories, error)) {
            err << error << '\n';
            return 1;
        }
    }
    std::vector<std::string> warnings;
    std::vector<kelvis::DictionaryKey> keys;
    std::string buildError;
    if (!buildKeys(examples, categories, keys, warnings, buildError)) {
        err << buildError << '\n';
        return 1;
    }
    // Warnings go to the error stream and do not change the exit status.
    for (const std::string& warning : warnings) err << "warning: " << warning << '\n';
    std::string image;
    try {
        image = kelvis::buildDictionary(keys, kind, kKelvisFormatLevel);
    } catch (const std::exception& e) {
        err << e.what() << '\n';
        return 1;
    }
    // The image is complete in memory by now, so a failure in an earlier step leaves an existing
    // output file as it was.
    if (auto written = ferro::platform::writeFileAtomic(outPath, image); !written) {
        err << written.errorText << '\n';
        return 1;
    }
    // The second number counts distinct keys; several words with one reading share a key, so there
    // can be more entries than this.
    out << examples.size() << " examples, " << keys.size() << " keys\n";
    return 0;
}

}  // namespace ferro::tools::kelvisdic
