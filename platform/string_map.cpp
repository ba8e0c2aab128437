#include "platform/string_map.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <vector>

namespace ferro::platform {
namespace {

constexpr char16_t kVoicedHalf = 0xFF9E;      // ﾞ
constexpr char16_t kSemiVoicedHalf = 0xFF9F;  // ﾟ
constexpr char16_t kVoicedCombining = 0x3099;
constexpr char16_t kSemiVoicedCombining = 0x309A;
constexpr char16_t kVoicedSpacing = 0x309B;      // ゛
constexpr char16_t kSemiVoicedSpacing = 0x309C;  // ゜

// Width partners of every BMP character, taken from the Unicode <wide> and <narrow> decompositions.
struct WidthTables {
  std::vector<char16_t> toFull = std::vector<char16_t>(0x10000, 0);
  std::vector<char16_t> toHalf = std::vector<char16_t>(0x10000, 0);
  const icu::Normalizer2* nfc = nullptr;

  WidthTables() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return;
    for (UChar32 c = 0; c < 0x10000; ++c) {
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      auto type = static_cast<UDecompositionType>(u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE));
      if (type != U_DT_WIDE && type != U_DT_NARROW) continue;
      icu::UnicodeString partner;
      if (!nfkc->getRawDecomposition(c, partner) || partner.length() != 1) continue;
      char16_t other = partner.charAt(0);
      if (type == U_DT_WIDE) {  // c is the full-width form of `other`
        if (!toHalf[c]) toHalf[c] = other;
        if (!toFull[other]) toFull[other] = static_cast<char16_t>(c);
      } else {  // c is the half-width form of `other`
        if (!toFull[c]) toFull[c] = other;
        if (!toHalf[other]) toHalf[other] = static_cast<char16_t>(c);
      }
    }
    // Alone, the half-width sound marks widen to the spacing marks; both forms narrow back.
    toFull[kVoicedHalf] = kVoicedSpacing;
    toFull[kSemiVoicedHalf] = kSemiVoicedSpacing;
    toHalf[kVoicedSpacing] = kVoicedHalf;
    toHalf[kSemiVoicedSpacing] = kSemiVoicedHalf;
    toHalf[kVoicedCombining] = kVoicedHalf;
    toHalf[kSemiVoicedCombining] = kSemiVoicedHalf;
  }
};

const WidthTables& widthTables() {
  static const WidthTables tables;
  return tables;
}

std::u16string toFullWidth(std::u16string_view text) {
  const WidthTables& t = widthTables();
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    char16_t wide = t.toFull[c] ? t.toFull[c] : c;
    if (i + 1 < text.size() && (text[i + 1] == kVoicedHalf || text[i + 1] == kSemiVoicedHalf) && t.nfc) {
      UChar32 mark = text[i + 1] == kVoicedHalf ? kVoicedCombining : kSemiVoicedCombining;
      UChar32 composed = t.nfc->composePair(wide, mark);
      if (composed > 0 && composed < 0x10000) {
        out.push_back(static_cast<char16_t>(composed));
        ++i;
        continue;
      }
    }
    out.push_back(wide);
  }
  return out;
}

std::u16string toHalfWidth(std::u16string_view text) {
  const WidthTables& t = widthTables();
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (t.toHalf[c]) {
      out.push_back(t.toHalf[c]);
      continue;
    }
    // A voiced kana whose base has a half-width form: base plus the half-width mark (ガ -> ｶﾞ).
    if (t.nfc && c >= 0x3000 && c < 0x3100) {
      icu::UnicodeString parts;
      if (t.nfc->getDecomposition(c, parts) && parts.length() == 2) {
        char16_t base = parts.charAt(0);
        char16_t mark = parts.charAt(1);
        if (t.toHalf[base] && (mark == kVoicedCombining || mark == kSemiVoicedCombining)) {
          out.push_back(t.toHalf[base]);
          out.push_back(mark == kVoicedCombining ? kVoicedHalf : kSemiVoicedHalf);
          continue;
        }
      }
    }
    out.push_back(c);
  }
  return out;
}

void toKatakana(std::u16string& text) {
  for (char16_t& c : text) {
    if (c >= 0x3041 && c <= 0x3096)
      c = static_cast<char16_t>(c + 0x60);
    else if (c == 0x309D || c == 0x309E)
      c = static_cast<char16_t>(c + 0x60);
  }
}

void toHiragana(std::u16string& text) {
  for (char16_t& c : text) {
    if (c >= 0x30A1 && c <= 0x30F6)
      c = static_cast<char16_t>(c - 0x60);
    else if (c == 0x30FD || c == 0x30FE)
      c = static_cast<char16_t>(c - 0x60);
  }
}

void changeCase(std::u16string& text, bool upper) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    UChar32 c;
    U16_NEXT(text.data(), i, text.size(), c);
    UChar32 mapped = upper ? u_toupper(c) : u_tolower(c);
    if (U16_LENGTH(mapped) != U16_LENGTH(c)) mapped = c;  // keep one unit for one unit
    if (mapped <= 0xFFFF) {
      out.push_back(static_cast<char16_t>(mapped));
    } else {
      out.push_back(U16_LEAD(mapped));
      out.push_back(U16_TRAIL(mapped));
    }
  }
  text = std::move(out);
}

}  // namespace

bool mapLocaleString(std::uint32_t flags, std::u16string_view source, std::u16string& out) {
  using namespace lcmap;
  constexpr std::uint32_t known =
      lowercase | uppercase | hiragana | katakana | halfWidth | fullWidth | linguisticCasing;
  if ((flags & ~known) != 0) return false;
  auto both = [flags](std::uint32_t a, std::uint32_t b) { return (flags & a) && (flags & b); };
  if (both(lowercase, uppercase) || both(hiragana, katakana) || both(halfWidth, fullWidth)) return false;

  std::u16string text(source);
  auto kanaAndCase = [&] {
    if (flags & katakana) toKatakana(text);
    if (flags & hiragana) toHiragana(text);
    if (flags & (lowercase | uppercase)) changeCase(text, (flags & uppercase) != 0);
  };
  if (flags & fullWidth) {
    text = toFullWidth(text);
    kanaAndCase();
  } else if (flags & halfWidth) {
    kanaAndCase();
    text = toHalfWidth(text);
  } else {
    kanaAndCase();
  }
  out = std::move(text);
  return true;
}

std::u16string mapLocaleString(std::uint32_t flags, std::u16string_view source) {
  std::u16string out;
  if (!mapLocaleString(flags, source, out)) return std::u16string(source);
  return out;
}

}  // namespace ferro::platform
