#include "platform/text_reading.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace ferro::platform {
namespace {

using Kind = TextCharKind;

bool isJapaneseKind(Kind kind) { return kind >= Kind::hiragana && kind <= Kind::extKanji; }

// The JIS X 0208 row (1-94) of a two-byte Shift_JIS code, 0 when the bytes are none.
int shiftJisRow(unsigned lead, unsigned trail) {
  int index = 0;
  if (lead >= 0x81 && lead <= 0x9F) {
    index = static_cast<int>(lead - 0x81);
  } else if (lead >= 0xE0 && lead <= 0xFC) {
    index = static_cast<int>(lead - 0xC1);
  } else {
    return 0;
  }
  return 2 * index + 1 + (trail >= 0x9F ? 1 : 0);
}

// The character two bytes make in an encoding, or -1 when they make none or more than one.
char32_t decodePair(unsigned first, unsigned second, Encoding encoding) {
  const char bytes[2] = {static_cast<char>(first), static_cast<char>(second)};
  const DecodeResult decoded = decode(std::string_view(bytes, 2), encoding);
  if (decoded.hadErrors || decoded.text.size() != 1) return static_cast<char32_t>(-1);
  return decoded.text[0];
}

Kind kindOfRow(int row, bool fromCp932) {
  if (row == 4) return Kind::hiragana;
  if (row == 5) return Kind::katakana;
  if ((row >= 1 && row <= 3) || (row >= 6 && row <= 8)) return Kind::jisSymbol;
  if (row >= 16 && row <= 47) return Kind::kanji1;
  if (row >= 48 && row <= 84) return Kind::kanji2;
  if (fromCp932 && row == 13) return Kind::necSymbol;
  if (fromCp932 && ((row >= 89 && row <= 92) || (row >= 115 && row <= 119))) return Kind::extKanji;
  return Kind::other;
}

Kind unicodeKind(char32_t c) {
  if (c == 0) return Kind::zero;
  if (c < 0x80) {
    if (c == '\n' || c == '\r') return Kind::lineEnd;
    if (c == '\t' || c == '\f') return Kind::asciiPunct;
    if (c < 0x20 || c == 0x7F) return Kind::invalid;
    if (c == ' ') return Kind::space;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return Kind::asciiLetter;
    if (c >= '0' && c <= '9') return Kind::asciiDigit;
    if (std::string_view(".,'\"()-!?:;").find(static_cast<char>(c)) != std::string_view::npos) return Kind::asciiPunct;
    return Kind::asciiSymbol;
  }
  if (c >= 0xFF61 && c <= 0xFF9F) return Kind::halfKana;
  if (c == 0xA0) return Kind::space;  // the no-break space (U+2000-U+200A stay other: byte-swapped ASCII spaces)
  const auto type = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c)));
  if (type == U_CONTROL_CHAR || type == U_UNASSIGNED || type == U_PRIVATE_USE_CHAR || type == U_SURROGATE ||
      U_IS_UNICODE_NONCHAR(c)) {
    return Kind::invalid;
  }
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
  if (script == USCRIPT_HAN) return Kind::han;
  if (script == USCRIPT_HIRAGANA) return Kind::hiragana;  // kana beyond JIS X 0208 (ゔ, ゕ ...)
  if (script == USCRIPT_KATAKANA) return Kind::katakana;
  if (u_isalpha(static_cast<UChar32>(c)) && script != USCRIPT_COMMON && script != USCRIPT_INHERITED) {
    // The Latin letters of European languages' words (Latin-1 and Latin Extended-A); rarer Latin letters weigh
    // as letters of another script.
    return script == USCRIPT_LATIN && c >= 0xC0 && c < 0x180 ? Kind::latin : Kind::foreign;
  }
  return Kind::other;
}

// The kind of every BMP code point: Unicode's categories first, then JIS X 0208 as the EUC-JP converter decodes
// its 94 x 94 codes, then what CP932 adds (its own mappings of a few punctuation marks, the NEC and IBM rows).
const std::vector<Kind>& bmpKinds() {
  static const std::vector<Kind> kinds = [] {
    std::vector<Kind> table(0x10000);
    for (char32_t c = 0; c < 0x10000; ++c) table[c] = unicodeKind(c);
    for (unsigned row = 1; row <= 94; ++row) {
      for (unsigned column = 1; column <= 94; ++column) {
        const char32_t c = decodePair(0xA0 + row, 0xA0 + column, Encoding::eucJp);
        if (c < 0x10000 && table[c] != Kind::invalid && c >= 0x80) {
          const Kind kind = kindOfRow(static_cast<int>(row), false);
          if (kind != Kind::other) table[c] = kind;
        }
      }
    }
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
      if (lead > 0x9F && lead < 0xE0) continue;
      for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
        if (trail == 0x7F) continue;
        const char32_t c = decodePair(lead, trail, Encoding::cp932);
        if (c >= 0x10000 || c < 0x80 || table[c] == Kind::invalid || isJapaneseKind(table[c])) continue;
        const Kind kind = kindOfRow(shiftJisRow(lead, trail), true);
        if (kind != Kind::other) table[c] = kind;
      }
    }
    return table;
  }();
  return kinds;
}

