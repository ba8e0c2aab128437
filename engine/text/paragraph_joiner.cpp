/*
 * Assembles paragraphs from physical lines that pass through a ring of slots. addLine loads a line
 * into the head slot and then settles the oldest one, so with n slots a line is decided after n -
 * 1 further records, and end-of-text records must follow the last line to push it out. decide and
 * walk set the line states, which are read again when a later line becomes the oldest. append
 * copies the settled line and records markers, from which convertPosition finds the physical line
 * and offset.
 */
#include "engine/text/paragraph_joiner.h"

#include <new>

#include "engine/text/line_analysis.h"

namespace zmprf {

using namespace lineflag;
using namespace linestate;

namespace {

// A joined paragraph ends before the next line would take it past this many bytes (10001 units).
constexpr std::int64_t kJoinedParagraphLimitBytes = 20002;
// Lines wider than this never join.
constexpr std::int32_t kMaxJoinWidth = 256;

bool closesParagraph(std::uint32_t state) {
    return state == kEmpty || state == kBlank || state == kEnds || state == kEndsAtSentence ||
           state == linestate::kEndOfText;
}

}  // namespace

// The ring links and keepSpaces are left alone, so the slot can be loaded again. addLine takes
// kEmpty to mean that the ring is still filling.
void CPhysicalPrgrph::clearSlot() {
    buffer_.clear();
    length = 0;
    state = kEmpty;
    flags.reset();
    pendingClose = 0;
    width = 0;
    indentWidth = 0;
    indent = -1;
}

CLogicalPrgrph::CLogicalPrgrph(int lineCount, bool keepSpaces) : slots_(static_cast<std::size_t>(lineCount)) {
    const std::size_t n = slots_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The links point into slots_, so the vector must not be resized after this.
        slots_[i].next = &slots_[(i + 1) % n];
        slots_[i].previous = &slots_[(i + n - 1) % n];
        slots_[i].keepSpaces = keepSpaces;
    }
    ring_ = &slots_[0];
    reset();
}

void CLogicalPrgrph::reset() {
    lineCounter_ = -1;
    linesInParagraph_ = 0;
    buffer_.clear();
    length_ = 0;
    complete_ = false;
    state_ = kLoaded;
    markers_.clear();
    for (CPhysicalPrgrph& slot : slots_) slot.clearSlot();
    ring_ = &slots_[0];
    newest_ = nullptr;
}

// The ring is circular: without the stop at newest_, the newest line would be followed by the
// oldest.
CPhysicalPrgrph* CLogicalPrgrph::nextOf(const CPhysicalPrgrph& p) const { return &p == newest_ ? nullptr : p.next; }

bool CLogicalPrgrph::addLine(const LineRecord& record, ParagraphResult& result) {
    result = ParagraphResult{};
    CPhysicalPrgrph& loadedSlot = *ring_;
    loadedSlot.load(record);
    // End-of-text records are not counted, so distances still refer to real lines while the ring
    // empties.
    if (loadedSlot.state != linestate::kEndOfText) ++lineCounter_;
    newest_ = &loadedSlot;
    ring_ = ring_->next;
    // The head is now the oldest slot, which the next call overwrites, so it must be settled here.
    // With 5 slots it holds the line fed 4 calls earlier.
    CPhysicalPrgrph& h = *ring_;
    const std::uint32_t state = decide(h);
    if (state == kEmpty) return true;
    if (state == linestate::kEndOfText) {
        result.kind = ParagraphResult::kEndOfText;
        return true;
    }
    append(h);
    h.clearSlot();
    if (state_ == kJoined) return true;
    if (length_ > 0 && buffer_[static_cast<std::size_t>(length_ - 1)] == u' ') {
        buffer_.pop_back();
        --length_;
    }
    result.kind = ParagraphResult::kParagraph;
    result.text = std::u16string_view(buffer_.data(), static_cast<std::size_t>(length_));
    return true;
}

