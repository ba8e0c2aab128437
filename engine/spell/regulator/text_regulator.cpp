/*
 * Rewrites UTF-16 text according to option bits and records, for each source unit taken, its
 * output index or a negative code saying why it was dropped. regulate() joins a new piece to the
 * units left over from the previous one, lets holdBackCount() decide what must wait, and has
 * step() choose a handler at each position; the handler writes output and map and returns how many
 * units it used. The handlers share the input, output and map buffers, which are refilled on every
 * call, so results must be read before the next one. carry_ links the pieces of a document, so
 * they must arrive in order, either all forward or all from the end, with the final one marked as
 * last.
 */
#include "engine/spell/regulator/text_regulator.h"

#include "engine/spell/regulator/english_variants.h"
#include "engine/spell/regulator/regulation_table.h"
#include "engine/spell/regulator/text_classes.h"

#include <new>

namespace zmprf::regulation {

// Each accepted range is represented by its upper end, so 250 gives 300, and the special codes 1
// and -1 give 200 and 400. The result 0 means unsupported, and setOptions() and regulate() both
// test for it.
std::int32_t normaliseCodeSet(std::int32_t codeSet) {
    if (codeSet == 1 || (codeSet >= 100 && codeSet <= 200)) return 200;
    if (codeSet >= 201 && codeSet <= 300) return 300;
    if ((codeSet >= 301 && codeSet <= 400) || codeSet == -1) return 400;
    return 0;
}

TextRegulator::TextRegulator() = default;

TextRegulator::TextRegulator(std::int32_t codeSet, std::uint32_t options) {
    // Set before setOptions() so that a status recorded there survives. The out-of-memory fallback
    // applies only if it fails without recording one. Callers must check status(), as construction
    // itself reports nothing.
    status_ = kReady;
    if (!setOptions(codeSet, options) && status_ == kReady) {
        status_ = kOutOfMemory;
    }
}

TextRegulator::~TextRegulator() = default;

// EnglishVariants is given a bare pointer, so table_ has to own the table for as long as english_
// may use it. A table set here is kept by setOptions(), which loads the built-in one only when
// there is none.
void TextRegulator::useVariantTable(std::shared_ptr<const RegulationTable> table) {
    table_ = std::move(table);
    english_ = std::make_unique<EnglishVariants>(table_.get());
}

bool TextRegulator::setOptions(std::int32_t codeSet, std::uint32_t options) {
    const std::int32_t codeSetClass = normaliseCodeSet(codeSet);
    if (codeSetClass == 0) {
        status_ = kCodeSetUnsupported;
        return false;
    }
    // englishWord() uses english_ without a null check, so the table must be in place before the
    // English bits take effect. It is kept when those bits are cleared again, and later calls do
    // not reload it.
    if ((options & kEnglishBits) != 0 && !table_) {
        auto table = RegulationTable::builtIn();
        if (!table) {
            status_ = kOutOfMemory;
            return false;
        }
        useVariantTable(std::move(table));
    }
    if (status_ == kOutOfRange) {
        status_ = kReady;
    }
    // Stored only after everything that can fail, so a refused call leaves the previous class and
    // options in force.
    codeSetClass_ = codeSetClass;
    options_ = options;
    return true;
}

// Discards the held units along with the remembered last output. Needed when a document is given
// up before its last piece, since its remainder would otherwise be joined to the next document.
void TextRegulator::resetDocument() { carry_ = Carry(); }

std::int32_t TextRegulator::emit(char16_t c) {
    out_.push_back(c);
    return static_cast<std::int32_t>(out_.size() - 1);
}

std::size_t TextRegulator::copyUnit(std::size_t i) {
    mapTo(i, emit(input_[i]));
    return 1;
}

// Nothing is emitted, yet the source unit counts as consumed. The code has to be negative, because
// map values from 0 up are output indexes.
std::size_t TextRegulator::dropUnit(std::size_t i, std::int32_t code) {
    mapTo(i, code);
    return 1;
}

// Expects a letter accepted by isLatinLetter(). The letter is reduced to an index from 0 to 25 and
// rebuilt from the base of the wanted form. Options only widen or raise, so a full-width or
// capital letter is never reduced: b has index 1 and becomes B under kUpperCase, or U+FF22 with
// kFullWidth as well.
char16_t TextRegulator::foldLatin(char16_t c) const {
    bool full = c >= 0xFF21;
    bool upper = full ? c <= 0xFF3A : c <= u'Z';
    const int index = c - (full ? (upper ? 0xFF21 : 0xFF41) : (upper ? u'A' : u'a'));
    if (options_ & kUpperCase) upper = true;
    if (options_ & kFullWidth) full = true;
    return static_cast<char16_t>((full ? (upper ? 0xFF21 : 0xFF41) : (upper ? u'A' : u'a')) + index);
}

char16_t TextRegulator::foldSymbol(char16_t c) const {
    // Without full width, symbols pass unchanged except for the three half-width kana marks, which
    // follow the kana option so that they match the kana beside them.
    if ((options_ & kFullWidth) == 0) {
        if ((options_ & kHalfWidthKana) != 0) {
            if (c == 0xFF9E) return 0x309B;
            if (c == 0xFF9F) return 0x309C;
            if (c == 0xFF70) return 0x30FC;
        }
        return c;
    }
    switch (c) {
        case 0:
            return 0;
        case u' ':
            return 0x3000;
        case u'"':
            return 0x201D;
        case u'\'':
            return 0x2019;
        case u'\\':
            return 0xFFE5;
        case u'~':
            return 0xFFE3;
        case 0x00AD:
            return 0xFF0D;
        case 0xFF61:
            return 0x3002;
        case 0xFF62:
            return 0x300C;
        case 0xFF63:
            return 0x300D;
        case 0xFF64:
            return 0x3001;
        case 0xFF65:
            return 0x30FB;
        case 0xFF70:
            return 0x30FC;
        case 0xFF9E:
            return 0x309B;
        case 0xFF9F:
            return 0x309C;
        // Printable ASCII lies a fixed distance below its full-width form: 0x21 + 0xFEE0 is
        // 0xFF01. The cases above must come first because their targets break this rule; the
        // space, for example, would land on 0xFF00 instead of U+3000.
        default:
            return c >= 0x21 && c <= 0x7E ? static_cast<char16_t>(c + 0xFEE0) : c;
    }
}

// The three options are switched on together because their effects are not independent:
// punctuation dropping removes hyphens by itself but not when hyphens are only being unified.
// vanishes() repeats these decisions for holdBackCount(), so a change here must be made there too.
std::size_t TextRegulator::hyphenUnit(std::size_t i) {
    const char16_t c = input_[i];
    const bool prolonged = c == 0x30FC || c == 0xFF70;
    const bool fullForm = c == 0xFF0D || c == 0x30FC;
    switch (options_ & (kDropProlonged | kUnifyHyphens | kPunctuation)) {
        case kDropProlonged:
            if (prolonged) return dropUnit(i, kDropProlongedMark);
            break;
        case kUnifyHyphens:
        case kUnifyHyphens | kPunctuation:
            // The width of the source is kept, so a full-width prolonged mark becomes U+FF0D and a
            // half-width one becomes a hyphen-minus, unless foldSymbol() widens it.
            mapTo(i, emit(fullForm ? char16_t(0xFF0D) : foldSymbol(u'-')));
            return 1;
        case kDropProlonged | kUnifyHyphens:
        case kDropProlonged | kUnifyHyphens | kPunctuation:
            return dropUnit(i, kDropHyphen);
        case kPunctuation:
            if (!prolonged) return dropUnit(i, kDropHyphen);
            break;
        case kDropProlonged | kPunctuation:
            return dropUnit(i, prolonged ? kDropProlongedMark : kDropHyphen);
        default:
            break;
    }
    mapTo(i, emit(fullForm ? c : foldSymbol(c)));
    return 1;
}

// The order of the tests matters. Drops come first so that no later rule emits a unit that should
// vanish, and hyphens come before symbols because isSymbolSource() also accepts the hyphen-minus,
// the soft hyphen and U+FF70. The result must be at least 1, or the loop in regulate() would not
// advance.
std::size_t TextRegulator::step(std::size_t i, std::size_t end) {
    const char16_t c = input_[i];
    const std::uint32_t o = options_;
    if ((o & kDropControls) && ((c >= 1 && c <= 31 && c != u'\t') || c == 127)) return dropUnit(i, kDropControl);
    if (o & kDropBlanks) {
        if (c == u' ' || c == 0x3000) return dropUnit(i, kDropSpace);
        if (c == u'\t') return dropUnit(i, kDropTab);
    }
    if (o & kPunctuation) {
        if (c == u'.' || c == 0xFF0E) return dropUnit(i, kDropFullStop);
        if (c == u'_' || c == 0xFF3F) return dropUnit(i, kDropLowLine);
        if (c == 0x30FB || c == 0xFF65) return dropUnit(i, kDropMiddleDot);
        if (c == u'/' || c == 0xFF0F) return dropUnit(i, kDropSlash);
    }
    if (c == 0xFF0D || c == u'-' || c == 0x30FC || c == 0xFF70 || (c == 0x00AD && (o & kUnifyHyphens))) {
        return hyphenUnit(i);
    }
    if (isLatinLetter(c)) {
        if (o & kEnglishBits) return englishWord(i, end);
        mapTo(i, emit(foldLatin(c)));
        return 1;
    }
    if (o & kUpperCase) {
        // Small Greek and Cyrillic letters lie 0x20 above their capitals: U+03B1 becomes U+0391.
        // Final sigma is left out because the subtraction would give U+03A2, which is no letter.
        // U+0451 needs its own branch, being 0x50 above its capital.
        if ((c >= 0x03B1 && c <= 0x03C9 && c != 0x03C2) || (c >= 0x0430 && c <= 0x044F)) {
            mapTo(i, emit(static_cast<char16_t>(c - 0x20)));
            return 1;
        }
        if (c == 0x0451) {
            mapTo(i, emit(0x0401));
            return 1;
        }
    }
    if (isSymbolSource(c)) {
        mapTo(i, emit(foldSymbol(c)));
        return 1;
    }
    if (isIterationMark(c) && (o & kIterationMarks)) return iterationMark(i);
    if (isHiragana(c) || isKatakana(c) || isHalfWidthKana(c)) return kanaUnit(i, end);
    if (isVariantKanjiRange(c) && (o & kVariantKanji)) return variantKanji(i);
    return copyUnit(i);
}

// Rewrites the word starting at i, which must be a Latin letter, and returns the units consumed;
// these may be fewer than the run of word characters, and the rest then goes through step() again.
// The scan stops at end, so units held for the next piece are never touched.
std::size_t TextRegulator::englishWord(std::size_t i, std::size_t end) {
    constexpr std::size_t kLongest = 23;
    std::size_t n = 0;
    while (i + n < end && n < kLongest && isWordChar(input_[i + n])) {
        ++n;
    }
    // The word's shape: its letters all lower case, all upper case, or capitalised, all of one width.
    enum class Shape { Lower, Upper, Capital, Irregular };
    Shape shape = Shape::Lower;
    bool full = false;
    bool anyUpper = false, anyLowerAfterFirst = false, upperAfterFirst = false, firstUpper = false;
    bool widthSet = false, mixedWidth = false;
    bool firstLetter = true;
    for (std::size_t k = 0; k < n; ++k) {
        const char16_t c = input_[i + k];
        if (!isLatinLetter(c)) continue;
        const bool f = c >= 0xFF21;
        if (!widthSet) {
            full = f;
            widthSet = true;
        } else if (f != full) {
            mixedWidth = true;
        }
        const bool upper = f ? c <= 0xFF3A : c <= u'Z';
        anyUpper |= upper;
        if (firstLetter) {
            firstUpper = upper;
            firstLetter = false;
        } else if (upper) {
            upperAfterFirst = true;
        } else {
            anyLowerAfterFirst = true;
        }
    }
    // Mixed width is tested first, since no single width could then be given to a rewritten word.
    // After that, colour is Lower, Colour is Capital, COLOUR is Upper and coLour is Irregular. A
    // lone capital such as A counts as Capital, since no second letter shows that the whole word
    // is in capitals.
    if (mixedWidth) {
        shape = Shape::Irregular;
    } else if (!anyUpper) {
        shape = Shape::Lower;
    } else if (!anyLowerAfterFirst && firstUpper) {
        shape = upperAfterFirst ? Shape::Upper : Shape::Capital;
    } else if (firstUpper && !upperAfterFirst) {
        shape = Shape::Capital;
    } else {
        shape = Shape::Irregular;
    }

    // Keeps the spelling but still applies the width, case and hyphen options to every unit.
    // hyphenUnit() always handles exactly one unit, so its result can be ignored.
    auto verbatim = [&](std::size_t from, std::size_t count) {
        for (std::size_t k = from; k < from + count; ++k) {
            const char16_t c = input_[k];
            if (isLatinLetter(c)) {
                mapTo(k, emit(foldLatin(c)));
            } else if (c == u'-' || c == 0xFF0D) {
                hyphenUnit(k);
            } else {
                mapTo(k, emit(foldSymbol(c)));
            }
        }
    };
    // A run that reaches the limit of 23 may have been cut short, so it is not looked up, and
    // neither is a word whose shape could not be given back to a replacement.
    if (shape == Shape::Irregular || n == kLongest) {
        verbatim(i, n);
        return n;
    }

    // One character is pushed per source unit, so lengths reported for this string also count
    // units of input_. Both hyphens become '-' and both apostrophes become '\'', which makes the
    // lookup independent of width and case.
    std::string lowered;
    for (std::size_t k = 0; k < n; ++k) {
        const char16_t c = input_[i + k];
        if (isLatinLetter(c)) {
            const char16_t base =
                c >= 0xFF21 ? (c <= 0xFF3A ? c - 0xFF21 + u'a' : c - 0xFF41 + u'a') : (c <= u'Z' ? c - u'A' + u'a' : c);
            lowered.push_back(static_cast<char>(base));
        } else {
            lowered.push_back(c == u'-' || c == 0xFF0D ? '-' : '\'');
        }
    }
    std::vector<EnglishSegment> segments;
    const std::size_t consumed = english_->rewrite(lowered, englishVariantMode(options_), segments);

    const bool upperAll = shape == Shape::Upper || (options_ & kUpperCase);
    const bool wide = full || (options_ & kFullWidth);
    bool capitalise = shape == Shape::Capital;
    bool firstOut = true;
    // Gives a replacement letter the case and width of the source word. A capitalised word raises
    // only its first emitted letter, so the replacement color comes out as Color, or with
    // full-width letters if the source had them.
    auto shaped = [&](char ch) -> char16_t {
        char16_t u = static_cast<char16_t>(ch);
        if (ch >= 'a' && ch <= 'z') {
            const bool upper = upperAll || (capitalise && firstOut);
            firstOut = false;
            u = static_cast<char16_t>(upper ? ch - 'a' + (wide ? 0xFF21 : u'A') : ch - 'a' + (wide ? 0xFF41 : u'a'));
        } else if (ch == '-') {
            u = wide ? 0xFF0D : u'-';
        } else if (ch == '\'') {
            u = wide ? 0x2019 : u'\'';
        }
        return u;
    };
    std::size_t src = i;
    for (const auto& segment : segments) {
        switch (segment.kind) {
            case EnglishSegment::Kind::Verbatim:
                verbatim(src, segment.sourceLength);
                // The start of the word has now been written, so a later replacement must not be
                // given a capital.
                firstOut = false;
                break;
            case EnglishSegment::Kind::Drop:
                for (std::size_t k = 0; k < segment.sourceLength; ++k) mapTo(src + k, kDropHyphen);
                capitalise = false;
                break;
            case EnglishSegment::Kind::Rewrite:
                // An empty replacement leaves no unit of its own to map to, so its sources point
                // at the output unit before them. If this call has produced no output yet, they
                // get kDropWord.
                if (segment.text.empty()) {
                    const std::int32_t before = out_.empty() ? kDropWord : static_cast<std::int32_t>(out_.size() - 1);
                    for (std::size_t k = 0; k < segment.sourceLength; ++k) mapTo(src + k, before);
                } else {
                    const std::int32_t first = emit(shaped(segment.text[0]));
                    for (std::size_t t = 1; t < segment.text.size(); ++t) emit(shaped(segment.text[t]));
                    const std::int32_t last = static_cast<std::int32_t>(out_.size() - 1);
                    // The first source unit maps to the first new unit and all others to the last.
                    // If colour becomes color at output index 0, c maps to 0 and the other five
                    // letters to 4, leaving 1 to 3 without a source.
                    mapTo(src, first);
                    for (std::size_t k = 1; k < segment.sourceLength; ++k) mapTo(src + k, last);
                }
                break;
        }
        src += segment.sourceLength;
    }
    // A result of 0 would make regulate() loop forever on the same unit, so one unit is copied
    // instead.
    return consumed == 0 ? copyUnit(i) : consumed;
}

// A unit that a handler may consume together with units before it.
bool TextRegulator::continues(char16_t c) const {
    // Blanks count while they are being dropped, because the units on either side of them may
    // still join.
    return isLowSurrogate(c) || canComplete(c) || c == 0x309B || c == 0x309C || c == 0xFF9E || c == 0xFF9F ||
           (isIterationMark(c) && (options_ & kIterationMarks)) || ((options_ & kDropBlanks) && isBlank(c)) ||
           ((options_ & kEnglishBits) && isWordChar(c));
}

// A unit that regulation drops under the current options.
bool TextRegulator::vanishes(char16_t c) const {
    // These tests mirror the drops in step() and hyphenUnit(). If they differed, the backward scan
    // in holdBackCount() would stop too early or pass over text that remains in the output.
    const std::uint32_t o = options_;
    if ((o & kDropControls) && ((c >= 1 && c <= 31 && c != u'\t') || c == 127)) return true;
    if ((o & kDropBlanks) && isBlank(c)) return true;
    if ((o & kPunctuation) && (c == u'.' || c == 0xFF0E || c == u'_' || c == 0xFF3F || c == 0x30FB || c == 0xFF65 ||
                               c == u'/' || c == 0xFF0F)) {
        return true;
    }
    const std::uint32_t m = o & (kDropProlonged | kUnifyHyphens | kPunctuation);
    if (c == 0xFF0D || c == u'-' || (c == 0x00AD && (o & kUnifyHyphens))) {
        return m == (kDropProlonged | kUnifyHyphens) || m == kPunctuation || m == (kDropProlonged | kPunctuation) ||
               m == (kDropProlonged | kUnifyHyphens | kPunctuation);
    }
    if (c == 0x30FC || c == 0xFF70) {
        return m == kDropProlonged || m == (kDropProlonged | kUnifyHyphens) || m == (kDropProlonged | kPunctuation) ||
               m == (kDropProlonged | kUnifyHyphens | kPunctuation);
    }
    return false;
}

// A unit that a handler may consume together with units after it.
bool TextRegulator::begins(char16_t c) const {
    return isHighSurrogate(c) || canTakeFollowing(c) || ((options_ & kEnglishBits) && isWordChar(c));
}

// How many units at the end of a piece (at its start for pieces that come from the end of the document) must
// wait for the next piece: those that a unit of the next piece could still join. The cut is made before a unit
// that joins nothing before it.
std::size_t TextRegulator::holdBackCount(std::size_t begin, std::size_t end, bool forward) const {
    // In these cases regulate() copies unit by unit, so nothing can join across a boundary.
    if (codeSetClass_ != kUnicodeCodeSet || options_ == 0 || end == begin) {
        return 0;
    }
    constexpr std::size_t kMostHeld = 32;
    std::size_t held = 0;
    if (forward) {
        std::size_t k = end;
        while ((options_ & kDropBlanks) && k > begin && isBlank(input_[k - 1])) --k;
        if (k == begin || !begins(input_[k - 1])) return 0;
        // Walks back to a unit that joins nothing before it and holds that one too. With an
        // English option and blanks kept, a piece ending in "the col" stops at the space at index
        // 3, so 7 - 3 = 4 units wait.
        std::size_t from = k - 1;
        while (from > begin && continues(input_[from])) --from;
        held = end - from;
    } else {
        // Dropped units are passed over: an iteration mark after them still repeats the text before them.
        std::size_t to = begin;
        bool joins = false;
        while (to < end && (continues(input_[to]) || vanishes(input_[to]))) {
            joins = joins || continues(input_[to]);
            ++to;
        }
        // Units that merely vanish need not wait, as they disappear in either piece. They are held
        // only when the run also contains a unit that could join the text before it.
        held = joins ? to - begin : 0;
    }
    // Bounds the carry at 32 units. A longer run is not shortened but released whole, and is
    // regulated without waiting for the next piece.
    return held > kMostHeld ? 0 : held;
}

bool TextRegulator::regulate(RegulationRequest& request) {
    if (codeSetClass_ == 0) {
        return false;  // not initialised, or created for an unsupported code set
    }
    if (request.length < 0 || (request.text == nullptr && request.length > 0)) {
        return false;
    }
    try {
        const std::size_t length = static_cast<std::size_t>(request.length);
        std::vector<std::int32_t> piecePositions(length);
        for (std::size_t k = 0; k < length; ++k) {
            piecePositions[k] = request.sourcePositions ? request.sourcePositions[k]
                                                        : request.basePosition + static_cast<std::int32_t>(k);
        }
        input_.clear();
        inputPositions_.clear();
        // Held units precede a forward piece and follow a backward one. Their positions travel
        // with them, so the map still refers to where they stood in the document.
        if (request.forward) {
            input_ = carry_.units;
            inputPositions_ = carry_.positions;
            input_.append(request.text, length);
            inputPositions_.insert(inputPositions_.end(), piecePositions.begin(), piecePositions.end());
        } else {
            input_.assign(request.text, length);
            inputPositions_ = piecePositions;
            input_ += carry_.units;
            inputPositions_.insert(inputPositions_.end(), carry_.positions.begin(), carry_.positions.end());
        }
        const std::size_t n = input_.size();
        const std::size_t held = request.lastPiece ? 0 : holdBackCount(0, n, request.forward);
        const std::size_t begin = request.forward ? 0 : held;
        const std::size_t end = request.forward ? n - held : n;

        out_.clear();
        out_.reserve(end - begin + 16);
        map_.assign(end - begin, 0);
        begin_ = begin;
        if (codeSetClass_ != kUnicodeCodeSet || options_ == 0) {
            for (std::size_t i = begin; i < end; ++i) copyUnit(i);
        } else {
            // Passing end rather than the input size keeps handlers from consuming units that are
            // about to be held back.
            for (std::size_t i = begin; i < end;) i += step(i, end);
        }
        mapPositions_.assign(inputPositions_.begin() + begin, inputPositions_.begin() + end);

        // Built separately because the previous carry_.lastOutput is still read below; it is
        // replaced only once the new state is complete. After a last piece it stays empty, so the
        // next document starts clean.
        Carry next;
        if (!request.lastPiece) {
            const std::size_t from = request.forward ? n - held : 0;
            next.units = input_.substr(from, held);
            next.positions.assign(inputPositions_.begin() + from, inputPositions_.begin() + from + held);
            if (request.forward) {
                // Two units are enough for a surrogate pair or a half-width kana with its mark.
                // When this piece produced fewer, the earlier last output is put in front: with か
                // remembered and no new output, か is kept for a later iteration mark. Backward
                // pieces have no earlier text to remember and hold such marks back instead.
                const std::u16string context =
                    out_.size() >= 2 ? out_.substr(out_.size() - 2) : carry_.lastOutput + out_;
                next.lastOutput = lastCharacter(context);
            }
        }
        carry_ = std::move(next);

        // The request is filled in only after everything that can throw, and it receives pointers
        // into the regulator's buffers, not copies. The map pointers are null unless fillMap was
        // set.
        request.output = out_.c_str();
        request.outputLength = static_cast<std::int32_t>(out_.size());
        request.taken = static_cast<std::int32_t>(end - begin);
        request.positionMap = request.fillMap ? map_.data() : nullptr;
        request.mapPositions = request.fillMap ? mapPositions_.data() : nullptr;
        request.heldBack = static_cast<std::int32_t>(held);
        return true;
    } catch (const std::bad_alloc&) {
        status_ = kOutOfMemory;
        return false;
    }
}

bool TextRegulator::regulateWhole(std::u16string_view text, std::u16string& output, std::vector<std::int32_t>* map) {
    // The carry of a document in progress is set aside and put back even on failure, so this can
    // be called between two of its pieces. It does overwrite the buffers that an earlier request
    // points to.
    Carry saved = std::move(carry_);
    carry_ = Carry();
    RegulationRequest request;
    request.text = text.data();
    request.length = static_cast<std::int32_t>(text.size());
    request.fillMap = map != nullptr;
    const bool ok = regulate(request);
    carry_ = std::move(saved);
    if (!ok) {
        return false;
    }
    // Copied because request.output belongs to the regulator. On failure the function has already
    // returned, leaving output and map as the caller passed them.
    output.assign(request.output, request.outputLength);
    if (map) {
        map->assign(request.positionMap, request.positionMap + request.taken);
    }
    return true;
}

}  // namespace zmprf::regulation