// The cost in bits of one character of a kind: roughly -log2 of its share of Japanese prose divided by the number
// of characters of the kind (a hiragana is one of 83 that make some 40% of a text; a level-2 kanji one of 3,390 that
// make well under 1%), ASCII as in English prose. A Latin letter beyond ASCII is cheap inside a word of ASCII
// letters (café) and dear alone (Latin-1 letters are what short EUC-JP kanji make in UTF-8).
double kindCost(Kind kind) {
  switch (kind) {
    case Kind::asciiLetter:
      return 6;
    case Kind::space:
      return 3;
    case Kind::lineEnd:
      return 6;
    case Kind::asciiDigit:
    case Kind::asciiPunct:
    case Kind::hiragana:
      return 8;
    case Kind::katakana:
      return 10;
    case Kind::jisSymbol:
      return 11;
    case Kind::asciiSymbol:
      return 12;
    case Kind::kanji1:
      return 13;
    case Kind::necSymbol:
      return 14;
    case Kind::halfKana:
      return 15;
    case Kind::kanji2:
      return 17;
    case Kind::extKanji:
    case Kind::latin:  // alone
    case Kind::other:
    case Kind::zero:  // a stray one (see weigh)
      return 20;
    case Kind::han:
      return 22;
    case Kind::foreign:
      return 24;
    case Kind::invalid:
      break;
  }
  return 1e9;
}

constexpr double kLatinInWordCost = 9;
constexpr double kLoneLetterCost = 6;
constexpr double kCaseChangeCost = 4;
constexpr double kLoneCarriageReturnCost = 8;  // a line end of old Macintosh files
constexpr double kZeroCost = 24;        // each zero character where there are several, not only at the end
constexpr double kScriptChangeCost = 8;  // between ASCII, Japanese, half-width katakana and other characters

int scriptGroup(Kind kind) {
  if (isJapaneseKind(kind)) return 1;
  if (kind == Kind::halfKana) return 2;
  if (kind == Kind::other || kind == Kind::han || kind == Kind::foreign) return 3;
  return 0;  // ASCII and Latin letters
}