// Whether a line that reads as a heading by its words (第 3 章 …, 3.1. …) continues the sentence of the line
// before it instead: that line is a body line of the same block that ends in the middle of its sentence (no
// sentence end; it is no heading, list item or short line itself; the two have the same indentation and the
// heading-like line is not much wider), as in a hard-wrapped paragraph whose line happens to begin with
// 第 3 章 以降で…. A heading proper follows a blank line, a sentence end or another heading, also one whose
// title holds a comma (第 3 章 設定と管理、基本ツール / TIP ping 、 ip の使い方).
bool CLogicalPrgrph::continuesBefore(const CPhysicalPrgrph& p, const CPhysicalPrgrph& n) {
    if (!n.flags.has(kHeading) || p.flags.has(kHeadingLike | kHeadingWords | kEndsWithSentenceEnd)) return false;
    if (p.state != kLoaded && p.state != kJoined) return false;
    if (p.width < 24) return false;
    const std::int32_t indentDiff = p.indent - n.indent;
    return indentDiff <= 6 && indentDiff >= -6 && n.width - p.width <= 10;
}

bool CLogicalPrgrph::breaksAfter(const CPhysicalPrgrph& p) const {
    const CPhysicalPrgrph* n = nextOf(p);
    if (!n) return true;
    if (n->flags.has(kHeadingLike) && !continuesBefore(p, *n)) return true;
    // A trailing comma or a leading closing unit outweighs the width and indentation tests below,
    // so even a short line is continued.
    if (p.flags.has(kEndsWithComma) || n->flags.has(kStartsWithClosing)) return false;
    if (p.width < 24) return true;
    const std::int32_t indentDiff = p.indent - n->indent;
    if (indentDiff > 6 || indentDiff < -6) return true;
    const std::int32_t d = n->width - p.width;
    if (d > 10) return true;
    // Widths 70 and 30 give d = -40: the lines stay together when n has a sentence end or a final
    // comma, as the last line of a paragraph may, and are split otherwise.
    if (n->flags.has(kHasSentenceEnd | kEndsWithSentenceEnd | kEndsWithComma)) return false;
    return d < -10 || n->width < 24;
}

bool CLogicalPrgrph::cannotJoinNext(const CPhysicalPrgrph& p) const {
    if (!p.flags.has(kJoinsNext)) return true;
    const CPhysicalPrgrph* n = nextOf(p);
    if (!n || closesParagraph(n->state) || !n->flags.has(kJoinsPrevious)) return true;
    return p.width > kMaxJoinWidth || n->width > kMaxJoinWidth;
}

// Settles the oldest line. kStandAlone is applied before the closing states are tested and so
// overrides even kBlank. The heading and sentence tests are for kLoaded lines, which no earlier
// walk has reached; a line already in a run goes straight to walk.
std::uint32_t CLogicalPrgrph::decide(CPhysicalPrgrph& h) {
    if (h.flags.has(lineflag::kEndOfText)) return linestate::kEndOfText;
    if (h.state == kEmpty) return kEmpty;
    if (h.flags.has(kStandAlone)) h.state = kEnds;
    if (h.state == kBlank || h.state == kEnds || h.state == kEndsAtSentence || h.state == linestate::kEndOfText) {
        return h.state;
    }
    if (h.state == kLoaded) {
        if (h.pendingClose == 0 && h.flags.has(kHeading) && !h.flags.has(kEndsWithComma)) {
            h.state = kEnds;
            return h.state;
        }
        if (h.pendingClose == 0 && h.flags.has(kEndsWithSentenceEnd)) {
            h.state = kEndsAtSentence;
            return h.state;
        }
        if (h.flags.has(kHeadingLike)) {
            if (h.pendingClose == 0) {
                const CPhysicalPrgrph* n = nextOf(h);
                const std::int32_t nextLength = n ? n->length : 0;
                // Without punctuation, a line of 30 units ends here before one of 40 (30 <= 30)
                // but not before one of 39. With no next line, only the limit of 24 can apply.
                if (!h.flags.has(kHasSentenceEnd | kHasComma | kEndsWithComma) &&
                    (h.length < 24 || h.length <= nextLength - 10)) {
                    h.state = kEnds;
                    return h.state;
                }
                if (breaksAfter(h)) {
                    h.state = kEnds;
                    return h.state;
                }
            }
            if (cannotJoinNext(h)) {
                h.state = kEnds;
                return h.state;
            }
        }
    }
    walk(h);
    return h.state;
}

