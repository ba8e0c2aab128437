// The translation of option values into the checking service's properties (its rule identifiers), and the
// display names of the rules that a finding carries as its reason.
#pragma once

#include "host/option_schema.h"

#include <string>
#include <vector>

namespace ferro::host {

struct PropertyCall {
  int id;
  int value;
  bool operator==(const PropertyCall&) const = default;
};

// The property calls for one option block, in the order they are made: 66, or 78 with the English spelling
// check (option 12) on.
std::vector<PropertyCall> propertyCalls(const OPTIONVALUES& values);

// The value of property 2049 for option 40 (the punctuation pair): a width part plus a mark part.
int encodePunctuationPair(int option40);

// The display name of a rule; empty for an identifier the host does not know. Rule 514 is named after the
// okurigana standard chosen by option 13.
std::u16string GetFunctionName(unsigned int ruleId, const OPTIONVALUES& values);

}  // namespace ferro::host
