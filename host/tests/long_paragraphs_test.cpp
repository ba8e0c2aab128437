// Lines over the analyser's limit cut at sentence ends, and positions taken back to the text as sent.
#include "host/long_paragraphs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ferro::host::cutLongLines;
using ferro::host::originalOffset;

// The limit is six UTF-16 units in each case. "あい。うえ。おか。きく。" has twelve, so it becomes two pieces
// of exactly six with one line feed between them, not four short ones.
TEST(LongParagraphs, LinesOverTheLimitAreCutAfterTheLastSentenceEndThatFits) {
  struct Case {
    const char* name;
    std::u16string text;
    std::u16string pieced;  // "|" marks a line feed put in
    bool uncuttable = false;
  };
  const std::vector<Case> cases = {
      {"short lines stay as they are", u"あいう。\nかき。\r\n", u"あいう。\nかき。\r\n"},
      {"as many pieces as needed, each as long as it may be", u"あい。うえ。おか。きく。", u"あい。うえ。|おか。きく。"},
      {"closing brackets and marks stay with their sentence", u"「あい。」うえお？！か。", u"「あい。」|うえお？！|か。"},
      {"the limit counts the line without its end", u"あいうえお。か\r\nきく。\n", u"あいうえお。|か\r\nきく。\n"},
      {"a line at the limit needs no cut", u"あいうえおか\nく。", u"あいうえおか\nく。"},
      {"no sentence end within the limit", u"あいうえおかき。く。", u"あいうえおかき。く。", true},
      {"a sentence end that ends the line is no cut point", u"あいうえおかき。", u"あいうえおかき。", true},
  };
  for (const Case& c : cases) {
    const auto result = cutLongLines(c.text, 6);
    std::u16string shown = result.text;
    // The inserted positions count in the cut text, so each can be overwritten in place, while
    // line feeds the text already had stay as they are and must match the expected text.
    for (std::size_t at : result.inserted) shown[at] = u'|';
    EXPECT_EQ(result.uncuttable, c.uncuttable) << c.name;
    // For an uncuttable text only the flag is checked, not the text returned with it.
    if (!c.uncuttable) {
      EXPECT_EQ(shown, c.pieced) << c.name;
    }
  }
}

TEST(LongParagraphs, OffsetsInThePiecesAreOffsetsInTheTextAsSent) {
  const std::u16string text = u"あい。うえ。おか。きく。";
  const auto result = cutLongLines(text, 6);
  // The line feed stands at index 6 of the cut text, so index 7 there is index 6 of the text as
  // sent.
  ASSERT_EQ(result.inserted, (std::vector<std::size_t>{6}));
  for (int sent = 0; sent < static_cast<int>(result.text.size()); ++sent) {
    if (sent == 6) continue;  // the line feed put in
    EXPECT_EQ(text[static_cast<std::size_t>(originalOffset(result.inserted, sent))],
              result.text[static_cast<std::size_t>(sent)])
        << sent;
  }
  // One past the end must map as well: 13 in the cut text is 12 in the text as sent.
  EXPECT_EQ(originalOffset(result.inserted, static_cast<int>(result.text.size())), static_cast<int>(text.size()));
  EXPECT_EQ(originalOffset({}, 42), 42);
}

}  // namespace