// Extends the run from h over the visible lines, marking those it passes as kJoined, then gives
// the line where it stopped a state that depends on what lies beyond. While h.pendingClose is set,
// sentence ends and layout do not stop the run, but the caller's join flags and the width limit
// still do.
void CLogicalPrgrph::walk(CPhysicalPrgrph& h) {
    if (h.state == kJoined && h.pendingClose == 0) {
        for (const CPhysicalPrgrph* p = &h; p; p = nextOf(*p)) {
            // An earlier walk has already found where this run ends, so h only has to continue
            // towards it.
            if (p->state == kEndsRun) return;  // stays joined
        }
    }
    CPhysicalPrgrph* p = &h;
    while (p) {
        const char16_t b = h.pendingClose;
        if ((b == 0 && p->flags.has(kEndsWithSentenceEnd)) || !p->flags.has(kJoinsNext)) break;
        CPhysicalPrgrph* q = nextOf(*p);
        if (!q || closesParagraph(q->state) || !q->flags.has(kJoinsPrevious) || p->width > kMaxJoinWidth ||
            q->width > kMaxJoinWidth) {
            break;
        }
        if (b == 0) {
            if (breaksAfter(*p)) break;
            const CPhysicalPrgrph* r = nextOf(*q);
            if (!q->flags.has(kStartsWithClosing) && r) {
                const std::uint32_t punctuation = kHasSentenceEnd | kHasComma;
                // Three successive lines without punctuation join only when their right edges
                // agree: 2 + 60, 0 + 62 and 0 + 62 pass, while a third line of 0 + 40 stops the
                // run.
                if (!p->flags.has(punctuation) && !q->flags.has(punctuation) && !r->flags.has(punctuation)) {
                    const std::int32_t column = p->indentWidth + p->width;
                    if (q->indentWidth + q->width != column || r->indentWidth + r->width != column) break;
                }
            }
        } else if (p != &h && p->buffer().find(b) != std::u16string::npos) {
            // The closing bracket has turned up, so sentence ends and layout count again from the
            // next line on.
            h.pendingClose = 0;
        }
        p->state = kJoined;
        p = q;
    }
    if (!p) {
        // Ran past the newest line.
        const CPhysicalPrgrph* n = nextOf(h);
        if (!(n && (n->state == kJoined || n->state == kEndsRun))) h.state = kEndsRun;
        return;
    }
    const CPhysicalPrgrph* pNext = nextOf(*p);
    if (p == &h && h.state == kLoaded) {
        h.state = kEnds;
    } else if (pNext && pNext->state == kJoined) {
        // An earlier walk carried the run beyond p, so p must not end it.
        p->state = kJoined;
    } else if (p == &h) {
        h.state = kEndsRun;
    } else if (!pNext) {
        // p is the newest line; whether the run ends here stays open until another line arrives.
        p->state = kJoined;
    } else {
        p->state = kEndsRun;
    }
}

// Runs when the next paragraph's first line is appended, not at delivery, so positions in a
// delivered paragraph can still be converted after addLine returns.
void CLogicalPrgrph::clearParagraph() {
    buffer_.clear();
    length_ = 0;
    complete_ = false;
    state_ = kLoaded;
    // Moves the origin to the new paragraph's first line: a newest index of 6 after a paragraph of
    // 3 lines becomes 3.
    lineCounter_ -= linesInParagraph_;
    linesInParagraph_ = 0;
    markers_.clear();
}

void CLogicalPrgrph::addMarker(std::uint32_t kind, std::uint32_t lineOffset, std::uint32_t position) {
    // Blanks dropped in a row share one paragraph position, so the last offset is enough. kLineEnd
    // markers are never merged, because convertPosition counts lines by them.
    if (kind != ParagraphMarker::kLineEnd && !markers_.empty() && markers_.back().kind != ParagraphMarker::kLineEnd &&
        markers_.back().position == position) {
        markers_.back().lineOffset = lineOffset;
        return;
    }
    markers_.push_back(ParagraphMarker{kind, lineOffset, position});
}

