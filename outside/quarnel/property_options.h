// The checking service's properties: each property id is a rule identifier of the engine, and its value goes
// to the engine option that the rule's configuration reads.
#pragma once

#include <string_view>
#include <vector>

namespace ferro::quarnel {

struct PropertyOption {
  int id;
  std::u16string_view option;  // the engine option; empty when no rule of the engine reads the property
};

// Every property the service accepts, ordered by id.
const std::vector<PropertyOption>& propertyOptions();
// The row of one property; null when the service does not know the id.
const PropertyOption* findPropertyOption(int id);

}  // namespace ferro::quarnel
