#include "engine/rules/notation/haito_char_func.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/foundation/map_string.h"
#include "engine/rules/notation/compound_readings.h"
#include "engine/rules/notation/kanji_reading.h"
#include "engine/rules/notation/numeral/numeral_morphemes.h"
#include "engine/text/construction.h"
#include "engine/text/iterator.h"
#include "engine/text/morpheme.h"

namespace zmprf {

namespace {
constexpr char16_t kOption[] = u"学年別配当漢字";
constexpr const char16_t* kGradeNames[] = {u"１年", u"２年", u"３年", u"４年", u"５年", u"６年"};

bool isKanjiUnit(char16_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || c == u'々'; }

// The word the analyser reads across a boundary inside a run of kanji: the morpheme before the boundary and the
// first kanji after it, read on their own, make one common word (日|付値: 日付; not 高|品質's 高品, a name, nor
// 比較|演算, where 比較演 is no word). Its reading, or empty when they make no such word.
std::u16string readingAcross(MorphEngine& engine, const std::u16string& text) {
    MorphemeSequencePtr sequence = make_counted<MorphemeSequence>();
    engine.analyze(sequence, text, static_cast<int32_t>(text.size()));
    if (sequence->count() != 1 || (*sequence)[0]->text() != text) return {};
    const std::uint32_t code = (*sequence)[0]->posCode();
    if ((code >= 17 && code <= 23) || (code >= 680 && code <= 690)) return {};
    return (*sequence)[0]->reading();
}

bool sharePart(const std::vector<std::u16string>& a, const std::vector<std::u16string>& b) {
    return std::any_of(a.begin(), a.end(), [&b](const std::u16string& p) {
        return std::find(b.begin(), b.end(), p) != b.end();
    });
}

std::vector<std::u16string> common(const std::vector<std::u16string>& a, const std::vector<std::u16string>& b) {
    std::vector<std::u16string> out;
    for (const std::u16string& p : a) {
        if (std::find(b.begin(), b.end(), p) != b.end()) out.push_back(p);
    }
    return out;
}

bool isKatakanaReading(const std::u16string& r) {
    const std::size_t at = !r.empty() && r.front() == u'+' ? 1 : 0;
    return r.size() > at && r[at] >= u'ァ' && r[at] <= u'ヶ';
}

// The kanji's readings of one kind: its Sino-Japanese readings (katakana) or its Japanese ones.
kanji::KanjiReadings readingsOfKind(const kanji::KanjiReadings& readings, bool sino) {
    return [readings, sino](char16_t k) {
        std::vector<std::u16string> out;
        for (const std::u16string& r : readings(k)) {
            if (isKatakanaReading(r) == sino) out.push_back(r);
        }
        return out;
    };
}

// Whether every kanji of the word takes a part of its reading of one kind and the word cannot be read with the
// other kind (計算 ケイ|サン: Sino-Japanese; 鼻薬 はな|ぐすり: Japanese).
bool readAllAsOnly(const std::u16string& surface, const std::u16string& reading, const kanji::KanjiReadings& readings,
                   bool sino);

bool readAllAs(const std::u16string& surface, const std::u16string& reading, const kanji::KanjiReadings& readings,
               bool sino) {
    return readAllAsOnly(surface, reading, readings, sino) && !readAllAsOnly(surface, reading, readings, !sino);
}

// Whether the word's kanji can all be read with readings of the one kind (a reading listed as both, 準 じゅん of
// じゅんじる beside ジュン, fits either).
bool readAllAsOnly(const std::u16string& surface, const std::u16string& reading, const kanji::KanjiReadings& readings,
                   bool sino) {
    if (surface.empty() || reading.empty()) return false;
    const kanji::KanjiReadings kind = readingsOfKind(readings, sino);
    bool any = false;
    for (std::size_t i = 0; i < surface.size(); ++i) {
        if (!isKanjiUnit(surface[i]) || surface[i] == u'々') continue;
        if (kind(surface[i]).empty() || kanji::readingPartsOf(surface, reading, i, kind, true).empty()) return false;
        any = true;
    }
    return any;
}

// Readings in which a stem with okurigana counts (申 +もうし: a kanji of a word that goes on in a run of kanji or
// a suffix, 欠席|届 とどけ).
kanji::KanjiReadings withStems(const kanji::KanjiReadings& readings) {
    return [readings](char16_t k) {
        std::vector<std::u16string> out = readings(k);
        for (std::u16string& r : out) {
            if (!r.empty() && r.front() == u'+') r.erase(0, 1);
        }
        return out;
    };
}

std::u16string hiraganaOf(const std::u16string& s) {
    std::u16string out;
    for (char16_t c : s) out.push_back(c >= u'ァ' && c <= u'ヶ' ? static_cast<char16_t>(c - 0x60) : c);
    return out;
}

// A prefix or a suffix: it joins the word beside it whole (不|定冠詞, 可能|性|情報), so no word runs across its edge.
bool isAffix(const Morpheme& m) { return m.testClass(kClassBase, 0x0800) || m.testClass(kClassBase, 0x0400); }
}  // namespace

HaitoCharFunc::HaitoCharFunc() : HaitoCharFunc(rosterEntry("HaitoCharFunc")) {}
HaitoCharFunc::HaitoCharFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void HaitoCharFunc::configure(ProofCommand& command, const OptionMap& options) {
    table_ = nullptr;
    const uint32_t option = integerOptionOr(options, kOption, 0);
    grade_ = option & 15;
    widen_ = ((option >> 8) & 1) != 0;
    if (grade_ < 1 || grade_ > 6) {
        setEnabled(false);
        return;
    }
    reason_ = ruleMessage("HaitoCharFunc", "reason.before") + kGradeNames[grade_ - 1] +
              ruleMessage("HaitoCharFunc", "reason.after");
    MorphEngine* engine = kanji::bindMorphEngine(*this, command);
    engine_ = engine;
    table_ = kanji::kanjiStandardTable(*engine);
    if (table_ == nullptr) {
        releaseMorphEngine();
        engine_ = nullptr;
        setEnabled(false);
        return;
    }
    detail_ = kanji::messageTexts(kanji::messageTable(*engine), 7).detail;
    setEnabled(true);
}

void HaitoCharFunc::release() {
    releaseMorphEngine();
    table_ = nullptr;
    engine_ = nullptr;
}

bool HaitoCharFunc::acceptMorpheme(MorphemeIterator& it) {
    wordSurface_ = (*it).text();
    wordReading_ = (*it).reading();
    // A word goes on from a noun, a numeral or an affix just before it (宝 + 箱 バコ, 3 + 本 ボン), and a suffix
    // from any word (安定 + 版 バン), so its first kanji may be voiced; not after a particle or at the start.
    const Morpheme& before = it.at(-1);
    // A suffix with nothing before it (買|受中 read ガイ at a sentence's start) goes on from no word.
    joined_ = ((*it).testClass(kClassBase, 0x0400) && before.elementCount() != 0) ||
              before.testClass(kClassBase, 0x8000) || before.testClass(kClassBase, 0x0800) ||
              before.testClass(kClassBase, 0x0400);
    // A run of kanji that goes on across either boundary of the morpheme.
    const std::u16string& previous = before.elementCount() != 0 ? before.text() : std::u16string();
    const Morpheme& next = it.at(1);
    const std::u16string& following = next.elementCount() != 0 ? next.text() : std::u16string();
    const bool startsKanji = !wordSurface_.empty() && isKanjiUnit(wordSurface_.front());
    const bool endsKanji = !wordSurface_.empty() && isKanjiUnit(wordSurface_.back());
    const bool affix = isAffix(*it);
    before_ = startsKanji && !affix && !isAffix(before) && !previous.empty() && isKanjiUnit(previous.back())
                  ? previous
                  : std::u16string();
    after_ = endsKanji && !affix && !isAffix(next) && !following.empty() && isKanjiUnit(following.front())
                 ? following.front()
                 : 0;
    // A prefix of one kanji before a kanji (直|訴人, 助|出先): a word may run across its edge after all.
    prefixNext_ = affix && (*it).testClass(kClassBase, 0x0800) && wordSurface_.size() == 1 && startsKanji &&
                          !following.empty() && isKanjiUnit(following.front()) && following.front() != u'々'
                      ? following.front()
                      : 0;
    nextSurface_ = after_ != 0 ? following : std::u16string();
    nextReading_ = after_ != 0 ? next.reading() : std::u16string();
    ambiguousAlone_ = false;
    suffix_ = affix && (*it).testClass(kClassBase, 0x0400);
    const bool prefix = affix && (*it).testClass(kClassBase, 0x0800);
    // A piece of a compound: a common noun or a verbal noun written in kanji only, or a prefix (not a noun of
    // time or place such as 前 or 朝 that goes with any word, a pronoun, a name, a numeral or a suffix).
    const auto piece = [](const Morpheme& m) {
        if (m.elementCount() == 0 || m.text().empty() || !std::all_of(m.text().begin(), m.text().end(), isKanjiUnit)) {
            return false;
        }
        const std::uint32_t code = m.posCode();
        const bool common = m.testClass(kClassBase, 0x8000) && !isAffix(m) && (code <= 4 || (code >= 29 && code <= 46));
        return common || m.testClass(kClassBase, 0x0800);
    };
    const bool commonNoun = (*it).posCode() <= 4 && (*it).testClass(kClassBase, 0x8000) && !affix;
    prevPiece_ = (commonNoun || prefix) && piece(before) && !before.testClass(kClassBase, 0x0800) && startsKanji
                     ? before.text()
                     : std::u16string();
    prevPieceReading_ = prevPiece_.empty() ? std::u16string() : before.reading();
    nextPiece_ = (commonNoun || prefix) && piece(next) && endsKanji ? next.text() : std::u16string();
    nextPieceReading_ = nextPiece_.empty() ? std::u16string() : next.reading();
    pieceAffix_ = affix && !prefix;
    prefix_ = prefix;
    // Any noun written in kanji beside the morpheme (a name too: the analyser reads 角 of 角印 as one).
    const auto kanjiNoun = [](const Morpheme& m) {
        // Not a noun of time that goes with any word (毎日|畑仕事); a name is a noun (角|印, the analyser's reading
        // of a common one; 厳|守人|印 where it misreads 厳守).
        if (m.posCode() == 5 || m.posCode() == 26) return false;
        // A suffix written in kanji ends a noun too (代表|者|印, 保証|人|印).
        return m.elementCount() != 0 && !m.text().empty() &&
               (m.testClass(kClassBase, 0x8000) || m.testClass(kClassBase, 0x0400)) &&
               std::all_of(m.text().begin(), m.text().end(), isKanjiUnit) && m.posCode() != kNumeralCode &&
               m.posCode() != kNumeralCodeOther && m.posCode() != 58;  // 58: a large unit (万)
    };
    // After a noun, not a prefix (受領|印, 日付|印; not 下|穴 nor a word before another, 背|表紙).
    besideNoun_ = startsKanji && kanjiNoun(before) && !before.testClass(kClassBase, 0x0800);
    // One kanji of a noun that goes with words (点 テン) right before the morpheme: the head of a compound.
    if (commonNoun && startsKanji && before.elementCount() != 0 && before.text().size() == 1 &&
        isKanjiUnit(before.text().front()) && before.testClass(kClassBase, 0x8000) && !isAffix(before) &&
        (before.posCode() < 17 || before.posCode() > 25) && before.posCode() != kNumeralCode &&
        before.posCode() != kNumeralCodeOther) {
        headBefore_ = before.text();
        headBeforeReading_ = before.reading();
    } else {
        headBefore_.clear();
        headBeforeReading_.clear();
    }
    // One kanji, a common noun or a suffix, right after a noun or a suffix written in kanji (受領|印, 日付|印,
    // 代表者|印, 検札者|主): the analyser took the reading of the word alone. Where that is the kanji's Japanese reading and another analysis reads it otherwise
    // (印 シルシ or イン: 受領印 いん, 丸印 じるし), the run is a compound the lexicon does not hold and the
    // kanji's reading in it is not known; a Sino-Japanese reading (社 シャ, 列 レツ, 部 ブ) is the one a compound
    // takes.
    if (table_ != nullptr && wordSurface_.size() == 1 && startsKanji && wordSurface_.front() != u'々' &&
        (commonNoun || suffix_) && besideNoun_) {
        bool otherReading = false;
        // A compound may voice a Japanese reading's first kana (米蔵 ぐら, 丸印 じるし); one of another first kana
        // (沖 おき, 輪 わ) sounds as the word alone does.
        const bool mayBeVoiced = !wordReading_.empty() && kanji::mayBeVoiced(hiraganaOf(wordReading_).front());
        // The other analyses: those of the morpheme where it stands (a suffix's: the suffixes of its spelling, 主
        // ヌシ beside シュ, 型 ガタ beside ケイ; 元 モト and 毎 ゴト are suffixes of one reading), and for a common
        // noun those of the kanji read as a word alone.
        std::vector<const Morpheme*> others;
        for (std::int32_t k = 1; k < (*it).elementCount(); ++k) others.push_back(&(*it).elementAt(k));
        MorphemeSequencePtr alone = make_counted<MorphemeSequence>();
        if (engine_ != nullptr && commonNoun) {
            engine_->analyze(alone, wordSurface_, static_cast<int32_t>(wordSurface_.size()));
            if (alone->count() == 1 && (*alone)[0]->text() == wordSurface_) {
                for (std::int32_t k = 0; k < (*alone)[0]->elementCount(); ++k) others.push_back(&(*alone)[0]->elementAt(k));
            }
        }
        const auto plain = [](const std::u16string& r) {
            std::u16string h = hiraganaOf(r);
            if (!h.empty()) h.front() = kanji::unvoiced(h.front());
            return h;
        };
        for (const Morpheme* m : others) {
            // A name's reading (境 サカエ) is no other reading of the common word. Nor is a verbal noun's (沖する
            // チュウ beside the noun 沖 オキ: 県沖, 三陸沖), where the noun's reading keeps its sound in a compound;
            // one that may be voiced stays in doubt (蔵 クラ beside 蔵する ゾウ: 米蔵 ぐら, 個人蔵 ぞう).
            const Morpheme& other = *m;
            const std::uint32_t code = other.posCode();
            if (code >= 17 && code <= 23) continue;
            if (code >= 29 && code <= 38 && !mayBeVoiced) continue;
            // A continuative written without its okurigana (宿 ヤドリ of 宿る beside the noun 宿 ヤド: 温泉宿, 雨宿)
            // reads the kanji as the noun does.
            const std::u16string& r = other.reading();
            static constexpr std::u16string_view kContinuativeEndings = u"イキギシチニビミリエケゲセテネベメレ";
            if (r.size() == wordReading_.size() + 1 && r.compare(0, wordReading_.size(), wordReading_) == 0 &&
                kContinuativeEndings.find(r.back()) != std::u16string_view::npos) {
                continue;
            }
            // The word alone unvoiced (事 コト beside the suffix ゴト) is no other reading.
            if (plain(r) != plain(wordReading_)) otherReading = true;
        }
        if (otherReading) {
            std::vector<std::u16string> readings;
            table_->getReplaceWords(wordSurface_.front(), readings);
            const std::u16string mine = hiraganaOf(wordReading_);
            const bool sino = std::any_of(readings.begin(), readings.end(), [&mine](const std::u16string& r) {
                // Readings in katakana are the kanji's Sino-Japanese ones.
                return !r.empty() && r.front() >= u'ァ' && r.front() <= u'ヶ' && hiraganaOf(r) == mine;
            });
            ambiguousAlone_ = !sino;
        }
    }
    // A compound the analyser cut into this morpheme and whole morphemes beside it (人気|者, 他|人事): the word's
    // own reading is known.
    compounds_.clear();
    splitReadsRight_ = false;
    if (startsKanji && std::all_of(wordSurface_.begin(), wordSurface_.end(), isKanjiUnit)) {
        constexpr std::size_t kLongest = 4;  // the longest compound the table holds, in kanji
        std::vector<const Morpheme*> left, right;
        const auto allKanji = [](const Morpheme& m) {
            return m.elementCount() != 0 && !m.text().empty() &&
                   std::all_of(m.text().begin(), m.text().end(), isKanjiUnit);
        };
        for (std::int32_t k = 1; k < static_cast<std::int32_t>(kLongest) && allKanji(it.at(-k)); ++k) {
            left.push_back(&it.at(-k));
        }
        for (std::int32_t k = 1; k < static_cast<std::int32_t>(kLongest) && allKanji(it.at(k)); ++k) {
            right.push_back(&it.at(k));
        }
        // A numeral's reading is its number; its reading in kana is among its further analyses (三 サン).
        const auto kana = [](const Morpheme& m) -> std::u16string {
            if (m.posCode() != kNumeralCode && m.posCode() != kNumeralCodeOther) return m.reading();
            for (std::int32_t k = 0; k < m.elementCount(); ++k) {
                if (isKatakanaReading(m.elementAt(k).reading())) return m.elementAt(k).reading();
            }
            return {};
        };
        const auto numeral = [](const Morpheme& m) {
            return m.posCode() == kNumeralCode || m.posCode() == kNumeralCodeOther;
        };
        std::u16string head, headReading;
        bool headNumeral = false;
        for (std::size_t a = 0; a <= left.size(); ++a) {
            if (a > 0) {
                head = left[a - 1]->text() + head;
                headReading = kana(*left[a - 1]) + headReading;
                headNumeral = headNumeral || numeral(*left[a - 1]);
            }
            std::u16string word = head + wordSurface_;
            std::u16string split = headReading + kana(*it);
            bool count = headNumeral || numeral(*it);
            for (std::size_t b = 0; b <= right.size() && word.size() <= kLongest; ++b) {
                if (b > 0) {
                    word += right[b - 1]->text();
                    split += kana(*right[b - 1]);
                    count = count || numeral(*right[b - 1]);
                }
                if (a + b == 0 || word.size() > kLongest) continue;
                const auto& known = kanji::splitCompoundReadings(word);
                if (known.empty()) continue;
                // Where the pieces' readings join to the word's own, the analyser read the word right.
                if (!count && std::find(known.begin(), known.end(), split) != known.end()) splitReadsRight_ = true;
                // A word cut into a numeral is a count as well: its reading is the pieces' (none where the
                // numeral's is not known).
                compounds_.push_back({word, head.size(), count ? (split.empty() ? u"-" : split) : u""});
            }
        }
    }
    // A name's reading where the lexicon holds its spelling as a common word read otherwise (富民 トミン beside
    // フミン): the parts must agree with the common word's. (A common word read several ways keeps the reading the
    // analyser chose: 現存 げんそん or げんぞん, either is the word's.)
    commonReadings_.clear();
    if ((*it).posCode() >= 17 && (*it).posCode() <= 23) {
        for (std::int32_t k = 1; k < (*it).elementCount(); ++k) {
            const Morpheme& other = (*it).elementAt(k);
            if ((other.posCode() < 17 || other.posCode() > 23) && other.reading() != wordReading_ &&
                std::find(commonReadings_.begin(), commonReadings_.end(), other.reading()) == commonReadings_.end()) {
                commonReadings_.push_back(other.reading());
            }
        }
    }
    doubtful_ = -1;
    if (widen_) return true;
    const uint32_t p = (*it).posCode();
    return p < 18 || p > 23;
}

bool HaitoCharFunc::checkChars(CharIterator& chars, EventManager& events) {
    if (table_ == nullptr || !kanji::isKanjiChar(chars)) return false;
    const char16_t c = chars.text()[0];
    if (c == u'々' || c == u'ヵ' || c == u'ヶ') return false;
    // A supplementary-plane kanji is outside the grade map (its first unit is no kanji of the map).
    const uint32_t g = chars.charLength() == 2 ? 7 : table_->getGrade(c);
    if (g == 0 || g <= grade_ || g > 7) return false;
    counted_ptr<ProofElementImpl> element(createElement());
    element->setRange(chars, chars);
    element->reason = reason_;
    element->detail = detail_;
    element->key.textKey = element->text;
    // The characters walked are those of the morpheme accepted last (not those of a sentence without phrases).
    const bool inWord = chars.index() + chars.restLength() == wordSurface_.size() &&
                        std::u16string_view(chars.text() - chars.index(), wordSurface_.size()) == wordSurface_;
    const kanji::KanjiReadings listed = [this](char16_t k) {
        std::vector<std::u16string> words;
        table_->getReplaceWords(k, words);
        return words;
    };
    // A suffix is part of a compound: a stem with okurigana counts as its part (欠席|届 とどけ). A noun of one
    // kanji beside another is not, whatever the analyser reads it (食|洗|機: 洗 アライ is no part of しょくせんき).
    const bool inCompound = suffix_;
    const kanji::KanjiReadings readings = inCompound ? withStems(listed) : listed;
    // A kanji that 々 repeats takes no part: 々 after kana repeats nothing (時々 → とき々).
    const bool repeated = inWord && chars.restLength() > 1 && chars.text()[1] == u'々';
    if (g < 7 && inWord && !compounds_.empty() && !splitReadsRight_) {
        // The parts every compound the morpheme makes, in every reading the table gives, agrees on: a reading the
        // kanji's listed readings cannot be laid over says nothing (日本間 ニホンマ, where 日 is に only in 日本),
        // unless none can (百合 ユリ: no part). A count's reading (三|位 サンイ) must agree too.
        std::vector<std::u16string> parts;
        bool first = true;
        const auto agree = [&parts, &first](const std::vector<std::u16string>& these) {
            parts = first ? these : common(parts, these);
            first = false;
        };
        for (const SplitCompound& c : compounds_) {
            const std::size_t at = c.offset + chars.index();
            const bool voicing = joined_ || c.offset > 0;
            std::vector<std::vector<std::u16string>> laid;
            for (const std::u16string& reading : kanji::splitCompoundReadings(c.word)) {
                auto these = kanji::readingPartsOf(c.word, reading, at, readings, voicing);
                if (!these.empty()) laid.push_back(std::move(these));
            }
            if (laid.empty()) laid.emplace_back();
            for (const auto& these : laid) agree(these);
            if (!c.count.empty()) agree(kanji::readingPartsOf(c.word, c.count, at, readings, voicing));
        }
        if (!repeated) {
            for (const std::u16string& part : parts) {
                std::u16string kana;
                mapString(lcmapflag::kHiragana | lcmapflag::kFullWidth, part, kana);
                addCandidateWord(CandidateWordImpl(kana), element->candidates);
            }
        }
        events.notifyElement(element);
        return !element->rejected;
    }
    if (g < 7 && inWord && doubtful_ < 0) {
        if (splitReadsRight_) {
            doubtful_ = 0;
            ambiguousAlone_ = false;
            leftWord_.clear();
            rightWord_.clear();
        } else {
            resolveSplit(readings);
            if (doubtful_ == 0 && leftWord_.empty() && rightWord_.empty() && mixesReadings(readings)) ambiguousAlone_ = true;
        }
    }
    if (g < 7 && inWord && doubtful_ == 0 && !repeated) {
        // The part of the word's reading the kanji stands for, among the kanji's readings (届ける: とど of
        // 届, not the whole word とどける, nor かい, a reading of another word). A word read across the
        // morpheme's boundary and agreeing with the split gives the part of the kanji it holds (納|期限 read
        // 納期: 納 のう, not the おさめ of 納 alone).
        const std::size_t index = chars.index();
        std::vector<std::u16string> parts;
        bool across = false;
        if (!rightWord_.empty()) {
            parts = kanji::readingPartsOf(rightWord_, rightReading_, index, readings, joined_);
            across = true;
        }
        if (!leftWord_.empty() && index == 0) {
            const auto left = common(kanji::readingPartsOf(leftWord_, leftReading_, before_.size(), readings, true),
                                     kanji::readingPartsOf(wordSurface_, wordReading_, 0, readings, joined_));
            parts = across ? common(parts, left) : left;
            across = true;
        }
        if (!across && !ambiguousAlone_) {
            parts = kanji::readingPartsOf(wordSurface_, wordReading_, index, readings, joined_);
            for (const std::u16string& r : commonReadings_) {
                parts = common(parts, kanji::readingPartsOf(wordSurface_, r, index, readings, joined_));
            }
            // A word read across the morpheme's start takes its first kanji (商品|行 beside the analyser's 商|品行):
            // the rest of the morpheme may be a word of its own, read otherwise (行 ぎょう, not the こう of 品行).
            // A part stays where both cuts give it: the rest read as a word of its own gives it too (日用|品 ひん, as
            // 用品 does), or the kanji has one Sino-Japanese reading (部活|動 どう, 納期|限 げん).
            if (!leftWord_.empty() && !parts.empty()) {
                const auto sino = readingsOfKind(listed, true)(wordSurface_[index]);
                if (sino.size() != 1) parts = common(parts, restParts(index, readings));
            }
        }
        for (const std::u16string& part : parts) {
            std::u16string kana;
            mapString(lcmapflag::kHiragana | lcmapflag::kFullWidth, part, kana);
            addCandidateWord(CandidateWordImpl(kana), element->candidates);
        }
    }
    events.notifyElement(element);
    return !element->rejected;
}

std::vector<std::u16string> HaitoCharFunc::restParts(std::size_t index, const kanji::KanjiReadings& readings) const {
    // The rest of the morpheme after its first kanji, read alone: its readings as one common word (the analysis and
    // the further ones the dictionaries give, names aside), and the parts they give the kanji at index.
    const std::u16string rest = wordSurface_.substr(1);
    if (rest.empty() || index == 0) return {};
    MorphemeSequencePtr sequence = make_counted<MorphemeSequence>();
    engine_->analyze(sequence, rest, static_cast<int32_t>(rest.size()));
    if (sequence->count() != 1 || (*sequence)[0]->text() != rest) return {};
    const Morpheme& word = *(*sequence)[0];
    std::vector<std::u16string> parts;
    for (std::int32_t k = 0; k < word.elementCount(); ++k) {
        const Morpheme& one = word.elementAt(k);
        const std::uint32_t code = one.posCode();
        if ((code >= 17 && code <= 23) || (code >= 680 && code <= 690)) continue;
        for (const std::u16string& p : kanji::readingPartsOf(rest, one.reading(), index - 1, readings, true)) {
            if (std::find(parts.begin(), parts.end(), p) == parts.end()) parts.push_back(p);
        }
    }
    return parts;
}

bool HaitoCharFunc::mixesReadings(const kanji::KanjiReadings& readings) const {
    // A piece of a run of kanji the analyser cut (a compound the lexicon does not hold) whose reading is of the
    // other kind than the piece it joins, in the shapes where the analyser's reading is the doubtful one: a native
    // word of two nouns joined with voicing after one kanji read in its Sino-Japanese reading (点|鼻薬
    // テン|ハナグスリ: the run may be 点鼻|薬, and 点鼻薬 is てんびやく; a native word of one piece keeps its
    // reading, 軸|目盛 じくめもり), a
    // prefix read in its Japanese reading before a Sino-Japanese word where the kanji alone is a noun read in its
    // Sino-Japanese reading (表|計算 オモテ|ケイサン, 表 ヒョウ), and one kanji
    // read in its Sino-Japanese reading beside one kanji that has only Japanese readings (書|込 ショ|コミ: 書込 is
    // かきこみ). The piece gets no part. One kanji of Japanese reading beside a Sino-Japanese word is left as
    // read: such compounds are common (文字|幅, 温泉|宿, 送信|元), and the kanji whose analyses differ are taken
    // care of apart (受領|印, ambiguousAlone_).
    if (pieceAffix_ || !std::all_of(wordSurface_.begin(), wordSurface_.end(), isKanjiUnit)) return false;
    const auto onlyJapanese = [&readings](char16_t k) {
        const auto all = readings(k);
        return !all.empty() && readingsOfKind(readings, true)(k).empty();
    };
    if (!headBefore_.empty() && wordSurface_.size() > 1 && readAllAs(wordSurface_, wordReading_, readings, false) &&
        readAllAs(headBefore_, headBeforeReading_, readings, true) && endsVoiced(readings)) {
        return true;
    }
    // The prefix is doubtful where the kanji alone is a noun of Sino-Japanese reading (表 ヒョウ, a table: 表計算);
    // 元 (もと) and 初 (はつ) alone keep their Japanese reading, and 元会計, 初参加 keep theirs.
    if (prefix_ && !nextPiece_.empty() && readAllAs(wordSurface_, wordReading_, readings, false) &&
        readAllAs(nextPiece_, nextPieceReading_, readings, true)) {
        const std::u16string alone = readingAcross(*engine_, wordSurface_);
        if (!alone.empty() && readAllAs(wordSurface_, alone, readings, true)) return true;
    }
    if (wordSurface_.size() == 1 && readAllAs(wordSurface_, wordReading_, readings, true)) {
        for (const std::u16string* piece : {&prevPiece_, &nextPiece_}) {
            if (piece->size() == 1 && onlyJapanese(piece->front())) return true;
        }
    }
    return false;
}

bool HaitoCharFunc::endsVoiced(const kanji::KanjiReadings& readings) const {
    const std::size_t last = wordSurface_.size() - 1;
    std::vector<std::u16string> listed;
    for (const std::u16string& r : readings(wordSurface_[last])) listed.push_back(hiraganaOf(r));
    const auto parts = kanji::readingPartsOf(wordSurface_, wordReading_, last, readings, false);
    return !parts.empty() && std::all_of(parts.begin(), parts.end(), [&listed](const std::u16string& part) {
        // The table lists some voiced forms as readings of their own (星 ぼし, 畑 ばたけ).
        std::u16string plain = hiraganaOf(part);
        if (plain.empty() || kanji::unvoiced(plain.front()) == plain.front()) return false;
        plain.front() = kanji::unvoiced(plain.front());
        return std::find(listed.begin(), listed.end(), plain) != listed.end();
    });
}

void HaitoCharFunc::resolveSplit(const kanji::KanjiReadings& readings) {
    // The analyser's split of a run of kanji is doubtful where it reads a word across one of the morpheme's
    // boundaries on its own and that word reads the kanji past the boundary otherwise than the split does
    // (日付値: 日付 ひ|づけ against 付値 つけ|ね): the reading of the run is then not known, and no part of it
    // is offered. Where the two agree on that kanji (部活動: 部活 ぶ|かつ and 活動 かつ|どう; 納期限: 納期 and
    // 期限 both き), the readings join into the run's own reading and the parts are taken from it.
    leftWord_.clear();
    leftReading_.clear();
    rightWord_.clear();
    rightReading_.clear();
    bool doubtful = false;
    if (!before_.empty()) {
        const std::u16string word = before_ + wordSurface_.front();
        const std::u16string reading = readingAcross(*engine_, word);
        if (!reading.empty()) {
            const auto theirs = kanji::readingPartsOf(word, reading, before_.size(), readings, true);
            const auto mine = kanji::readingPartsOf(wordSurface_, wordReading_, 0, readings, joined_);
            if (sharePart(theirs, mine)) {
                leftWord_ = word;
                leftReading_ = reading;
            } else {
                doubtful = true;
            }
        }
    }
    // A word the prefix's kanji makes with the kanji after it that reads it otherwise (直訴 じき beside the prefix
    // 直 ちょく, 助出 たすけ of 助け出し beside 助 じょ): the analyser's cut is in doubt.
    if (prefixNext_ != 0) {
        const std::u16string word = wordSurface_ + prefixNext_;
        const std::u16string reading = readingAcross(*engine_, word);
        if (!reading.empty()) {
            const auto theirs = kanji::readingPartsOf(word, reading, 0, readings, false);
            const auto mine = kanji::readingPartsOf(wordSurface_, wordReading_, 0, readings, joined_);
            if (!sharePart(theirs, mine)) doubtful = true;
        }
    }
    if (after_ != 0 && !doubtful) {
        const std::u16string word = wordSurface_ + after_;
        const std::u16string reading = readingAcross(*engine_, word);
        if (!reading.empty()) {
            const auto theirs = kanji::readingPartsOf(word, reading, wordSurface_.size(), readings, true);
            const auto next = kanji::readingPartsOf(nextSurface_, nextReading_, 0, readings, true);
            if (sharePart(theirs, next)) {
                rightWord_ = word;
                rightReading_ = reading;
            } else {
                doubtful = true;
            }
        }
    }
    doubtful_ = doubtful ? 1 : 0;
}

}  // namespace zmprf