// The cost of a reading, or a negative value when it holds a character no text holds.
double weigh(std::u16string_view text, bool& plain, bool& mostlyJapanese) {
  std::vector<Kind> kinds;
  std::vector<char32_t> points;
  kinds.reserve(text.size());
  points.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    UChar32 c = 0;
    U16_NEXT(text.data(), i, text.size(), c);
    const Kind kind = textCharKind(static_cast<char32_t>(c));
    if (kind == Kind::invalid) return -1;
    kinds.push_back(kind);
    points.push_back(static_cast<char32_t>(c));
  }
  // Plain: nothing but Japanese text (kana, kanji, Japanese punctuation, spaces and line ends), or one bare word of
  // ASCII (no space, no line end). Two plain readings of the bytes are both plausible, whatever their costs.
  const bool japanese =
      std::any_of(kinds.begin(), kinds.end(), isJapaneseKind) && std::all_of(kinds.begin(), kinds.end(), [](Kind k) {
        return isJapaneseKind(k) || k == Kind::space || k == Kind::lineEnd;
      });
  const bool bareWord = !kinds.empty() && std::all_of(kinds.begin(), kinds.end(), [](Kind k) {
    return k == Kind::asciiLetter || k == Kind::asciiDigit || k == Kind::asciiPunct || k == Kind::asciiSymbol;
  });
  plain = japanese || bareWord;
  const auto ours = std::count_if(kinds.begin(), kinds.end(), [](Kind k) { return k < Kind::halfKana; });
  mostlyJapanese = 2 * static_cast<std::size_t>(ours) >= kinds.size();
  std::size_t zeros = 0, trailingZeros = 0;
  for (Kind kind : kinds) {
    zeros += kind == Kind::zero ? 1 : 0;
    trailingZeros = kind == Kind::zero ? trailingZeros + 1 : 0;
  }
  const bool strayZeros = zeros <= 1 || zeros == trailingZeros;
  double cost = 0;
  int previousGroup = -1;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const Kind kind = kinds[i];
    if (kind == Kind::zero) {
      cost += strayZeros ? kindCost(kind) : kZeroCost;
      continue;
    }
    if (kind == Kind::asciiLetter) {
      // A one-letter ASCII word beside a character beyond ASCII: what the trail bytes 0x40-0x7E of Shift_JIS
      // and the bytes of UTF-16 make when read in another encoding; rare in a text (Aさん, X線).
      const auto wordy = [](Kind k) { return k == Kind::asciiLetter || k == Kind::asciiDigit || k == Kind::latin; };
      const auto beyond = [](Kind k) { return k >= Kind::hiragana && k != Kind::latin; };
      const bool alone = (i == 0 || !wordy(kinds[i - 1])) && (i + 1 == kinds.size() || !wordy(kinds[i + 1]));
      const bool besideBeyond = (i > 0 && beyond(kinds[i - 1])) || (i + 1 < kinds.size() && beyond(kinds[i + 1]));
      cost += kindCost(kind) + (alone && besideBeyond ? kLoneLetterCost : 0);
      // A capital after a small letter (camelCase) is rare in prose and common where bytes are misread.
      if (i > 0 && kinds[i - 1] == Kind::asciiLetter && points[i] <= 'Z' && points[i - 1] >= 'a') {
        cost += kCaseChangeCost;
      }
    } else if (kind == Kind::lineEnd && points[i] == '\r' && (i + 1 == points.size() || points[i + 1] != '\n')) {
      cost += kindCost(kind) + kLoneCarriageReturnCost;
    } else if (kind == Kind::latin) {
      // Inside a word beside a small ASCII letter (café, École); Latin-1's letters are the commonest.
      const auto small = [&](std::size_t k) { return kinds[k] == Kind::asciiLetter && points[k] >= 'a'; };
      const bool inWord = (i > 0 && small(i - 1)) || (i + 1 < kinds.size() && small(i + 1));
      cost += !inWord ? kindCost(kind) : points[i] < 0x100 ? kLatinInWordCost : kLatinInWordCost + 3;
    } else {
      cost += kindCost(kind);
    }
    const int group = scriptGroup(kind);
    if (previousGroup >= 0 && group != previousGroup) cost += kScriptChangeCost;
    previousGroup = group;
  }
  return cost;
}

// Decodes strictly; when the bytes were cut from a longer text, a sequence cut by their end is left out.
bool decodeStrictly(std::string_view bytes, Encoding encoding, bool cut, std::u16string& text) {
  for (std::size_t drop = 0; drop <= (cut ? 3u : 0u) && drop <= bytes.size(); ++drop) {
    const DecodeResult decoded = decode(bytes.substr(0, bytes.size() - drop), encoding);
    if (!decoded.hadErrors) {
      text = decoded.text;
      return true;
    }
  }
  return false;
}

// The deciding bytes: the first kTextDecidingBytes, or, when those are plain ASCII and more follow, as many from the
// start of the line of the first byte beyond ASCII (taken from an even offset, so that UTF-16 keeps its units).
std::string_view decidingBytes(std::string_view bytes) {
  std::string_view sample = bytes.substr(0, kTextDecidingBytes);
  const auto plain = [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\0'; };
  if (sample.size() < bytes.size() && std::all_of(sample.begin(), sample.end(), plain)) {
    const auto beyond = std::find_if_not(bytes.begin(), bytes.end(), plain);
    if (beyond != bytes.end()) {
      // From the start of its line, so that the word it stands in is weighed with it.
      const std::size_t at = static_cast<std::size_t>(beyond - bytes.begin());
      const std::size_t lineStart = bytes.substr(0, at).find_last_of('\n');
      std::size_t from = lineStart == std::string_view::npos ? 0 : lineStart + 1;
      if (at - from > kTextDecidingBytes / 2) from = at - 64;  // a very long line: the bytes before it
      const auto offset = from & ~std::size_t{1};
      sample = bytes.substr(offset, kTextDecidingBytes);
    }
  }
  return sample;
}

}  // namespace

TextCharKind textCharKind(char32_t c) {
  if (c < 0x10000) return bmpKinds()[c];
  return unicodeKind(c);
}

