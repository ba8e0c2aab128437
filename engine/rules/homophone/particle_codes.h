// The particles the co-occurrence grading reads in clause tails (half-width katakana, CP932) with their
// class bits, and the attribute bytes of the word codes of direct-example items.
#pragma once

#include <cstdint>
#include <string>

namespace zmprf {

struct ParticleCode {
    const char* text;
    uint32_t bits;  // the class bits of the particle (where the tail's length does not change them)
};

// 31 particles in the order they are tried: ガ ノ ヲ ニ ヘ ト ヨリ カラ マデ デモ デ ハ モ, the focus particles
// コソ … ダッテ, ヤ カ, the two commas and ナ.
inline constexpr ParticleCode kParticleCodes[] = {
    {"\xB6\xDE", 0x80000000u},   {"\xC9", 0x800000u},          {"\xA6", 0x40000000u},     {"\xC6", 0x20000000u},
    {"\xCD", 0x10000000u},       {"\xC4", 0x8000000u},         {"\xD6\xD8", 0x2000000u},  {"\xB6\xD7", 0x1000000u},
    {"\xCF\xC3\xDE", 0x100000u}, {"\xC3\xDE\xD3", 0x4100000u}, {"\xC3\xDE", 0x4000000u},  {"\xCA", 0x400000u},
    {"\xD3", 0x200000u},         {"\xBA\xBF", 0x100000u},      {"\xBC\xB6", 0x100000u},   {"\xBB\xB4", 0x100000u},
    {"\xBD\xD7", 0x100000u},     {"\xC0\xDE\xB9", 0x100000u},  {"\xCA\xDE\xB6\xD8", 0x100000u},
    {"\xB8\xD7\xB2", 0x100000u}, {"\xB8\xDE\xD7\xB2", 0x100000u}, {"\xC5\xC4\xDE", 0x100000u},
    {"\xC5\xDD\xB6", 0x100000u}, {"\xC5\xDD\xC3", 0x100000u},  {"\xCE\xC4\xDE", 0x100000u}, {"\xC0\xDE\xAF\xC3", 0x100000u},
    {"\xD4", 0x8000u},           {"\xB6", 0x8000u},            {"\xA4", 0x8000u},         {",", 0x8000u},
    {"\xC5", 1u},
};
inline constexpr int kParticleCount = sizeof kParticleCodes / sizeof kParticleCodes[0];

// Whether s is exactly one of the particles.
bool isParticleCode(const std::string& s);

// The attribute bytes 12-18 (in a 20-byte record) of a direct-example item's word code 1-70; false above.
bool codeAttributes(uint8_t code, uint8_t c[20]);

}  // namespace zmprf
