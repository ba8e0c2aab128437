/*
 * Compiles a search pattern into terms, groups and a postfix program, and evaluates it from the
 * states set on the terms. The constructor runs PatternParser over the tokens of the text; on a
 * syntax error it keeps the error code and position but clears the records. Callers then set term
 * states by number and call evaluate, which runs the program on a stack with three-valued logic.
 * The table methods give out views that are built on first use and point into the object's own
 * strings and vectors, so those must not change afterwards.
 */
#include "engine/spell/regulator/search_pattern.h"

#include <new>

namespace zmprf::regulation {
namespace {

// Token types in program form.
enum TokenType : std::int32_t {
    kTokEnd = -985,
    kTokTab = -988,
    kTokNewline = -987,
    kTokAnd = -999,
    kTokOpen = -996,
    kTokClose = -995,
    kTokStar = -989,
    kTokComma = -992,
    kTokColon = -993,
    kTokQuery = -990,
    kTokOpenBrace = -994,
    kTokOr = -998,
    kTokCloseBrace = -991,
    kTokNot = -997,
    kTokLiteral = 1,
};

struct Token {
    std::int32_t type;
    std::int32_t pos;  // index of the token's first character in the pattern text
    std::int32_t end;  // one past its last character
    char16_t c;        // the character of a literal (tab and line break included)
};

// Takes the character after a backslash. Without the backslash these characters are plain text, so
// "&" is a literal and "\&" an operator.
std::int32_t operatorType(char16_t sign) {
    switch (sign) {
        case u'&':
            return kTokAnd;
        case u'|':
            return kTokOr;
        case u'~':
            return kTokNot;
        case u'(':
            return kTokOpen;
        case u')':
            return kTokClose;
        case u'{':
            return kTokOpenBrace;
        case u'}':
            return kTokCloseBrace;
        case u':':
            return kTokColon;
        case u',':
            return kTokComma;
        case u'*':
            return kTokStar;
        case u'?':
            return kTokQuery;
        case u'n':
            return kTokNewline;
        case u't':
            return kTokTab;
        default:
            return kTokLiteral;
    }
}

std::vector<Token> tokenise(std::u16string_view text) {
    std::vector<Token> tokens;
    const auto n = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < n;) {
        // "a\&b" gives a literal at 0-1, an And at 1-3 and a literal at 3-4. A backslash before
        // any other character yields that character, so "\\" is one backslash; a lone one at the
        // end of the text is a literal.
        if (text[i] == u'\\' && i + 1 < n) {
            const char16_t sign = text[i + 1];
            const std::int32_t type = operatorType(sign);
            const char16_t c = type == kTokNewline ? u'\n' : type == kTokTab ? u'\t' : sign;
            tokens.push_back({type, i, i + 2, c});
            i += 2;
        } else {
            tokens.push_back({kTokLiteral, i, i + 1, text[i]});
            ++i;
        }
    }
    // The parser looks at this token but never steps past it, so peek stays in range without a
    // check of its own.
    tokens.push_back({kTokEnd, n, n, 0});
    return tokens;
}

std::int32_t tokenClass(std::int32_t type) {
    switch (type) {
        case kTokAnd:
            return kClassAnd;
        case kTokOr:
            return kClassOr;
        case kTokNot:
            return kClassNot;
        case kTokColon:
            return kClassColon;
        case kTokComma:
            return kClassComma;
        case kTokOpenBrace:
            return kClassOpenBrace;
        case kTokCloseBrace:
            return kClassCloseBrace;
        case kTokOpen:
            return kClassOpenParen;
        case kTokClose:
            return kClassCloseParen;
        case kTokQuery:
            return kClassQuery;
        case kTokStar:
            return kClassStar;
        case kTokTab:
            return kClassTab;
        case kTokNewline:
            return kClassNewline;
        case kTokEnd:
            return kClassEnd;
        default:
            return kClassLiteral;
    }
}

bool isWordToken(std::int32_t type) {
    return type == kTokLiteral || type == kTokStar || type == kTokQuery || type == kTokTab || type == kTokNewline;
}

}  // namespace

