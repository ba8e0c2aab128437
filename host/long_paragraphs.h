// Lines longer than the analyser takes. The engine checks a line of at most kMaxAnalysedLineUnits UTF-16 units
// (a longer one comes out as an empty paragraph, unchecked), so the proofreading command hands the service such
// a line in pieces: a line feed is put in after a sentence end, as few times as needed, and the positions of
// the findings are taken back to the text as the request gave it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ferro::host {

// The longest line the analyser checks, in UTF-16 units (line ends not counted).
inline constexpr std::size_t kMaxAnalysedLineUnits = 10000;

struct PiecedText {
  std::u16string text;                // the text with the line feeds put in
  std::vector<std::size_t> inserted;  // ascending offsets in `text` of the line feeds put in
  bool uncuttable = false;            // a line has more than the limit without a sentence end: not checkable
};

// Lines end at U+000A, U+000D or both (as the analyser splits them). A line over `maxUnits` is cut after a
// sentence end (a run of 。｡！？ with the closing brackets and quotation marks after it), each piece as long as
// it may be; the text is unchanged when no line is too long. Where no sentence end falls within `maxUnits` of
// a piece's start, `uncuttable` is set.
PiecedText cutLongLines(std::u16string_view text, std::size_t maxUnits = kMaxAnalysedLineUnits);

// An offset in the pieced text as an offset in the original text.
int originalOffset(const std::vector<std::size_t>& inserted, int offset);

}  // namespace ferro::host
