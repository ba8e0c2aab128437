// Sources of the engine lexicon: the word-id registry, authored entries and IPADIC's CSV entries.
#include <iconv.h>

#include <cerrno>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "outside/morvane/converter.h"
#include "outside/morvane/mecab_model.h"
#include "outside/morvane/text_util.h"
#include "tools/morvane-dic/mkdic.h"
#include "tools/morvane-dic/tsv_rows.h"

namespace ferro::tools::mkdic {

namespace {

using morvane::utf16ToUtf8;
using morvane::utf8ToUtf16;

uint32_t parseId(const std::string& text, const std::string& where) {
    size_t used = 0;
    unsigned long v = 0;
    try {
        v = std::stoul(text, &used, 0);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || v > 0xFFFF) throw std::runtime_error(where + ": bad word id '" + text + "'");
    return static_cast<uint32_t>(v);
}

// EUC-JP to UTF-8 with the C library's converter: the compiled IPADIC (mecab-ipadic-utf8) was made
// with it, so characters with several Unicode mappings (− U+2212, 〜 U+301C) come out as MeCab's.
std::string eucToUtf8(const std::string& bytes) {
    iconv_t cd = iconv_open("UTF-8", "EUC-JP");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no EUC-JP converter");
    std::string out(bytes.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
            if (errno == E2BIG) {
                const size_t used = static_cast<size_t>(outPtr - out.data());
                out.resize(out.size() * 2);
                outPtr = out.data() + used;
                outLeft = out.size() - used;
                continue;
            }
            iconv_close(cd);
            throw std::runtime_error("EUC-JP conversion failed");
        }
    }
    iconv_close(cd);
    out.resize(static_cast<size_t>(outPtr - out.data()));
    return out;
}

}  // namespace

std::map<uint32_t, std::string> readWordIdRegistry(const std::string& path) {
    std::map<uint32_t, std::string> ids;
    readTsvRows(path, "id\tmeaning\tread_by", 3, [&](const std::vector<std::string>& cells, const std::string& where) {
        const uint32_t id = parseId(cells[0], where);
        if (!ids.emplace(id, cells[1]).second) throw std::runtime_error(where + ": duplicate id " + cells[0]);
    });
    return ids;
}

std::vector<AuthoredEntry> readAuthoredEntries(const std::string& path,
                                               const std::map<uint32_t, std::string>& registry) {
    std::vector<AuthoredEntry> entries;
    readTsvRows(path, "surface\treading\tcode\tword_ids", 4, [&](const std::vector<std::string>& cells, const std::string& where) {
        AuthoredEntry e;
        e.surface = utf8ToUtf16(cells[0]);
        if (e.surface.empty()) throw std::runtime_error(where + ": empty surface");
        if (cells[1] != "*") e.reading = utf8ToUtf16(cells[1]);
        try {
            e.code = std::stoi(cells[2]);
        } catch (const std::exception&) {
            e.code = -1;
        }
        if (e.code < 1 || e.code > 836) throw std::runtime_error(where + ": code must be 1-836");
        std::stringstream ss(cells[3]);
        std::string id;
        while (std::getline(ss, id, ',')) {
            const uint32_t v = parseId(id, where);
            if (!registry.count(v)) throw std::runtime_error(where + ": word id " + id + " is not in the registry");
            e.wordIds.push_back(v);
        }
        entries.push_back(std::move(e));
    });
    return entries;
}

