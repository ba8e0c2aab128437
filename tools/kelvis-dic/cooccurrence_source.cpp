#include "tools/kelvis-dic/cooccurrence_source.h"

#include <algorithm>
#include <fstream>
#include <deque>
#include <map>
#include <sstream>

#include "outside/kelvis/kelvis.h"
#include "platform/codec.h"
#include "platform/fs.h"
#include "platform/string_map.h"

namespace ferro::tools::kelvisdic {

namespace {

using ferro::platform::fromUtf8;

const char* const kColumns[] = {"first",  "first_reading",  "first_class", "particle",
                                "second", "second_reading", "second_class"};

bool parseClass(const std::string& text, WordClass& out) {
    static const std::map<std::string, WordClass> classes = {{"n", WordClass::noun},
                                                             {"vs", WordClass::suruNoun},
                                                             {"v1", WordClass::oneStepVerb},
                                                             {"v5", WordClass::fiveStepVerb},
                                                             {"a", WordClass::adjective}};
    auto it = classes.find(text);
    if (it == classes.end()) return false;
    out = it->second;
    return true;
}

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

bool endsWith(const std::u16string& s, std::u16string_view end) {
    return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

bool isKatakana(const std::u16string& s) {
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
            const char16_t last = word.word.back();
            static const std::map<char16_t, std::pair<int, uint8_t>> rows = {
                {u'く', {17, 0x40}}, {u'ぐ', {17, 0x20}}, {u'す', {17, 0x10}}, {u'つ', {17, 0x08}}, {u'ぬ', {17, 0x04}},
                {u'ぶ', {17, 0x02}}, {u'む', {17, 0x01}}, {u'る', {18, 0x88}}, {u'う', {17, 0x80}}};
            auto it = rows.find(last);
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
            return it != codes.end() ? it->second : 23;
        }
    }
    return 1;
}

struct PendingEntry {
    std::u16string stem;
    std::array<uint8_t, 19> features{};
    std::vector<std::string> items;
};

// One direct-example item naming `other`: lead, reading (key bytes), word (UTF-16BE), code, side-1 and side-2
// values (three bytes each, the value's top three bytes).
std::string itemFor(const std::string& otherKey, const std::u16string& otherStem, uint8_t code, uint32_t side1,
                    uint32_t side2) {
    std::string item;
    item.push_back(0);
    item.push_back(static_cast<char>(otherKey.size()));
    item += otherKey;
    item.push_back(static_cast<char>(otherStem.size() * 2));
    for (char16_t c : otherStem) {
        item.push_back(static_cast<char>(c >> 8));
        item.push_back(static_cast<char>(c & 0xFF));
    }
    item.push_back(static_cast<char>(code));
    for (uint32_t v : {side1, side2}) {
        item.push_back(static_cast<char>(v >> 24));
        item.push_back(static_cast<char>(v >> 16 & 0xFF));
        item.push_back(static_cast<char>(v >> 8 & 0xFF));
    }
    return item;
}

}  // namespace

