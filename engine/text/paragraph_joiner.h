// The line-joining module: turns a stream of physical lines into logical paragraphs. It looks at each
// line's shape and at up to four following lines, joins lines broken only by the layout, removes line
// breaks, indentation and blanks that do not belong to the text, and keeps markers with which every
// paragraph position maps back to a physical line and an offset in it.
//
// The paragraph manager is its only user. The analysis of one line when it is loaded is in line_analysis.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/counted_ptr.h"

namespace zmprf {

// Flag bits of a physical line.
namespace lineflag {
// Set by the caller.
inline constexpr std::uint32_t kJoinsPrevious = 0x00000001;
inline constexpr std::uint32_t kJoinsNext = 0x00000002;
inline constexpr std::uint32_t kStandAlone = 0x00000004;
inline constexpr std::uint32_t kEndOfText = 0x00008000;
// Set by the line analysis.
inline constexpr std::uint32_t kHeadingLike = 0x00010000;          // heading, list item or field line
inline constexpr std::uint32_t kHasSentenceEnd = 0x00020000;       // a sentence-end mark that counts
inline constexpr std::uint32_t kHasComma = 0x00040000;             // a comma that counts
inline constexpr std::uint32_t kEndsWithSentenceEnd = 0x00080000;  // last non-blank is a counting sentence end
inline constexpr std::uint32_t kEndsWithComma = 0x00100000;        // last non-blank is a comma
inline constexpr std::uint32_t kHeading = 0x00200000;              // a heading: ends its paragraph
inline constexpr std::uint32_t kHeadingWords = 0x00400000;         // begins like a heading (第 3 章, NOTE, 3.1.)
inline constexpr std::uint32_t kStartsWithClosing = 0x00800000;    // starts with a unit that cannot begin a line
inline constexpr std::uint32_t kSpaceAppended = 0x01000000;        // a separator space (U+0016) was appended
}  // namespace lineflag

// States of a physical line (and the state of the paragraph being assembled).
namespace linestate {
inline constexpr std::uint32_t kEmpty = 1;  // slot not in use
inline constexpr std::uint32_t kLoaded = 2;
inline constexpr std::uint32_t kBlank = 4;
inline constexpr std::uint32_t kEnds = 8;             // the paragraph ends with this line
inline constexpr std::uint32_t kEndsAtSentence = 16;  // ... which ends with a sentence-end mark
inline constexpr std::uint32_t kJoined = 32;          // the line continues in the next
inline constexpr std::uint32_t kEndsRun = 128;        // a joined run ends with this line
inline constexpr std::uint32_t kEndOfText = 0x8000;
}  // namespace linestate

// A growable UTF-16 text buffer, always terminated by a 0 unit. Unlike a fixed block it grows as far as
// a line or paragraph needs, so no line is ever dropped for its length.
class CMemText {
public:
    virtual ~CMemText() = default;
    const char16_t* text() const { return buffer_.c_str(); }
    std::u16string& buffer() { return buffer_; }
    const std::u16string& buffer() const { return buffer_; }

protected:
    std::u16string buffer_;
};

// A 32-bit set of bits.
class CFlag {
public:
    virtual ~CFlag() = default;
    bool has(std::uint32_t bits) const { return (bits_ & bits) != 0; }
    void set(std::uint32_t bits) { bits_ |= bits; }
    void clear(std::uint32_t bits) { bits_ &= ~bits; }
    void reset() { bits_ = 0; }
    std::uint32_t value() const { return bits_; }

private:
    std::uint32_t bits_ = 0;
};

// A physical line as the caller hands it over.
struct LineRecord {
    std::u16string_view text;
    std::uint16_t flags = 0;  // kJoinsPrevious, kJoinsNext, kStandAlone, kEndOfText
};

// What addLine answers.
struct ParagraphResult {
    enum Kind : std::uint16_t { kMoreLines = 0, kParagraph = 1, kEndOfText = 2 };
    std::u16string_view text;  // valid until the next call on the module
    std::uint16_t kind = kMoreLines;
};

// Where a paragraph position lies: linesBack lines before the newest line fed, at offset in that line.
struct LinePosition {
    std::int32_t linesBack = 0;
    std::uint32_t offset = 0;
};

// One physical line in a slot of the ring.
class CPhysicalPrgrph : public CMemText {
public:
    // Loads and analyses a line (line_analysis.cpp).
    void load(const LineRecord& record);
    // Returns the slot to its unused state.
    void clearSlot();

