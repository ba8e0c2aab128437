// The candidate guard: checks texts through the host, puts every candidate of every finding back into its
// sentence, has the analyser read the mended sentence and checks it again with the same settings. A candidate is
// suspect when the mended sentence holds an unknown word the sentence did not hold, a conjugation the sentence
// did not break (a stem with another type's ending or without one, the plain continuative of a five-step verb
// before て or た: 選びている), words side by side that do not join (せ before ない, an auxiliary after a
// particle, the copula after an adjective, a bare noun before ない, a na-adjective before の, ない after a verb's
// terminal form or its sound-changed continuative, ので after the te-form's particle), a word written twice; when the two readings side by side show a word of the sentence cut where it was whole, a noun turned
// into a verb while a modifier still stands before it, a noun read as another part of speech while something
// modifies it, a sentence end put inside a phrase, or a colloquial form (もん, ねえ, a contracted てる, とく …) left
// right after the mended place; or when the same rule flags the mended place again.
//
// Accepted exceptions (TSV, header "rule\tflagged\tcandidate\tmended\twhy\treason"): suspects that were read and
// judged right or left on purpose, each with a one-line reason. Lines starting with "#" and blank lines are
// skipped.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tools/ferrolint-corpus/corpus.h"

namespace ferro::tools {
class EngineChain;
}  // namespace ferro::tools

namespace ferro::guard {

// One morpheme of a sentence as the guard reads it: its text and its part-of-speech code.
struct Morph {
    std::u16string text;
    std::uint32_t code = 0;
    bool remarks = false;  // an adverb after which a verb + な remarks rather than forbids (word id 0x4390: よく)
};

// The morphemes of `text` as the engine's chain reads them, every sentence of it in order.
std::vector<Morph> morphsOf(tools::EngineChain& chain, const std::u16string& text);

// The faults of a read sentence: unknown words (their texts) and broken conjugations (the stem or ending and
// what follows it, as "選び+て").
struct Reading {
    std::multiset<std::u16string> unknown;
    std::multiset<std::u16string> broken;
    std::multiset<std::u16string> unjoined;  // words side by side that do not join, as "勉強せ+ない"
    std::multiset<std::u16string> contracted;  // such pairs written contracted, as "終わり+で" for 終わりじゃ
    std::multiset<std::u16string> doubled;   // a run of words written twice in a row (国内総生産 (国内総生産)
};
Reading readMorphs(const std::vector<Morph>& morphs);

// What a mended sentence holds that the sentence did not: "unknown word X", "broken conjugation X", in order. An
// unknown word whose text stands in `sentence` (the text before the mending) is none: only the cut differs.
std::vector<std::string> newFaults(const Reading& before, const Reading& after, const std::u16string& sentence = {});

// What only the two readings side by side show: a word of the sentence cut where it was whole ("word cut 時計"),
// a noun turned into a verb by the mending while a modifier still stands before it ("modifier left before a
// verb 複雑な … 分析する"), a noun of the sentence read as another part of speech while something modifies it, and
// a sentence end (です, ます, だ, an imperative) put where the phrase goes on. The morphemes must tile their texts;
// where they do not, nothing is said.
std::vector<std::string> comparedFaults(const std::u16string& sentence, const std::vector<Morph>& before,
                                        const std::u16string& mended, const std::vector<Morph>& after);

// What the mending made the sentence say otherwise (comparedFaults adds these): a request or a prohibition that
// became a polite statement (入らないで → 入りませんで, 食べるな → 食べますね), a polite form put inside the
// object clause of the predicate (清算されましたが、…ことを示します), a concession that became a statement
// (であろうとも → であるとも).
std::vector<std::string> meaningFaults(const std::vector<Morph>& before, const std::vector<Morph>& after);

// Whether the mending writes one kanji of a word in kana as that kanji reads there (習慣 → 習かん, 日付 → 日づけ,
// 設定 → せっ定): the kana is one of the kanji's readings in the kanji-standard table (voiced or ending in っ as a
// compound makes it) and stands where the kanji stands in the word's reading, each other kanji of the word some
// kana. Such a word is written in mixed script, not cut; a kana that is no reading of the kanji (時計 → と計), or a
// word whose reading is not known, where the analyser reads another word across its edge in a run of kanji (日付値,
// cut 日|付値 while 日付 is a word: 日付ね, 日つけ値), is no such mending.
bool writesKanjiAsRead(tools::EngineChain& chain, const std::u16string& sentence, const std::u16string& mended);

// Everything the guard finds in one mending from the analyser's readings: newFaults and comparedFaults; nothing
// for a kanji written as it reads (writesKanjiAsRead), whatever the analyser makes of the kana.
std::vector<std::string> judgeMending(tools::EngineChain& chain, const std::u16string& sentence,
                                      const std::u16string& mended);

// The sentence of `line` (UTF-16) around the range [start, end): from after the last sentence end before it to
// the first sentence end at or after `end` (。．！？!?, an ASCII period before a blank or the line's end), and the
// range's offset in it.
std::u16string sentenceAround(const std::u16string& line, std::size_t start, std::size_t end, std::size_t& offset);

struct Suspect {
    std::string source;  // the text's name and line, "name:line"
    std::string rule;
    std::string flagged;
    std::string candidate;
    std::string sentence;
    std::string mended;
    std::vector<std::string> why;
    int preset = 0;
};

// The key of a suspect in the accepted exceptions: rule, flagged text, candidate, mended sentence, why.
using SuspectKey = std::tuple<std::string, std::string, std::string, std::string, std::string>;
SuspectKey keyOf(const Suspect& s);
std::string whyText(const Suspect& s);

bool parseAccepted(const std::string& tsv, std::map<SuspectKey, std::string>& accepted, std::string& error);
// An accepted-exceptions line for a suspect (reason "?": not judged yet).
std::string acceptedLine(const Suspect& s, const std::string& reason);

// A text to guard: its name and its lines as checked (wrapped lines joined, tables left out where asked).
struct GuardText {
    std::string name;
    std::string text;
};

struct GuardReport {
    std::size_t findings = 0;    // findings over all presets
    std::size_t candidates = 0;  // candidates put back and read
    std::map<std::string, std::size_t> candidatesPerRule;
    std::vector<Suspect> suspects;  // distinct (by key), in the order met
};

// Checks every text with every preset, puts every candidate back and reads the results.
bool guardTexts(const corpus::Settings& settings, const std::vector<int>& presets, const std::vector<GuardText>& texts,
                tools::EngineChain& chain, GuardReport& report, std::string& error);

std::string formatGuardReport(const GuardReport& report);

}  // namespace ferro::guard
