// Entry points of the regulated-matching component: plain functions over handles that never throw.
// Creators return null only when memory runs out before the object exists; otherwise they write the
// object's status (0 ready) and the caller deletes an object whose status is not 0.
//
// Calling order: create a matcher, optionally setRegulation, then per document resetMatching, matchPattern
// for each piece in document order (backward modes: in reverse order) with the last-piece flag on the final
// one, then getMatchedTerms and evaluatePattern; finally delete.
#pragma once

#include "engine/spell/regulator/pattern_matcher.h"
#include "engine/spell/regulator/search_pattern.h"
#include "engine/spell/regulator/text_regulator.h"

#include <cstdint>

namespace zmprf {

using regulation::AlternativeList;
using regulation::GroupTable;
using regulation::HitTable;
using regulation::MatchRequest;
using regulation::PatternMatcher;
using regulation::RegulationNeed;
using regulation::RegulationSetting;
using regulation::SearchPattern;
using regulation::TermTable;
using regulation::TextRegulator;

// regulateForMatcher: regulates text with the term-time regulation.
struct MatcherRegulationRequest {
    std::int32_t reserved = 0;
    const char16_t* text = nullptr;
    std::int32_t length = 0;
    const char16_t* output = nullptr;  // out, owned by the matcher until its next call
    std::int32_t outputLength = 0;     // out
};

// regulateText: regulates text without a position map.
struct RegulateTextRequest {
    std::int32_t lastPiece = 1;
    const char16_t* text = nullptr;
    std::int32_t length = 0;
    const char16_t* output = nullptr;  // out, owned by the regulator until its next call
    std::int32_t outputLength = 0;     // out
};

PatternMatcher* createPatternMatcher(const char16_t* pattern, std::int32_t codeSet, std::uint32_t* status);
void deletePatternMatcher(PatternMatcher* matcher);
// The parse error code of the pattern (0 when valid) and its position.
std::int32_t checkPatternSyntax(std::int32_t codeSet, const char16_t* pattern, std::int32_t* errorPosition);
// Runs the search of the request's mode; the number of terms matched by this call.
std::int32_t matchPattern(std::int32_t, std::int32_t, PatternMatcher* matcher, MatchRequest* request);
HitTable* getMatchedTerms(PatternMatcher* matcher);
std::int32_t setMatchedTerms(PatternMatcher* matcher, const HitTable* table);
std::int32_t reevaluateGroup(PatternMatcher* matcher, std::int32_t groupNumber, std::int32_t mode);
const TermTable* getTermTable(PatternMatcher* matcher);
const GroupTable* getGroupTable(PatternMatcher* matcher);
const AlternativeList* getGroupAlternatives(PatternMatcher* matcher, std::int32_t groupNumber);
// classes must hold the pattern's length plus one entries.
std::uint32_t getPatternTokenFlags(PatternMatcher* matcher, std::int32_t* classes);
const std::int32_t* findTermsByHead(PatternMatcher* matcher, const char16_t* word, std::uint32_t options,
                                    std::int32_t* count);
std::int32_t evaluatePattern(PatternMatcher* matcher);
void resetMatching(PatternMatcher* matcher);
std::int32_t getCodeSet();
std::uint32_t getMatcherStatus(const PatternMatcher* matcher);
std::int32_t setRegulation(PatternMatcher* matcher, const RegulationSetting* setting);
std::int32_t getRegulation(const PatternMatcher* matcher, RegulationSetting* setting);
std::int32_t regulateForMatcher(PatternMatcher* matcher, MatcherRegulationRequest* request);
std::int32_t getReserved(const PatternMatcher* matcher);
const RegulationNeed* getRegulationNeeds(const PatternMatcher* matcher, std::int32_t* count);

SearchPattern* createSearchPattern(const char16_t* pattern, std::int32_t codeSet, std::uint32_t* status);
void deleteSearchPattern(SearchPattern* pattern);
std::int32_t evaluateSearchPattern(const SearchPattern* pattern);
std::int32_t setTermState(SearchPattern* pattern, std::int32_t termNumber, std::int32_t state);
std::int32_t getTermState(SearchPattern* pattern, std::int32_t termNumber);
const TermTable* getSearchPatternTerms(SearchPattern* pattern);
const regulation::ProgramCopy* getSearchPatternProgram(SearchPattern* pattern);
std::int32_t hasUndecidedTerms(const SearchPattern* pattern);
std::uint32_t getSearchPatternStatus(const SearchPattern* pattern);

TextRegulator* createTextRegulator(std::uint32_t options, std::int32_t codeSet, std::uint32_t* status);
void deleteTextRegulator(TextRegulator* regulator);
std::uint32_t getRegulatorStatus(const TextRegulator* regulator);
std::int32_t regulateText(TextRegulator* regulator, RegulateTextRequest* request, std::uint32_t options);
std::int32_t compareRegulated(TextRegulator* regulator, const char16_t* a, const char16_t* b, std::uint32_t options);

}  // namespace zmprf