// Looks at tokens alone and does no parsing, so a pattern with wrong syntax gets flags as well. An
// empty pattern gives 0 and the single class kClassEnd.
std::uint32_t patternTokenFlags(std::u16string_view pattern, std::vector<std::int32_t>* classes) {
    std::uint32_t flags = 0;
    if (classes) classes->clear();
    for (const Token& token : tokenise(pattern)) {
        if (token.type == kTokEnd) {
            if (classes) classes->push_back(kClassEnd);
            break;
        }
        const std::int32_t cls = tokenClass(token.type);
        // Two characters mean that the token was written with a backslash. The escape class goes
        // in before the token's own class, so such a token adds two entries.
        if (token.end - token.pos == 2) {
            if (classes) classes->push_back(kClassEscape);
            flags |= 0x4000;
        }
        if (classes) classes->push_back(cls);
        flags |= cls == kClassOpenBrace ? 64u : static_cast<std::uint32_t>(cls);
        if (cls == kClassTab) flags |= 0x1000;
        if (cls == kClassNewline) flags |= 0x2000;
    }
    return flags;
}

// Recursive descent over the tokens of one pattern.
class PatternParser {
public:
    // Tokenises at once, so text_ must be set before the parser is made. The tokens don't change
    // later, which keeps references from peek and next valid.
    PatternParser(SearchPattern& pattern, int mode) : p_(pattern), mode_(mode), tokens_(tokenise(pattern.text_)) {}

    bool parse() {
        if (!expression(false, -1)) return false;
        // An expression stops at a token it can't use. In "a\)" that is the bracket, reported at
        // position 1.
        if (peek().type != kTokEnd) return fail(kTrailingText, peek().pos);
        p_.program_.push_back(kOpEnd);
        return true;
    }

private:
    const Token& peek() const { return tokens_[k_]; }
    const Token& next() { return tokens_[k_++]; }
    bool fail(std::int32_t code, std::int32_t pos) {
        p_.errorCode_ = code;
        p_.errorPosition_ = pos;
        return false;
    }

    // negated is true inside an odd number of Nots and group is the enclosing brace group, or -1.
    // Both are handed down just for the words to record.
    bool expression(bool negated, std::int32_t group) {
        if (!term(negated, group)) return false;
        while (peek().type == kTokOr) {
            next();
            if (!term(negated, group)) return false;
            p_.program_.push_back(kOpOr);
        }
        return true;
    }

    bool term(bool negated, std::int32_t group) {
        // Passes no Not position, so a Not before a parenthesis does not widen the text range of a
        // brace group inside it.
        if (!factor(negated, group, -1)) return false;
        while (peek().type == kTokAnd) {
            next();
            if (!factor(negated, group, -1)) return false;
            p_.program_.push_back(kOpAnd);
        }
        return true;
    }

    bool factor(bool negated, std::int32_t group, std::int32_t notPos) {
        const Token& t = peek();
        switch (t.type) {
            case kTokOpen: {
                next();
                if (!expression(negated, group)) return false;
                if (peek().type != kTokClose) return fail(kUnclosedParen, peek().pos);
                next();
                return true;
            }
            case kTokNot: {
                const std::int32_t pos = next().pos;
                // Flipping the flag affects the initial states of the words below; the operator
                // itself is still written, so "\~\~a" becomes 0, Not, Not.
                if (!factor(!negated, group, pos)) return false;
                p_.program_.push_back(kOpNot);
                return true;
            }
            case kTokOpenBrace:
                // Groups can't nest. This also keeps the alternatives of one group next to each
                // other in alternatives_.
                if (group >= 0) return fail(kNestedGroup, t.pos);
                return braced(negated, notPos);
            case kTokEnd:
                // Reached for an empty pattern, at position 0, and for "a\&", at position 3.
                return fail(kUnexpectedEnd, t.pos);
            default:
                if (isWordToken(t.type)) return word(negated, group);
                return fail(kUnexpectedToken, t.pos);
        }
    }

    // Reads a word; fills units and its source range.
    bool readWord(std::vector<TermUnit>& units, std::int32_t& start, std::int32_t& end, std::int32_t& wildcards) {
        start = peek().pos;
        wildcards = 0;
        while (isWordToken(peek().type)) {
            const Token& t = next();
            if (t.type == kTokStar) {
                // Reported at the first of the two stars. A star next to a question mark is
                // allowed.
                if (peek().type == kTokStar) return fail(kTwoStars, t.pos);
                units.push_back({TermUnit::Kind::Star, 0});
                ++wildcards;
            } else if (t.type == kTokQuery) {
                units.push_back({TermUnit::Kind::Query, 0});
                ++wildcards;
            } else {
                // Tab and line break are literals here, with the control character in c.
                units.push_back({TermUnit::Kind::Literal, t.c});
            }
            end = t.end;
        }
        return true;
    }

