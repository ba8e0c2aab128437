/*
 * Translates one block of option values into an ordered list of id and value pairs, and turns a
 * rule id back into a display name. Both directions read the block through GetValue and keep no
 * state of their own. The list is only built here, not sent.
 */
#include "host/option_properties.h"

#include <algorithm>

namespace ferro::host {

// Options 1 to 12 form three width groups of four marks each: the group sets the width, the place
// inside it the mark. Option 7 gives width 32 and pair 3, so 32 + 6 = 38. Zero matches no mark and
// yields the bare 48, while a value above 12 yields 0.
int encodePunctuationPair(int option40) {
  if (option40 > 12) return 0;
  int width = 48;
  int pair = option40;
  if (option40 >= 9) {
    width = 16;
    pair = option40 - 8;
  } else if (option40 >= 5) {
    width = 32;
    pair = option40 - 4;
  }
  int mark = 0;
  switch (pair) {
    case 1:
      mark = 10;
      break;
    case 2:
      mark = 5;
      break;
    case 3:
      mark = 6;
      break;
    case 4:
      mark = 9;
      break;
    default:
      break;
  }
  return width + mark;
}

std::vector<PropertyCall> propertyCalls(const OPTIONVALUES& values) {
  auto v = [&values](int n) { return values.GetValue(n); };
  auto on = [&values](int n) { return values.GetValue(n) != 0; };
  std::vector<PropertyCall> calls;
  calls.reserve(78);
  auto set = [&calls](int id, int value) { calls.push_back({id, value}); };

  set(256, v(0));
  set(257, v(0));
  set(258, 0);
  set(259, v(0));
  set(260, v(0));
  set(261, v(0));
  set(271, v(0));
  set(262, v(2));
  set(263, v(3));
  set(264, v(4));
  set(265, v(5) | (v(6) == 0 ? 0x8000 : 0));  // bit 0x8000: leave text in brackets out
  set(266, v(7));
  set(267, v(8));
  set(268, v(9));
  // Option 11 counts only while option 10 is 1: its values 1 and 2 then give 23 and 39, and other
  // values give 7.
  int era = 0;
  if (v(10) == 1) era = v(11) == 1 ? 23 : v(11) == 2 ? 39 : 7;
  set(270, era);
  set(273, 0);
  set(514, v(13));
  set(512, v(14) == 1 ? 1 : 0);
  // Option 14 at 1 sets 512 above and leaves 513 at 0, so the two are never both nonzero.
  int grade = 0;  // the school grade whose kanji are allowed: option 14's 2 (grade 6) to 7 (grade 1)
  if (v(14) >= 2 && v(14) <= 7) grade = 8 - v(14);
  set(513, grade);
  set(522, v(15) == 1 ? 3 : v(15) == 2 ? 15 : 0);
  set(523, v(15) == 2 ? 1 : 0);
  set(515, v(16) == 1 ? (v(17) != 0 ? 2 : 1) : v(16));
  set(516, v(18));
  set(517, v(19));
  set(519, v(20));
  set(521, v(21));
  set(526, v(22));
  set(527, v(23));
  set(518, 0);
  set(520, 0);
  set(524, 0);
  set(525, 0);
  set(1024, v(24));
  set(1025, v(25));
  set(1026, v(26));
  set(1027, v(27));
  set(1034, v(28));
  set(1028, v(29));
  set(1029, v(30));
  set(1033, v(31));
  set(1035, v(32));
  set(1032, v(33) | (v(34) == 0 ? 0x8000 : 0));
  set(1030, v(35));
  set(1031, v(36));
  set(1036, v(37));
  set(1037, v(38));
  set(2048, v(39));
  set(2049, encodePunctuationPair(v(40)));
  set(2050, v(41));
  set(2051, v(42));
  set(2052, v(43));
  set(2053, v(44));
  set(2054, on(45) ? v(46) : 0);
  set(2055, on(47) ? v(48) : 0);
  set(2056, on(49) ? v(50) : 0);
  set(2057, on(51) ? v(52) : 0);
  set(2058, on(53) ? v(54) : 0);
  set(2059, 0);
  set(2061, 0);
  set(2062, 0);
  set(2064, (on(56) ? 1 : 0) | (on(55) ? 2 : 0) | (on(57) ? 4 : 0) | (on(58) ? 8 : 0));
  set(2066, v(59));
  set(2068, v(60));
  set(2067, 0);
  set(2065, 0);
  set(32768, v(12));
  // With option 12 at 0 these twelve calls are left out altogether, not added as zeros.
  if (on(12)) {
    set(32769, 1);
    set(32770, 0);
    set(32771, 0);
    set(32772, 0);
    for (int id = 32773; id <= 32779; ++id) set(id, 1);
    set(32780, 0);
  }
  return calls;
}

std::u16string GetFunctionName(unsigned int ruleId, const OPTIONVALUES& values) {
  if (ruleId >= 32768 && ruleId <= 32780) return u"スペルチェック";
  if (ruleId == 514) {
    if (values.GetValue(13) == 2) return u"送り仮名［公用文］";
    if (values.GetValue(13) == 3) return u"送り仮名［公用文（解説・広報）］";
  }
  const auto& rows = displayNameRows();
  // The binary search needs the rows in ascending ruleId order. It stops at the first id not below
  // the wanted one, so the equality test is what rejects an unknown id.
  auto found = std::lower_bound(rows.begin(), rows.end(), ruleId,
                                [](const DisplayNameRow& row, unsigned int id) { return row.ruleId < id; });
  if (found == rows.end() || found->ruleId != ruleId) return u"";
  return found->name;
}

}  // namespace ferro::host