bool stemOf(const SourceWord& word, std::u16string& stem, std::string& key) {
    std::u16string reading = word.reading;
    stem = word.word;
    auto cut = [&](std::u16string_view wordEnd, std::u16string_view readingEnd) {
        if (!endsWith(stem, wordEnd) || !endsWith(reading, readingEnd)) return false;
        stem.resize(stem.size() - wordEnd.size());
        reading.resize(reading.size() - readingEnd.size());
        return true;
    };
    switch (word.wordClass) {
        case WordClass::noun:
            break;
        case WordClass::suruNoun:
            if (!cut(u"する", u"スル")) return false;
            break;
        case WordClass::oneStepVerb:
            if (!cut(u"る", u"ル")) return false;
            break;
        case WordClass::adjective:
            if (!cut(u"い", u"イ")) return false;
            break;
        case WordClass::fiveStepVerb: {
            if (stem.size() < 2 || reading.size() < 2) return false;
            if (std::u16string_view(u"うくぐすつぬぶむる").find(stem.back()) == std::u16string_view::npos) return false;
            const char16_t kana = static_cast<char16_t>(stem.back() + 0x60);  // hiragana to katakana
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
    return !key.empty() && key.size() <= kKelvisMaxKey;
}

uint32_t conditionValue(const Example& example) {
    static const std::map<std::u16string, uint32_t> particles = {
        {u"が", 0x80000000u}, {u"を", 0x40000000u}, {u"に", 0x20000000u},   {u"へ", 0x10000000u},
        {u"と", 0x08000000u}, {u"で", 0x04000000u}, {u"より", 0x02000000u}, {u"から", 0x01000000u},
        {u"の", 0x00800000u}, {u"は", 0x00400000u}, {u"も", 0x00200000u},   {u"まで", 0x00100000u}};
    auto it = particles.find(example.particle);
    if (it != particles.end()) return it->second;
    if (example.particle.empty() && example.first.wordClass == WordClass::noun) return 0x80000;
    return 0x800;  // な, or a verb or adjective before its word
}

bool readExamples(std::istream& in, const std::string& fileName, std::vector<Example>& examples, std::string& error) {
    std::string line;
    std::size_t number = 0;
    bool header = false;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const auto fields = splitTabs(line);
        auto fail = [&](const std::string& what) {
            error = fileName + ":" + std::to_string(number) + ": " + what;
            return false;
        };
        if (!header) {
            if (fields.size() != 7 || !std::equal(fields.begin(), fields.end(), std::begin(kColumns))) {
                return fail(
                    "the header must name the columns first, first_reading, first_class, particle, second, "
                    "second_reading, second_class");
            }
            header = true;
            continue;
        }
        if (fields.size() != 7) return fail("7 columns expected");
        Example example;
        example.first = {fromUtf8(fields[0]), fromUtf8(fields[1]), WordClass::noun};
        example.second = {fromUtf8(fields[4]), fromUtf8(fields[5]), WordClass::noun};
        if (!parseClass(fields[2], example.first.wordClass) || !parseClass(fields[6], example.second.wordClass)) {
            return fail("unknown word class (n, vs, v1, v5 or a)");
        }
        if (!isKatakana(example.first.reading) || !isKatakana(example.second.reading)) {
            return fail("readings are written in katakana");
        }
        example.particle = fields[3] == "-" ? std::u16string() : fromUtf8(fields[3]);
        std::u16string stem;
        std::string key;
        if (!stemOf(example.first, stem, key) || !stemOf(example.second, stem, key)) {
            return fail("a word does not end as its class needs, or its key is too long");
        }
        examples.push_back(std::move(example));
    }
    if (!header) {
        error = fileName + ": no header";
        return false;
    }
    return true;
}

std::vector<kelvis::DictionaryKey> buildKeys(const std::vector<Example>& examples, std::vector<std::string>& warnings) {
    // key -> stem -> entry, in first-seen order of the stems. A deque, so that the entry of an example's first word
    // stays where it is when the second word's entry is added under the same key.
    std::map<std::string, std::deque<PendingEntry>> pending;
    auto entryFor = [&](const SourceWord& word, std::string& key, std::u16string& stem) -> PendingEntry& {
        stemOf(word, stem, key);
        auto& entries = pending[key];
        for (auto& e : entries) {
            if (e.stem == stem) return e;
        }
        entries.push_back({stem, featuresOf(word), {}});
        return entries.back();
    };
    for (const Example& example : examples) {
        std::string firstKey, secondKey;
        std::u16string firstStem, secondStem;
        PendingEntry& first = entryFor(example.first, firstKey, firstStem);
        PendingEntry& second = entryFor(example.second, secondKey, secondStem);
        const uint32_t value = conditionValue(example);
        std::string a = itemFor(secondKey, secondStem, codeOf(example.second), value, 0);
        std::string b = itemFor(firstKey, firstStem, codeOf(example.first), 0, value);
        if (std::find(first.items.begin(), first.items.end(), a) == first.items.end()) first.items.push_back(a);
        if (std::find(second.items.begin(), second.items.end(), b) == second.items.end()) second.items.push_back(b);
    }
    std::vector<kelvis::DictionaryKey> keys;
    uint32_t identifier = 0;
    for (auto& [key, entries] : pending) {
        kelvis::DictionaryKey out;
        out.key = key;
        for (PendingEntry& entry : entries) {
            kelvis::DictionaryEntry e;
            e.identifier = ++identifier;
            e.word = entry.stem;
            e.features = entry.features;
            // Part 2: the flag byte 0x80 (list 2a) and the list, as many items as fit.
            std::string list;
            std::size_t count = 0;
            for (const std::string& item : entry.items) {
                if (count == 255 || 2 + list.size() + item.size() > kelvis::kMaxPartBytes) {
                    warnings.push_back("entry " + ferro::platform::toUtf8(entry.stem) + ": " +
                                       std::to_string(entry.items.size() - count) + " examples left out");
                    break;
                }
                list += item;
                ++count;
            }
            e.part2.push_back(static_cast<char>(0x80));
            e.part2.push_back(static_cast<char>(count));
            e.part2 += list;
            out.entries.push_back(std::move(e));
        }
        keys.push_back(std::move(out));
    }
    return keys;
}

int compileMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
    std::string outPath;
    std::vector<std::string> sources;
    uint32_t kind = kelvis::kKindSystem;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            outPath = argv[++i];
        } else if (arg == "--user") {
            kind = kelvis::kKindUser;
        } else if (arg == "--help" || arg == "-h") {
            out << "usage: kelvis-dic [--user] --out FILE SOURCE...\n"
                   "  Compiles co-occurrence example sources into a co-occurrence dictionary (--user: a user one).\n";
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
        if (!readExamples(in, source, examples, error)) {
            err << error << '\n';
            return 1;
        }
    }
    std::vector<std::string> warnings;
    const auto keys = buildKeys(examples, warnings);
    for (const std::string& warning : warnings) err << "warning: " << warning << '\n';
    std::string image;
    try {
        image = kelvis::buildDictionary(keys, kind, kKelvisFormatLevel);
    } catch (const std::exception& e) {
        err << e.what() << '\n';
        return 1;
    }
    if (auto written = ferro::platform::writeFileAtomic(outPath, image); !written) {
        err << written.errorText << '\n';
        return 1;
    }
    out << examples.size() << " examples, " << keys.size() << " keys\n";
    return 0;
}

}  // namespace ferro::tools::kelvisdic