std::vector<MessageRow> readMessages(const std::string& path) {
    std::vector<MessageRow> rows;
    std::set<uint32_t> ids;
    readTsvRows(path, "id\tname\ttitle\ttext\tdetail", 5, [&](const std::vector<std::string>& cells, const std::string& where) {
        MessageRow r;
        try {
            r.id = static_cast<uint32_t>(std::stoul(cells[0]));
        } catch (const std::exception&) {
            r.id = 0;
        }
        if (r.id < 1 || r.id > 0xFFFF) throw std::runtime_error(where + ": id must be 1-65535");
        if (!ids.insert(r.id).second) throw std::runtime_error(where + ": duplicate id " + cells[0]);
        auto text = [&](const std::string& cell, size_t width, const char* what) {
            std::string unescaped;
            for (size_t i = 0; i < cell.size(); ++i) {
                if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == 'n') {
                    unescaped += '\n';
                    ++i;
                } else {
                    unescaped += cell[i];
                }
            }
            std::u16string u = utf8ToUtf16(unescaped);
            if (u.size() > width) {
                throw std::runtime_error(where + ": " + what + " longer than " + std::to_string(width) + " units");
            }
            return u;
        };
        r.name = text(cells[1], 32, "name");
        r.title = text(cells[2], 32, "title");
        r.text = text(cells[3], 128, "text");
        r.detail = text(cells[4], 128, "detail");
        rows.push_back(std::move(r));
    });
    return rows;
}

namespace {

// The kanji of a spelling written as kanji and hiragana in turn (読み取り: 読取), and how many runs of kanji it
// has; empty when it holds other characters or begins with kana.
std::u16string kanjiOf(const std::u16string& surface, size_t* runs) {
    std::u16string out;
    *runs = 0;
    bool inKanji = false;
    for (char16_t c : surface) {
        if (morvane::isKanji(c)) {
            if (!inKanji) ++*runs;
            inKanji = true;
            out.push_back(c);
        } else if (morvane::isHiragana(c) && !out.empty()) {
            inKanji = false;
        } else {
            return {};
        }
    }
    return out;
}

// The compound-verb nouns spelt without their kana (R122): the continuative of every compound verb of IPADIC
// written as two runs of kanji each followed by kana (読み取り, 問い合わせ, 引き落とし) stands as a noun written
// with its kanji alone (読取, 問合, 引落), read as the continuative. A spelling IPADIC holds as a word of its own
// (付加, 出張) is left to it; a verb's stem without its ending is none (読取 of 読取る: where MeCab reads the stem
// alone, R120 reads it as this noun). Where the spelling stands for several continuatives, the one
// IPADIC files as a noun in some spelling wins (問合せ トイアワセ, not 問い合わす's トイアワシ; 言付け コトヅケ);
// else a five-step verb's continuative wins over its potential's (読み取り ヨミトリ, not 読み取れ ヨミトレ); a
// spelling of still several readings (振放: 振り放し, 振り放ち) is a noun of each.
class ShortSpellings {
public:
    void add(const morvane::Token& t) {
        // A word of that spelling, not a verb's stem without its ending (読取 of 読取る, which R120 reads as the noun).
        if (t.pos != u"動詞" || t.cform != u"体言接続特殊２") surfaces_.insert(t.surface);
        if (t.reading.empty()) return;
        size_t runs = 0;
        const std::u16string kanji = kanjiOf(t.surface, &runs);
        if (kanji.empty()) return;
        if (t.pos == u"名詞" && t.sub1 != u"固有名詞") nouns_[kanji].insert(t.reading);
        if (t.pos != u"動詞" || t.sub1 != u"自立" || t.cform != u"連用形") return;
        anyContinuative_[kanji].insert(t.reading);
        if (runs != 2 || !morvane::isHiragana(t.surface.back())) return;
        const bool fiveStep = t.ctype.rfind(u"五段", 0) == 0;
        if (fiveStep || t.ctype == u"一段") continuatives_[kanji][t.reading] |= fiveStep;
    }

