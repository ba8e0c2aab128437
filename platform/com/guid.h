// 128-bit identifiers of interfaces, classes and type libraries, written "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ferro::platform::com {

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};

  friend constexpr bool operator==(const Guid&, const Guid&) = default;

  // Parses "{8-4-4-4-12}" hex digits (either case); the braces are required. Usable at compile time.
  static constexpr std::optional<Guid> parse(std::string_view text);
};

using Iid = Guid;
using Clsid = Guid;
using REFIID = const Iid&;
using REFCLSID = const Clsid&;

inline constexpr Guid IID_NULL{};

namespace detail {
constexpr int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace detail

constexpr std::optional<Guid> Guid::parse(std::string_view text) {
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return std::nullopt;
  constexpr std::size_t dashes[] = {9, 14, 19, 24};
  for (std::size_t d : dashes)
    if (text[d] != '-') return std::nullopt;
  auto hex = [&](std::size_t from, std::size_t count, std::uint64_t& out) {
    out = 0;
    for (std::size_t i = from; i < from + count; ++i) {
      int v = detail::hexValue(text[i]);
      if (v < 0) return false;
      out = out * 16 + static_cast<std::uint64_t>(v);
    }
    return true;
  };
  Guid g;
  std::uint64_t v = 0;
  if (!hex(1, 8, v)) return std::nullopt;
  g.data1 = static_cast<std::uint32_t>(v);
  if (!hex(10, 4, v)) return std::nullopt;
  g.data2 = static_cast<std::uint16_t>(v);
  if (!hex(15, 4, v)) return std::nullopt;
  g.data3 = static_cast<std::uint16_t>(v);
  if (!hex(20, 2, v)) return std::nullopt;
  g.data4[0] = static_cast<std::uint8_t>(v);
  if (!hex(22, 2, v)) return std::nullopt;
  g.data4[1] = static_cast<std::uint8_t>(v);
  for (std::size_t i = 0; i < 6; ++i) {
    if (!hex(25 + 2 * i, 2, v)) return std::nullopt;
    g.data4[2 + i] = static_cast<std::uint8_t>(v);
  }
  return g;
}

// A identifier from a literal; a malformed literal stops compilation.
consteval Guid guid(std::string_view text) {
  auto parsed = Guid::parse(text);
  if (!parsed) throw "malformed identifier literal";
  return *parsed;
}

// Parses the UTF-16 form (as stored in the registry); nullopt when malformed.
std::optional<Guid> parseGuid(std::u16string_view text);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with upper-case hex digits.
std::u16string toString(const Guid& g);
std::string toNarrowString(const Guid& g);

struct GuidHash {
  std::size_t operator()(const Guid& g) const noexcept;
};

}  // namespace ferro::platform::com
