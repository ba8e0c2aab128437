#include "tools/candidate-guard/guard.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string_view>

#include "engine/foundation/pos_table.h"
#include "engine/text/construction.h"
#include "outside/morvane/text_util.h"
#include "tools/ferrolint-analyze/analyze.h"
#include "tools/ferrolint-client/text_pieces.h"

namespace ferro::guard {

namespace {

using morvane::utf16ToUtf8;
using morvane::utf8ToUtf16;

const zmprf::PosCodeRow& rowOf(std::uint32_t code) {
    return *zmprf::posCodeInfo(code < zmprf::kPosCodeCount ? code : 0);
}

// Words the analyser does not know, written in kana or kanji (not Latin words, digits or symbols, which
// technical prose is full of).
bool isUnknownWord(std::uint32_t code) { return code == 680 || code == 681 || code == 684 || code == 690; }

// The plain continuative of a five-step verb (選び, 書き), whose te-form is sound-changed except in the サ row.
bool isPlainFiveStepContinuative(const Morph& m) {
    const zmprf::PosCodeRow& r = rowOf(m.code);
    return (r.word[0] & zmprf::pos::kEnding) != 0 && (r.word[2] & 0x8000) != 0 && (r.word[4] & 0x0040) != 0 &&
           (r.word[4] & 0x0002) == 0 && m.text != u"し";
}

// What follows only a te-form or a past stem: the particles て, で, たり, だり, the auxiliaries た and だ, and the
// contracted auxiliaries (てる, ちゃう, とく, てく, とる).
bool needsTeForm(const Morph& m) {
    const std::uint32_t c = m.code;
    if (c == 591 || c == 595 || c == 598 || c == 599) return true;
    if (c == 233 || c == 234 || (c >= 751 && c <= 754) || (c >= 762 && c <= 765)) return true;
    return (rowOf(c).word[0] & zmprf::pos::kAmpersandGroup) != 0 && (m.text == u"た" || m.text == u"だ");
}

// Classes of a code by its table name: nouns and numerals (#1, #2), determiners (#32), conjunctions (#33),
// prefixes (#41), suffixes (#43, #44), words the analyser does not know (@).
bool nameStarts(std::uint32_t code, std::u16string_view prefix) {
    const char16_t* name = zmprf::posCodeName(code < zmprf::kPosCodeCount ? code : 0, false);
    return name && std::u16string_view(name).substr(0, prefix.size()) == prefix;
}
bool isNoun(std::uint32_t code) { return nameStarts(code, u"#1") || nameStarts(code, u"#2"); }
// A part of a noun compound: a noun, a numeral, a prefix, a suffix or an unknown word (データ分析, 2 つ, 総生産).
bool isCompoundPart(std::uint32_t code) {
    return isNoun(code) || nameStarts(code, u"#41") || nameStarts(code, u"#43") || nameStarts(code, u"#44") ||
           nameStarts(code, u"@");
}
bool isSymbol(std::uint32_t code) { return (rowOf(code).word[0] & 0x00e0) != 0; }
bool isParticle(std::uint32_t code) { return (rowOf(code).word[0] & zmprf::pos::kParticle) != 0; }
// An ending or an auxiliary of a conjugable word.
bool isInflected(std::uint32_t code) {
    return (rowOf(code).word[0] & (zmprf::pos::kEnding | zmprf::pos::kAmpersandGroup)) != 0;
}
// A particle, an ending, an auxiliary or an auxiliary's stem.
bool isFunctionWord(std::uint32_t code) {
    return isParticle(code) || isInflected(code) || (rowOf(code).word[0] & zmprf::pos::kAuxiliaryStem) != 0;
}
// The ending of する (し, せ, する …).
bool isSuruEnding(std::uint32_t code) {
    const zmprf::PosCodeRow& r = rowOf(code);
    return (r.word[0] & zmprf::pos::kEnding) != 0 && (r.word[2] & 0x0400) != 0;
}
// What a modifier of a noun looks like right before the noun: の, a determiner (その), an attributive compound
// particle (に関する, という), a conjugated word in its terminal or attributive form (複雑な, 読み込む, 新しい), or the
// parallel particles や and とか.
bool modifiesNoun(const Morph& m) {
    if (m.code == 493 || nameStarts(m.code, u"#32")) return true;
    if (m.code == 626) {
        const char16_t last = m.text.empty() ? 0 : m.text.back();
        return last == u'る' || last == u'う' || last == u'な' || last == u'の' || last == u'た';
    }
    if (isInflected(m.code) && (rowOf(m.code).word[4] & 0x0030) != 0) return true;
    return isParticle(m.code) && (m.text == u"や" || m.text == u"とか");
}

// The stem code of the auxiliary verb a contraction of the sentence stands for: いる (215) for てる, でる, とる and
// どる; いく (731) for てく, でく and って read as いく after the te particle (遊んでって); おく (724) for とく and
// どく; しまう (722) for ちゃう and じゃう; 0 for any other morpheme.
std::uint32_t contractedVerb(const std::vector<Morph>& morphs, std::size_t i) {
    switch (morphs[i].code) {
        case 233:
        case 234:
        case 764:
        case 765:
            return 215;
        case 762:
        case 763:
            return 731;
        case 753:
        case 754:
            return 724;
        case 751:
        case 752:
            return 722;
        case 722:  // ちまう and じまう, the spoken てしまう and でしまう (忘れちまった), which the analyser reads as a verb
            return morphs[i].text == u"ちま" || morphs[i].text == u"じま" ? 722 : 0;
        case 505:
            return i > 0 && (morphs[i - 1].code == 591 || morphs[i - 1].code == 595) ? 731 : 0;
        case 741:  // the humble おる of ております, whose plain form is ている
            return 215;
        default:
            return 0;
    }
}

// Final particles that may follow a sentence end, and the particles after which a sentence goes on.
bool isFinalAfterEnd(const std::u16string& t) {
    static const std::set<std::u16string> kFinal = {u"か",   u"よ",   u"ね",   u"な",   u"わ",     u"さ",
                                                    u"ぞ",   u"ぜ",   u"の",   u"かな", u"かしら", u"ねえ",
                                                    u"なあ", u"よね", u"もの", u"もん", u"っけ"};
    return kFinal.count(t) != 0;
}
bool goesOnAfterEnd(const std::u16string& t) {
    static const std::set<std::u16string> kOn = {u"が",   u"けど", u"けれど", u"けれども", u"から",   u"ので",   u"し",
                                                 u"のに", u"と",   u"って",   u"とも",     u"ものの", u"ながら", u"や"};
    return kOn.count(t) != 0;
}

// The start of each morpheme in `text`, found in order (a blank the reading leaves out is skipped); false when a
// morpheme is not found.
bool startsOf(const std::u16string& text, const std::vector<Morph>& morphs, std::vector<std::size_t>& starts) {
    starts.clear();
    std::size_t at = 0;
    for (const Morph& m : morphs) {
        const std::size_t found = text.find(m.text, at);
        if (m.text.empty() || found == std::u16string::npos) return false;
        for (std::size_t i = at; i < found; ++i) {
            if (text[i] != u' ' && text[i] != u'\u3000' && text[i] != u'\t') return false;
        }
        starts.push_back(found);
        at = found + m.text.size();
    }
    return true;
}

std::string join(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
    return out;
}

struct Mended {
    std::size_t finding = 0;  // the finding's number in the check
    std::string candidate;
    std::u16string sentence, mended;
    std::size_t offset = 0, length = 0;  // the candidate's place in the mended sentence
};

}  // namespace

std::vector<Morph> morphsOf(tools::EngineChain& chain, const std::u16string& text) {
    std::vector<Morph> morphs;
    chain.analyse(text, [&](const zmprf::ConstructionImpl& sentence) {
        if (!sentence.morphemes()) return;
        for (const auto& m : sentence.morphemes()->items()) {
            morphs.push_back({m->text(), m->posCode(), m->hasWordId(0x4390)});
        }
    });
    return morphs;
}

Reading readMorphs(const std::vector<Morph>& morphs) {
    Reading reading;
    for (std::size_t i = 0; i < morphs.size(); ++i) {
        const Morph& m = morphs[i];
        if (isUnknownWord(m.code)) reading.unknown.insert(m.text);
        const zmprf::PosCodeRow& row = rowOf(m.code);
        const Morph* next = i + 1 < morphs.size() ? &morphs[i + 1] : nullptr;
        const std::u16string pair = m.text + u"+" + (next ? next->text : u"");
        if ((row.word[0] & zmprf::pos::kHasConjugableStem) != 0) {
            const bool nextIsEnding = next && (rowOf(next->code).word[0] & zmprf::pos::kEnding) != 0;
            const bool needsEnding =
                (row.word[2] & 0x8060) != 0 && (row.word[0] & (zmprf::pos::kNounLike | zmprf::pos::kGroup43)) == 0;
            // お or ご, a verb's continuative and する make the humble form (お勧めする, ご案内します).
            const bool humble = i > 0 && (morphs[i - 1].code == 95 || morphs[i - 1].code == 96) && nextIsEnding &&
                                (rowOf(next->code).word[2] & 0x0400) != 0;
            if (nextIsEnding ? (rowOf(next->code).word[2] & row.word[2]) == 0 && !humble : needsEnding) {
                reading.broken.insert(pair);
            }
        }
        if (next && isPlainFiveStepContinuative(m) && needsTeForm(*next)) reading.broken.insert(pair);
        if (next) {
            const std::u16string joined = m.text + u"+" + next->text;
            // せ, the form of する before ぬ and ず, before ない (勉強せない).
            if (m.code == 167 && !next->text.empty() && next->text[0] == u'な') reading.unjoined.insert(joined);
            // The negative ない after a verb's terminal or attributive ending (行くないでした) or after the sound-changed
            // continuative (ふいないき: ふい+ない), which takes only た, て and their kin.
            const bool endingOfVerb = (row.word[0] & zmprf::pos::kEnding) != 0 && nameStarts(m.code, u"%5");
            const bool soundChanged = m.code >= 831 && m.code <= 835;
            const bool negative = nameStarts(next->code, u"&15");
            if (negative && ((endingOfVerb && (row.word[4] & 0x0030) != 0) || soundChanged)) {
                reading.unjoined.insert(joined);
            }
            // A final particle right after the sound-changed continuative (ふい+な+いき).
            if (soundChanged && nameStarts(next->code, u"=15")) reading.unjoined.insert(joined);
            // ので right after the te-form's particle (寝て+ので).
            if ((m.code == 591 || m.code == 595) && next->code == 613) reading.unjoined.insert(joined);
            // An auxiliary that follows only a conjugated word (ます, the volitional う and よう, まい), after a
            // particle (飲んではう); ます after the te-form is the spoken 〜てます.
            const bool masu = nameStarts(next->code, u"&22");
            const bool afterConjugated = masu || nameStarts(next->code, u"&28") || nameStarts(next->code, u"&29") ||
                                         nameStarts(next->code, u"&30");
            const bool teForm = m.code == 591 || m.code == 595;
            if (isParticle(m.code) && afterConjugated && !(teForm && masu)) reading.unjoined.insert(joined);
            // The copula after a verb's continuative (言い+だ), or だ and である after an adjective's terminal form
            // (いいだ, よいである; 良いであろう is right).
            const bool ending = (row.word[0] & zmprf::pos::kEnding) != 0;
            const bool dearu =
                next->code == 385 && i + 3 < morphs.size() && morphs[i + 2].code == 729 && morphs[i + 3].text == u"る";
            if (ending && (row.word[2] & 0xc000) != 0 && (row.word[4] & 0x0040) != 0) {
                if (next->code == 385 || next->code == 386) reading.unjoined.insert(joined);
                // じゃ is the では it contracts: writing it out after a continuative (終わりじゃない → 終わりでは
                // ない) adds no pair the sentence did not have.
                if (next->text == u"じゃ") reading.contracted.insert(m.text + u"+で");
            }
            if (ending && (row.word[2] & 0x2000) != 0 && (row.word[4] & 0x0030) != 0 && (next->code == 386 || dearu)) {
                reading.unjoined.insert(joined);
            }
            // だ and である after a verb's terminal form (なるである; なるであろう and なるのである are right).
            if (ending && (row.word[2] & 0xc000) != 0 && (row.word[4] & 0x0030) != 0 && (next->code == 386 || dearu)) {
                reading.unjoined.insert(joined);
            }
            // A bare noun or a noun's suffix before ない, where a particle belongs (シンボルないです, 該当者ないです;
            // シンボルなし is a noun phrase). A noun the sentence had bare before ある or before the ない the analyser
            // gives as the auxiliary (関係ありません → 関係ない, 問題なかった → 問題ありませんでした) is no new one:
            // all count as "X+ない".
            const bool endingAfter =
                i + 2 < morphs.size() && (rowOf(morphs[i + 2].code).word[0] & zmprf::pos::kEnding) != 0;
            const bool nai =
                (endingAfter && ((next->code == 192 && morphs[i + 2].text != u"し") || next->code == 713)) ||
                (next->code >= 348 && next->code <= 353);
            if ((isNoun(m.code) || nameStarts(m.code, u"#43")) && nai) reading.unjoined.insert(m.text + u"+ない");
            // The copula before a particle that asks at the sentence end (会場だか。, 静かだかしら。): a question
            // takes no だ. After の or ん the sentence wonders (何を考えているんだか。) and is right.
            const bool asks = next->code == 563 || next->code == 569 || next->code == 571 || next->text == u"かね" ||
                              next->text == u"かい";
            const bool atEnd = i + 2 >= morphs.size() || isSymbol(morphs[i + 2].code) || morphs[i + 2].text == u"ね" ||
                               morphs[i + 2].text == u"よ";
            const bool afterNo = i > 0 && (morphs[i - 1].code == 512 || morphs[i - 1].code == 513);
            if ((m.code == 386 || m.code == 291) && m.text == u"だ" && asks && atEnd && !afterNo) {
                reading.unjoined.insert(joined);
            }
            // The negative before the ばかり of "all but" (泣き出さないばかりだった: the literary 泣き出さんばかり); ない
            // ばかりか (not only not) and ないばかりに (only for not) are right.
            const Morph* third = i + 2 < morphs.size() ? &morphs[i + 2] : nullptr;
            if (nameStarts(m.code, u"&15") && next->text == u"ばかり" &&
                !(third && (third->text == u"か" || third->text == u"に"))) {
                reading.unjoined.insert(joined);
            }
            // ては + いる before the そう of appearance or たい (割ってはいそう, 食べてはいたく: ちゃい is てしまい).
            if ((m.code == 215 || m.code == 147) && m.text == u"い" && i >= 2 && morphs[i - 1].text == u"は" &&
                (morphs[i - 2].code == 591 || morphs[i - 2].code == 595) &&
                (next->code == 463 || nameStarts(next->code, u"&16"))) {
                reading.unjoined.insert(morphs[i - 1].text + u"+" + joined);
            }
            // A na-adjective that is no noun before の (一方的の); the め of degree makes nouns too (小さめの, 大きめの).
            if ((row.word[0] & 0xc000) == 0x4000 && row.word[2] == 0x1000 && next->code == 493 &&
                !m.text.ends_with(u"め")) {
                reading.unjoined.insert(joined);
            }
        }
        // A run of words written twice with at most two blanks or brackets between (国内総生産 (国内総生産（…）)).
        for (std::size_t length = 1; length <= 6 && i + length <= morphs.size(); ++length) {
            std::u16string run;
            bool content = false;
            for (std::size_t k = i; k < i + length; ++k) {
                run += morphs[k].text;
                // Digits repeat in numbers (2020, 350000000): they are no word written twice.
                const bool digit = morphs[k].code == 57 || morphs[k].code == 59;
                content = content || (!isSymbol(morphs[k].code) && !isParticle(morphs[k].code) &&
                                      !isInflected(morphs[k].code) && !nameStarts(morphs[k].code, u"@") && !digit);
            }
            if (!content || run.size() < 2) continue;
            std::size_t j = i + length;
            for (int gap = 0; gap < 2 && j < morphs.size() && isSymbol(morphs[j].code); ++gap) ++j;
            if (j + length > morphs.size()) continue;
            bool same = true;
            for (std::size_t k = 0; k < length && same; ++k) same = morphs[i + k].text == morphs[j + k].text;
            if (same) reading.doubled.insert(run);
        }
        // The stem い of the auxiliary いる takes an ending, an auxiliary or a particle of the te-form; a particle
        // such as のみ after it (終わりでいのみ) or a second いる after its te-form (突き出ていている) is broken.
        if (next && m.code == 215 && m.text == u"い") {
            const bool particle = (rowOf(next->code).word[0] & zmprf::pos::kParticle) != 0;
            const bool teForm = next->text == u"て" || next->text == u"ながら" || next->text == u"つつ";
            const bool doubled = next->code == 591 && i + 2 < morphs.size() && morphs[i + 2].code == 215;
            // ん of the contracted てる after the whole いる (していんの).
            const bool halfContracted = next->text == u"ん" && (rowOf(next->code).word[0] & zmprf::pos::kEnding) != 0;
            if ((particle && !teForm) || doubled || halfContracted) reading.broken.insert(pair);
        }
    }
    // なくては before a clause that neither ends in a negation nor calls something bad (高くなくては買う): the
    // condition is なければ; なくては says an obligation or a condition with a bad outcome (なくてはならない, なくては
    // 困る, 安くなくては買わない).
    for (std::size_t i = 0; i + 3 < morphs.size(); ++i) {
        if (morphs[i].text != u"く" || morphs[i + 1].text != u"て" || morphs[i + 2].text != u"は") continue;
        if (i == 0 || !(morphs[i - 1].text == u"な" || morphs[i - 1].text.ends_with(u"な"))) continue;
        // A particle after it quotes or remarks (なくてはと思った, なくてはって言われた, なくてはね).
        if (isParticle(morphs[i + 3].code) || morphs[i + 3].text.starts_with(u"っ")) continue;
        bool clause = false;
        bool bad = false;
        for (std::size_t k = i + 3; k < morphs.size() && !isSymbol(morphs[k].code); ++k) {
            const Morph& m = morphs[k];
            clause = true;
            if (nameStarts(m.code, u"&15") || nameStarts(m.code, u"&26") || nameStarts(m.code, u"&27") || m.code == 192 ||
                m.code == 239 || m.text == u"だめ" || m.text == u"駄目" || m.text == u"ダメ" || m.text == u"困") {
                bad = true;
                break;
            }
        }
        if (clause && !bad) reading.unjoined.insert(u"なくては+" + morphs[i + 3].text);
    }
    return reading;
}

std::vector<std::string> newFaults(const Reading& before, const Reading& after, const std::u16string& sentence) {
    std::vector<std::string> faults;
    auto added = [&](const std::multiset<std::u16string>& was, const std::multiset<std::u16string>& is,
                     const char* what) {
        std::vector<std::u16string> more;
        std::set_difference(is.begin(), is.end(), was.begin(), was.end(), std::back_inserter(more));
        for (const std::u16string& text : more) {
            // An unknown word the sentence already held, cut otherwise (リア+タッチします, リアタッチする), is no new
            // one.
            if (what[0] == 'u' && !sentence.empty() && sentence.find(text) != std::u16string::npos) continue;
            faults.push_back(std::string(what) + " " + utf16ToUtf8(text));
        }
    };
    added(before.unknown, after.unknown, "unknown word");
    added(before.broken, after.broken, "broken conjugation");
    std::multiset<std::u16string> joinedBefore = before.unjoined;
    joinedBefore.insert(before.contracted.begin(), before.contracted.end());
    added(joinedBefore, after.unjoined, "words that do not join");
    added(before.doubled, after.doubled, "written twice");
    return faults;
}

namespace {

// The last morpheme of a sentence before its closing symbols and final particles ね and よ; -1 for none.
std::ptrdiff_t lastWordOf(const std::vector<Morph>& morphs) {
    std::ptrdiff_t k = static_cast<std::ptrdiff_t>(morphs.size()) - 1;
    while (k >= 0 &&
           (isSymbol(morphs[static_cast<std::size_t>(k)].code) || morphs[static_cast<std::size_t>(k)].text == u"ね" ||
            morphs[static_cast<std::size_t>(k)].text == u"よ")) {
        --k;
    }
    return k;
}

// The sentence asks or forbids: the negative te-form of a request at its end (入らないで), or a verb + な with no
// adverb or subject that makes the な a remark (食べるな, これ以上食べんな; not よく食べるな, 雨が降るな).
bool asksOrForbids(const std::vector<Morph>& morphs) {
    const std::ptrdiff_t k = lastWordOf(morphs);
    if (k < 1) return false;
    const Morph& last = morphs[static_cast<std::size_t>(k)];
    const Morph& before = morphs[static_cast<std::size_t>(k) - 1];
    if (last.code == 595 && before.text == u"ない") return true;
    if (last.code != 586) return false;
    // An adjective before な (寒くないな, 時間がないな) remarks: only a verb forbids.
    if (before.code == 279) return false;
    const zmprf::PosCodeRow& row = rowOf(before.code);
    if ((row.word[0] & (zmprf::pos::kEnding | zmprf::pos::kHasConjugableStem)) == 0 || (row.word[4] & 0x0030) == 0) {
        return false;
    }
    for (std::ptrdiff_t i = 0; i < k; ++i) {
        const Morph& m = morphs[static_cast<std::size_t>(i)];
        if (m.remarks || m.code == 502) return false;
    }
    return true;
}

// The sentence states in the polite form: ます, ません, ませんで or ますね at its end (not てはいけません).
bool statesPolitely(const std::vector<Morph>& morphs) {
    std::ptrdiff_t k = lastWordOf(morphs);
    if (k >= 0 && morphs[static_cast<std::size_t>(k)].text == u"で") --k;
    if (k >= 0 && morphs[static_cast<std::size_t>(k)].text == u"ん") --k;
    if (k < 0 || !nameStarts(morphs[static_cast<std::size_t>(k)].code, u"&22")) return false;
    // てはいけません, てはなりません forbid.
    std::u16string before;
    for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(0, k - 3); i < k; ++i) {
        before += morphs[static_cast<std::size_t>(i)].text;
    }
    return !(before.ends_with(u"はいけ") || before.ends_with(u"はなり"));
}

// A polite form ending a が- or けど-clause that lies inside the object clause of the sentence's predicate: the
// sentence goes on, without a subject or topic of its own, to こと or の + を (清算されましたが、照合されていない
// ことを示します).
bool politeInsideObjectClause(const std::vector<Morph>& morphs) {
    for (std::size_t i = 0; i + 1 < morphs.size(); ++i) {
        const bool polite = nameStarts(morphs[i].code, u"&22") || nameStarts(morphs[i].code, u"&23") ||
                            (morphs[i].code == 400 && i > 0 && nameStarts(morphs[i - 1].code, u"&22"));
        const std::u16string& particle = morphs[i + 1].text;
        if (!polite || !isParticle(morphs[i + 1].code) || !(particle == u"が" || particle == u"けど")) continue;
        for (std::size_t k = i + 2; k + 1 < morphs.size(); ++k) {
            const Morph& m = morphs[k];
            if ((rowOf(m.code).word[0] & 0x0040) != 0) break;  // the sentence has ended
            if (isParticle(m.code) && (m.text == u"は" || m.text == u"が" || m.text == u"も")) break;
            if ((m.text == u"こと" || m.text == u"の") && morphs[k + 1].text == u"を" && k > 0 &&
                isInflected(morphs[k - 1].code)) {
                return true;
            }
        }
    }
    return false;
}

// Whether the sentence's last word (before its closing symbols, ね and よ) is not `text`.
bool morphsEndWithout(const std::vector<Morph>& morphs, std::u16string_view text) {
    const std::ptrdiff_t k = lastWordOf(morphs);
    return k < 0 || morphs[static_cast<std::size_t>(k)].text != text;
}

// A concession (であろうと, であろうとも, であろうが) or a conjecture before が or と (危険でしょうが, 来るだろうと):
// the conjectural う (であろう, だろう, でしょう, かろう, たろう) before と or が. A polite でしょうが for であろうが,
// or a plain だろうと for でしょうと, keeps it.
std::multiset<std::u16string> concessions(const std::vector<Morph>& morphs) {
    std::multiset<std::u16string> found;
    for (std::size_t i = 2; i + 1 < morphs.size(); ++i) {
        const bool conjecture = morphs[i - 1].text.ends_with(u'ろ') || morphs[i - 1].code == 396;
        if (morphs[i].code == 413 && conjecture && isParticle(morphs[i + 1].code) &&
            (morphs[i + 1].text == u"と" || morphs[i + 1].text == u"が")) {
            found.insert(morphs[i + 1].text);
        }
    }
    return found;
}

// The sentence ends in ではないか after a word that is no conjugated form (私のではないか): a question. After a
// terminal form it confirms (しょうがないではないか), as the sentence said short does (しょうがないじゃない).
bool asksAfterNoun(const std::vector<Morph>& morphs) {
    const std::ptrdiff_t k = lastWordOf(morphs);
    if (k < 5) return false;
    const auto at = [&](std::ptrdiff_t i) -> const Morph& { return morphs[static_cast<std::size_t>(i)]; };
    return at(k).code == 563 && at(k - 1).text == u"い" && at(k - 2).code == 239 && at(k - 3).text == u"は" &&
           at(k - 4).text == u"で" && !isInflected(at(k - 5).code);
}

}  // namespace

