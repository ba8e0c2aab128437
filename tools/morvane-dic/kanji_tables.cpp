// The kanji tables of the system dictionary: the kanji-standard table (common-use kanji from Unihan's
// kJoyoKanji, school grades and readings from KANJIDIC2) and the old-form table (old forms from Unihan's
// kJinmeiyoKanji pairs and the reviewed list of data/kanji/old-forms.tsv), and the per-word notation records.
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <tuple>

#include "engine/dicstore/prf_add_info.h"
#include "engine/foundation/byte_archive.h"
#include "outside/morvane/text_util.h"
#include "tools/morvane-dic/mkdic.h"
#include "tools/morvane-dic/tsv_rows.h"

namespace ferro::tools::mkdic {

namespace {

// "U+4E9C" -> 0x4E9C; 0 when malformed.
uint32_t parseCodePoint(const std::string& text) {
    if (text.size() < 6 || text.compare(0, 2, "U+") != 0) return 0;
    size_t used = 0;
    unsigned long v = 0;
    try {
        v = std::stoul(text.substr(2), &used, 16);
    } catch (const std::exception&) {
        return 0;
    }
    return used == text.size() - 2 && v <= 0x10FFFF ? static_cast<uint32_t>(v) : 0;
}

uint32_t firstCodePoint(const std::u16string& text) {
    if (text.empty()) return 0;
    const char16_t c = text[0];
    if (c >= 0xD800 && c <= 0xDBFF && text.size() > 1) return 0x10000 + ((c - 0xD800) << 10) + (text[1] - 0xDC00);
    return c;
}

std::string between(const std::string& line, const std::string& open, const std::string& close) {
    const size_t a = line.find(open);
    if (a == std::string::npos) return {};
    const size_t b = line.find(close, a + open.size());
    if (b == std::string::npos) return {};
    return line.substr(a + open.size(), b - a - open.size());
}

// The kanji's own parts of a kun reading of KANJIDIC2, the affix marks "-" dropped: the stem before the
// okurigana after "." ("とど.ける" is とど), since a replacement word takes the place of the kanji alone, and
// for a verb the stem with the okurigana of its continuative form, which a compound written without
// okurigana gives the kanji (申込 もうし|こみ, 引換 ひき|かえ, 書留 かき|とめ: もう.す もうし, こ.む こみ,
// か.える かえ); "き.る" gives き and きり, "こ.み" (a form already continuative) こ and こみ. An adjective
// (たか.い) has its stem alone.
std::vector<std::string> plainReadings(std::string r) {
    r.erase(std::remove(r.begin(), r.end(), '-'), r.end());
    const size_t dot = r.find('.');
    if (dot == std::string::npos) return {r};
    const std::u16string stem = morvane::utf8ToUtf16(r.substr(0, dot));
    std::u16string okuri = morvane::utf8ToUtf16(r.substr(dot + 1));
    std::vector<std::string> out = {morvane::utf16ToUtf8(stem)};
    if (okuri.empty() || stem.empty() || okuri.back() == u'い') return out;
    static constexpr std::u16string_view kURow = u"うくぐすつぬぶむる";
    static constexpr std::u16string_view kIRow = u"いきぎしちにびみり";
    static constexpr std::u16string_view kEIRows = u"えけげせぜてでねべぺめれいきぎしじちにひびぴみり";
    const size_t u = kURow.find(okuri.back());
    if (u == std::u16string_view::npos) {
        out.push_back(morvane::utf16ToUtf8(stem + okuri));  // a continuative or noun form as listed
    } else if (okuri.back() == u'る' && okuri.size() >= 2 &&
               kEIRows.find(okuri[okuri.size() - 2]) != std::u16string_view::npos) {
        okuri.pop_back();  // a verb of one row: か.える かえ
        out.push_back(morvane::utf16ToUtf8(stem + okuri));
    } else {
        okuri.back() = kIRow[u];  // a verb of five rows: もう.す もうし, き.る きり
        out.push_back(morvane::utf16ToUtf8(stem + okuri));
    }
    return out;
}

}  // namespace

KanjiSources readKanjiSources(const std::string& unihanPath, const std::string& kanjidicPath) {
    KanjiSources sources;
    std::ifstream unihan(unihanPath);
    if (!unihan) throw std::runtime_error(unihanPath + ": cannot open");
    std::string line;
    while (std::getline(unihan, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto cells = splitCells(line, '\t');
        if (cells.size() != 3) continue;
        const uint32_t cp = parseCodePoint(cells[0]);
        if (cp == 0) continue;
        if (cells[1] == "kJoyoKanji") {
            if (cells[2] == "2010") {
                sources.commonUse.insert(cp);
            } else if (parseCodePoint(cells[2]) != 0) {
                sources.commonGlyphs.insert(cp);  // a widely used glyph of a listed kanji (頬 for 頰)
            }
        } else if (cells[1] == "kJinmeiyoKanji") {
            const size_t colon = cells[2].find(':');
            if (colon != std::string::npos) {
                const uint32_t standard = parseCodePoint(cells[2].substr(colon + 1));
                if (standard != 0) sources.oldForms.emplace(cp, standard);
            }
        }
    }
    std::ifstream kanjidic(kanjidicPath);
    if (!kanjidic) throw std::runtime_error(kanjidicPath + ": cannot open");
    uint32_t current = 0;
    std::vector<std::string> on, kun;
    uint32_t grade = 0;
    auto finish = [&] {
        if (current == 0) return;
        if (grade >= 1 && grade <= 6) sources.grades[current] = grade;
        // The readings of every kanji, graded or not: the school-grade rule lays a word's reading over those
        // of all its kanji, and a kanji of a later school (込 of 申込) takes its own part of the word.
        // A form with okurigana (もうし of もう.す) that is no reading of its own is marked with a leading "+":
        // it is the kanji's part only inside a compound of several kanji (申込), not of the kanji alone (語
        // read カタリ, 負 マケ: IPADIC's spellings of 語り, 負け without their okurigana).
        std::set<std::string> own(on.begin(), on.end());
        for (const auto& k : kun) own.insert(plainReadings(k).front());
        std::string words;
        std::set<std::string> seen;
        auto add = [&](const std::string& r) {
            if (r.empty()) return;
            const std::string word = own.count(r) ? r : "+" + r;
            if (seen.insert(r).second) words += (words.empty() ? "" : "/") + word;
        };
        for (const auto& r : on) add(r);
        for (const auto& k : kun) {
            for (const auto& r : plainReadings(k)) add(r);
        }
        if (!words.empty()) sources.readings[current] = morvane::utf8ToUtf16(words);
        current = 0;
        grade = 0;
        on.clear();
        kun.clear();
    };
    while (std::getline(kanjidic, line)) {
        if (line.find("<character>") != std::string::npos) {
            finish();
        } else if (line.find("<literal>") != std::string::npos) {
            current = firstCodePoint(morvane::utf8ToUtf16(between(line, "<literal>", "</literal>")));
        } else if (line.find("<grade>") != std::string::npos) {
            grade = static_cast<uint32_t>(std::atoi(between(line, "<grade>", "</grade>").c_str()));
        } else if (line.find("r_type=\"ja_on\"") != std::string::npos) {
            on.push_back(between(line, ">", "</reading>"));
        } else if (line.find("r_type=\"ja_kun\"") != std::string::npos) {
            kun.push_back(between(line, ">", "</reading>"));
        }
    }
    finish();
    return sources;
}

zmprf::TblInfoKanjiKijyun kanjiStandardTable(const KanjiSources& sources) {
    zmprf::TblInfoKanjiKijyun table;
    // The iteration mark 々 repeats the kanji before it; the list itself writes 人々 and 時々.
    std::set<uint32_t> first = sources.commonUse;
    if (!first.empty()) first.insert(0x3005);
    table.firstKanjiSet.assign(first.begin(), first.end());
    table.secondKanjiSet.assign(sources.commonGlyphs.begin(), sources.commonGlyphs.end());
    for (const auto& [c, g] : sources.grades) {
        if (sources.commonUse.count(c)) table.grades[c] = g;  // the grade map lies inside the common-use list
    }
    // Readings of every common-use kanji: the school kanji's are their replacement words, and those of the
    // kanji outside the grade map only tell the rule which part of a word's reading is theirs.
    for (const auto& [c, words] : sources.readings) {
        if (sources.commonUse.count(c) && c <= 0xFFFF && !words.empty()) table.replaceWords[c] = words;
    }
    return table;
}

std::map<uint32_t, uint32_t> readOldForms(const std::string& path) {
    std::map<uint32_t, uint32_t> pairs;
    readTsvRows(path, "old\tnew", 2, [&](const std::vector<std::string>& cells, const std::string& where) {
        const std::u16string o = morvane::utf8ToUtf16(cells[0]), n = morvane::utf8ToUtf16(cells[1]);
        if (o.size() != 1 || n.size() != 1 || o == n) {
            throw std::runtime_error(where + ": old and new must be two different single characters");
        }
        if (!pairs.emplace(o[0], n[0]).second) throw std::runtime_error(where + ": duplicate old form " + cells[0]);
    });
    return pairs;
}

zmprf::TblInfoKyuujiSinji oldFormTable(const KanjiSources& sources, const std::map<uint32_t, uint32_t>& reviewed) {
    zmprf::TblInfoKyuujiSinji table;
    auto add = [&](uint32_t o, uint32_t n) {
        // Old forms map to a common-use kanji; the table holds characters of the basic plane only.
        if (o > 0xFFFF || n > 0xFFFF || o == n || sources.commonUse.count(o) || !sources.commonUse.count(n)) return;
        table.sinjiMap.emplace(static_cast<char16_t>(o), static_cast<char16_t>(n));
    };
    for (const auto& [o, n] : reviewed) add(o, n);
    for (const auto& [o, n] : sources.oldForms) add(o, n);
    return table;
}

std::vector<WordRecordRow> readWordRecords(const std::string& path) {
    static const std::map<std::string, uint8_t> kinds = {
        {"substitute", zmprf::kAddInfoHyougaijiDaitai}, {"bracket", zmprf::kAddInfoHyougaijiKakko},
        {"mixed", zmprf::kAddInfoHyougaijiMaze},        {"outside", zmprf::kAddInfoHyougaijiInfo},
        {"main-rule", zmprf::kAddInfoOkuriganaHonsoku}, {"official", zmprf::kAddInfoOkuriganaKouyou},
        {"notation", zmprf::kAddInfoKouyoubun},         {"untaught", zmprf::kAddInfoHaitouMigakusyu}};
    std::vector<WordRecordRow> rows;
    readTsvRows(path, "surface\treading\tcode\trecord\tforms", 5,
            [&](const std::vector<std::string>& cells, const std::string& where) {
                WordRecordRow r;
                r.surface = morvane::utf8ToUtf16(cells[0]);
                if (r.surface.empty()) throw std::runtime_error(where + ": empty surface");
                if (cells[1] != "*") r.reading = morvane::utf8ToUtf16(cells[1]);
                size_t used = 0;
                try {
                    r.code = std::stoi(cells[2], &used);
                } catch (const std::exception&) {
                    used = 0;
                }
                if (used != cells[2].size() || r.code < 1 || r.code > 836)
                    throw std::runtime_error(where + ": code must be 1-836");
                auto kind = kinds.find(cells[3]);
                if (kind == kinds.end()) throw std::runtime_error(where + ": unknown record " + cells[3]);
                r.kind = kind->second;
                for (const auto& f : splitCells(cells[4], '|')) {
                    if (f.empty()) throw std::runtime_error(where + ": empty form");
                    r.forms.push_back(morvane::utf8ToUtf16(f));
                }
                if (r.kind == zmprf::kAddInfoHyougaijiInfo || r.kind == zmprf::kAddInfoHaitouMigakusyu) {
                    for (const auto& f : r.forms) {
                        for (char16_t c : f) {
                            if (c < u'0' || c > u'9') throw std::runtime_error(where + ": number expected");
                        }
                        const int v = std::stoi(morvane::utf16ToUtf8(f));
                        if (v > 255 || (r.kind == zmprf::kAddInfoHaitouMigakusyu &&
                                        (v < 1 || v > static_cast<int>(r.surface.size())))) {
                            throw std::runtime_error(where + ": number out of range");
                        }
                    }
                }
                rows.push_back(std::move(r));
            });
    return rows;
}

void mergeWordRecords(std::vector<morvane::WordRecord>& lexicon, const std::vector<WordRecordRow>& rows) {
    using Key = std::tuple<std::u16string, int, std::u16string>;
    std::map<Key, std::vector<const WordRecordRow*>> byWord;
    std::vector<AuthoredEntry> missing;
    for (const auto& r : rows) {
        byWord[{r.surface, r.code, r.reading}].push_back(&r);
        missing.push_back({r.surface, r.reading, r.code, {}});
    }
    mergeAuthored(lexicon, missing);  // words the lexicon lacks become entries
    for (auto& w : lexicon) {
        for (const std::u16string& reading : {w.yomi, std::u16string()}) {
            auto it = byWord.find({w.hyoki, w.code, reading});
            if (it == byWord.end()) continue;
            zmprf::PrfAddInfoContainer container;
            std::map<uint8_t, std::vector<std::u16string>> texts;
            std::vector<uint8_t> kindsSeen;
            for (const WordRecordRow* r : it->second) {
                if (!texts.count(r->kind)) kindsSeen.push_back(r->kind);
                auto& list = texts[r->kind];
                list.insert(list.end(), r->forms.begin(), r->forms.end());
            }
            for (uint8_t kind : kindsSeen) {
                const auto& list = texts[kind];
                if (kind == zmprf::kAddInfoHyougaijiInfo) {
                    zmprf::AddInfoHyougaijiInfo info;
                    info.setValue(static_cast<uint32_t>(std::stoi(morvane::utf16ToUtf8(list.front()))));
                    container.setAddInfo(info);
                } else if (kind == zmprf::kAddInfoHaitouMigakusyu) {
                    std::set<uint32_t> positions;
                    for (const auto& f : list)
                        positions.insert(static_cast<uint32_t>(std::stoi(morvane::utf16ToUtf8(f))));
                    zmprf::AddInfoHaitouMigakusyu info;
                    info.setNumbers(std::vector<uint32_t>(positions.begin(), positions.end()));
                    container.setAddInfo(info);
                } else {
                    auto put = [&](auto record) {
                        for (const auto& f : list) record.addReplaceString(f);
                        container.setAddInfo(record);
                    };
                    switch (kind) {
                        case zmprf::kAddInfoHyougaijiDaitai:
                            put(zmprf::AddInfoHyougaijiDaitai());
                            break;
                        case zmprf::kAddInfoHyougaijiKakko:
                            put(zmprf::AddInfoHyougaijiKakko());
                            break;
                        case zmprf::kAddInfoHyougaijiMaze:
                            put(zmprf::AddInfoHyougaijiMaze());
                            break;
                        case zmprf::kAddInfoOkuriganaHonsoku:
                            put(zmprf::AddInfoOkuriganaHonsoku());
                            break;
                        case zmprf::kAddInfoOkuriganaKouyou:
                            put(zmprf::AddInfoOkuriganaKouyou());
                            break;
                        default:
                            put(zmprf::AddInfoKouyoubun());
                            break;
                    }
                }
            }
            zmprf::ByteArchive archive;
            container.write(archive);
            auto block = std::find_if(w.addInfo.begin(), w.addInfo.end(), [](const auto& b) { return b.number == 3; });
            if (block == w.addInfo.end()) {
                w.addInfo.push_back({3, {}});
                block = w.addInfo.end() - 1;
            }
            block->items.push_back(archive.bytes());
            break;
        }
    }
}

}  // namespace ferro::tools::mkdic