    std::vector<AuthoredEntry> nouns() const {
        static constexpr std::u16string_view kERow = u"エケゲセテネベメレ", kIRow = u"イキギシチニビミリ";
        std::vector<AuthoredEntry> out;
        for (const auto& [kanji, readings] : continuatives_) {
            if (surfaces_.count(kanji)) continue;
            std::set<std::u16string> kept;
            const auto filed = nouns_.find(kanji);
            const auto& continuative = anyContinuative_.at(kanji);
            if (filed != nouns_.end()) {
                for (const std::u16string& r : filed->second) {
                    if (continuative.count(r)) kept.insert(r);
                }
            }
            if (kept.empty()) {
                for (const auto& [r, fiveStep] : readings) {
                    const size_t e = kERow.find(r.back());
                    if (!fiveStep && e != std::u16string_view::npos) {
                        const auto five = readings.find(r.substr(0, r.size() - 1) + kIRow[e]);
                        if (five != readings.end() && five->second) continue;  // a potential's
                    }
                    kept.insert(r);
                }
            }
            // A spelling of several continuatives (振放: 振り放し, 振り放ち) is a noun of each reading: the analyser
            // joins it with one, and the others stand beside it as further analyses.
            for (const std::u16string& r : kept) out.push_back({kanji, r, kContinuativeNounCode, {}});
        }
        return out;
    }

    static constexpr int kContinuativeNounCode = 6;  // #1140, a verb's continuative standing as a noun

private:
    std::set<std::u16string> surfaces_;  // spellings of IPADIC's words (not of a verb's stem without its ending)
    std::map<std::u16string, std::set<std::u16string>> nouns_;                 // kanji → readings of nouns
    std::map<std::u16string, std::set<std::u16string>> anyContinuative_;       // kanji → readings, any spelling
    std::map<std::u16string, std::map<std::u16string, bool>> continuatives_;  // kanji → reading → five-step
};

}  // namespace