    // Chosen so that a term counts the same after its Nots are applied. In mode 0 an untouched
    // pattern is false: in "a\&\~b" a starts false, and b starts true, which Not turns to false.
    // In mode 1 everything comes out true in the same way.
    std::int32_t initialState(bool negated) const {
        if (mode_ == 0) return negated ? kTrue : kFalse;
        if (mode_ == 1) return negated ? kFalse : kTrue;
        return kUndecided;
    }

    std::int32_t addTerm(std::int32_t group, std::vector<TermUnit> units, std::int32_t start, std::int32_t end,
                         std::int32_t wildcards, bool negated, std::uint32_t flags) {
        TermRecord term;
        term.flags = flags;
        term.group = group;
        term.start = start;
        term.length = end - start;
        term.wildcards = wildcards;
        term.initialState = term.state = initialState(negated);
        term.units = std::move(units);
        // The source is the raw pattern text, so its escapes still have their backslashes; units
        // hold the decoded form.
        term.source = p_.text_.substr(start, end - start);
        const auto index = static_cast<std::int32_t>(p_.terms_.size());
        p_.terms_.push_back(std::move(term));
        GroupRecord& g = p_.groups_[group];
        if (g.firstTerm < 0) g.firstTerm = index;
        ++g.terms;
        // The program refers to terms by an index from 0, while setState and the tables number
        // them from 1.
        p_.program_.push_back(index);
        return index;
    }

    bool word(bool negated, std::int32_t group) {
        std::vector<TermUnit> units;
        std::int32_t start = 0, end = 0, wildcards = 0;
        if (!readWord(units, start, end, wildcards)) return false;
        if (group >= 0) {
            addTerm(group, std::move(units), start, end, wildcards, negated, 0);
            return true;
        }
        // A plain term outside braces is a group of its own with one alternative.
        const auto g = static_cast<std::int32_t>(p_.groups_.size());
        GroupRecord record;
        record.kind = 1;
        record.textStart = start;
        record.textEnd = end;
        record.alternatives = 1;
        record.firstAlternative = static_cast<std::int32_t>(p_.alternatives_.size());
        p_.groups_.push_back(record);
        p_.alternatives_.push_back({start, end - start, g});
        addTerm(g, std::move(units), start, end, wildcards, negated, 0);
        return true;
    }

    bool braced(bool negated, std::int32_t notPos) {
        const Token& brace = next();
        const auto g = static_cast<std::int32_t>(p_.groups_.size());
        GroupRecord record;
        // A plain term has kind 1 and a brace group its index plus 5. In "a\&\{h\:b\}" the word a
        // is group 0 with kind 1, and the braces are group 1 with kind 6.
        record.kind = g + 5;
        record.textStart = notPos >= 0 ? notPos : brace.pos;
        // Stored before the words are read, because addTerm updates the group through its index.
        p_.groups_.push_back(record);
        if (!isWordToken(peek().type)) return fail(kNoGroupHead, peek().pos);
        std::vector<TermUnit> head;
        std::int32_t start = 0, end = 0, wildcards = 0;
        if (!readWord(head, start, end, wildcards)) return false;
        p_.groups_[g].headStart = start;
        p_.groups_[g].headLength = end - start;
        for (const auto& u : head) {
            // Wildcards are written without their backslash: "ab\*" becomes the head "ab*".
            // headStart and headLength still cover the raw text.
            p_.groups_[g].head.push_back(u.kind == TermUnit::Kind::Literal ? u.c
                                         : u.kind == TermUnit::Kind::Star  ? u'*'
                                                                           : u'?');
        }
        if (peek().type == kTokCloseBrace) {
            p_.groups_[g].textEnd = next().end;
            // "\{h\}" has no alternatives, but the program needs an operand, so it gets a term
            // without units and with an empty source. The caller sets its state like that of any
            // other term.
            addTerm(g, {}, start, start, 0, negated, kHeadOnlyTerm);
            return true;
        }
        if (peek().type != kTokColon) return fail(kBadGroupHead, peek().pos);
        next();
        bool first = true;
        while (true) {
            const std::int32_t altStart = peek().pos;
            if (!expression(negated, g)) return false;
            // The token before the current one ended the alternative, so its range includes any
            // closing parenthesis.
            const std::int32_t altEnd = tokens_[k_ - 1].end;
            if (p_.groups_[g].firstAlternative < 0) {
                p_.groups_[g].firstAlternative = static_cast<std::int32_t>(p_.alternatives_.size());
            }
            p_.alternatives_.push_back({altStart, altEnd - altStart, g});
            ++p_.groups_[g].alternatives;
            // Written after the second and each later alternative: "\{h\:a\,b\,c\}" gives 0, 1,
            // GroupAnd, 2, GroupAnd.
            if (!first) p_.program_.push_back(kOpGroupAnd);
            first = false;
            if (peek().type != kTokComma) break;
            next();
        }
        if (peek().type != kTokCloseBrace) return fail(kUnclosedGroup, peek().pos);
        p_.groups_[g].textEnd = next().end;
        return true;
    }

