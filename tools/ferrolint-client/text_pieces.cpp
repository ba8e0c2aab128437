/*
 * Cuts a long text into pieces by a greedy walk over its lines, measuring each line by its escaped
 * size in the JSON request, not by its raw length.
 */
#include "tools/ferrolint-client/text_pieces.h"

namespace ferro::client {

std::size_t jsonStringBytes(std::string_view utf8) {
  std::size_t bytes = 0;
  for (char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t') {
      bytes += 2;
    } else if (u < 0x20) {
      bytes += 6;  // \u00XX
    } else {
      bytes += 1;
    }
  }
  return bytes;
}

namespace {

bool isBlankLine(std::string_view line) {
  for (char c : line) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

}  // namespace

std::vector<TextPiece> splitAtParagraphs(const std::string& text, std::size_t maxBytes) {
  // The lines with their line feeds.
  std::vector<std::string_view> lines;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t end = text.find('\n', from);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.emplace_back(text.data() + from, end - from);
    from = end;
  }
  std::vector<TextPiece> pieces;
  for (std::size_t start = 0; start < lines.size();) {
    std::size_t end = start, size = 0, paragraphEnd = 0;
    while (end < lines.size()) {
      const std::size_t bytes = jsonStringBytes(lines[end]);
      // The first line of a piece is taken whatever its size; otherwise a line over the limit
      // would leave `end` at `start` and the outer loop would not advance.
      if (end > start && size + bytes > maxBytes) break;
      size += bytes;
      ++end;
      if (isBlankLine(lines[end - 1])) paragraphEnd = end;
    }
    // Steps back to the last blank line unless the text is used up. With sizes 6, 6, 2, 6, 6 and a
    // limit of 20, four lines fit, but the piece ends after the third.
    if (end < lines.size() && paragraphEnd > start) end = paragraphEnd;
    TextPiece piece;
    piece.firstLine = start;
    for (std::size_t i = start; i < end; ++i) piece.text.append(lines[i]);
    pieces.push_back(std::move(piece));
    start = end;
  }
  return pieces;
}

}  // namespace ferro::client