std::vector<morvane::WordRecord> generateLexicon(const std::string& csvFolder, std::ostream& log,
                                                 std::vector<AuthoredEntry>* derivedIds,
                                                 std::vector<AuthoredEntry>* shortSpellings) {
    ShortSpellings spellings;
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(csvFolder)) {
        if (entry.path().extension() == ".csv") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) throw std::runtime_error(csvFolder + ": no IPADIC CSV files");

    morvane::MecabTokenizer oracle(morvane::MecabModel::get(morvane::ipadicFolder()));
    morvane::Converter converter(&oracle);
    // Contexts in which entries are converted besides standing alone, so that the forms the analyser
    // gives only in context are entries too: before a noun (attributive forms), after a na-adjective
    // stem (its endings), after an adjective's く (な of ない), before う (volitional よう), before the
    // suffix さ (derived nouns 高さ, 静かさ).
    auto token = [](std::u16string surface, std::u16string_view feature) {
        morvane::Token t;
        t.surface = std::move(surface);
        morvane::setFeatures(t, feature);
        return t;
    };
    morvane::Token noun = token(u"物", u"名詞,一般,*,*,*,*,物,モノ");
    const morvane::Token naStem = token(u"静か", u"名詞,形容動詞語幹,*,*,*,*,静か,シズカ");
    const morvane::Token kuForm = token(u"美しく", u"形容詞,自立,*,*,形容詞・イ段,連用テ接続,美しい,ウツクシク");
    morvane::Token volitional = token(u"う", u"助動詞,*,*,*,不変化型,基本形,う,ウ");
    morvane::Token derivedSa = token(u"さ", u"名詞,接尾,特殊,*,*,*,さ,サ");

    std::set<std::tuple<std::u16string, int, std::u16string>> seen;
    std::vector<morvane::WordRecord> lexicon;
    size_t rows = 0;
    // The forms of the negative ない and 無い (the adjective and the auxiliary), and the suffix spelt as one of them
    // (問題なし, 意味無し): a negation wherever they stand, which answers the adverbs that call for one.
    static const std::vector<uint32_t> kNegationIds = {0x2545, 0x2547, 0x254C};
    std::set<std::u16string> negativeForms;
    std::vector<morvane::Token> negativeSuffixes;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream raw;
        raw << in.rdbuf();
        std::stringstream text(eucToUtf8(raw.str()));
        std::string line;
        while (std::getline(text, line)) {
            if (line.empty()) continue;
            // surface,left,right,cost,pos,sub1,sub2,sub3,ctype,cform,base,reading,pronunciation
            const size_t c1 = line.find(',');
            size_t at = c1;
            for (int k = 0; k < 3 && at != std::string::npos; ++k) at = line.find(',', at + 1);
            if (c1 == std::string::npos || at == std::string::npos || c1 == 0) continue;
            morvane::Token t;
            t.surface = utf8ToUtf16(line.substr(0, c1));
            morvane::setFeatures(t, utf8ToUtf16(line.substr(at + 1)));
            ++rows;
            if (shortSpellings) spellings.add(t);
            // Every verb's continuative written with a kanji and ending in hiragana is the noun of the
            // honorific pattern (お書きになる, お見えになる): by rule, not by list.
            if (derivedIds && t.pos == u"動詞" && t.sub1 == u"自立" && t.cform == u"連用形" &&
                (t.ctype.rfind(u"五段", 0) == 0 || t.ctype == u"一段") && t.surface.size() >= 2 &&
                morvane::isHiragana(t.surface.back()) &&
                std::any_of(t.surface.begin(), t.surface.end(), [](char16_t c) { return morvane::isKanji(c); }) &&
                !t.reading.empty()) {
                derivedIds->push_back({t.surface, t.reading, 6, {0x2401}});
            }
            const bool negative = t.base == u"ない" || t.base == u"無い";
            if (negative) negativeForms.insert(t.surface);
            if (t.pos == u"名詞" && t.sub1 == u"接尾") negativeSuffixes.push_back(t);
            for (int variant = 0; variant < 6; ++variant) {
                std::vector<morvane::Token> tokens;
                int offset = 0;
                if (variant == 2 || variant == 3) {
                    const bool wanted = variant == 2 ? (t.ctype == u"特殊・ダ" || t.sub1 == u"副詞化")
                                                     : (t.ctype == u"特殊・ナイ" || t.base == u"無い");
                    if (!wanted) continue;
                    tokens.push_back(variant == 2 ? naStem : kuForm);
                    offset = static_cast<int>(tokens.back().surface.size());
                }
                if (variant == 4 && !(t.cform == u"未然ウ接続" && !t.surface.empty() && t.surface.back() == u'よ'))
                    continue;
                if (variant == 5 && !((t.pos == u"形容詞" && t.cform == u"ガル接続") ||
                                      (t.pos == u"名詞" && t.sub1 == u"形容動詞語幹"))) {
                    continue;
                }
                morvane::Token self = t;
                self.start = offset;
                tokens.push_back(self);
                if (variant == 1) {
                    noun.start = offset + static_cast<int>(t.surface.size());
                    tokens.push_back(noun);
                } else if (variant == 4) {
                    volitional.start = offset + static_cast<int>(t.surface.size());
                    tokens.push_back(volitional);
                } else if (variant == 5) {
                    derivedSa.start = offset + static_cast<int>(t.surface.size());
                    tokens.push_back(derivedSa);
                }
                for (auto& m : converter.convert(tokens)) {
                    // Only pieces of the entry itself (よう also covers the added う).
                    if (m.start < offset || m.start >= offset + static_cast<int>(t.surface.size())) continue;
                    // Digits cut from a word (３月) read as their number string; their text is no reading.
                    if (m.code == 57 && m.reading == m.surface) continue;
                    // The stem or the whole form of ない (な, 無, ない, なし, なき), never an ending all adjectives share.
                    if (negative && derivedIds && m.start == offset) {
                        derivedIds->push_back({m.surface, m.reading, m.code, kNegationIds});
                    }
                    if (!seen.emplace(m.surface, m.code, m.reading).second) continue;
                    morvane::WordRecord w;
                    w.hyoki = m.surface;
                    w.yomi = m.reading;
                    w.code = m.code;
                    lexicon.push_back(std::move(w));
                }
            }
        }
    }
    if (derivedIds) {
        for (const morvane::Token& t : negativeSuffixes) {
            if (!negativeForms.count(t.surface)) continue;
            for (const auto& w : lexicon) {
                if (w.hyoki == t.surface && w.yomi == t.reading && w.code >= 1 && w.code <= 210)
                    derivedIds->push_back({w.hyoki, w.yomi, w.code, kNegationIds});
            }
        }
    }
    // Na-adjective stems that are also common nouns with the same reading are entries as 45 too, as
    // the analyser codes them when this dictionary is appended.
    std::set<std::pair<std::u16string, std::u16string>> commonNouns;
    for (const auto& w : lexicon) {
        if (w.code == 1) commonNouns.emplace(w.hyoki, w.yomi);
    }
    const size_t generated = lexicon.size();
    for (size_t i = 0; i < generated; ++i) {
        if (lexicon[i].code != 204 || !commonNouns.count({lexicon[i].hyoki, lexicon[i].yomi})) continue;
        morvane::WordRecord w = lexicon[i];
        w.code = 45;
        if (seen.emplace(w.hyoki, w.code, w.yomi).second) lexicon.push_back(std::move(w));
    }
    if (derivedIds) {
        static const std::u16string_view eRow = u"えけげせぜてねへべめれ";
        static const std::u16string_view uRow = u"うくぐすずつぬふぶむる";
        for (const auto& w : lexicon) {
            if (w.code == 151) derivedIds->push_back({w.hyoki, w.yomi, 151, {0x2000}});
            if ((w.code != 147 && w.code != 149) || w.hyoki.size() < 2 || w.yomi.empty()) continue;
            const size_t k = eRow.find(w.hyoki.back());
            if (k == std::u16string_view::npos) continue;
            std::u16string verb = w.hyoki.substr(0, w.hyoki.size() - 1);
            verb.push_back(uRow[k]);
            std::u16string reading = w.yomi.substr(0, w.yomi.size() - 1);
            reading.push_back(static_cast<char16_t>(uRow[k] + 0x60));
            if (oracle.isGodanVerb(verb, reading)) derivedIds->push_back({w.hyoki, w.yomi, w.code, {0x2001}});
        }
    }
    if (shortSpellings) *shortSpellings = spellings.nouns();
    log << "ferrolint-mkdic: " << rows << " IPADIC entries gave " << lexicon.size() << " lexicon entries\n";
    return lexicon;
}

