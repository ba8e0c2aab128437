/*
 * Turns the text sources of the spelling dictionaries into entries for a SpellDictionaryWriter.
 * compileEnglish merges its sources into one map keyed by spelling, where a later source may keep,
 * replace or extend an earlier entry, so the order of its steps decides the result. compileNames
 * romanises the readings of IPADIC rows through romaniseReading and adds a list of extra names.
 * Both read their tables with readTsv and stop at the first error, returning false with a message;
 * the writer is filled only at the end, once the sources have been accepted.
 */
#include "engine/spell/compile/spelling_sources.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

#include "engine/spell/spell_format.h"
#include "engine/spell/spell_text.h"
#include "platform/codec.h"

namespace zmprf::spell {

namespace {

// Empty fields are kept, so "et\t\t3" gives three fields and a trailing tab adds an empty last
// one. The column check in readTsv and the optional correction in phrases.tsv depend on this.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    while (true) {
        const std::size_t tab = line.find('\t', from);
        fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos) break;
        from = tab + 1;
    }
    return fields;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Without this a file with CRLF line ends would fail the exact header comparison and carry
        // a \r in its last column.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

// Rows of a TSV source whose header must be exactly `header`; false with `error` otherwise.
bool readTsv(const std::string& name, const std::string& text, const std::string& header, std::size_t columns,
             std::vector<std::vector<std::string>>& rows, std::string& error) {
    const std::vector<std::string> all = lines(text);
    if (all.empty() || all[0] != header) {
        error = name + ":1: header must be \"" + header + "\"";
        return false;
    }
    for (std::size_t i = 1; i < all.size(); ++i) {
        // Blank lines are skipped here and not in lines(), so i + 1 remains the line number in the
        // message below.
        if (all[i].empty()) continue;
        std::vector<std::string> fields = splitTabs(all[i]);
        if (fields.size() != columns) {
            error = name + ":" + std::to_string(i + 1) + ": expected " + std::to_string(columns) + " columns";
            return false;
        }
        // Rows are appended without clearing the vector; compileEnglish uses this to put a second
        // misspellings table behind the first.
        rows.push_back(std::move(fields));
    }
    return true;
}

// Unlike splitTabs this drops empty pieces: "the||then|" gives "the" and "then", and an empty text
// gives nothing.
std::vector<std::string> splitBars(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from <= text.size()) {
        // The last piece has no bar, so the end of the text stands in for it; from then becomes
        // size + 1 and ends the loop.
        const std::size_t bar = std::min(text.find('|', from), text.size());
        if (bar > from) out.push_back(text.substr(from, bar - from));
        from = bar + 1;
    }
    return out;
}

bool addEntry(SpellDictionaryWriter& writer, const NewEntry& entry, const std::string& where, std::string& error) {
    std::string why;
    if (writer.add(entry, why)) return true;
    error = where + ": " + why;
    return false;
}

}  // namespace

// Lines that are empty, too long or not plain printable ASCII are dropped without an error.
// compileEnglish also passes a single word through it, where an empty result means that the word
// is unusable.
std::vector<std::string> asciiWords(const std::string& list) {
    std::vector<std::string> words;
    for (const std::string& line : lines(list)) {
        if (line.empty() || line.size() > kMaxSpellingBytes) continue;
        // Bytes of 0x80 and above fail whether char is signed (they are negative) or unsigned
        // (they exceed 0x7F). A space fails too, so a line holding two words is dropped.
        if (std::all_of(line.begin(), line.end(), [](char c) { return c > 0x20 && c < 0x7F; })) words.push_back(line);
    }
    return words;
}