std::vector<std::string> meaningFaults(const std::vector<Morph>& before, const std::vector<Morph>& after) {
    std::vector<std::string> faults;
    if (!asksAfterNoun(before) && asksAfterNoun(after) && morphsEndWithout(before, u"か")) {
        faults.push_back("a statement made a question");
    }
    if (asksOrForbids(before) && statesPolitely(after)) faults.push_back("a request or prohibition made a statement");
    if (!politeInsideObjectClause(before) && politeInsideObjectClause(after)) {
        faults.push_back("a polite form inside the object clause");
    }
    if (concessions(after).size() < concessions(before).size()) faults.push_back("a concession made a statement");
    return faults;
}

// The place a mending changed: [from, to) in the sentence, [from, toMended) in the mended sentence.
struct ChangedPlace {
    std::size_t from, to, toMended;
};
ChangedPlace changedPlace(const std::u16string& sentence, const std::u16string& mended) {
    std::size_t from = 0;
    while (from < sentence.size() && from < mended.size() && sentence[from] == mended[from]) ++from;
    std::size_t tail = 0;
    while (tail < sentence.size() - from && tail < mended.size() - from &&
           sentence[sentence.size() - 1 - tail] == mended[mended.size() - 1 - tail]) {
        ++tail;
    }
    return {from, sentence.size() - tail, mended.size() - tail};
}