void mergeAuthored(std::vector<morvane::WordRecord>& lexicon, const std::vector<AuthoredEntry>& authored) {
    std::map<std::pair<std::u16string, int>, std::vector<size_t>> index;
    for (size_t i = 0; i < lexicon.size(); ++i) index[{lexicon[i].hyoki, lexicon[i].code}].push_back(i);
    std::map<size_t, std::vector<uint32_t>> ids;
    for (const auto& a : authored) {
        bool matched = false;
        for (size_t i : index[{a.surface, a.code}]) {
            if (!a.reading.empty() && lexicon[i].yomi != a.reading) continue;
            ids[i].insert(ids[i].end(), a.wordIds.begin(), a.wordIds.end());
            matched = true;
        }
        if (!matched) {
            morvane::WordRecord w;
            w.hyoki = a.surface;
            w.yomi = a.reading.empty() ? morvane::toKatakana(a.surface) : a.reading;
            w.code = a.code;
            lexicon.push_back(std::move(w));
            const size_t i = lexicon.size() - 1;
            index[{a.surface, a.code}].push_back(i);
            ids[i] = a.wordIds;
        }
    }
    for (auto& [i, list] : ids) {
        if (list.empty()) continue;
        lexicon[i].addInfo.push_back({3, {wordIdAddInfo(list)}});
    }
}

std::vector<uint8_t> wordIdAddInfo(std::vector<uint32_t> ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    auto varint = [](std::vector<uint8_t>& out, uint32_t v) {
        while (v >= 0x80) {
            out.push_back(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        out.push_back(static_cast<uint8_t>(v));
    };
    std::vector<uint8_t> payload;
    varint(payload, static_cast<uint32_t>(ids.size()));
    for (uint32_t id : ids) {
        payload.push_back(static_cast<uint8_t>(id));
        payload.push_back(static_cast<uint8_t>(id >> 8));
    }
    std::vector<uint8_t> out;
    varint(out, static_cast<uint32_t>(payload.size() + 1));
    out.push_back(1);  // kind of the word-id record
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

}  // namespace ferro::tools::mkdic