// Sources are merged in a fixed order: word lists, computing words, abbreviations, misspellings,
// phrases. Misspellings must follow the valid words, because they replace or clash with them, and
// phrases come last, because what a first word may become depends on the kind it already has.
bool compileEnglish(const EnglishSources& sources, SpellDictionaryWriter& writer, CompileReport& report,
                    std::string& error) {
    const std::vector<std::string> americanWords = asciiWords(sources.americanList);
    const std::vector<std::string> britishWords = asciiWords(sources.britishList);
    const std::set<std::string> american(americanWords.begin(), americanWords.end());
    const std::set<std::string> british(britishWords.begin(), britishWords.end());

    std::vector<std::vector<std::string>> rules;
    if (!readTsv("variant-rules.tsv", sources.variantRules, "american\tbritish", 2, rules, error)) return false;
    // American/British pairs: an American-only word that one rewrite turns into a British-only word.
    std::map<std::string, std::vector<std::string>> americanOthers, britishOthers;
    for (const std::string& word : americanWords) {
        // A word that is in the British list too is common to both spellings and gets no
        // counterpart.
        if (british.count(word)) continue;
        for (const auto& rule : rules) {
            const std::string& from = rule[0];
            // Replaces one occurrence at a time, never several together. With the rule or -> our,
            // "color" matches at 3 and gives "colour"; the pair counts only if "colour" is in the
            // British list and not in the American one. Searching on from at + 1 also finds
            // overlapping matches.
            for (std::size_t at = word.find(from); at != std::string::npos; at = word.find(from, at + 1)) {
                std::string other = word;
                other.replace(at, from.size(), rule[1]);
                if (british.count(other) && !american.count(other)) {
                    // The pair is recorded in both directions, with at most four counterparts for
                    // a word. The find calls are needed because two rules, or a word listed twice,
                    // can produce the same pair again.
                    auto& list = americanOthers[word];
                    if (std::find(list.begin(), list.end(), other) == list.end() && list.size() < 4)
                        list.push_back(other);
                    auto& back = britishOthers[other];
                    if (std::find(back.begin(), back.end(), word) == back.end() && back.size() < 4)
                        back.push_back(word);
                }
            }
        }
    }
    // Counts American words that have a counterpart, so a word with two British forms counts once.
    report.variantPairs = americanOthers.size();

    std::map<std::string, NewEntry> entries;  // by spelling
    for (const std::set<std::string>* list : {&american, &british}) {
        for (const std::string& word : *list) {
            NewEntry entry;
            entry.spelling = word;
            // A word can be in one of the two maps at most: the keys of the first are absent from
            // the British list, those of the second from the American one. A word in neither map
            // keeps the default kind of NewEntry.
            if (auto it = americanOthers.find(word); it != americanOthers.end()) {
                entry.kind = kEntryAmerican;
                entry.others = it->second;
            } else if (auto back = britishOthers.find(word); back != britishOthers.end()) {
                entry.kind = kEntryBritish;
                entry.others = back->second;
            }
            entries.emplace(word, entry);
        }
    }
    // The computing vocabulary: valid in both spellings, never a variant of the other one.
    std::set<std::string> computingWords;
    if (!sources.computingWords.empty()) {
        std::vector<std::vector<std::string>> computing;
        if (!readTsv("computing-words.tsv", sources.computingWords, "word\tpackages", 2, computing, error))
            return false;
        for (std::size_t i = 0; i < computing.size(); ++i) {
            const std::string& word = computing[i][0];
            if (asciiWords(word).empty()) {
                error = "computing-words.tsv:" + std::to_string(i + 2) + ": \"" + word + "\" is no ASCII word";
                return false;
            }
            entries.emplace(word, NewEntry{word, kEntryValid, 0, {}, {}});
            // Recorded even if the word was already in entries, because the misspellings step
            // refuses any word of this vocabulary.
            computingWords.insert(word);
        }
    }
    std::vector<std::vector<std::string>> abbreviations;
    if (!readTsv("abbreviations.tsv", sources.abbreviations, "word", 1, abbreviations, error)) return false;
    // emplace leaves an existing entry alone, so an abbreviation that is also in a word list keeps
    // the kind it got there.
    for (const auto& row : abbreviations) entries.emplace(row[0], NewEntry{row[0], kEntryValid, 0, {}, {}});

    std::vector<std::vector<std::string>> misspellings;
    if (!readTsv("misspellings.tsv", sources.misspellings, "misspelling\tcorrections\tclass", 3, misspellings, error))
        return false;
    // Marks where the first table ends: rows from this index on come from the common list, which
    // has the stricter rule below.
    const std::size_t reviewed = misspellings.size();
    if (!sources.commonMisspellings.empty() &&
        !readTsv("misspellings-common.tsv", sources.commonMisspellings, "misspelling\tcorrections\tclass", 3,
                 misspellings, error))
        return false;
    std::set<std::string> misspelt;
    for (std::size_t i = 0; i < misspellings.size(); ++i) {
        const auto& row = misspellings[i];
        const bool common = i >= reviewed;
        const std::string where = common ? "misspellings-common.tsv:" + std::to_string(i - reviewed + 2)
                                         : "misspellings.tsv:" + std::to_string(i + 2);
        // One set serves both tables, so a misspelling found in each of them is refused as well.
        if (!misspelt.insert(row[0]).second) {
            error = where + ": \"" + row[0] + "\" is listed twice";
            return false;
        }
        // The reviewed table wins over the large word lists, which hold archaic and rare forms that are
        // nearly always misspellings in current prose (belive, calender, wether); a word of the computing
        // vocabulary or an abbreviation is refused, and so is any valid word in the derived list.
        const bool listed = american.count(row[0]) || british.count(row[0]);
        if (entries.count(row[0]) && (common || !listed || computingWords.count(row[0]))) {
            error = where + ": \"" + row[0] + "\" is a valid word";
            return false;
        }
        // The valid entry has to go first, since emplace would otherwise keep it and lose the
        // misspelling.
        entries.erase(row[0]);
        // atoi gives 0 for text that is no number, and the range check then refuses it.
        const int errorClass = std::atoi(row[2].c_str());
        if (errorClass < 1 || errorClass > 10) {
            error = where + ": class must be 1 to 10";
            return false;
        }
        entries.emplace(row[0],
                        NewEntry{row[0], kEntryMisspelling, static_cast<uint8_t>(errorClass), splitBars(row[1]), {}});
    }
    report.misspellings = misspellings.size();

    std::vector<std::vector<std::string>> phrases;
    if (!readTsv("phrases.tsv", sources.phrases, "first\tsecond\tclass\tcorrection", 4, phrases, error)) return false;
    // Rows with the same first word gather as items of one entry. A first word not seen before
    // becomes kEntryPhraseOnly, a plain or variant word becomes kEntryValidWithItems, and a
    // misspelling is refused.
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        const auto& row = phrases[i];
        PhraseItem item;
        item.text = row[1];
        item.tag = static_cast<uint8_t>(std::atoi(row[2].c_str()));
        if (!row[3].empty()) item.corrections.push_back(row[3]);
        auto it = entries.find(row[0]);
        if (it == entries.end()) {
            it = entries.emplace(row[0], NewEntry{row[0], kEntryPhraseOnly, 0, {}, {}}).first;
        } else if (it->second.kind == kEntryValid || it->second.kind == kEntryAmerican ||
                   it->second.kind == kEntryBritish) {
            // A word that starts a phrase is valid in both spellings (et of et al).
            it->second.kind = kEntryValidWithItems;
            // The word no longer belongs to one spelling, so its counterparts must not stay
            // behind.
            it->second.others.clear();
        } else if (it->second.kind != kEntryValidWithItems && it->second.kind != kEntryPhraseOnly) {
            error = "phrases.tsv:" + std::to_string(i + 2) + ": \"" + row[0] + "\" cannot start a phrase";
            return false;
        }
        it->second.items.push_back(item);
    }
    report.phrases = phrases.size();

    // Entries sharing a key in the order lower case first (world before World), so that a lower-case word's
    // candidates offer the common word before the name.
    std::vector<const NewEntry*> ordered;
    // The pointers stay good because the map is not changed after this point.
    for (const auto& entry : entries) ordered.push_back(&entry.second);
    auto capitals = [](const std::string& word) { return std::count_if(word.begin(), word.end(), ::isupper); };
    // Compares keys first and the number of capitals second: among spellings that share a key,
    // "world" (0) comes before "World" (1) and "WORLD" (5). The stable sort leaves ties in the
    // map's byte order.
    std::stable_sort(ordered.begin(), ordered.end(), [&](const NewEntry* a, const NewEntry* b) {
        const std::string keyA = spellKeyOf(a->spelling), keyB = spellKeyOf(b->spelling);
        if (keyA != keyB) return keyA < keyB;
        return capitals(a->spelling) < capitals(b->spelling);
    });
    for (const NewEntry* entry : ordered)
        if (!addEntry(writer, *entry, "word " + entry->spelling, error)) return false;
    // Misspellings and phrase-only words are included in this count.
    report.words = entries.size();
    return true;
}

