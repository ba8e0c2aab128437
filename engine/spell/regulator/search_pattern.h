// Pattern expressions: boolean expressions over search terms, compiled into tables of terms, groups and
// alternatives plus a postfix program, and evaluated in three-valued logic over the terms' truth states.
//
// Every operator is a backslash and a sign: \& AND, \| OR, \~ NOT, \( \) parentheses, \{ \} a labelled
// group, \: between a group's head word and its alternatives, \, between alternatives (AND), \* any run of
// characters, \? one character, \n a line break, \t a tab; a backslash before any other character stands
// for that character. A word is a run of literal characters and wildcards.
#pragma once

#include "engine/spell/regulator/regulation_options.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zmprf::regulation {

// Truth states of a term.
enum TermState : std::int32_t { kFalse = 0, kTrue = 1, kUndecided = 2 };

// Parse errors (0: none).
enum PatternError : std::int32_t {
    kTwoStars = -9,          // \*\* in a word
    kBadGroupHead = -11,     // a group's head word followed by neither \: nor \}
    kNestedGroup = -12,      // \{ inside a group
    kNoGroupHead = -13,      // a group without a head word
    kTrailingText = -14,     // text left after the expression
    kUnclosedGroup = -15,    // \{ without \}
    kUnclosedParen = -16,    // \( without \)
    kUnexpectedEnd = -17,    // the pattern ends where a factor is expected
    kUnexpectedToken = -18,  // any other token where a factor is expected
};

// Program codes besides term indexes (0 or more).
enum ProgramCode : std::int32_t { kOpAnd = -1, kOpOr = -2, kOpNot = -3, kOpGroupAnd = -4, kOpEnd = -5 };

// Per-character token classes of the tokeniser.
enum TokenClass : std::int32_t {
    kClassAnd = 1,
    kClassOr = 2,
    kClassNot = 4,
    kClassColon = 16,
    kClassComma = 32,
    kClassOpenBrace = -994,
    kClassCloseBrace = 128,
    kClassOpenParen = 256,
    kClassCloseParen = 512,
    kClassQuery = 1024,
    kClassStar = 2048,
    kClassTab = 4096,
    kClassNewline = 8192,
    kClassEscape = 16384,
    kClassLiteral = 32768,
    kClassEnd = -985,
};

inline constexpr std::uint32_t kHeadOnlyTerm = 0x1000;

// One unit of a term: a literal character or a wildcard.
struct TermUnit {
    enum class Kind : std::uint8_t { Literal, Star, Query };
    Kind kind;
    char16_t c;
};

struct TermRecord {
    std::uint32_t flags = 0;  // kHeadOnlyTerm for \{word\}
    std::int32_t group = 0;   // 0-based
    std::int32_t start = 0;   // of the word in the pattern text
    std::int32_t length = 0;  // in pattern characters
    std::int32_t wildcards = 0;
    std::int32_t initialState = kUndecided;
    std::int32_t state = kUndecided;
    std::vector<TermUnit> units;
    std::u16string source;  // the word as written in the pattern
};

struct GroupRecord {
    std::int32_t alternatives = 0;
    std::int32_t terms = 0;
    std::int32_t firstAlternative = -1;
    std::int32_t firstTerm = -1;
    std::int32_t kind = 1;  // 1: a plain term outside braces; braced: 0-based group number + 5
    std::int32_t headStart = 0;
    std::int32_t headLength = 0;
    std::int32_t textStart = 0;  // at the \~ in front of the group, when there is one
    std::int32_t textEnd = 0;
    std::u16string head;  // the head word, unescaped (empty for kind 1)
};

struct AlternativeRecord {
    std::int32_t start = 0;
    std::int32_t length = 0;
    std::int32_t group = 0;
};

// Result tables, built on first request and kept with the pattern.
struct TermEntry {
    std::int32_t term;   // 1-based
    std::int32_t group;  // 1-based
    const char16_t* text;
    const char16_t* head;
    std::int32_t kind;
    std::int32_t wildcards;
};
struct TermTable {
    std::int32_t count;
    const TermEntry* entries;
};
struct GroupEntry {
    std::int32_t group;  // 1-based
    std::int32_t alternatives;
    std::int32_t terms;
    std::int32_t firstTerm;  // 1-based
    const char16_t* head;
    std::int32_t kind;
};
struct GroupTable {
    std::int32_t count;
    const GroupEntry* entries;
};
struct AlternativeEntry {
    std::int32_t number;  // 1-based within its group
    const char16_t* text;
};
struct AlternativeList {
    std::int32_t count;
    const AlternativeEntry* entries;
};
struct ProgramCopy {
    std::int32_t count;
    const std::int32_t* codes;
};

// Tokenises a pattern: one class per character (classes[i] for text[i]); returns the flags word (the OR
// of the class bits, 64 for an open brace, 0x4000 for any operator or escape, 0x1000 for a tab, 0x2000 for
// a newline).
std::uint32_t patternTokenFlags(std::u16string_view pattern, std::vector<std::int32_t>* classes);

class SearchPattern {
public:
    // Compiles the pattern. mode decides the initial states: 2 undecided; 0 false (true under an odd
    // number of \~); 1 true (false under an odd number of \~). A null pattern gives status kPatternInvalid.
    SearchPattern(const char16_t* pattern, std::int32_t codeSet, int mode);

    std::uint32_t status() const { return status_; }
    std::int32_t errorCode() const { return errorCode_; }
    std::int32_t errorPosition() const { return errorPosition_; }
    const std::u16string& text() const { return text_; }

    std::vector<TermRecord>& terms() { return terms_; }
    const std::vector<TermRecord>& terms() const { return terms_; }
    const std::vector<GroupRecord>& groups() const { return groups_; }
    const std::vector<AlternativeRecord>& alternatives() const { return alternatives_; }
    const std::vector<std::int32_t>& program() const { return program_; }

    // 1 true, 0 false, 5 undecided but true when the undecided terms are false, 4 otherwise undecided.
    std::int32_t evaluate() const;
    bool setState(std::int32_t termNumber, std::int32_t state);
    std::int32_t state(std::int32_t termNumber) const;
    void resetStates();
    bool hasUndecided() const;

    const TermTable& termTable();
    const GroupTable& groupTable();
    const AlternativeList* alternativeList(std::int32_t groupNumber);
    const ProgramCopy& programCopy();

private:
    friend class PatternParser;
    std::int32_t run(bool undecidedAsFalse) const;

    std::uint32_t status_ = kReady;
    std::int32_t errorCode_ = 0;
    std::int32_t errorPosition_ = -1;
    std::u16string text_;
    std::vector<TermRecord> terms_;
    std::vector<GroupRecord> groups_;
    std::vector<AlternativeRecord> alternatives_;
    std::vector<std::int32_t> program_;

    // Lazily built result tables.
    std::vector<TermEntry> termEntries_;
    std::unique_ptr<TermTable> termTable_;
    std::vector<GroupEntry> groupEntries_;
    std::unique_ptr<GroupTable> groupTable_;
    std::vector<std::u16string> alternativeTexts_;
    std::vector<std::vector<AlternativeEntry>> alternativeEntries_;
    std::vector<AlternativeList> alternativeLists_;
    std::vector<std::int32_t> programCodes_;
    std::unique_ptr<ProgramCopy> programCopy_;
};

}  // namespace zmprf::regulation