std::vector<std::string> comparedFaults(const std::u16string& sentence, const std::vector<Morph>& before,
                                        const std::u16string& mended, const std::vector<Morph>& after) {
    std::vector<std::string> faults;
    std::vector<std::size_t> was, is;
    if (!startsOf(sentence, before, was) || !startsOf(mended, after, is)) return faults;
    const auto [from, to, toMended] = changedPlace(sentence, mended);
    if (from == to && from == toMended) return faults;
    auto endOf = [](const std::vector<std::size_t>& starts, const std::vector<Morph>& morphs, std::size_t i) {
        return starts[i] + morphs[i].text.size();
    };
    // The mended morpheme that ends at `at`, or none.
    auto endingAt = [&](std::size_t at) -> std::ptrdiff_t {
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (endOf(is, after, i) == at) return static_cast<std::ptrdiff_t>(i);
        }
        return -1;
    };

    // A word of the sentence cut where the mending meets it: one morpheme of the sentence around the edge, a
    // morpheme boundary there in the mended sentence, other than a stem before its ending (見られる).
    std::set<std::size_t> cut;
    auto edge = [&, &from = from, &to = to, &toMended = toMended](std::size_t at, std::size_t atMended) {
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (!(was[i] < at && at < endOf(was, before, i)) || cut.count(i) != 0) continue;
            // Only the end or the start of the word taken away (softwares → software): what is left is whole.
            if (toMended == from && (endOf(was, before, i) <= to || was[i] >= from)) continue;
            const std::ptrdiff_t left = endingAt(atMended);
            if (left < 0 || static_cast<std::size_t>(left) + 1 >= after.size()) continue;
            const Morph& l = after[static_cast<std::size_t>(left)];
            const Morph& r = after[static_cast<std::size_t>(left) + 1];
            // A number before its counter (元年 → １|年, 平成30|年): the number was written anew, its unit stays,
            // also where the analyser joins the unit to the word after it (元年産 → １|年産, 元年刊 → 1|年刊).
            if ((l.code == 57 || l.code == 59) && (nameStarts(r.code, u"#43") || nameStarts(r.code, u"#44") ||
                                                  r.text == u"年" || r.text == u"年度" ||
                                                  (r.text.size() > 1 && r.text.front() == u'年'))) {
                continue;
            }
            // A stem before its ending (見|られる), or two function words (で|ある for です): the inflection changed.
            if ((rowOf(l.code).word[0] & zmprf::pos::kHasConjugableStem) != 0 && isInflected(r.code)) continue;
            if (isFunctionWord(l.code) && isFunctionWord(r.code)) continue;
            // A word of Latin letters parted by a blank (alot → a lot): the spelling check's own kind of mending,
            // two words where one was run together, not a Japanese word broken.
            auto latin = [](const std::u16string& text) {
                return !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) {
                    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
                });
            };
            auto blank = [](const std::u16string& text) {
                return !text.empty() &&
                       std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u' ' || c == u'\u3000'; });
            };
            const bool parted = (latin(l.text) && blank(r.text)) || (blank(l.text) && latin(r.text));
            if (latin(before[i].text) && parted) continue;
            cut.insert(i);
            faults.push_back("word cut " + utf16ToUtf8(before[i].text) + " (" + utf16ToUtf8(l.text) + "|" +
                             utf16ToUtf8(r.text) + ")");
        }
    };
    edge(from, from);
    if (to != from || toMended != from) edge(to, toMended);

    for (std::size_t j = 1; j < after.size(); ++j) {
        // A noun the mending turned into a verb (を行う → する) while a modifier of the noun still stands before it.
        if (isSuruEnding(after[j].code) && is[j] >= from && is[j] <= toMended && isCompoundPart(after[j - 1].code)) {
            const std::size_t nounEnd = is[j];
            bool wasVerb = false;  // the sentence had the noun's する already
            for (std::size_t i = 0; i < before.size(); ++i) {
                if (was[i] == nounEnd && nounEnd <= from) wasVerb = isSuruEnding(before[i].code);
            }
            std::size_t k = j - 1;
            while (k > 0 && isCompoundPart(after[k - 1].code)) --k;
            if (!wasVerb && k > 0) {
                const Morph& m = after[k - 1];
                bool left = modifiesNoun(m);
                // The parallel と after a noun (地域化と地域設定); the と of "with" (友達と) is another code.
                if (!left && m.code == 504 && k >= 2 && isCompoundPart(after[k - 2].code)) left = true;
                if (!left && (m.code == 669 || nameStarts(m.code, u"#33"))) {
                    // A list of nouns ending in this one: 追加、変更、または削除.
                    std::size_t n = k - 1;
                    bool conjunction = false;
                    while (n > 0 && (after[n].code == 669 || nameStarts(after[n].code, u"#33"))) {
                        conjunction = conjunction || nameStarts(after[n].code, u"#33");
                        --n;
                    }
                    left = isCompoundPart(after[n].code) &&
                           (conjunction || (after[n].code == after[j - 1].code && after[n].code == 29));
                }
                if (left) {
                    std::u16string noun;
                    for (std::size_t n = k; n < j; ++n) noun += after[n].text;
                    faults.push_back("modifier left before a verb " + utf16ToUtf8(m.text) + " … " + utf16ToUtf8(noun) +
                                     utf16ToUtf8(after[j].text));
                }
            }
        }
    }

    // A verb put after a te-form in the mended place (読んで+いって, 待って+いります) must be the one the sentence's
    // contraction there stands for: いる for てる and とる, いく for てく and the って of ていって, おく for とく,
    // しまう for ちゃう and じゃう; where the sentence held no contraction (the quotative って of 読んでって言われた)
    // any such verb is new. Its stem after the te particle tells the verb (い 215 いる, い 731 いく, お 724 おく, しま
    // 722 しまう; い 711 is 要る or 入る, no auxiliary).
    for (std::size_t j = 1; j < after.size(); ++j) {
        if ((after[j - 1].code != 591 && after[j - 1].code != 595) || is[j] < from || is[j] >= toMended) continue;
        if ((rowOf(after[j].code).word[0] & zmprf::pos::kHasConjugableStem) == 0) continue;
        // The stem codes of the verbs the sentence's contractions there stand for (しちゃってる: しまう and いる).
        std::set<std::uint32_t> meant;
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (was[i] > to || endOf(was, before, i) < from) continue;
            if (const std::uint32_t verb = contractedVerb(before, i)) meant.insert(verb);
        }
        // The analyser reads the imperative いけ after a te-form as いける (遊んでいけ、): it is いく's.
        const std::uint32_t put = after[j].code == 215 && after[j].text == u"いけ" ? 731 : after[j].code;
        const bool auxiliary = put == 215 || put == 731 || put == 724 || put == 722;
        if (meant.empty() ? auxiliary : meant.count(put) == 0) {
            faults.push_back("another verb after the te-form " + utf16ToUtf8(after[j - 1].text) + "+" +
                             utf16ToUtf8(after[j].text));
        }
    }

    // A noun of the sentence outside the mended place, read as another part of speech while something modifies it
    // (キーのいずれか → キーのいずれですか, いずれ read as an adverb).
    for (std::size_t j = 1; j < after.size(); ++j) {
        const bool outside = endOf(is, after, j) <= from || is[j] >= toMended;
        if (!outside || isNoun(after[j].code) || !modifiesNoun(after[j - 1]) || after[j - 1].code != 493) continue;
        const std::size_t at = is[j] >= toMended ? is[j] - toMended + to : is[j];
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (was[i] == at && before[i].text == after[j].text && isNoun(before[i].code)) {
                faults.push_back("modified noun read otherwise " + utf16ToUtf8(after[j - 1].text) + "+" +
                                 utf16ToUtf8(after[j].text));
            }
        }
    }

    // A sentence end put where the phrase goes on: a polite form (also in the past: ました, でした), the copula or an
    // imperative that the mending brought, followed (after final particles) by a word (網ですかけ, 寝なさいっと,
    // 動作します場合).
    for (std::size_t j = 0; j < after.size(); ++j) {
        // The form lies in the changed place, or right after it (まし put in before the た of 付けた).
        const bool inside = is[j] >= from && endOf(is, after, j) <= toMended && endOf(is, after, j) > from;
        const bool rightAfter = j > 0 && is[j] == toMended && is[j - 1] >= from && endOf(is, after, j - 1) == toMended;
        if (!inside && !rightAfter) continue;
        const zmprf::PosCodeRow& r = rowOf(after[j].code);
        const bool polite = after[j].code == 392 || after[j].code == 398 || after[j].code == 386 ||
                            (after[j].code == 413 && j > 0 && after[j - 1].code == 396) ||
                            (after[j].code == 827 && j > 0 && after[j - 1].code == 729) ||
                            (after[j].code == 400 && j > 0 &&
                             (nameStarts(after[j - 1].code, u"&22") || nameStarts(after[j - 1].code, u"&23")));
        const bool imperative =
            (r.word[0] & zmprf::pos::kEnding) != 0 && (r.word[4] & 0x0004) != 0 && (r.word[4] & 0x0030) == 0;
        if (!polite && !imperative) continue;
        std::size_t n = j + 1;
        while (n < after.size() && isParticle(after[n].code) && isFinalAfterEnd(after[n].text)) ++n;
        if (n < after.size() && after[n].code == 673) {
            // A blank, then a command-line option, a path or another Latin word, then a particle or a suffix of
            // the phrase it stood in (対応します --force-* 系オプション, 付けました ./ は).
            std::size_t k = n;
            while (k < after.size() && (after[k].code == 673 || after[k].code == 678 || after[k].code == 679 ||
                                        after[k].code == 57 || nameStarts(after[k].code, u"@"))) {
                ++k;
            }
            static const std::set<std::u16string> kCase = {u"は", u"が", u"を", u"に", u"の", u"で", u"も", u"へ"};
            const bool goesOn =
                k < after.size() && k > n + 1 &&
                ((isParticle(after[k].code) && kCase.count(after[k].text) != 0) || nameStarts(after[k].code, u"#43"));
            if (goesOn) {
                faults.push_back("sentence end inside a phrase " + utf16ToUtf8(after[j].text) + "+" +
                                 utf16ToUtf8(after[k].text));
            }
            continue;
        }
        if (n >= after.size() || isSymbol(after[n].code)) continue;
        if (isParticle(after[n].code) && goesOnAfterEnd(after[n].text)) continue;
        // もの of a reason given at the end (早すぎるのだもの, 好きだもの), which the analyser reads as a noun.
        if (after[n].text == u"もの" && (n + 1 >= after.size() || isSymbol(after[n + 1].code))) continue;
        // A conjecture or the negative volitional after the form (あるだろう, であるだろう, 止みますまい).
        if (after[n].code == 383 || after[n].code == 396 || after[n].code == 417 || after[n].code == 418) continue;
        faults.push_back("sentence end inside a phrase " + utf16ToUtf8(after[j].text) + "+" +
                         utf16ToUtf8(after[n].text));
    }
    // A colloquial form left right after the written form the mending put in (早すぎるのだもん: のだ, then もん): the
    // phrase rewritten by half.
    for (std::size_t j = 1; j < after.size(); ++j) {
        // The two morphemes after the mended place, not past a symbol (のだ+もん).
        if (is[j] < toMended || toMended == from || (j >= 2 && is[j - 2] >= toMended) || isSymbol(after[j].code)) continue;
        if (j >= 1 && is[j - 1] >= toMended && isSymbol(after[j - 1].code)) continue;
        const Morph& m = after[j];
        static const std::set<std::uint32_t> kContractedStems = {233, 234, 751, 752, 753, 754, 762, 763, 764, 765};
        const bool colloquial = (m.code == 565 && m.text == u"もん") ||
                                ((m.code == 351 || m.code == 352) && (m.text == u"ねえ" || m.text == u"ねぇ")) ||
                                kContractedStems.count(m.code) != 0;
        if (colloquial) faults.push_back("colloquial form left beside the mending " + utf16ToUtf8(m.text));
    }
    for (std::string& f : meaningFaults(before, after)) faults.push_back(std::move(f));
    return faults;
}