// Turns a katakana reading in UTF-8 into one or two capitalised spellings, the one with shortened
// long vowels first. With ト to, ウ u and キョ kyo in the table, トウキョウ becomes "toukyou" and gives
// "Tokyo" and "Toukyou". The result is empty if some part of the reading is not in the table. The
// romaji of the table must begin with a lower-case ASCII letter, since capitalising is plain
// arithmetic on the first byte.
std::vector<std::string> romaniseReading(const std::string& reading,
                                         const std::vector<std::pair<std::string, std::string>>& table) {
    std::string romaji;
    bool doubleNext = false;
    for (std::size_t i = 0; i < reading.size();) {
        // ッ has no sound of its own, so it is only remembered until the next syllable. It and ー
        // take three bytes each in UTF-8, hence the steps of 3.
        if (reading.compare(i, 3, "ッ") == 0) {
            doubleNext = true;
            i += 3;
            continue;
        }
        if (reading.compare(i, 3, "ー") == 0) {
            i += 3;
            continue;
        }
        const std::pair<std::string, std::string>* best = nullptr;
        // The longest match wins, so that キョ is read as one syllable and not as キ followed by a
        // small ョ.
        for (const auto& row : table)
            if (reading.compare(i, row.first.size(), row.first) == 0 &&
                (!best || row.first.size() > best->first.size()))
                best = &row;
        if (best == nullptr) return {};
        std::string syllable = best->second;
        if (doubleNext) {
            // Doubles the first consonant, as ッポ gives "ppo", except that "ch" takes a t: ッチ gives
            // "tchi".
            syllable = (syllable.compare(0, 2, "ch") == 0 ? "t" : syllable.substr(0, 1)) + syllable;
            doubleNext = false;
        }
        romaji += syllable;
        i += best->first.size();
    }
    // A reading made only of ッ and ー ends here; without this test form[0] below would be written
    // into an empty string.
    if (romaji.empty()) return {};
    std::string folded;
    for (std::size_t i = 0; i < romaji.size(); ++i) {
        folded += romaji[i];
        // Shortens ou and oo to o, and uu to u, by skipping the second vowel. It works on letters
        // and not on syllables, so "inoue" folds to "inoe"; the unfolded form pushed below is what
        // keeps "Inoue".
        if ((romaji[i] == 'o' && i + 1 < romaji.size() && (romaji[i + 1] == 'u' || romaji[i + 1] == 'o')) ||
            (romaji[i] == 'u' && i + 1 < romaji.size() && romaji[i + 1] == 'u'))
            ++i;
    }
    std::vector<std::string> forms{folded};
    if (romaji != folded) forms.push_back(romaji);
    for (std::string& form : forms) form[0] = static_cast<char>(form[0] - 'a' + 'A');
    return forms;
}

