// Compiling analyser dictionaries: the engine lexicon generated from IPADIC's CSV entries through the
// analyser's own converter, authored entries and word ids from data/, and the application data block.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/dicstore/apl_headers.h"
#include "engine/dicstore/idiom_table.h"
#include "engine/dicstore/info_tables.h"
#include "outside/morvane/dic_file.h"

namespace ferro::tools::mkdic {

// Word ids of the registry (data/word-ids.tsv): id → meaning.
std::map<uint32_t, std::string> readWordIdRegistry(const std::string& path);

struct AuthoredEntry {
    std::u16string surface;
    std::u16string reading;  // empty: every reading of the surface with that code
    int code = 0;
    std::vector<uint32_t> wordIds;
};

// Authored entries (data/lexicon.tsv: surface, reading, code, word_ids). Throws std::runtime_error with
// "file:line: message" on a malformed line or an id missing from the registry.
std::vector<AuthoredEntry> readAuthoredEntries(const std::string& path,
                                               const std::map<uint32_t, std::string>& registry);

// The engine lexicon of one IPADIC CSV folder (EUC-JP *.csv): every entry converted as the analyser
// converts tokens, once alone and once before a noun (attributive forms), deduplicated by
// (surface, code, reading).
// `derivedIds`, when given, receives word ids given by rule: the continuative noun of every verb written
// with a kanji (書き カキ, 見え ミエ, code 6) has the honorific pattern お/ご … に なる (0x2401); every
// potential verb stem (書け, 151) 0x2000; every one-step stem that is also the potential of a five-step verb
// with the matching reading (切れ キレ ← 切る キル) 0x2001.
// `shortSpellings`, when given, receives the compound-verb nouns spelt with their kanji alone (読取 of 読み取り,
// 問合 of 問い合わせ: the continuative's reading, code 6) that IPADIC holds as no word of that spelling; the
// analyser joins them from MeCab's pieces (R122).
std::vector<morvane::WordRecord> generateLexicon(const std::string& csvFolder, std::ostream& log,
                                                 std::vector<AuthoredEntry>* derivedIds = nullptr,
                                                 std::vector<AuthoredEntry>* shortSpellings = nullptr);

// The person and place names (codes 20-23) whose notation is also a common word of the lexicon (文字, 一部,
// 定義): word id 0x3200, so that the word is not taken for a name where the analyser reads it as the common word.
std::vector<AuthoredEntry> commonWordNames(const std::vector<morvane::WordRecord>& lexicon);

// Merges authored entries into the lexicon: their word ids join every entry with the same surface and
// code (and reading when given); an entry with no match is added.
void mergeAuthored(std::vector<morvane::WordRecord>& lexicon, const std::vector<AuthoredEntry>& authored);

struct SystemReplaceRow {
    std::u16string surface;
    std::u16string reading;  // empty: any
    int code = 0;
    uint8_t message = 0;  // message id = replacement kind
    std::vector<std::pair<uint16_t, std::u16string>> candidates;
    std::u16string comment;
    std::vector<uint32_t> wordIds;
};

// Replacement records (data/rules/system-replace.tsv: surface, reading, code, message, candidates as
// code:notation|…, comment, word_ids or "-", source: where the row comes from or why it is an error). Throws
// std::runtime_error with "file:line: message".
std::vector<SystemReplaceRow> readSystemReplace(const std::string& path,
                                                const std::map<uint32_t, std::string>& registry);

// Adds a replacement record (add-info kind 14, in additional information number 3) to the entry of
// each word, merging the rows of one word; word ids join the entry's word-id record; words the lexicon
// lacks become entries.
void mergeSystemReplace(std::vector<morvane::WordRecord>& lexicon, const std::vector<SystemReplaceRow>& rows);

// The agreement rule's words given their ids by rule (tools/morvane-dic/agreement_words.cpp): every hiragana
// spelling of the reading of a row that names a calling adverb (0x2500-0x250D: かならずしも for 必ずしも), and the
// hiragana and katakana spellings of a content word that answers a negation (0x254C: だめ, ダメ for 駄目), where the
// lexicon holds them; a calling adverb's spelling it lacks (にどと) becomes an entry and a forced word (`forced`).
// Every na-adjective stem (204, 45) opened by a prefix the rows mark as negative (0x4100 on code 103: 不可能,
// 無意味) answers a negation (0x254C).
std::vector<AuthoredEntry> agreementWords(const std::vector<morvane::WordRecord>& lexicon,
                                          const std::vector<AuthoredEntry>& authored,
                                          std::vector<SystemReplaceRow>& forced);

// A doubled-word row (data/rules/doubled-words.tsv): the later word (carrier), the earlier word it doubles
// (partner) with an optional context word after it, the form masks and span flags, and the rewrites.
struct DoubledWordRow {
    struct Replacement {
        std::u16string partner, context, carrier;  // empty: the word is dropped
        uint32_t partnerCode = 0, carrierCode = 0;
    };
    std::u16string carrier, carrierReading;
    int carrierCode = 0;
    std::u16string partner, partnerReading;
    uint32_t partnerCode = 0;
    std::u16string context;
    uint32_t partnerForms = 0, carrierForms = 0, span = 0;
    std::vector<Replacement> replacements;
};

// Doubled-word rows (columns carrier, carrier_reading, carrier_code, partner, partner_reading, partner_code,
// context ("-" none), partner_forms, carrier_forms, span, replacements as partner,code,context,carrier,code|…
// with "-" for a dropped word, example). Throws std::runtime_error with "file:line: message".
std::vector<DoubledWordRow> readDoubledWords(const std::string& path);

// Adds a doubled-word record (add-info kind 13, in additional information number 3) to the entry of each
// carrier, the rows of one carrier joined in order; carriers the lexicon lacks become entries.
void mergeDoubledWords(std::vector<morvane::WordRecord>& lexicon, const std::vector<DoubledWordRow>& rows);

// The add-info container bytes holding one word-id record (kind 1).
std::vector<uint8_t> wordIdAddInfo(std::vector<uint32_t> ids);

struct MessageRow {
    uint32_t id = 0;  // from 1
    std::u16string name, title, text, detail;
};

// Message rows (data/messages.tsv: id, name, title, text, detail; "\n" in a text is a line feed).
// Throws std::runtime_error with "file:line: message" on a malformed line, a duplicate id or a text
// longer than its field (name and title 32 units, text and detail 128).
std::vector<MessageRow> readMessages(const std::string& path);

// The message table (table kind 1) with one row per message; written, it holds the part directory, the
// widths and one fixed-width row per id up to the highest (missing ids are all-zero rows).
zmprf::TblInfoMessage messageTable(const std::vector<MessageRow>& rows);

// The stored bytes of an information table.
std::vector<uint8_t> tableBytes(const zmprf::PrfTableBase& table);

// The application data block: the application table header with the dictionary identifier (kind
// text such as "STANDARD", cut to 16 units; application version; title, cut to 256 units) and the table
// directory with the tables, in ascending kind.
std::vector<uint8_t> applicationBlock(const std::u16string& identifier, uint32_t aplVersion,
                                      const std::u16string& title,
                                      const std::vector<const zmprf::PrfTableBase*>& tables = {});

// The kanji data read from Debian's Unihan (decompressed Unihan_OtherMappings.txt) and KANJIDIC2 files.
struct KanjiSources {
    std::set<uint32_t> commonUse;                 // kJoyoKanji 2010: the common-use list
    std::set<uint32_t> commonGlyphs;              // kJoyoKanji U+…: widely used glyphs of listed kanji
    std::map<uint32_t, uint32_t> oldForms;        // kJinmeiyoKanji 2010:U+…: old form -> standard form
    std::map<uint32_t, uint32_t> grades;          // KANJIDIC2 grades 1-6
    // Of every kanji: on and kun readings (the stems, and the continuative forms of verbs), "/"-separated.
    std::map<uint32_t, std::u16string> readings;
};
KanjiSources readKanjiSources(const std::string& unihanPath, const std::string& kanjidicPath);
// "漢字基準テーブル": first list = the common-use kanji, second list = their widely used glyphs, grades and
// readings of every common-use kanji (the replacement words of the school kanji).
zmprf::TblInfoKanjiKijyun kanjiStandardTable(const KanjiSources& sources);
// Reviewed old forms (data/kanji/old-forms.tsv: old, new). Throws std::runtime_error "file:line: message".
std::map<uint32_t, uint32_t> readOldForms(const std::string& path);
// "新字体・旧字体テーブル": the reviewed pairs, then Unihan's, each old form to a common-use kanji.
zmprf::TblInfoKyuujiSinji oldFormTable(const KanjiSources& sources, const std::map<uint32_t, uint32_t>& reviewed);

// Per-word notation records (data/kanji/word-records.tsv: surface, reading, code, record, forms): record
// substitute 4, bracket 5, mixed 6, outside 7 (value), main-rule 8, official 9, notation 10, untaught 11
// (positions); forms "|"-separated.
struct WordRecordRow {
    std::u16string surface, reading;
    int code = 0;
    uint8_t kind = 0;
    std::vector<std::u16string> forms;
};
std::vector<WordRecordRow> readWordRecords(const std::string& path);
// The forms of the words written with okurigana (a conjugating word's stem, 揃え of 揃える, 綴 of 綴る; a noun
// of kanji and kana, 下拵え, 綴じ込み) that hold a kanji outside the common-use list and to which no row of
// `authored` gives outside-list forms or an outside-list value: the word written without that kanji, by rule
// and not by list. Each run of kanji holding such a kanji takes the new form of an old one where all of its
// outside kanji have one (當る: 当る), else the kana its run is read with where the word's kana place the runs
// in the reading one way only (綴じ込み: とじ込み; a run of kanji of both kinds keeps the listed kanji at its edges
// that take one of their Japanese `readings` there unvoiced and one way only with outside kanji alone between
// them, 下拵え: 下ごしらえ, 綴込み: とじ込み, and is written in kana whole where it does not part so: 馴染み なじみ), else the whole word is written in kana; a form of kana only or of new
// forms only is a substitute form, one of kanji and kana for kanji a mixed form. Reading-less entries, names
// and numerals get none. `commonUse` holds the kanji not to replace: the list's and their widely used glyphs.
std::vector<WordRecordRow> outsideKanjiForms(const std::vector<morvane::WordRecord>& lexicon,
                                             const std::set<uint32_t>& commonUse,
                                             const std::map<uint32_t, uint32_t>& newForms,
                                             const std::map<uint32_t, std::u16string>& readings,
                                             const std::vector<WordRecordRow>& authored);
// Adds the records, one container item per word, to the words' entries in additional information number 3;
// words the lexicon lacks become entries.
void mergeWordRecords(std::vector<morvane::WordRecord>& lexicon, const std::vector<WordRecordRow>& rows);

// Misused idioms (data/rules/idioms.tsv: wrong, candidates "|"-separated, comment). Throws std::runtime_error
// with "file:line: message" on a malformed line or a wrong form listed twice.
struct IdiomRow {
    std::u16string wrong;
    std::vector<std::u16string> candidates;
    std::u16string comment;
};
std::vector<IdiomRow> readIdioms(const std::string& path);
// "慣用表現テーブル": the wrong forms in the trie, each with its comment and candidates.
zmprf::TblInfoKanyouAyamari idiomTable(const std::vector<IdiomRow>& rows);

// Homonym groups (data/rules/homonym-examples.tsv: group, head, reading, example). Rows of one group stand
// together and are numbered from 1 in the order of the groups; the head may carry the marks 【 】 and the
// stem boundary "-"; readings are the katakana readings of the stem as the lexicon gives them, "|"-separated.
struct HomonymGroup {
    struct Member {
        std::u16string head;
        std::vector<std::u16string> readings;
        std::u16string example;
        // The head without its marks, cut at the stem boundary: the word the lexicon holds.
        std::u16string stem() const;
    };
    std::string name;
    std::vector<Member> members;
};
std::vector<HomonymGroup> readHomonymExamples(const std::string& path);
// "同音用例テーブル": group n's (head, example) pairs under example number n.
zmprf::TblInfoDouonYourei homonymTable(const std::vector<HomonymGroup>& groups);
// Gives every content word of the lexicon whose surface and reading are a member's stem and reading, and whose
// code fits the member's ending (鳴-く: the か-row stem, not the 鳴 of 鳴る), its group's example number (add-info
// kind 3 in additional information number 3); a word in two groups raises std::runtime_error. The same word
// written in kana of two or more characters (same reading and code) gets the number too, of the first group
// that claims it. Members that match no word are named in the log. Returns the words marked.
std::size_t mergeHomonymNumbers(std::vector<morvane::WordRecord>& lexicon, const std::vector<HomonymGroup>& groups,
                                std::ostream& log);
// Notation-variant groups (data/variant-groups.tsv: group, surface, reading, conjugates, narrow). Throws
// std::runtime_error with "file:line: message" on a malformed line.
struct VariantRow {
    uint32_t group = 0;
    std::u16string surface, reading;
    bool conjugates = false;  // the analyser keeps the stem: the base form without its last kana
    bool narrow = false;      // the number counts in the narrow check (bit 31)
};
std::vector<VariantRow> readVariantGroups(const std::string& path);
// Okurigana groups of the nouns of compound verbs (data/okurigana-groups.tsv: group, surface, reading, noun,
// stem). Throws std::runtime_error with "file:line: message" on a malformed line.
struct OkuriganaRow {
    enum class Noun { None, Held, Added };
    uint32_t group = 0;
    std::u16string surface, reading;
    Noun noun = Noun::None;  // the dictionary's noun of that surface and reading: IPADIC's, or one to add
    std::u16string stem;     // the verb stem whose continuative the spelling is; empty: none
};
std::vector<OkuriganaRow> readOkuriganaGroups(const std::string& path);
// Adds a noun entry for each added spelling that the lexicon lacks, with the code of its group's first noun
// (申し立て's 6 for 申立て); answers every added spelling's noun as a row for markForcedWords, so that the
// analyser joins it.
std::vector<SystemReplaceRow> addOkuriganaNouns(std::vector<morvane::WordRecord>& lexicon,
                                                const std::vector<OkuriganaRow>& rows);
// Gives every entry of the lexicon that is a form of a group (by surface and reading, conjugating words by
// their stem) a variant-number record (add-info kind 2, in additional information number 4) with the numbers
// of all its groups; of an okurigana group, the nouns take its number and the verb stems its number with
// zmprf::variation::ContinuativeNounNumber. A number both sources use raises std::runtime_error. Returns the number of
// entries marked.
size_t mergeVariantGroups(std::vector<morvane::WordRecord>& lexicon, const std::vector<VariantRow>& rows,
                          const std::vector<OkuriganaRow>& okurigana = {});

// The command line; returns the exit code.
int mkdicMain(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace ferro::tools::mkdic

namespace ferro::tools::mkdic {

// The unit table of the system dictionary (data/units.tsv: kind, symbol, name). Throws std::runtime_error
// with "file:line: message" on a malformed line.
zmprf::TblInfoTani readUnitTable(const std::string& path);
// The print-standard table (data/print-standard.tsv: character, form, groups); the same errors.
zmprf::TblInfoKanjiOnPress readPrintStandardTable(const std::string& path);

}  // namespace ferro::tools::mkdic