namespace {

std::u16string hiragana(std::u16string text) {
    for (char16_t& c : text) {
        if (c >= u'ァ' && c <= u'ヶ') c = static_cast<char16_t>(c - 0x60);
    }
    return text;
}

bool isKanjiUnit(char16_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF); }

// A prefix or a suffix by its code (base class 0x0800 or 0x0400).
bool isAffixCode(std::uint32_t code) { return (rowOf(code).word[0] & 0x0C00) != 0; }

// The kana before voicing (づ → つ, ば → は, ぱ → は), the kana itself where it has none.
char16_t unvoiced(char16_t c) {
    static const std::u16string_view kVoiced = u"がぎぐげござじずぜぞだぢづでどばびぶべぼ";
    static const std::u16string_view kPlain = u"かきくけこさしすせそたちつてとはひふへほ";
    static const std::u16string_view kHalf = u"ぱぴぷぺぽ";
    if (const std::size_t i = kVoiced.find(c); i != std::u16string_view::npos) return kPlain[i];
    if (const std::size_t i = kHalf.find(c); i != std::u16string_view::npos) return kPlain[15 + i];
    return c;
}

// Whether `kana` is `reading` as a compound may make it: its first kana voiced, its last つ, く, ち or き made っ.
bool readsAs(const std::u16string& kana, const std::u16string& reading) {
    if (kana.empty() || reading.size() != kana.size()) return false;
    for (std::size_t i = 0; i < kana.size(); ++i) {
        const char16_t k = kana[i], r = reading[i];
        if (k == r || (i == 0 && unvoiced(k) == r)) continue;
        if (i + 1 == kana.size() && k == u'っ' && (r == u'つ' || r == u'く' || r == u'ち' || r == u'き')) continue;
        return false;
    }
    return true;
}

}  // namespace

