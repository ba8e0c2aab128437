#include "platform/string_map.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <array>
#include <cstdint>
#include <vector>

namespace ferro::platform {
namespace {

constexpr char16_t kVoicedHalf = 0xFF9E;      // ﾞ
constexpr char16_t kSemiVoicedHalf = 0xFF9F;  // ﾟ
constexpr char16_t kVoicedCombining = 0x3099;
constexpr char16_t kSemiVoicedCombining = 0x309A;
constexpr char16_t kVoicedSpacing = 0x309B;      // ゛
constexpr char16_t kSemiVoicedSpacing = 0x309C;  // ゜

// A partner (0: none) for every BMP character, kept in pages of 256: only the few pages that hold partners
// are stored, every other page is the shared page of zeros (a few KB instead of 128 KB to fill and fault in).
class PartnerTable {
 public:
  PartnerTable() : pages_(1) { page_.fill(0); }
  char16_t operator[](char16_t c) const { return pages_[page_[c >> 8]][c & 0xFF]; }
  void set(char16_t c, char16_t partner) {
    std::uint16_t& page = page_[c >> 8];
    if (page == 0) {
      page = static_cast<std::uint16_t>(pages_.size());
      pages_.emplace_back();
    }
    pages_[page][c & 0xFF] = partner;
  }

 private:
  std::vector<std::array<char16_t, 256>> pages_;  // page 0: all zeros
  std::array<std::uint16_t, 256> page_;            // the page of each high byte
};

// Width partners of every BMP character, taken from the Unicode <wide> and <narrow> decompositions.
struct WidthTables {
  PartnerTable toFull;
  PartnerTable toHalf;
  const icu::Normalizer2* nfc = nullptr;

  WidthTables() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return;
    // Characters with a <wide> or <narrow> decomposition all lie in U+3000-U+30FF (the ideographic space) and
    // U+FF00-U+FFFF; a test checks the tables against a scan of the whole BMP.
    for (UChar32 c = 0x3000; c < 0x10000; c = c == 0x30FF ? 0xFF00 : c + 1) {
      auto type = static_cast<UDecompositionType>(u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE));
      if (type != U_DT_WIDE && type != U_DT_NARROW) continue;
      icu::UnicodeString partner;
      if (!nfkc->getRawDecomposition(c, partner) || partner.length() != 1) continue;
      char16_t other = partner.charAt(0);
      const auto self = static_cast<char16_t>(c);
      if (type == U_DT_WIDE) {  // c is the full-width form of `other`
        if (!toHalf[self]) toHalf.set(self, other);
        if (!toFull[other]) toFull.set(other, self);
      } else {  // c is the half-width form of `other`
        if (!toFull[self]) toFull.set(self, other);
        if (!toHalf[other]) toHalf.set(other, self);
      }
    }
    // Alone, the half-width sound marks widen to the spacing marks; both forms narrow back.
    toFull.set(kVoicedHalf, kVoicedSpacing);
    toFull.set(kSemiVoicedHalf, kSemiVoicedSpacing);
    toHalf.set(kVoicedSpacing, kVoicedHalf);
    toHalf.set(kSemiVoicedSpacing, kSemiVoicedHalf);
    toHalf.set(kVoicedCombining, kVoicedHalf);
    toHalf.set(kSemiVoicedCombining, kSemiVoicedHalf);
  }
};

const WidthTables& widthTables() {
  static const WidthTables tables;
  return tables;
}

// Widens `text` in place (a composed sound mark only shortens it).
void toFullWidth(std::u16string& text) {
  const WidthTables& t = widthTables();
  const std::size_t n = text.size();
  char16_t* p = text.data();
  std::size_t w = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t c = p[i];
    const char16_t wide = t.toFull[c] ? t.toFull[c] : c;
    if (i + 1 < n && (p[i + 1] == kVoicedHalf || p[i + 1] == kSemiVoicedHalf) && t.nfc) {
      UChar32 mark = p[i + 1] == kVoicedHalf ? kVoicedCombining : kSemiVoicedCombining;
      UChar32 composed = t.nfc->composePair(wide, mark);
      if (composed > 0 && composed < 0x10000) {
        p[w++] = static_cast<char16_t>(composed);
        ++i;
        continue;
      }
    }
    p[w++] = wide;
  }
  text.resize(w);
}

// The half-width base and mark of a voiced kana whose base has a half-width form (ガ -> ｶﾞ); 0 for none.
// Only U+3000-U+30FF can have one; looked up from the canonical decompositions once.
struct Narrowed {
  char16_t base = 0;
  char16_t mark = 0;
};

