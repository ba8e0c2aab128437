/*
 * Turns words and stored bytes into the forms the dictionary file uses. Each scrambling pair
 * shares one routine with a direction flag, so a single constant table drives both ways and the
 * two cannot drift apart. Words are reduced to lookup keys and sorted into case classes by ASCII
 * rules alone. The functions keep no state except the code table, which is built once on first
 * use.
 */
#include "engine/spell/spell_format.h"

#include "engine/spell/spell_text.h"

namespace zmprf::spell {

namespace {

// Rotation (to the left, in bits) of the word at each place of a group of eight. Project constants: every
// file this system writes and reads uses them.
constexpr int kUnitRotation[8] = {3, 7, 1, 12, 5, 10, 14, 6};
// Shift of each byte position of a phrase-item text within the 95 printable characters.
constexpr int kPhraseShift[8] = {17, 41, 5, 88, 29, 63, 11, 74};

// Bits leaving at the top return at the bottom: 0x8001 rotated by 3 gives 0x000C.
uint16_t rotateLeft(uint16_t v, int n) { return static_cast<uint16_t>((v << n) | (v >> (16 - n))); }

void rotateUnits(unsigned char* data, std::size_t size, bool forward) {
    for (std::size_t unit = 0; unit + 64 <= size; unit += 64) {
        for (int w = 0; w < 32; ++w) {
            unsigned char* p = data + unit + 2 * w;
            const uint16_t value = static_cast<uint16_t>((p[0] << 8) | p[1]);
            const int n = kUnitRotation[w % 8];
            // Turning left by 16 - n completes a full turn of 16 bits and so undoes n: 3 forward,
            // 13 back.
            const uint16_t rotated = rotateLeft(value, forward ? n : 16 - n);
            p[0] = static_cast<unsigned char>(rotated >> 8);
            p[1] = static_cast<unsigned char>(rotated & 0xFF);
        }
    }
}

// The shift depends on the position from the start of the text, so a text must be restored whole,
// not from a middle piece. At position 0, "a" is 65 above the space; adding 17 gives 82, "r".
// Going back, 82 + 78 = 160, which modulo 95 is 65 again.
std::string shiftPhrase(std::string_view text, bool forward) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(out[i]);
        if (b < 0x20 || b > 0x7E) continue;
        const int shift = forward ? kPhraseShift[i % 8] : 95 - kPhraseShift[i % 8];
        out[i] = static_cast<char>(0x20 + (b - 0x20 + shift) % 95);
    }
    return out;
}

// Codes follow the order of the calls: 0x7F gets 1, "e" 2, "s" 3, and 0x1F comes last with 256,
// which needs more than one byte. Zero marks a byte without a code yet, so a repeated byte keeps
// its first. Reordering would change the codes in newly written files.
std::array<uint16_t, 256> makeDefaultCodeTable() {
    std::array<uint16_t, 256> table{};
    uint16_t code = 1;
    auto give = [&](unsigned char byte) {
        if (table[byte] == 0) table[byte] = code++;
    };
    give(0x7F);
    for (char c : std::string_view("esiarntolcdupmghbyfvkw")) give(static_cast<unsigned char>(c));
    for (char c : std::string_view("-zxjq.'/2&1$895630: !\"#%()*+,47;<=>?@")) give(static_cast<unsigned char>(c));
    for (char c = 'A'; c <= 'Z'; ++c) give(static_cast<unsigned char>(c));
    for (char c : std::string_view("[\\]^_`{|}~")) give(static_cast<unsigned char>(c));
    for (int b = 0x80; b <= 0xFF; ++b) give(static_cast<unsigned char>(b));
    for (int b = 0x00; b <= 0x1F; ++b) give(static_cast<unsigned char>(b));
    return table;
}

}  // namespace

const std::array<uint16_t, 256>& defaultCodeTable() {
    static const std::array<uint16_t, 256> table = makeDefaultCodeTable();
    return table;
}

void scrambleUnits(unsigned char* data, std::size_t size) { rotateUnits(data, size, true); }
void unscrambleUnits(unsigned char* data, std::size_t size) { rotateUnits(data, size, false); }

std::string scramblePhraseText(std::string_view text) { return shiftPhrase(text, true); }
std::string unscramblePhraseText(std::string_view text) { return shiftPhrase(text, false); }

std::string spellKeyOf(std::string_view word) {
    std::string key;
    spellKeyInto(word, key);
    return key;
}

void spellKeyInto(std::string_view word, std::string& key) {
    key.assign(word);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // At most one ending is removed, after lowering, so "DOG'S" and "dog'" both give "dog". A lone
    // "'" or "'s" stays, so a word that is not empty never gets an empty key.
    if (key.size() >= 2 && key.back() == '\'') {
        key.pop_back();
    } else if (key.size() >= 3 && key.compare(key.size() - 2, 2, "'s") == 0) {
        key.resize(key.size() - 2);
    }
}

int caseClassOf(std::string_view word) {
    bool lower = false;
    int capitals = 0;
    for (char c : word) {
        if (isAsciiLower(c)) lower = true;
        if (isAsciiUpper(c)) ++capitals;
    }
    if (!lower) return 4;
    if (capitals == 0) return 1;
    // `word[0]` exists here because a lower-case letter was found. "Dog" gives 2, "dOg" and "DoG"
    // give 0, and "123" has already returned 4.
    if (capitals == 1 && isAsciiUpper(word[0])) return 2;
    return 0;
}

}  // namespace zmprf::spell
