// Cutting long texts into requests: paragraph ends first, every byte kept, escapes counted.
#include "tools/ferrolint-client/text_pieces.h"

#include <gtest/gtest.h>

namespace {

using ferro::client::splitAtParagraphs;

std::string joined(const std::vector<ferro::client::TextPiece>& pieces) {
  std::string all;
  for (const auto& piece : pieces) all += piece.text;
  return all;
}

TEST(TextPieces, CutAtParagraphEndsThenAtLines) {
  // Two paragraphs of two lines each: the cut falls after the blank line, not inside the first paragraph.
  const std::string text = "aaaa\nbbbb\n\ncccc\ndddd\n";
  auto pieces = splitAtParagraphs(text, 14);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].text, "aaaa\nbbbb\n\n");
  EXPECT_EQ(pieces[1].text, "cccc\ndddd\n");
  EXPECT_EQ(pieces[1].firstLine, 3u);

  // One paragraph larger than a piece: cut at line ends; a line larger than a piece stands alone.
  pieces = splitAtParagraphs("aa\nbb\ncccccccc\nd", 7);
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[2].text, "cccccccc\n");
  EXPECT_EQ(pieces[3].firstLine, 3u);
  EXPECT_EQ(joined(pieces), "aa\nbb\ncccccccc\nd");

  EXPECT_TRUE(splitAtParagraphs("", 10).empty());
}

TEST(TextPieces, EscapesCountTowardsTheLimit) {
  EXPECT_EQ(ferro::client::jsonStringBytes("a\"\\\t\x01日"), 1u + 2 + 2 + 2 + 6 + 3);
  // Control characters take six bytes each in the request: a text of 40 of them is 240 bytes there.
  const std::string controls(40, '\x01');
  const auto pieces = splitAtParagraphs(controls + "\n" + controls + "\n", 250);
  EXPECT_EQ(pieces.size(), 2u);
}

}  // namespace