// The morphemes of `text` with their readings (katakana; the text where the analyser gives none).
struct ReadMorph {
    std::u16string text, reading;
    std::uint32_t code = 0;
};
std::vector<ReadMorph> readingsOf(tools::EngineChain& chain, const std::u16string& text) {
    std::vector<ReadMorph> morphs;
    chain.analyse(text, [&](const zmprf::ConstructionImpl& sentence) {
        if (!sentence.morphemes()) return;
        for (const auto& m : sentence.morphemes()->items()) {
            morphs.push_back({m->text(), m->reading().empty() ? m->text() : m->reading(), m->posCode()});
        }
    });
    return morphs;
}

bool writesKanjiAsRead(tools::EngineChain& chain, const std::u16string& sentence, const std::u16string& mended) {
    const std::vector<ReadMorph> before = readingsOf(chain, sentence);
    std::vector<std::size_t> was;
    std::size_t at = 0;
    for (const ReadMorph& m : before) {
        const std::size_t found = sentence.find(m.text, at);
        if (found == std::u16string::npos) return false;
        was.push_back(found);
        at = found + m.text.size();
    }
    const auto [from, to, toMended] = changedPlace(sentence, mended);
    // One kanji written in hiragana, with one of its readings.
    if (to != from + 1 || !isKanjiUnit(sentence[from]) || toMended <= from) return false;
    const std::u16string kana = mended.substr(from, toMended - from);
    if (!std::all_of(kana.begin(), kana.end(), [](char16_t c) { return c >= u'ぁ' && c <= u'ゖ'; })) return false;
    bool reading = false;
    // Before okurigana the kana may be a reading cut short by it (合せ: あわ of あわせ).
    const bool okurigana = to < sentence.size() && sentence[to] >= u'ぁ' && sentence[to] <= u'ゖ';
    for (std::u16string r : chain.kanjiReadings(sentence[from])) {
        if (!r.empty() && r.front() == u'+') r.erase(0, 1);
        const std::u16string h = hiragana(r);
        reading = reading || readsAs(kana, h) || (okurigana && h.size() > kana.size() && h.compare(0, kana.size(), kana) == 0);
    }
    if (!reading) return false;
    // The word whose reading tells what the kanji reads there: its morpheme, or the word the analyser reads across
    // the morpheme's edge inside a run of kanji, read on their own (部|活動: 部活), where that word reads the kanji
    // past the edge as the split does (部活 and 活動 both かつ), as the school-grade rule reads such a split; where
    // it reads it otherwise (日|付値: 日付 づけ, 付値 つけ) the word's reading is not known. A prefix or a suffix
    // joins its word whole.
    std::size_t i = 0;
    while (i < before.size() && !(was[i] <= from && from < was[i] + before[i].text.size())) ++i;
    if (i == before.size()) return false;
    const std::u16string word = before[i].text, wordReading = before[i].reading;
    const std::size_t index = from - was[i];
    auto affix = [&](std::size_t k) { return isAffixCode(before[k].code); };
    // The reading of the one word the text makes, empty when it makes none.
    auto across = [&](const std::u16string& text) {
        const std::vector<ReadMorph> read = readingsOf(chain, text);
        if (read.size() != 1 || read[0].text != text) return std::u16string();
        const std::uint32_t code = read[0].code;
        return (code >= 17 && code <= 23) || (code >= 680 && code <= 690) ? std::u16string() : read[0].reading;
    };
    // Whether `part` can stand where the character at `at` of `w` stands in `r`: the word's other kana as they
    // are, each other kanji some kana.
    auto fitsIn = [](const std::u16string& w, const std::u16string& r, std::size_t at, const std::u16string& part) {
        const std::u16string read = hiragana(r);
        std::function<bool(std::size_t, std::size_t)> fits = [&](std::size_t k, std::size_t p) {
            if (k == w.size()) return p == read.size();
            if (k == at) return read.compare(p, part.size(), part) == 0 && fits(k + 1, p + part.size());
            if (!isKanjiUnit(w[k])) return p < read.size() && read[p] == hiragana(w.substr(k, 1))[0] && fits(k + 1, p + 1);
            for (std::size_t q = p + 1; q <= read.size(); ++q) {
                if (fits(k + 1, q)) return true;
            }
            return false;
        };
        return fits(0, 0);
    };
    // Whether two words agree on a kanji they share: some kana stands for it in both.
    auto agree = [&](const std::u16string& a, const std::u16string& ra, std::size_t ia, const std::u16string& b,
                     const std::u16string& rb, std::size_t ib) {
        const std::u16string read = hiragana(rb);
        for (std::size_t n = 1; n <= read.size(); ++n) {
            for (std::size_t p = 0; p + n <= read.size(); ++p) {
                const std::u16string part = read.substr(p, n);
                if (fitsIn(b, rb, ib, part) && fitsIn(a, ra, ia, part)) return true;
            }
        }
        return false;
    };
    std::u16string cover, coverReading;  // the word read across that holds the kanji
    std::size_t coverIndex = 0;
    if (!affix(i)) {
        const bool adjacentBefore = i > 0 && was[i - 1] + before[i - 1].text.size() == was[i] && !affix(i - 1);
        const bool adjacentAfter =
            i + 1 < before.size() && was[i] + before[i].text.size() == was[i + 1] && !affix(i + 1);
        if (adjacentBefore && isKanjiUnit(before[i - 1].text.back()) && isKanjiUnit(word.front())) {
            const std::u16string left = before[i - 1].text + word.front();
            const std::u16string read = across(left);
            if (!read.empty()) {
                if (!agree(left, read, left.size() - 1, word, wordReading, 0)) return false;
                if (index == 0) {
                    cover = left;
                    coverReading = read;
                    coverIndex = left.size() - 1;
                }
            }
        }
        if (adjacentAfter && isKanjiUnit(word.back()) && isKanjiUnit(before[i + 1].text.front())) {
            const std::u16string right = word + before[i + 1].text.front();
            const std::u16string read = across(right);
            if (!read.empty()) {
                if (!agree(right, read, word.size(), before[i + 1].text, before[i + 1].reading, 0)) return false;
                cover = right;
                coverReading = read;
                coverIndex = index;
            }
        }
    }
    // The kana must stand where the kanji stands in the word's reading.
    return cover.empty() ? fitsIn(word, wordReading, index, kana) : fitsIn(cover, coverReading, coverIndex, kana);
}