    SearchPattern& p_;
    int mode_;
    std::vector<Token> tokens_;
    std::size_t k_ = 0;
};

SearchPattern::SearchPattern(const char16_t* pattern, std::int32_t codeSet, int mode) {
    // No code set other than 400 and -1 gets through, and these must also normalise to Unicode.
    if (normaliseCodeSet(codeSet) != kUnicodeCodeSet || (codeSet != 400 && codeSet != -1)) {
        status_ = kCodeSetUnsupported;
        return;
    }
    if (pattern == nullptr) {
        status_ = kPatternInvalid;
        return;
    }
    try {
        text_ = pattern;
        PatternParser parser(*this, mode);
        if (!parser.parse()) {
            // With the program cleared, run finds an empty stack and the pattern evaluates as
            // false.
            status_ = kPatternInvalid;
            terms_.clear();
            groups_.clear();
            alternatives_.clear();
            program_.clear();
        }
    } catch (const std::bad_alloc&) {
        status_ = kOutOfMemory;
    }
}

// Term states are read afresh on each run, so a state set in between takes effect without any
// reset.
std::int32_t SearchPattern::run(bool undecidedAsFalse) const {
    std::vector<std::int32_t> stack;
    stack.reserve(program_.size());
    auto pop = [&] {
        const std::int32_t v = stack.back();
        stack.pop_back();
        // The replacement happens before an operator sees the value. A Not over an undecided term
        // therefore gives true in this mode, not false.
        return undecidedAsFalse && v == kUndecided ? kFalse : v;
    };
    for (const std::int32_t code : program_) {
        if (code >= 0) {
            stack.push_back(terms_[code].state);
            continue;
        }
        if (code == kOpEnd) break;
        if (code == kOpNot) {
            const std::int32_t v = pop();
            stack.push_back(v == kTrue ? kFalse : v == kFalse ? kTrue : kUndecided);
            continue;
        }
        const std::int32_t b = pop();
        const std::int32_t a = pop();
        if (code == kOpOr) {
            // One true side decides an Or even if the other is undecided; false needs both sides
            // to be false.
            stack.push_back(a == kTrue || b == kTrue ? kTrue : a == kFalse && b == kFalse ? kFalse : kUndecided);
        } else {
            // Serves And and GroupAnd alike. One false side is enough for false, and true needs
            // both.
            stack.push_back(a == kFalse || b == kFalse ? kFalse : a == kTrue && b == kTrue ? kTrue : kUndecided);
        }
    }
    if (stack.empty()) return kFalse;
    const std::int32_t v = stack.back();
    return undecidedAsFalse && v == kUndecided ? kFalse : v;
}

// A result that no undecided term can change is returned directly. Otherwise 5 means that the
// pattern holds if the undecided terms are taken as false, and 4 that it does not: with a
// undecided, "\~a" gives 5 and "a" gives 4.
std::int32_t SearchPattern::evaluate() const {
    const std::int32_t first = run(false);
    if (first != kUndecided) return first;
    return run(true) == kTrue ? 5 : 4;
}