    std::int32_t length = 0;  // units in the buffer
    std::uint32_t state = linestate::kEmpty;
    std::int32_t indent = -1;      // index of the first non-blank unit, -1 when none
    std::int32_t width = 0;        // display width after the indentation, blanks not counted
    std::int32_t indentWidth = 0;  // display width of the indentation
    char16_t pendingClose = 0;     // closing bracket still expected for an opening bracket of this line
    CPhysicalPrgrph* next = nullptr;
    CPhysicalPrgrph* previous = nullptr;
    bool keepSpaces = false;
    CFlag flags;
};

// A position marker of the paragraph being assembled.
struct ParagraphMarker {
    static constexpr std::uint32_t kLineEnd = 23;
    static constexpr std::uint32_t kLineEndAfterSpace = 252;
    std::uint32_t kind;  // 20, 21, 22 a dropped blank; 23 line end; 252 line end after an appended space
    std::uint32_t lineOffset;
    std::uint32_t position;
};

// The paragraph being assembled, with the ring of physical lines.
class CLogicalPrgrph : public CMemText {
public:
    CLogicalPrgrph(int lineCount, bool keepSpaces);
    CLogicalPrgrph(const CLogicalPrgrph&) = delete;
    CLogicalPrgrph& operator=(const CLogicalPrgrph&) = delete;

    void reset();
    bool addLine(const LineRecord& record, ParagraphResult& result);
    LinePosition convertPosition(std::uint32_t position) const;
    // How many lines before the newest line fed the last line of the paragraph being assembled (or last
    // delivered) lies.
    std::int32_t lastLineBack() const { return lineCounter_ - (static_cast<std::int32_t>(linesInParagraph_) - 1); }

private:
    std::uint32_t decide(CPhysicalPrgrph& h);
    void walk(CPhysicalPrgrph& h);
    void append(CPhysicalPrgrph& h);
    void clearParagraph();
    void addMarker(std::uint32_t kind, std::uint32_t lineOffset, std::uint32_t position);
    CPhysicalPrgrph* nextOf(const CPhysicalPrgrph& p) const;  // null past the newest line
    bool breaksAfter(const CPhysicalPrgrph& p) const;
    bool cannotJoinNext(const CPhysicalPrgrph& p) const;
    // A heading by its words (n) that goes on with the unfinished sentence of the body line p before it.
    static bool continuesBefore(const CPhysicalPrgrph& p, const CPhysicalPrgrph& n);

    std::int32_t length_ = 0;
    bool complete_ = false;
    std::uint32_t state_ = linestate::kLoaded;
    std::vector<CPhysicalPrgrph> slots_;
    CPhysicalPrgrph* ring_ = nullptr;    // the head: the slot the next line is written to
    CPhysicalPrgrph* newest_ = nullptr;  // the line loaded last
    std::uint16_t linesInParagraph_ = 0;
    std::int32_t lineCounter_ = -1;  // index of the newest line fed, from the paragraph's first line
    std::vector<ParagraphMarker> markers_;
};

// The module as its user holds it.
class CParagraph {
public:
    CParagraph() = default;
    ~CParagraph();
    CParagraph(const CParagraph&) = delete;
    CParagraph& operator=(const CParagraph&) = delete;

    // False when already initialised or when lineCount is below 1.
    bool init(std::int16_t lineCount, bool keepSpaces);
    // False when not initialised.
    bool reset();
    // False when not initialised or when the work failed (memory).
    bool addLine(const LineRecord& record, ParagraphResult& result);
    // False when not initialised.
    bool convertPosition(std::uint32_t position, LinePosition& out) const;
    // The last physical line of the paragraph last delivered, as lines before the newest line fed; false when
    // not initialised.
    bool lastLineBack(std::int32_t& linesBack) const;

private:
    CLogicalPrgrph* paragraph_ = nullptr;
};

}  // namespace zmprf
