/*
 * Turns calls on raw handles into calls on the matcher, pattern and regulator objects, with null
 * handles answered by a fixed result and C++ results flattened to integers and pointers. Nothing
 * is kept here between calls: the state lives in the handle, so calls on one handle build on each
 * other. Matching leaves its hits in the matcher, and the tables, number lists and texts read
 * afterwards are lent from the handle, not given to the caller. Calls on a text regulator can swap
 * its options for their own duration through a small scope guard.
 */
#include "engine/spell/regulator/regulated_matching.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace zmprf {

using namespace regulation;

// Only a ready matcher leaves this function. On any other status the object is deleted here and
// null returned, so the reason reaches the caller solely through status, and there is nothing to
// delete.
PatternMatcher* createPatternMatcher(const char16_t* pattern, std::int32_t codeSet, std::uint32_t* status) {
    try {
        // If the constructor throws, new releases the storage itself, so the handler has no
        // pointer to clean up.
        auto* matcher = new PatternMatcher(pattern, codeSet);
        // Copied before the delete below, because the status lives inside the matcher.
        if (status) *status = matcher->status();
        if (matcher->status() != kReady) {
            delete matcher;
            return nullptr;
        }
        return matcher;
    } catch (const std::bad_alloc&) {
        if (status) *status = kOutOfMemory;
        return nullptr;
    }
}

// A null handle is accepted, since delete does nothing with null.
void deletePatternMatcher(PatternMatcher* matcher) { delete matcher; }

// Compiles the pattern into a temporary that is destroyed on return, so a pattern can be checked
// without creating a handle.
std::int32_t checkPatternSyntax(std::int32_t codeSet, const char16_t* pattern, std::int32_t* errorPosition) {
    try {
        const SearchPattern temporary(pattern, codeSet, 2);
        if (errorPosition) *errorPosition = temporary.errorPosition();
        return temporary.errorCode();
    } catch (const std::bad_alloc&) {
        if (errorPosition) *errorPosition = -1;
        return 0;
    }
}

// The first two arguments are ignored. A null matcher or request gives 0, the same result as a
// search that matched no term.
std::int32_t matchPattern(std::int32_t, std::int32_t, PatternMatcher* matcher, MatchRequest* request) {
    if (matcher == nullptr || request == nullptr) return 0;
    return matcher->match(*request);
}