UnmarkedText tellUnmarkedText(std::string_view bytes) {
  UnmarkedText result;
  const std::string_view sample = decidingBytes(bytes);
  const bool cut = sample.data() + sample.size() < bytes.data() + bytes.size();
  // The encodings in the order of their priors: a rough cost in bits of meeting each unmarked (UTF-8 is what
  // most files are now; UTF-16 is mostly written with a mark).
  const struct {
    Encoding encoding;
    double prior;
  } encodings[] = {{Encoding::utf8, 0}, {Encoding::cp932, 4}, {Encoding::eucJp, 7}, {Encoding::utf16le, 3},
                   {Encoding::utf16be, 4}};
  std::vector<TextReading> readings;
  std::vector<TextReading> untexts;  // 8-bit readings that hold characters no text holds
  for (const auto& candidate : encodings) {
    const bool utf16 = candidate.encoding == Encoding::utf16le || candidate.encoding == Encoding::utf16be;
    if (utf16 && (bytes.size() % 2 != 0 || bytes.empty())) continue;
    std::u16string text;
    if (!decodeStrictly(utf16 ? sample.substr(0, sample.size() & ~std::size_t{1}) : sample, candidate.encoding, cut,
                        text)) {
      continue;
    }
    const auto same = [&](const TextReading& r) { return r.text == text; };
    if (std::any_of(readings.begin(), readings.end(), same) || std::any_of(untexts.begin(), untexts.end(), same)) {
      continue;
    }
    bool plain = false, mostlyJapanese = false;
    const double cost = weigh(text, plain, mostlyJapanese);
    // UTF-16 read from bytes that are not is mostly kanji outside JIS, Hangul and other scripts' letters: a
    // reading in UTF-16 counts when at least half of it is Japanese or ASCII.
    if (utf16 && !mostlyJapanese) continue;
    if (cost < 0) {
      if (!utf16) untexts.push_back({candidate.encoding, std::move(text), 0});
      continue;
    }
    readings.push_back({candidate.encoding, std::move(text), cost + candidate.prior, plain});
  }
  if (readings.empty()) {
    // Bytes no encoding reads as a text, but an 8-bit encoding decodes (control characters): read as they are
    // in the first that does; NUL bytes alone never make UTF-16.
    if (!untexts.empty()) {
      result.verdict = UnmarkedText::Verdict::told;
      result.readings.push_back(std::move(untexts.front()));
    }
    return result;
  }
  std::stable_sort(readings.begin(), readings.end(),
                   [](const TextReading& a, const TextReading& b) { return a.cost < b.cost; });
  const double best = readings.front().cost;
  const bool plainBest = readings.front().plain;
  std::erase_if(readings, [&](const TextReading& r) {
    const double margin = plainBest && r.plain ? kTextPlainMarginBits : kTextMarginBits;
    return r.cost >= best + margin;
  });
  result.verdict = readings.size() == 1 ? UnmarkedText::Verdict::told : UnmarkedText::Verdict::ambiguous;
  result.readings = std::move(readings);
  return result;
}

std::size_t byteOrderMark(std::string_view bytes, Encoding& encoding) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    encoding = Encoding::utf8;
    return 3;
  }
  if (bytes.substr(0, 2) == "\xFF\xFE") {
    encoding = Encoding::utf16le;
    return 2;
  }
  if (bytes.substr(0, 2) == "\xFE\xFF") {
    encoding = Encoding::utf16be;
    return 2;
  }
  return 0;
}

std::string readingName(Encoding encoding) {
  return encoding == Encoding::cp932 ? "Shift_JIS (CP932)" : encodingName(encoding);
}

std::string describeReadings(const std::vector<TextReading>& readings, std::size_t shownCharacters) {
  const auto shown = [&](std::u16string_view units) {
    std::u16string text;
    std::size_t characters = 0, i = 0;
    for (; i < units.size() && characters < shownCharacters; ++characters) {
      UChar32 c = 0;
      U16_NEXT(units.data(), i, units.size(), c);
      if (c < 0x20 || c == 0x7F) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
        text += fromUtf8(code);
      } else {
        char16_t pair[2];
        std::size_t n = 0;
        U16_APPEND_UNSAFE(pair, n, c);
        text.append(pair, n);
      }
    }
    return "「" + toUtf8(text) + (i < units.size() ? "…" : "") + "」";
  };
  std::string said;
  for (std::size_t i = 0; i < readings.size(); ++i) {
    if (i == 0) {
      said = "read as " + readingName(readings[i].encoding) + " it is " + shown(readings[i].text);
    } else {
      said += std::string(i + 1 == readings.size() ? " and" : ",") + " as " + readingName(readings[i].encoding) + " " +
              shown(readings[i].text);
    }
  }
  return said;
}

}  // namespace ferro::platform
