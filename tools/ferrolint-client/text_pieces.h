// Long texts cut into pieces that each fit one request to the host (at most 204,800 bytes).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ferro::client {

// The host's request limit, in bytes of the JSON body.
inline constexpr std::size_t kRequestLimitBytes = 204800;

// Bytes the text takes inside a JSON string (quotes, backslashes and control characters escaped).
std::size_t jsonStringBytes(std::string_view utf8);

struct TextPiece {
  std::string text;
  std::size_t firstLine = 0;  // the text's line (counted at line feeds, from 0) on which the piece starts
};

// Cuts a text after line feeds into pieces of at most `maxBytes` JSON-string bytes each. A piece ends at a
// paragraph end (after a blank line) when it has one, so that a paragraph whose lines the engine joins stays
// whole; a paragraph too large for one piece is cut at a line end, and a line too large is a piece of its own.
// Every byte of the text is in exactly one piece, in order.
std::vector<TextPiece> splitAtParagraphs(const std::string& text, std::size_t maxBytes);

}  // namespace ferro::client