// The table is returned by address and belongs to the matcher, so it must not be deleted or used
// after deletePatternMatcher.
HitTable* getMatchedTerms(PatternMatcher* matcher) {
    if (matcher == nullptr) return nullptr;
    try {
        return &matcher->hitTable();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::int32_t setMatchedTerms(PatternMatcher* matcher, const HitTable* table) {
    return matcher != nullptr && table != nullptr && matcher->setHits(*table) ? 1 : 0;
}

std::int32_t reevaluateGroup(PatternMatcher* matcher, std::int32_t groupNumber, std::int32_t mode) {
    if (matcher == nullptr) return 0;
    try {
        return matcher->reevaluateGroup(groupNumber, mode) ? 1 : 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

const TermTable* getTermTable(PatternMatcher* matcher) {
    if (matcher == nullptr) return nullptr;
    try {
        return &matcher->pattern().termTable();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

const GroupTable* getGroupTable(PatternMatcher* matcher) {
    if (matcher == nullptr) return nullptr;
    try {
        return &matcher->pattern().groupTable();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

const AlternativeList* getGroupAlternatives(PatternMatcher* matcher, std::int32_t groupNumber) {
    if (matcher == nullptr) return nullptr;
    try {
        return matcher->pattern().alternativeList(groupNumber);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The flags are always computed, but the per-unit classes are gathered only when the caller passes
// an array for them.
std::uint32_t getPatternTokenFlags(PatternMatcher* matcher, std::int32_t* classes) {
    if (matcher == nullptr) return 0;
    try {
        std::vector<std::int32_t> all;
        const std::uint32_t flags = patternTokenFlags(matcher->pattern().text(), classes ? &all : nullptr);
        // Copies as many entries as were produced, without a capacity check: a pattern of 5 units
        // needs room for 6.
        if (classes) std::memcpy(classes, all.data(), all.size() * sizeof(std::int32_t));
        return flags;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// The count tells three outcomes apart: -1 for a failure, 0 with a null result when no term fits,
// and a positive number with a pointer to that many term numbers.
const std::int32_t* findTermsByHead(PatternMatcher* matcher, const char16_t* word, std::uint32_t options,
                                    std::int32_t* count) {
    // Set first so that every early return and the handler report failure without further work.
    if (count) *count = -1;
    if (matcher == nullptr || word == nullptr) return nullptr;
    try {
        // The numbers go into the matcher's own buffer, so the returned pointer outlives this call
        // but is overwritten by the next lookup.
        auto& numbers = matcher->headNumbers();
        if (!matcher->termsByHead(word, options, numbers)) return nullptr;
        if (count) *count = static_cast<std::int32_t>(numbers.size());
        return numbers.empty() ? nullptr : numbers.data();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Works on the term states the matcher's pattern holds now, so the pieces must be matched, or hits
// set, beforehand.
std::int32_t evaluatePattern(PatternMatcher* matcher) { return matcher == nullptr ? 0 : matcher->pattern().evaluate(); }

void resetMatching(PatternMatcher* matcher) {
    if (matcher != nullptr) matcher->reset();
}

std::int32_t getCodeSet() { return kUnicodeCodeSet; }

// A null handle reports kOutOfRange, so it can't be mistaken for a ready matcher.
std::uint32_t getMatcherStatus(const PatternMatcher* matcher) {
    return matcher == nullptr ? kOutOfRange : matcher->status();
}

std::int32_t setRegulation(PatternMatcher* matcher, const RegulationSetting* setting) {
    if (matcher == nullptr || setting == nullptr) return 0;
    return matcher->setRegulation(*setting) ? 1 : 0;
}

// Reports the setting used for the searched text. The setting for terms is held separately and is
// the one regulateForMatcher applies.
std::int32_t getRegulation(const PatternMatcher* matcher, RegulationSetting* setting) {
    if (matcher == nullptr || setting == nullptr) return 0;
    *setting = matcher->matchRegulation();
    return 1;
}

std::int32_t regulateForMatcher(PatternMatcher* matcher, MatcherRegulationRequest* request) {
    // The length is checked before the cast below, where -1 would become a huge size. Null text is
    // allowed only with length 0.
    if (matcher == nullptr || request == nullptr || request->length < 0 ||
        (request->text == nullptr && request->length > 0)) {
        return 0;
    }
    try {
        auto& out = matcher->regulatedText();
        const std::u16string_view text(request->text ? request->text : u"", static_cast<std::size_t>(request->length));
        if (!matcher->regulateWithTermSetting(text, out)) return 0;
        // The request gets a pointer into the matcher's buffer, and its output fields are written
        // only on success.
        request->output = out.c_str();
        request->outputLength = static_cast<std::int32_t>(out.size());
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

std::int32_t getReserved(const PatternMatcher*) { return 0; }

// A matcher without needs and a null matcher look alike here: null with a count of 0.
const RegulationNeed* getRegulationNeeds(const PatternMatcher* matcher, std::int32_t* count) {
    if (count) *count = 0;
    if (matcher == nullptr) return nullptr;
    const auto& needs = matcher->needs();
    if (count) *count = static_cast<std::int32_t>(needs.size());
    return needs.empty() ? nullptr : needs.data();
}

SearchPattern* createSearchPattern(const char16_t* pattern, std::int32_t codeSet, std::uint32_t* status) {
    try {
        auto* compiled = new SearchPattern(pattern, codeSet, 2);
        if (status) *status = compiled->status();
        if (compiled->status() != kReady) {
            delete compiled;
            return nullptr;
        }
        return compiled;
    } catch (const std::bad_alloc&) {
        if (status) *status = kOutOfMemory;
        return nullptr;
    }
}

void deleteSearchPattern(SearchPattern* pattern) { delete pattern; }

std::int32_t evaluateSearchPattern(const SearchPattern* pattern) {
    return pattern == nullptr ? 0 : pattern->evaluate();
}

std::int32_t setTermState(SearchPattern* pattern, std::int32_t termNumber, std::int32_t state) {
    return pattern != nullptr && pattern->setState(termNumber, state) ? 1 : 0;
}

// A null handle gives -1 and touches nothing. For a live handle, a negative state leads to a
// second call made only for its effect on the pattern's status.
std::int32_t getTermState(SearchPattern* pattern, std::int32_t termNumber) {
    if (pattern == nullptr) return -1;
    const std::int32_t state = pattern->state(termNumber);
    if (state < 0) pattern->setState(termNumber, 0);  // records the out-of-range status
    return state;
}

const TermTable* getSearchPatternTerms(SearchPattern* pattern) {
    if (pattern == nullptr) return nullptr;
    try {
        return &pattern->termTable();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

const ProgramCopy* getSearchPatternProgram(SearchPattern* pattern) {
    if (pattern == nullptr) return nullptr;
    try {
        return &pattern->programCopy();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::int32_t hasUndecidedTerms(const SearchPattern* pattern) {
    return pattern != nullptr && pattern->hasUndecided() ? 1 : 0;
}

std::uint32_t getSearchPatternStatus(const SearchPattern* pattern) {
    return pattern == nullptr ? kOutOfRange : pattern->status();
}

// Unlike the matcher and pattern creators, this returns the regulator whatever its status, so the
// caller must check the status and delete the object even when it is not ready.
TextRegulator* createTextRegulator(std::uint32_t options, std::int32_t codeSet, std::uint32_t* status) {
    try {
        auto* regulator = new TextRegulator(codeSet, options);
        if (status) *status = regulator->status();
        return regulator;
    } catch (const std::bad_alloc&) {
        if (status) *status = kOutOfMemory;
        return nullptr;
    }
}

void deleteTextRegulator(TextRegulator* regulator) { delete regulator; }

std::uint32_t getRegulatorStatus(const TextRegulator* regulator) {
    return regulator == nullptr ? kOutOfRange : regulator->status();
}

namespace {

// Switches a regulator's options for one call when options is not 0, and back afterwards.
class OptionsForCall {
public:
    // The given options replace the regulator's own and are not added to them: with 0x8 set, a
    // call with 0x4 runs under 0x4 alone, then 0x8 returns. Passing 0 means the regulator's own
    // options, so it can't ask for a call without any.
    OptionsForCall(TextRegulator& regulator, std::uint32_t options)
        : regulator_(regulator), saved_(regulator.setting()), switched_(options != 0) {
        if (switched_) ok_ = regulator_.setOptions(saved_.codeSet, options);
    }
    // Restores only after a successful switch, and runs on every exit from the calling function,
    // including an exception.
    ~OptionsForCall() {
        if (switched_ && ok_) regulator_.setOptions(saved_.codeSet, saved_.options);
    }
    bool ok() const { return ok_; }

private:
    TextRegulator& regulator_;
    RegulationSetting saved_;
    bool switched_;
    bool ok_ = true;
};

}  // namespace

// Output fields are filled only on success; after a 0 they keep what the caller had there.
std::int32_t regulateText(TextRegulator* regulator, RegulateTextRequest* request, std::uint32_t options) {
    if (regulator == nullptr || request == nullptr) return 0;
    OptionsForCall call(*regulator, options);
    if (!call.ok()) return 0;
    RegulationRequest r;
    r.text = request->text;
    r.length = request->length;
    r.lastPiece = request->lastPiece != 0;
    if (!regulator->regulate(r)) return 0;
    request->output = r.output;
    request->outputLength = r.outputLength;
    return 1;
}

// Both texts are regulated under the same options and compared unit by unit: with 0x8, abc and ABC
// both become ABC and give 1. A 0 means different texts or a failure.
std::int32_t compareRegulated(TextRegulator* regulator, const char16_t* a, const char16_t* b, std::uint32_t options) {
    if (regulator == nullptr || a == nullptr || b == nullptr) return 0;
    try {
        // Declared inside the try so that an exception restores the options before the handler
        // records the status.
        OptionsForCall call(*regulator, options);
        if (!call.ok()) return 0;
        std::u16string ra, rb;
        if (!regulator->regulateWhole(a, ra) || !regulator->regulateWhole(b, rb)) return 0;
        return ra == rb ? 1 : 0;
    } catch (const std::bad_alloc&) {
        regulator->setStatus(kOutOfMemory);
        return 0;
    }
}

}  // namespace zmprf
