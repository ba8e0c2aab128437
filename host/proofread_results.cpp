/*
 * Turns the service's raw results into the parts of an answer. The level from answerLevel feeds
 * the order in which ResultMerger picks one result of an overlapping group, and the lines from
 * splitLines let locate turn offsets into line and column. Only the merger keeps state between
 * calls: it expects results in text order, because a result that overlaps no member of the open
 * group closes that group.
 */
#include "host/proofread_results.h"

#include <algorithm>
#include <tuple>

namespace ferro::host {

std::vector<ROWDATA> splitLines(std::u16string_view text) {
  std::vector<ROWDATA> lines;
  std::size_t at = 0;
  // "a\n\nb\n" gives the ranges 0-1, 2-2 and 3-4: the empty middle line is kept, and after the
  // last feed `at` equals the size, which ends the loop.
  while (at < text.size()) {
    std::size_t feed = text.find(u'\n', at);
    std::size_t end = feed == std::u16string_view::npos ? text.size() : feed;
    lines.push_back({static_cast<int>(at), static_cast<int>(end), text.substr(at, end - at)});
    at = end + 1;
  }
  return lines;
}

int answerLevel(unsigned int ruleId, int reported) {
  // Identifiers are matched whole: 32768 is the spelling bit alone and gets 0, while another
  // identifier that has the bit set falls to the default 2.
  switch (ruleId) {
    case 256:
    case 257:
    case 260:
    case 262:
    case 263:
    case 268:
    case 270:
    case 271:
    case 521:
    case 522:
    case 32768:
      return 0;
    case 259:
    case 264:
    case 265:
    case 266:
    case 267:
    case 512:
    case 513:
    case 514:
    case 515:
    case 516:
    case 517:
    case 526:
    case 527:
    case 1024:
    case 1031:
    case 2064:
    case 2066:
    case 2068:
      return 1;
    case 1033:
      return reported;
    default:
      return 2;
  }
}

namespace {

// The smallest key wins. False sorts before true, which puts Japanese rules first, and the negated
// length puts longer ranges first: at the same level, length 5 (-5) comes before length 3 (-3).
auto orderKey(const RESULTDATA& r) { return std::make_tuple((r.ruleId & kSpellingRuleBit) != 0, r.level, -r.length); }

void insertOrdered(std::vector<RESULTDATA>& group, const RESULTDATA& result) {
  auto key = orderKey(result);
  auto at = group.begin();
  while (at != group.end() && orderKey(*at) < key) ++at;
  if (at != group.end() && orderKey(*at) == key) return;  // an equal result is dropped
  group.insert(at, result);
}

}  // namespace

void ResultMerger::add(const RESULTDATA& result) {
  if (m_group.empty()) {
    m_group.push_back(result);
    return;
  }
  // Both ends are inclusive, so 0-3 and 3-5 overlap but 0-3 and 4-5 do not. Comparing with the
  // whole group lets a chain join: at one level, 0-3, 2-6 and 6-8 form one group, of which 2-6 is
  // kept as the longest.
  for (const RESULTDATA& element : m_group) {
    if (element.start <= result.end && result.start <= element.end) {
      insertOrdered(m_group, result);
      return;
    }
  }
  m_kept.push_back(m_group.front());
  m_group.clear();
  m_group.push_back(result);
}

std::vector<RESULTDATA> ResultMerger::finish() {
  if (!m_group.empty()) m_kept.push_back(m_group.front());
  m_group.clear();
  return std::move(m_kept);
}

namespace {

// The index of the line holding `offset`, looking from line `from` on; lines.size() when there is none. The
// lines of splitLines are sorted and disjoint, so the first line ending at or after the offset is the only one
// that can hold it: a binary search finds what a scan from `from` would.
std::size_t lineHolding(const std::vector<ROWDATA>& lines, std::size_t from, int offset) {
  auto at = std::lower_bound(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(), offset,
                             [](const ROWDATA& line, int value) { return line.end < value; });
  if (at == lines.end() || at->start > offset) return lines.size();
  return static_cast<std::size_t>(at - lines.begin());
}

}  // namespace

Position locate(const std::vector<ROWDATA>& lines, int start, int length) {
  Position position;
  if (start < 0) return position;
  std::size_t first = lineHolding(lines, 0, start);
  if (first == lines.size()) return position;
  position.startLine = static_cast<int>(first);
  position.startPos = start - lines[first].start;
  // Length 0 puts `last` one unit before the start; at column 0 no line from `first` on holds it,
  // so the end fields stay at -1.
  int last = start + length - 1;
  std::size_t final = lineHolding(lines, first, last);
  if (final != lines.size()) {
    position.endLine = static_cast<int>(final);
    position.endPos = last - lines[final].start;
  }
  return position;
}

bool detailNeedsReason(unsigned int ruleId, bool hasComment) {
  if (hasComment) return false;
  return ruleId == 513 || ruleId == 527 || ruleId == 521 || ruleId == 1025 || (ruleId & kSpellingRuleBit) != 0;
}

// A comment takes precedence for every rule. Without one, only the rules named in
// detailNeedsReason can give a text; an empty return makes the caller keep the service's own
// detail.
std::u16string composeDetail(unsigned int ruleId, std::u16string_view detail, std::u16string_view comment,
                             std::u16string_view reason) {
  std::u16string out;
  if (!comment.empty()) {
    out.append(detail);
    out.append(ruleId >= 2054 && ruleId <= 2058 ? u"\n" : u"\n\u2026");
    out.append(comment);
    return out;
  }
  if (ruleId == 513) {
    out.append(reason);
    out.append(u"。\n");
    out.append(detail);
  } else if (ruleId == 527) {
    if (detail.find(u'\n') == std::u16string_view::npos) {
      out.append(reason);
      out.append(u"\n");
      out.append(detail);
    }
  } else if (ruleId == 521 || ruleId == 1025) {
    out.append(detail);
    out.append(u"\n\u2026");
    // Takes the text inside the last full-width brackets of the reason; without a closed pair the
    // result ends at the ellipsis.
    std::size_t open = reason.rfind(u'（');
    if (open != std::u16string_view::npos) {
      std::size_t close = reason.find(u'）', open + 1);
      if (close != std::u16string_view::npos) out.append(reason.substr(open + 1, close - open - 1));
    }
  } else if ((ruleId & kSpellingRuleBit) != 0) {
    out.append(reason);
  }
  return out;
}

}  // namespace ferro::host