std::vector<std::string> judgeMending(tools::EngineChain& chain, const std::u16string& sentence,
                                      const std::u16string& mended) {
    const std::vector<Morph> before = morphsOf(chain, sentence), after = morphsOf(chain, mended);
    std::vector<std::string> faults = newFaults(readMorphs(before), readMorphs(after), sentence);
    for (std::string& f : comparedFaults(sentence, before, mended, after)) faults.push_back(std::move(f));
    // A kanji written as it reads changes no word and no grammar: what the analyser makes of the kana (値だん read as
    // the copula だ and ん) is no fault of the mending.
    if (!faults.empty() && writesKanjiAsRead(chain, sentence, mended)) faults.clear();
    return faults;
}

std::u16string sentenceAround(const std::u16string& line, std::size_t start, std::size_t end, std::size_t& offset) {
    auto endsAt = [&](std::size_t i) {  // whether a sentence ends after line[i]
        const char16_t c = line[i];
        if (c == u'。' || c == u'．' || c == u'！' || c == u'？') return true;
        if (c != u'.' && c != u'!' && c != u'?') return false;
        return i + 1 == line.size() || line[i + 1] == u' ';
    };
    std::size_t from = 0;
    for (std::size_t i = 0; i < start && i < line.size(); ++i) {
        if (endsAt(i)) from = i + 1;
    }
    while (from < start && line[from] == u' ') ++from;
    std::size_t to = line.size();
    for (std::size_t i = std::max(end, start); i < line.size(); ++i) {
        if (endsAt(i)) {
            to = i + 1;
            break;
        }
    }
    offset = start - from;
    return line.substr(from, to - from);
}