// Collects the names in a set first, so that a name found in several tables, or under several
// writings with one reading, reaches the writer once.
bool compileNames(const NameSources& sources, SpellDictionaryWriter& writer, CompileReport& report,
                  std::string& error) {
    std::vector<std::vector<std::string>> kana;
    if (!readTsv("kana-romaji.tsv", sources.kanaTable, "kana\tromaji", 2, kana, error)) return false;
    std::vector<std::pair<std::string, std::string>> table;
    for (const auto& row : kana) table.emplace_back(row[0], row[1]);
    std::set<std::string> names;
    for (const std::string& csv : sources.ipadicCsv) {
        // The tables are decoded from EUC-JP to UTF-8 because the comparisons below and the byte
        // steps of romaniseReading work on UTF-8.
        const std::string text =
            ferro::platform::toUtf8(ferro::platform::decode(csv, ferro::platform::Encoding::eucJp).text);
        for (const std::string& line : lines(text)) {
            std::vector<std::string> fields;
            std::size_t from = 0;
            while (true) {
                const std::size_t comma = line.find(',', from);
                fields.push_back(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
                if (comma == std::string::npos) break;
                from = comma + 1;
            }
            // The size test must come first, as it covers the later accesses up to fields[11], the
            // reading. Fields 5 to 7 are the finer word classes and field 3 is the cost.
            if (fields.size() < 12 || fields[5] != "固有名詞") continue;
            // In a MeCab dictionary a lower cost marks a likelier word, so the limits below drop
            // rare names: a place name passes at 6999 and fails at 7000.
            const int cost = std::atoi(fields[3].c_str());
            // Common place names (prefectures, cities, districts) and common family and given names.
            const bool place = fields[6] == "地域" && fields[7] == "一般" && cost < 7000;
            const bool person = fields[6] == "人名" && (fields[7] == "姓" || fields[7] == "名") && cost < 7500;
            if (!place && !person) continue;
            // Names written in katakana are foreign names, not romanised Japanese ones.
            if (fields[0] == fields[11]) continue;
            // One-letter forms are left out: オオ gives "O" and "Oo", and only "Oo" is kept. A
            // reading that cannot be romanised gives no forms and adds nothing.
            for (const std::string& form : romaniseReading(fields[11], table))
                if (form.size() >= 2) names.insert(form);
        }
    }
    std::vector<std::vector<std::string>> extra;
    if (!readTsv("japanese-names.tsv", sources.extraNames, "name", 1, extra, error)) return false;
    // Extra names are taken as spelt in the table, without romanising or a length test.
    for (const auto& row : extra) names.insert(row[0]);
    for (const std::string& name : names)
        if (!addEntry(writer, NewEntry{name, kEntryValid, 0, {}, {}}, "name " + name, error)) return false;
    report.words = names.size();
    return true;
}

}  // namespace zmprf::spell
