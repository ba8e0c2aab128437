#include "host/long_paragraphs.h"

#include <algorithm>

namespace ferro::host {
namespace {

bool isSentenceEnd(char16_t c) { return c == u'。' || c == u'｡' || c == u'！' || c == u'？'; }

// What may follow a sentence end and belongs to its sentence.
bool isCloser(char16_t c) {
  static constexpr std::u16string_view kClosers = u"。｡！？!?」』）)］]｝}〕〉》】〙〗”’\"'";
  return kClosers.find(c) != std::u16string_view::npos;
}

bool isLineEnd(char16_t c) { return c == u'\n' || c == u'\r'; }

}  // namespace

PiecedText cutLongLines(std::u16string_view text, std::size_t maxUnits) {
  PiecedText out;
  out.text.reserve(text.size() + text.size() / (maxUnits == 0 ? 1 : maxUnits) + 1);
  std::size_t lineStart = 0;
  while (lineStart <= text.size()) {
    std::size_t lineEnd = lineStart;
    while (lineEnd < text.size() && !isLineEnd(text[lineEnd])) ++lineEnd;
    if (lineEnd - lineStart > maxUnits) {
      // The offsets after a sentence end (with what closes it) where a piece may end, inside the line.
      std::vector<std::size_t> cuts;
      for (std::size_t i = lineStart; i < lineEnd; ++i) {
        if (!isSentenceEnd(text[i])) continue;
        std::size_t j = i + 1;
        while (j < lineEnd && isCloser(text[j])) ++j;
        if (j < lineEnd) cuts.push_back(j);
        i = j - 1;
      }
      std::size_t pieceStart = lineStart;
      while (lineEnd - pieceStart > maxUnits) {
        // The farthest cut that keeps the piece within the limit.
        auto after = std::upper_bound(cuts.begin(), cuts.end(), pieceStart + maxUnits);
        if (after == cuts.begin() || *std::prev(after) <= pieceStart) {
          out.uncuttable = true;
          break;
        }
        const std::size_t cut = *std::prev(after);
        out.text.append(text.substr(pieceStart, cut - pieceStart));
        out.inserted.push_back(out.text.size());
        out.text.push_back(u'\n');
        pieceStart = cut;
      }
      out.text.append(text.substr(pieceStart, lineEnd - pieceStart));
    } else {
      out.text.append(text.substr(lineStart, lineEnd - lineStart));
    }
    if (lineEnd == text.size()) break;
    // The line end as it stands (CR LF kept together).
    std::size_t next = lineEnd + 1;
    if (text[lineEnd] == u'\r' && next < text.size() && text[next] == u'\n') ++next;
    out.text.append(text.substr(lineEnd, next - lineEnd));
    lineStart = next;
  }
  return out;
}

int originalOffset(const std::vector<std::size_t>& inserted, int offset) {
  if (offset <= 0 || inserted.empty()) return offset;
  const auto before = std::lower_bound(inserted.begin(), inserted.end(), static_cast<std::size_t>(offset));
  return offset - static_cast<int>(before - inserted.begin());
}

}  // namespace ferro::host
