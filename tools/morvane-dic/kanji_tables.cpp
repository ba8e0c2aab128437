// The kanji tables of the system dictionary: the kanji-standard table (common-use kanji from Unihan's
// kJoyoKanji, school grades and readings from KANJIDIC2) and the old-form table (old forms from Unihan's
// kJinmeiyoKanji pairs and the reviewed list of data/kanji/old-forms.tsv), and the per-word notation records.
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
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

namespace ferro::tools::mkdic {

namespace {

// The code points of a text (a surrogate pair is one).
std::vector<uint32_t> codePoints(const std::u16string& text) {
    std::vector<uint32_t> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            out.push_back(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::u16string fromCodePoints(const std::vector<uint32_t>& points) {
    std::u16string out;
    for (uint32_t c : points) {
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::u16string hiraganaOf(const std::u16string& katakana) { return morvane::toHiragana(katakana); }

// A kanji for this check: not the marks 々 and 〆 nor the numeral 〇, which the analyser's kanji class holds too.
bool isKanjiPoint(uint32_t c) { return morvane::isKanji(c) && c != 0x3005 && c != 0x3006 && c != 0x3007; }

// Stems of conjugating words: one-step verbs, the irregular verbs' stems, adjectives, five-step verbs and the verbs
// after a te-form (貰 of てもらう).
bool isConjugatingStem(int code) {
    return (code >= 147 && code <= 152) || code == 164 || code == 165 || code == 175 || (code >= 190 && code <= 196) ||
           (code >= 695 && code <= 729);
}

struct Run {
    std::vector<uint32_t> points;
    bool kanji = false;
};

// Every way of laying the runs over the reading (katakana): kana runs match themselves, each kanji of a run
// takes one kana or more. The reading's length at the start of each run, at most `limit` ways.
void layRuns(const std::vector<Run>& runs, std::size_t i, const std::u16string& reading, std::size_t at,
             std::vector<std::size_t>& starts, std::vector<std::vector<std::size_t>>& ways, std::size_t limit) {
    if (ways.size() >= limit) return;
    if (i == runs.size()) {
        if (at == reading.size()) ways.push_back(starts);
        return;
    }
    starts.push_back(at);
    const Run& run = runs[i];
    if (!run.kanji) {
        const std::u16string kana = morvane::toKatakana(fromCodePoints(run.points));
        if (reading.compare(at, kana.size(), kana) == 0) layRuns(runs, i + 1, reading, at + kana.size(), starts, ways, limit);
    } else {
        for (std::size_t end = at + run.points.size(); end <= reading.size(); ++end) {
            layRuns(runs, i + 1, reading, end, starts, ways, limit);
        }
    }
    starts.pop_back();
}

// The Japanese readings of a kanji in katakana (the "+" of a stem with okurigana dropped). Its Sino-Japanese
// readings are left out: a kanji of a Sino-Japanese word is no piece of its own (味噌 is みそ, not 味そ).
std::vector<std::u16string> kunReadingsOf(const std::map<uint32_t, std::u16string>& readings, uint32_t kanji) {
    std::vector<std::u16string> out;
    const auto it = readings.find(kanji);
    if (it == readings.end()) return out;
    std::u16string_view rest = it->second;
    while (!rest.empty()) {
        const std::size_t slash = rest.find(u'/');
        std::u16string r(rest.substr(0, slash));
        rest = slash == std::u16string_view::npos ? std::u16string_view() : rest.substr(slash + 1);
        if (!r.empty() && r.front() == u'+') r.erase(0, 1);
        if (r.empty() || !morvane::isHiragana(r.front())) continue;
        out.push_back(morvane::toKatakana(r));
    }
    return out;
}

// A run of kanji of both kinds read `chunk` (katakana): the listed kanji at its edges that take one Japanese
// reading of theirs there unvoiced, one length only (下|拵 した, 磯|臭 くさ, 綴|込 こ), are kept, and the outside
// kanji between them are written in the kana left; empty where the run does not part so (馴染 なじ: 染 じ is
// voiced, the word read as a whole; 化粧|廻: 粧 しょう is no Japanese reading).
std::u16string partRun(const std::vector<uint32_t>& points, const std::u16string& chunk,
                       const std::function<bool(uint32_t)>& outside,
                       const std::map<uint32_t, std::u16string>& readings) {
    std::size_t first = 0, last = points.size();  // the outside part: points [first, last)
    std::size_t from = 0, to = chunk.size();      // its reading: chunk [from, to)
    const auto peel = [&](bool left) {
        const uint32_t k = left ? points[first] : points[last - 1];
        std::size_t length = 0;
        for (const std::u16string& r : kunReadingsOf(readings, k)) {
            if (r.size() >= to - from) continue;  // the outside kanji must keep a kana at least
            const bool fits = left ? chunk.compare(from, r.size(), r) == 0 : chunk.compare(to - r.size(), r.size(), r) == 0;
            if (!fits) continue;
            if (length != 0 && length != r.size()) return false;  // two ways: not known
            length = r.size();
        }
        if (length == 0) return false;
        if (left) {
            ++first;
            from += length;
        } else {
            --last;
            to -= length;
        }
        return true;
    };
    while (first < last && !outside(points[first]) && peel(true)) {
    }
    while (last > first && !outside(points[last - 1]) && peel(false)) {
    }
    for (std::size_t i = first; i < last; ++i) {
        if (!outside(points[i])) return {};
    }
    return fromCodePoints(std::vector<uint32_t>(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(first))) +
           hiraganaOf(chunk.substr(from, to - from)) +
           fromCodePoints(std::vector<uint32_t>(points.begin() + static_cast<std::ptrdiff_t>(last), points.end()));
}

}  // namespace

std::vector<WordRecordRow> outsideKanjiForms(const std::vector<morvane::WordRecord>& lexicon,
                                             const std::set<uint32_t>& commonUse,
                                             const std::map<uint32_t, uint32_t>& newForms,
                                             const std::map<uint32_t, std::u16string>& readings,
                                             const std::vector<WordRecordRow>& authored) {
    using Key = std::tuple<std::u16string, int, std::u16string>;
    std::set<Key> given;
    for (const WordRecordRow& r : authored) {
        if (r.kind == zmprf::kAddInfoHyougaijiDaitai || r.kind == zmprf::kAddInfoHyougaijiKakko ||
            r.kind == zmprf::kAddInfoHyougaijiMaze || r.kind == zmprf::kAddInfoHyougaijiInfo) {
            given.emplace(r.surface, r.code, r.reading);
        }
    }
    const std::function<bool(uint32_t)> outside = [&commonUse](uint32_t c) {
        return isKanjiPoint(c) && !commonUse.count(c);
    };
    std::set<std::u16string> adjectiveStems;
    for (const morvane::WordRecord& w : lexicon) {
        if (w.code >= 190 && w.code <= 196) adjectiveStems.insert(w.hyoki);
    }
    std::vector<WordRecordRow> rows;
    std::set<Key> made;
    for (const morvane::WordRecord& w : lexicon) {
        if (w.yomi.empty() || !std::all_of(w.yomi.begin(), w.yomi.end(), [](char16_t c) { return morvane::isKatakana(c); })) {
            continue;
        }
        if ((w.code >= 17 && w.code <= 23) || (w.code >= 57 && w.code <= 59)) continue;
        const std::vector<uint32_t> points = codePoints(w.hyoki);
        if (!std::any_of(points.begin(), points.end(), outside)) continue;
        // The noun in さ of an adjective (脆さ, 嬉しさ) goes with its stem; that of a na-adjective written in kanji
        // (堅牢さ) has no okurigana.
        const bool ofAdjective = w.code == 3 && points.size() > 1 && points.back() == u'さ';
        const std::size_t end = ofAdjective ? points.size() - 1 : points.size();
        bool okurigana = ofAdjective && adjectiveStems.count(w.hyoki.substr(0, w.hyoki.size() - 1)) != 0;
        for (std::size_t i = 1; i < end; ++i) {
            if (isKanjiPoint(points[i - 1]) && morvane::isHiragana(points[i])) okurigana = true;
        }
        if (!okurigana && !isConjugatingStem(w.code)) continue;
        if (given.count({w.hyoki, w.code, w.yomi}) || given.count({w.hyoki, w.code, std::u16string()})) continue;
        if (!made.emplace(w.hyoki, w.code, w.yomi).second) continue;

        std::vector<Run> runs;
        for (uint32_t c : points) {
            const bool kanji = isKanjiPoint(c) || c == 0x3005;
            if (runs.empty() || runs.back().kanji != kanji) runs.push_back({{}, kanji});
            runs.back().points.push_back(c);
        }
        std::vector<std::size_t> starts;
        std::vector<std::vector<std::size_t>> ways;
        layRuns(runs, 0, w.yomi, 0, starts, ways, 16);
        std::u16string form;
        bool kana = false, kanjiLeft = false;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const Run& run = runs[i];
            if (!run.kanji || !std::any_of(run.points.begin(), run.points.end(), outside)) {
                form += fromCodePoints(run.points);
                kanjiLeft = kanjiLeft || run.kanji;
                continue;
            }
            // Every outside kanji of the run has a common-use new form: the run in new forms.
            std::vector<uint32_t> renewed = run.points;
            bool allNew = true;
            for (uint32_t& c : renewed) {
                if (!outside(c)) continue;
                const auto n = newForms.find(c);
                if (n == newForms.end() || !commonUse.count(n->second)) {
                    allNew = false;
                    break;
                }
                c = n->second;
            }
            if (allNew) {
                form += fromCodePoints(renewed);
                kanjiLeft = true;
                continue;
            }
            // The kana the run is read with, where the word's kana place it one way only.
            std::u16string chunk;
            bool one = !ways.empty();
            for (const auto& way : ways) {
                const std::size_t from = way[i];
                const std::size_t to = i + 1 < runs.size() ? way[i + 1] : w.yomi.size();
                const std::u16string here = w.yomi.substr(from, to - from);
                if (&way != &ways.front() && here != chunk) one = false;
                chunk = here;
            }
            if (!one) {
                form.clear();
                kanjiLeft = false;
                kana = true;
                break;
            }
            // A run of both kinds keeps its listed kanji where they part from the outside ones (下ごしらえ).
            const std::u16string parted =
                std::all_of(run.points.begin(), run.points.end(), outside) ? std::u16string()
                                                                           : partRun(run.points, chunk, outside, readings);
            form += parted.empty() ? hiraganaOf(chunk) : parted;
            kanjiLeft = kanjiLeft || !parted.empty();
            kana = true;
        }
        if (form.empty()) form = hiraganaOf(w.yomi);  // the runs could not be placed: the whole word in kana
        WordRecordRow row;
        row.surface = w.hyoki;
        row.reading = w.yomi;
        row.code = w.code;
        row.kind = kana && kanjiLeft ? zmprf::kAddInfoHyougaijiMaze : zmprf::kAddInfoHyougaijiDaitai;
        row.forms.push_back(form);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace ferro::tools::mkdic