const std::vector<Narrowed>& voicedNarrowings() {
  static const std::vector<Narrowed> table = [] {
    std::vector<Narrowed> out(0x100);
    const WidthTables& t = widthTables();
    if (!t.nfc) return out;
    for (char16_t c = 0x3000; c < 0x3100; ++c) {
      if (t.toHalf[c]) continue;
      icu::UnicodeString parts;
      if (t.nfc->getDecomposition(c, parts) && parts.length() == 2) {
        char16_t base = parts.charAt(0);
        char16_t mark = parts.charAt(1);
        if (t.toHalf[base] && (mark == kVoicedCombining || mark == kSemiVoicedCombining)) {
          out[c - 0x3000] = Narrowed{t.toHalf[base], mark == kVoicedCombining ? kVoicedHalf : kSemiVoicedHalf};
        }
      }
    }
    return out;
  }();
  return table;
}

// Narrows `text` in place, or into a new string when a voiced kana becomes two units.
void toHalfWidth(std::u16string& text) {
  const WidthTables& t = widthTables();
  const std::vector<Narrowed>& voiced = voicedNarrowings();
  auto expands = [&](char16_t c) { return !t.toHalf[c] && c >= 0x3000 && c < 0x3100 && voiced[c - 0x3000].base; };
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (t.toHalf[c]) {
      text[i] = t.toHalf[c];
    } else if (expands(c)) {
      break;
    }
  }
  if (i == text.size()) return;
  std::u16string out;
  out.reserve(text.size() + 8);
  out.append(text, 0, i);
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (t.toHalf[c]) {
      out.push_back(t.toHalf[c]);
    } else if (expands(c)) {
      const Narrowed& v = voiced[c - 0x3000];
      out.push_back(v.base);
      out.push_back(v.mark);
    } else {
      out.push_back(c);
    }
  }
  text = std::move(out);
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

// Simple case mapping in place, one unit for one (a character whose mapping has another length stays).
void changeCase(std::u16string& text, bool upper) {
  const std::size_t n = text.size();
  char16_t* p = text.data();
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t c = p[i];
    if (c < 0x80) {
      if (upper && c >= u'a' && c <= u'z') p[i] = static_cast<char16_t>(c - 0x20);
      if (!upper && c >= u'A' && c <= u'Z') p[i] = static_cast<char16_t>(c + 0x20);
      continue;
    }
    if (U16_IS_LEAD(c) && i + 1 < n && U16_IS_TRAIL(p[i + 1])) {
      const UChar32 cp = U16_GET_SUPPLEMENTARY(c, p[i + 1]);
      const UChar32 mapped = upper ? u_toupper(cp) : u_tolower(cp);
      if (U16_LENGTH(mapped) == 2) {
        p[i] = U16_LEAD(mapped);
        p[i + 1] = U16_TRAIL(mapped);
      }
      ++i;
      continue;
    }
    const UChar32 mapped = upper ? u_toupper(c) : u_tolower(c);
    if (mapped <= 0xFFFF) p[i] = static_cast<char16_t>(mapped);
  }
}

}  // namespace

bool mapLocaleStringInPlace(std::uint32_t flags, std::u16string& text) {
  using namespace lcmap;
  constexpr std::uint32_t known =
      lowercase | uppercase | hiragana | katakana | halfWidth | fullWidth | linguisticCasing;
  if ((flags & ~known) != 0) return false;
  auto both = [flags](std::uint32_t a, std::uint32_t b) { return (flags & a) && (flags & b); };
  if (both(lowercase, uppercase) || both(hiragana, katakana) || both(halfWidth, fullWidth)) return false;

  auto kanaAndCase = [&] {
    if (flags & katakana) toKatakana(text);
    if (flags & hiragana) toHiragana(text);
    if (flags & (lowercase | uppercase)) changeCase(text, (flags & uppercase) != 0);
  };
  if (flags & fullWidth) {
    toFullWidth(text);
    kanaAndCase();
  } else if (flags & halfWidth) {
    kanaAndCase();
    toHalfWidth(text);
  } else {
    kanaAndCase();
  }
  return true;
}

bool mapLocaleString(std::uint32_t flags, std::u16string_view source, std::u16string& out) {
  std::u16string text(source);
  if (!mapLocaleStringInPlace(flags, text)) return false;
  out = std::move(text);
  return true;
}

std::u16string mapLocaleString(std::uint32_t flags, std::u16string_view source) {
  std::u16string out;
  if (!mapLocaleString(flags, source, out)) return std::u16string(source);
  return out;
}

}  // namespace ferro::platform