SuspectKey keyOf(const Suspect& s) { return {s.rule, s.flagged, s.candidate, s.mended, whyText(s)}; }

std::string whyText(const Suspect& s) { return join(s.why, "; "); }

bool parseAccepted(const std::string& tsv, std::map<SuspectKey, std::string>& accepted, std::string& error) {
    std::vector<std::pair<int, std::string>> rows;
    if (!corpus::tsvRows(tsv, "rule\tflagged\tcandidate\tmended\twhy\treason", rows, error)) return false;
    for (const auto& [line, text] : rows) {
        const std::vector<std::string> cells = corpus::splitTabs(text);
        if (cells.size() != 6 || cells[5].empty()) {
            error = "line " + std::to_string(line) + ": expected six columns with a reason";
            return false;
        }
        accepted[{cells[0], cells[1], cells[2], cells[3], cells[4]}] = cells[5];
    }
    return true;
}

std::string acceptedLine(const Suspect& s, const std::string& reason) {
    return s.rule + "\t" + s.flagged + "\t" + s.candidate + "\t" + s.mended + "\t" + whyText(s) + "\t" + reason;
}

bool guardTexts(const corpus::Settings& settings, const std::vector<int>& presets, const std::vector<GuardText>& texts,
                tools::EngineChain& chain, GuardReport& report, std::string& error) {
    std::set<SuspectKey> seen;
    for (int preset : presets) {
        corpus::Settings s = settings;
        s.preset = preset;
        s.optionsJson.clear();
        for (const GuardText& text : texts) {
            for (const client::TextPiece& piece : client::splitAtParagraphs(text.text, corpus::kPieceBytes)) {
                std::vector<corpus::Finding> findings;
                if (!corpus::checkText(s, piece.text, findings, error)) {
                    error = text.name + ", preset " + std::to_string(preset) + ": " + error;
                    return false;
                }
                report.findings += findings.size();
                // Each candidate in its sentence; the mended sentences go back to the host in one request,
                // each a paragraph of its own.
                std::vector<std::string> lines;
                std::stringstream in(piece.text);
                for (std::string l; std::getline(in, l);) lines.push_back(l);
                std::vector<Mended> mended;
                for (std::size_t k = 0; k < findings.size(); ++k) {
                    const corpus::Finding& f = findings[k];
                    if (f.line < 0 || static_cast<std::size_t>(f.line) >= lines.size()) continue;
                    if (f.endLine >= 0 && f.endLine != f.line) continue;
                    const std::u16string line = utf8ToUtf16(lines[static_cast<std::size_t>(f.line)]);
                    const std::size_t start = static_cast<std::size_t>(f.start),
                                      end = static_cast<std::size_t>(f.end) + 1;
                    if (start >= end || end > line.size()) continue;
                    for (const std::string& candidate : f.candidates) {
                        Mended m;
                        m.finding = k;
                        m.candidate = candidate;
                        std::size_t offset = 0;
                        m.sentence = sentenceAround(line, start, end, offset);
                        const std::u16string word = utf8ToUtf16(candidate);
                        m.mended = m.sentence.substr(0, offset) + word + m.sentence.substr(offset + (end - start));
                        m.offset = offset;
                        m.length = word.size();
                        mended.push_back(std::move(m));
                    }
                }
                std::string request;
                for (const Mended& m : mended) request += utf16ToUtf8(m.mended) + "\n\n";
                std::map<std::size_t, std::vector<corpus::Finding>> again;
                for (const client::TextPiece& part : client::splitAtParagraphs(request, corpus::kPieceBytes)) {
                    std::vector<corpus::Finding> more;
                    if (!corpus::checkText(s, part.text, more, error)) {
                        error = text.name + ", preset " + std::to_string(preset) + ", mended: " + error;
                        return false;
                    }
                    for (const corpus::Finding& f : more) {
                        again[(part.firstLine + static_cast<std::size_t>(f.line)) / 2].push_back(f);
                    }
                }
                for (std::size_t i = 0; i < mended.size(); ++i) {
                    const Mended& m = mended[i];
                    const corpus::Finding& f = findings[m.finding];
                    ++report.candidates;
                    ++report.candidatesPerRule[f.rule];
                    Suspect suspect;
                    suspect.why = judgeMending(chain, m.sentence, m.mended);
                    for (const corpus::Finding& g : again[i]) {
                        if (g.rule != f.rule) continue;
                        const auto from = static_cast<std::size_t>(g.start), to = static_cast<std::size_t>(g.end) + 1;
                        const std::size_t last = m.offset + std::max<std::size_t>(m.length, 1);
                        if (from < last && to + (m.length == 0 ? 1 : 0) > m.offset) {
                            suspect.why.push_back("flagged again");
                            break;
                        }
                    }
                    if (suspect.why.empty()) continue;
                    suspect.source =
                        text.name + ":" + std::to_string(piece.firstLine + static_cast<std::size_t>(f.line) + 1);
                    suspect.rule = f.rule;
                    const std::u16string line = utf8ToUtf16(lines[static_cast<std::size_t>(f.line)]);
                    suspect.flagged = utf16ToUtf8(
                        line.substr(static_cast<std::size_t>(f.start), static_cast<std::size_t>(f.end - f.start + 1)));
                    suspect.candidate = m.candidate;
                    suspect.sentence = utf16ToUtf8(m.sentence);
                    suspect.mended = utf16ToUtf8(m.mended);
                    suspect.preset = preset;
                    if (seen.insert(keyOf(suspect)).second) report.suspects.push_back(std::move(suspect));
                }
            }
        }
    }
    return true;
}

std::string formatGuardReport(const GuardReport& report) {
    std::ostringstream out;
    out << report.findings << " findings, " << report.candidates << " candidates put back and read, "
        << report.suspects.size() << " suspect\n";
    for (const auto& [rule, count] : report.candidatesPerRule) out << "  " << rule << "\t" << count << "\n";
    for (const Suspect& s : report.suspects) {
        out << "  " << s.source << " (preset " << s.preset << "): " << s.rule << " «" << s.flagged << "» → "
            << s.candidate << ": " << s.mended << " [" << whyText(s) << "]\n";
    }
    return out.str();
}

}  // namespace ferro::guard
