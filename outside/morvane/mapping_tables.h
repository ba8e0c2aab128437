// The analyser's mapping tables, kept as text in data/analyser/ and embedded at build time.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

namespace embedded {
extern const char* const k_word_classes;
extern const char* const k_auxiliaries;
extern const char* const k_auxiliary_verbs;
extern const char* const k_one_step_verbs;
extern const char* const k_stem_codes;
extern const char* const k_counters;
extern const char* const k_quoting_words;
extern const char* const k_kana_nouns;
}  // namespace embedded

struct WordClassRow {
    std::u16string pos, sub1, sub2, sub3, surface;  // "*" matches anything
    int code = 0;
};

struct AuxiliaryRow {
    std::u16string ctype, cform, surface;
    int code = 0;
    int attributive = 0;  // 0: none
};

struct CounterRow {
    std::u16string surface, reading;
    int code = 0;
};

// A common noun written in kana that MeCab cuts where its kana begin with a colloquial word (とこや: 床屋).
struct KanaNounRow {
    std::u16string kana, reading, kind;
};

struct AuxiliaryVerbRow {
    std::u16string base, stem;
    int code = 0;
};

class MappingTables {
public:
    // The tables, parsed once per process.
    static const MappingTables& instance();

    // Code of a word that does not conjugate; 0 when no row matches.
    int wordClass(std::u16string_view pos, std::u16string_view sub1, std::u16string_view sub2, std::u16string_view sub3,
                  std::u16string_view surface) const;
    // Row of an auxiliary form, or null.
    const AuxiliaryRow* auxiliary(std::u16string_view ctype, std::u16string_view cform,
                                  std::u16string_view surface) const;
    // Rows of auxiliary verbs with this base form (several for spellings shared by two verbs).
    std::vector<const AuxiliaryVerbRow*> auxiliaryVerbs(std::u16string_view base) const;
    // Whether a one-step verb is a verb in its own right, never a potential (開ける, 入れる).
    bool isLexicalOneStepVerb(std::u16string_view base) const;
    // Whether a word (a verb's base form or a noun) says, asks or thinks: a quotative って may come before it.
    bool isQuotingWord(std::u16string_view word) const;
    // The noun of data/analyser/kana-nouns.tsv written so, or null.
    const KanaNounRow* kanaNoun(std::u16string_view kana) const;
    // The longest length of a kana noun of the table (0 when it is empty).
    size_t longestKanaNoun() const { return longestKanaNoun_; }
    // Stem code of an independent verb by base form when its conjugation type does not give it; 0 else.
    int stemCodeOverride(std::u16string_view base) const;

    // Counter written after Arabic digits with this surface, or null.
    const CounterRow* counter(std::u16string_view surface) const;

    // Parses tab-separated rows (header and # comments skipped); exposed for tests.
    static std::vector<std::vector<std::u16string>> parseRows(const char* text, size_t columns);

private:
    MappingTables();
    std::vector<WordClassRow> wordClasses_;
    // Rows by part of speech, in table order (rows whose pos is "*" are in every bucket).
    std::vector<std::pair<std::u16string, std::vector<const WordClassRow*>>> byPos_;
    // For each bucket of byPos_: the rows a surface can match (its own rows and those of any surface, in
    // table order) by surface, sorted; and the rows of any surface for the other surfaces.
    struct SurfaceIndex {
        std::vector<std::pair<std::u16string, std::vector<const WordClassRow*>>> bySurface;
        std::vector<const WordClassRow*> anySurface;
    };
    std::vector<SurfaceIndex> surfaceIndex_;
    std::vector<AuxiliaryRow> auxiliaries_;
    std::vector<AuxiliaryVerbRow> auxiliaryVerbs_;
    std::set<std::u16string, std::less<>> lexicalOneStepVerbs_;
    std::set<std::u16string, std::less<>> quotingWords_;
    std::map<std::u16string, int, std::less<>> stemCodes_;
    std::vector<CounterRow> counters_;
    std::map<std::u16string, KanaNounRow, std::less<>> kanaNouns_;
    size_t longestKanaNoun_ = 0;
};

}  // namespace morvane
