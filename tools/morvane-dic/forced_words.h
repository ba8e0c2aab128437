// Forced words of a compiled dictionary: the words of replacement records that the analyser does not
// produce whole, so that it takes them as single tokens and the rules find their records.
#pragma once

#include <iosfwd>
#include <vector>

#include "outside/morvane/dic_file.h"
#include "tools/morvane-dic/mkdic.h"

namespace ferro::tools::mkdic {

// Marks in dic.forced the entries of the rows' words (surface, code and the row's reading when given)
// that the analyser, given the notation alone, does not return as one morpheme of the entry's code and
// that can be forced (morvane::forcibleWord). A marked entry without a real reading (an added entry's
// reading is its notation) takes the readings the analyser gives its pieces. Logs the count to log and
// returns it.
size_t markForcedWords(morvane::DicContents& dic, const std::vector<SystemReplaceRow>& rows, std::ostream& log);

}  // namespace ferro::tools::mkdic