void CLogicalPrgrph::append(CPhysicalPrgrph& h) {
    const bool wasJoined = state_ == kJoined;
    if (!wasJoined) clearParagraph();
    // The buffer grows as far as needed, so every line is copied whatever its length; only a joined
    // paragraph is ended before the next line would take it past the joining limit.
    const std::int64_t need = (static_cast<std::int64_t>(length_) + h.length) * 2 + 2;
    const std::int64_t nextNeed = h.next ? static_cast<std::int64_t>(h.next->length) * 2 + 2 : 0;
    // With 9000 units so far, 600 in h and 500 in the next slot, 19202 + 1002 bytes exceed 20002,
    // so the paragraph ends with h even if h.state is kJoined. The following line then starts a
    // new paragraph because state_ is no longer kJoined.
    state_ = (wasJoined && need + nextNeed > kJoinedParagraphLimitBytes) ? kEndsRun : h.state;

    buffer_.resize(static_cast<std::size_t>(length_));
    buffer_.reserve(static_cast<std::size_t>(length_ + h.length + 1));
    std::uint32_t c = static_cast<std::uint32_t>(length_);
    const std::u16string& units = h.buffer();
    for (std::int32_t index = 0; index <= h.length; ++index) {
        const char16_t u = index < h.length ? units[static_cast<std::size_t>(index)] : u'\0';
        if (u == 0) {
            ++c;  // the terminator is counted as a written unit
            break;
        }
        const int k = lineCharClass(u);
        if (k == 20 || k == 21 || k == 22) {
            if (state_ == kBlank) {
                buffer_.push_back(u);
                ++c;
            } else {
                addMarker(static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(index + 1), c);
            }
            continue;
        }
        switch (k) {
            case 251:
                buffer_.push_back(u'\u3000');
                break;
            case 252:
                buffer_.push_back(u' ');
                break;
            case 253:
                buffer_.push_back(u'\t');
                break;
            default:
                buffer_.push_back(u);
                break;
        }
        ++c;
    }
    if (h.flags.has(kSpaceAppended)) {
        // c is one more than the new length, so c - 2 is this line's last unit and c - 1 is where
        // the next line will begin.
        addMarker(ParagraphMarker::kLineEnd, 0, c - 2);
        addMarker(ParagraphMarker::kLineEndAfterSpace, 0, c - 1);
    } else {
        addMarker(ParagraphMarker::kLineEnd, 0, c - 1);
    }
    if (state_ == kBlank || state_ == kEnds || state_ == kEndsAtSentence || state_ == kEndsRun) complete_ = true;
    ++linesInParagraph_;
    length_ = static_cast<std::int32_t>(buffer_.size());
}

// Each kLineEnd marker up to x moves one line on, and the last marker reached sets the shift to
// the line offset. If three blanks were dropped at the start of the first line, its marker
// (lineOffset 3, position 0) maps position 0 to offset 3.
LinePosition CLogicalPrgrph::convertPosition(std::uint32_t x) const {
    std::int32_t lines = 0;
    std::int64_t delta = 0;
    for (std::size_t i = 0; i < markers_.size() && markers_[i].position <= x; ++i) {
        const ParagraphMarker& m = markers_[i];
        if (m.kind == ParagraphMarker::kLineEnd) {
            ++lines;
            if (i + 1 < markers_.size() && markers_[i + 1].kind == ParagraphMarker::kLineEndAfterSpace) {
                // The appended separator is not in the caller's line, so it maps to the first kept
                // unit of the next line, whose offset the paired marker holds.
                delta = static_cast<std::int64_t>(markers_[i + 1].lineOffset) - m.position;
                continue;
            }
        }
        delta = static_cast<std::int64_t>(m.lineOffset) - m.position;
    }
    LinePosition out;
    out.linesBack = lineCounter_ - lines;
    out.offset = static_cast<std::uint32_t>(static_cast<std::int64_t>(x) + delta);
    return out;
}

CParagraph::~CParagraph() { delete paragraph_; }

bool CParagraph::init(std::int16_t lineCount, bool keepSpaces) {
    if (paragraph_ || lineCount < 1) return false;
    try {
        paragraph_ = new CLogicalPrgrph(lineCount, keepSpaces);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CParagraph::reset() {
    if (!paragraph_) return false;
    paragraph_->reset();
    return true;
}

bool CParagraph::addLine(const LineRecord& record, ParagraphResult& result) {
    if (!paragraph_) return false;
    // Growing a buffer can throw partway through the work; nothing is rolled back.
    try {
        return paragraph_->addLine(record, result);
    } catch (const std::exception&) {
        return false;
    }
}

bool CParagraph::convertPosition(std::uint32_t position, LinePosition& out) const {
    if (!paragraph_) return false;
    out = paragraph_->convertPosition(position);
    return true;
}

bool CParagraph::lastLineBack(std::int32_t& linesBack) const {
    if (!paragraph_) return false;
    linesBack = paragraph_->lastLineBack();
    return true;
}

}  // namespace zmprf
