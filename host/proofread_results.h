// The steps of a proofreading answer that need no service: lines of the text, the answer level of a rule,
// merging overlapping results, positions as line and column, and the composed detail text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ferro::host {

// One line of the text: offsets in UTF-16 units; `end` is the offset of the line feed that ends it. `text`
// views the split text (no copy of a long text per request), which must outlive the lines.
struct ROWDATA {
  int start;
  int end;
  std::u16string_view text;
};

// Lines at each U+000A; a carriage return stays in its line; a final line feed starts no empty line.
std::vector<ROWDATA> splitLines(std::u16string_view text);

// Results whose rule identifier has this bit come from the English spelling check.
inline constexpr unsigned int kSpellingRuleBit = 0x8000;

// The level the answer carries for a rule: 0, 1 or 2 by identifier; `reported` for rule 1033.
int answerLevel(unsigned int ruleId, int reported);

struct RESULTDATA {
  int index;
  int start;
  int end;  // last unit; start when the length is 0
  int length;
  int level;
  unsigned int ruleId;
};

// Keeps one result of every run of overlapping results, in text order of the runs: a Japanese rule before a
// spelling result, then the lowest level, then the longest range; of equals the first.
class ResultMerger {
 public:
  void add(const RESULTDATA& result);
  // Ends the last group and gives the kept results.
  std::vector<RESULTDATA> finish();

 private:
  std::vector<RESULTDATA> m_group;
  std::vector<RESULTDATA> m_kept;
};

struct Position {
  int startLine = -1;
  int startPos = -1;
  int endLine = -1;
  int endPos = -1;
  bool operator==(const Position&) const = default;
};

// Line and column of a result's first and last unit (0-based, UTF-16 units), in lines as splitLines makes them.
Position locate(const std::vector<ROWDATA>& lines, int start, int length);

// The detail text to answer with, composed from the service's texts; empty when the detail stays as it is.
std::u16string composeDetail(unsigned int ruleId, std::u16string_view detail, std::u16string_view comment,
                             std::u16string_view reason);
// Whether composeDetail reads the service's reason for this rule when there is no comment.
bool detailNeedsReason(unsigned int ruleId, bool hasComment);

// The reason of a spelling result whose finding is dropped when it has no comment.
inline constexpr std::u16string_view kNotInDictionary = u"辞書に登録されていません";

}  // namespace ferro::host