// The state is stored as given. A number out of range changes no term and is recorded in status_.
bool SearchPattern::setState(std::int32_t termNumber, std::int32_t state) {
    if (termNumber < 1 || termNumber > static_cast<std::int32_t>(terms_.size())) {
        status_ = kOutOfRange;
        return false;
    }
    terms_[termNumber - 1].state = state;
    return true;
}

// Unlike setState, this leaves status_ alone and reports a bad number through the result -1.
std::int32_t SearchPattern::state(std::int32_t termNumber) const {
    if (termNumber < 1 || termNumber > static_cast<std::int32_t>(terms_.size())) return -1;
    return terms_[termNumber - 1].state;
}

void SearchPattern::resetStates() {
    // The starting value depends on the mode and on the Nots above the term, so it differs between
    // terms.
    for (auto& t : terms_) t.state = t.initialState;
}

// May be true although evaluate is already decided, as in "a\|b" with a true and b undecided.
bool SearchPattern::hasUndecided() const {
    for (const auto& t : terms_) {
        if (t.state == kUndecided) return true;
    }
    return false;
}

// Holds no states, so it stays correct after setState and need not be built again.
const TermTable& SearchPattern::termTable() {
    if (!termTable_) {
        termEntries_.clear();
        for (std::size_t i = 0; i < terms_.size(); ++i) {
            const auto& t = terms_[i];
            const auto& g = groups_[t.group];
            termEntries_.push_back(
                {static_cast<std::int32_t>(i + 1), t.group + 1, t.source.c_str(), g.head.c_str(), g.kind, t.wildcards});
        }
        // data() is taken after the last push_back, since growing the vector could move the
        // entries.
        termTable_ =
            std::make_unique<TermTable>(TermTable{static_cast<std::int32_t>(termEntries_.size()), termEntries_.data()});
    }
    return *termTable_;
}

const GroupTable& SearchPattern::groupTable() {
    if (!groupTable_) {
        groupEntries_.clear();
        for (std::size_t i = 0; i < groups_.size(); ++i) {
            const auto& g = groups_[i];
            groupEntries_.push_back(
                {static_cast<std::int32_t>(i + 1), g.alternatives, g.terms, g.firstTerm + 1, g.head.c_str(), g.kind});
        }
        groupTable_ = std::make_unique<GroupTable>(
            GroupTable{static_cast<std::int32_t>(groupEntries_.size()), groupEntries_.data()});
    }
    return *groupTable_;
}

const AlternativeList* SearchPattern::alternativeList(std::int32_t groupNumber) {
    if (groupNumber < 1 || groupNumber > static_cast<std::int32_t>(groups_.size())) {
        status_ = kOutOfRange;
        return nullptr;
    }
    // The first request builds the lists of all groups. The number has passed the range check, so
    // there is at least one group and the result can't stay empty.
    if (alternativeLists_.empty()) {
        alternativeTexts_.clear();
        alternativeTexts_.reserve(alternatives_.size());
        for (const auto& a : alternatives_) alternativeTexts_.push_back(text_.substr(a.start, a.length));
        // One slot for each group, so a group with just a head gets a list of length 0.
        alternativeEntries_.assign(groups_.size(), {});
        // Needs its own loop: short strings keep their characters inside the object, so the
        // pointers are taken once alternativeTexts_ is complete.
        for (std::size_t i = 0; i < alternatives_.size(); ++i) {
            auto& entries = alternativeEntries_[alternatives_[i].group];
            // Numbers start again at 1 in each group: "\{h\:a\,b\}" lists 1 for "a" and 2 for "b".
            entries.push_back({static_cast<std::int32_t>(entries.size() + 1), alternativeTexts_[i].c_str()});
        }
        for (const auto& entries : alternativeEntries_) {
            alternativeLists_.push_back({static_cast<std::int32_t>(entries.size()), entries.data()});
        }
    }
    return &alternativeLists_[groupNumber - 1];
}

// The view points to a separate copy, not to the program that run executes. Its size includes the
// closing kOpEnd, and its term indexes count from 0.
const ProgramCopy& SearchPattern::programCopy() {
    if (!programCopy_) {
        programCodes_ = program_;
        programCopy_ = std::make_unique<ProgramCopy>(
            ProgramCopy{static_cast<std::int32_t>(programCodes_.size()), programCodes_.data()});
    }
    return *programCopy_;
}

}  // namespace zmprf::regulation
