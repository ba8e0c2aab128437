// The analysis pipeline of the morphological engine: one sentence through the analyser into morphemes with
// their readings, codes, dictionary origin and additional information, the conjugation-row carry, the
// style command's numeral joining and the alternative analyses taken from the dictionaries.
#include <algorithm>
#include <cstring>

#include "engine/dicengine/morph_engine_impl.h"
#include "engine/foundation/byte_archive.h"
#include "engine/foundation/exception.h"
#include "engine/foundation/log.h"

namespace zmprf {

namespace {

constexpr char kAnalyze[] = "zmprf::MorphDictionaryEngine::MorphDicEngineImpl::analyze";
constexpr char kCreateMorpheme[] = "zmprf::MorphDictionaryEngine::MorphDicEngineImpl::createMorpheme";

const CMorphMorph& emptyMorph() {
    static const CMorphMorph morph;
    return morph;
}

// Lets callers ask for the neighbours of the first and last morpheme without a bounds check. The
// index is signed and 64 bits wide so that the one before 0 arrives as -1 instead of wrapping
// round.
const Morpheme& morphemeAtOrNull(const MorphemeSequence& sequence, int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(sequence.count())) return NullMorpheme::instance();
    return *sequence[static_cast<uint32_t>(index)];
}

bool inRange(uint32_t v, uint32_t low, uint32_t high) { return v >= low && v <= high; }

bool inVerbSet(uint32_t v) { return inRange(v, 695, 721) || v == 175; }

// The layout of an attribute's description (MorphDicEngineImpl::attributeKey_): the code (4 bytes), the
// origin (1 byte), the reading's length in units (4 bytes), the reading, then the add-info bytes to the end.
// Numbers in the host's order: a description never leaves the process.
constexpr uint8_t kOriginUser = 1;
constexpr uint8_t kOriginExtension = 2;
constexpr size_t kKeyReadingAt = 9;
// Descriptions kept at most before the shared attributes are let go (a few hundred kilobytes).
constexpr size_t kMaxSharedAttributes = 4096;

// Copied byte by byte because the reading's length sits at offset 5, which is not aligned for a
// direct 32-bit read.
uint32_t readUInt32(const std::string& key, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, key.data() + at, 4);
    return value;
}

}  // namespace

// The morph is fetched once for each position and kept in the cursor's buffer, so repeated calls
// are cheap. The reference returned is overwritten by the first call after an advance. After a
// failed fetch the flag stays set and the next call tries again.
const CMorphMorph& MorphDicEngineImpl::MorphCursor::current() {
    if (atEnd()) {
        Logger::instance().info(0, kLogMaskEngine) << u"★無効な反復子要素の取得" << endLine;
        return emptyMorph();
    }
    if (fetch) {
        if (!result->bGetMorph(sentence, 0, morph, buffer)) {
            Logger::instance().warning(0, kLogMaskEngine) << u"★CMorphResult::bGetMorph() 失敗" << endLine;
            return emptyMorph();
        }
        fetch = false;
    }
    return buffer;
}

// The position counts within the sentence: with three morphs in sentence 0, going on from 2 gives
// 3, less 3 is 0 in sentence 1. The loop, rather than a single step, also passes over sentences
// that have no morphs.
void MorphDicEngineImpl::MorphCursor::advance() {
    ++morph;
    while (sentence < sentenceCount && morph >= result->nGetMorphCnt(sentence, 0)) {
        morph -= result->nGetMorphCnt(sentence, 0);
        ++sentence;
    }
    fetch = true;
}

// A length of zero, below zero or beyond the text means the whole text. The sequence is emptied
// first, and a failure in the middle leaves the morphemes appended so far in it.
void MorphDicEngineImpl::analyze(MorphemeSequence& sequence, const std::u16string& text, int32_t length) {
    sequence.clear();
    const auto size = static_cast<int32_t>(text.size());
    if (length <= 0 || length > size) length = size;
    try {
        CMorphResult result;
        if (!analyser_.bAnalyzeExec(text.c_str(), length, result)) {
            throw MorphException(kAnalyze, 24, u"CMorph::bAnalyzeExec() 失敗");
        }
        MorphCursor cursor;
        cursor.result = &result;
        cursor.sentenceCount = result.nGetSentenceCnt();
        cursor.fetch = cursor.sentenceCount > 0;
        // Sentences without morphs at the start are passed over as advance passes over later ones.
        while (cursor.sentence < cursor.sentenceCount && result.nGetMorphCnt(cursor.sentence, 0) <= 0) {
            ++cursor.sentence;
        }
        int32_t morphs = 0;
        for (int32_t s = cursor.sentence; s < cursor.sentenceCount; ++s) morphs += std::max(result.nGetMorphCnt(s, 0), 0);
        sequence.reserve(static_cast<uint32_t>(morphs));  // joined numerals make it at most this many
        // Zero means that no row is waiting. A waiting row survives morphemes that are neither
        // stem nor ending, and a later stem replaces it.
        uint16_t pendingRow = 0;
        while (!cursor.atEnd()) {
            MorphemeImplPtr morpheme = createMorpheme(cursor, text);
            // A conjugable stem hands its row to the ending that follows it.
            if ((morpheme->baseClass() & 0x6000) != 0 && (morpheme->conjugationType() & 0x8000) != 0) {
                pendingRow = morpheme->conjugationRow();
            } else if (pendingRow != 0 && (morpheme->conjugationType() & 0x8000) != 0 &&
                       (morpheme->baseClass() & 0x1004) != 0) {
                if (morpheme->part(0).attribute().use_count() > 1) {
                    // Shared with equal morphs: this one gets its own, made from the same description (the
                    // one just built, as only a morph that was not joined shares its attribute).
                    morpheme->resetParts(attributeFromKey(attributeKey_));
                }
                morpheme->part(0).attribute()->conjugationRow = pendingRow;
                pendingRow = 0;
            }
            sequence.append(std::move(morpheme));
            cursor.advance();
        }
        // This needs a second pass because the choice of alternatives looks at the following
        // morpheme, which must already be in the sequence with its conjugation row settled.
        for (uint32_t i = 0; i < sequence.count(); ++i) postProcessAttributes(sequence, i);
    } catch (const CMorphException& e) {
        auto [code, message] = translateAnalyserError(e);
        throw MorphException(kAnalyze, code, message);
    }
}

// May move the cursor: after a joined numeral it stands on the last morph used, so that the
// caller's single advance leads to the first unused one. Joining is tried only with the style flag
// set, a numeral reader present and a morph of code 57 or 59.
MorphemeImplPtr MorphDicEngineImpl::createMorpheme(MorphCursor& cursor, const std::u16string& text) {
    const CMorphMorph& morph = cursor.current();
    if (morph.nGetStart() < 0) throw MorphException(kCreateMorpheme, 24, u"形態素情報の取得失敗");
    const int code = morph.nGetHinCode();
    if ((commandFlags & kCommandFlagStyle) == 0 || (code != 57 && code != 59) || !numeralReader_) {
        return buildMorpheme(morph, text, nullptr);
    }
    // A copy is passed because the original lives in the cursor's buffer, which changes when the
    // cursor moves.
    return joinNumeral(cursor, text, CMorphMorph(morph));
}

MorphemeImplPtr MorphDicEngineImpl::joinNumeral(MorphCursor& cursor, const std::u16string& text,
                                                const CMorphMorph& morph) {
    const auto start = static_cast<uint32_t>(morph.nGetStart());
    const auto length = static_cast<uint32_t>(morph.nGetLength());
    std::u16string normalised;
    std::vector<uint8_t> detail;
    // The count n is how many units of the text, from the start of this morph, the numeral takes
    // up. Equal to the morph's length, the detail fits as it is; shorter, it covers only a part of
    // the morph and is dropped.
    const uint32_t n = numeralReader_->read(text, start, normalised, detail);
    if (n == length) return buildMorpheme(morph, text, &detail);
    if (n < length) return buildMorpheme(morph, text, nullptr);

    // The numeral runs over several morphs: join them when it ends exactly at the end of one.
    MorphCursor copy = cursor;
    int64_t rest = static_cast<int64_t>(n) - length;
    // With a morph of 2 units and n at 5, rest starts at 3: following morphs of 1 and 2 units
    // bring it to 0 and are joined, while 1 and 3 bring it to -1, which means that the numeral
    // ends inside a morph.
    while (rest > 0) {
        copy.advance();
        if (copy.atEnd()) break;
        const CMorphMorph& next = copy.current();
        if (next.nGetStart() < 0) break;
        rest -= next.nGetLength();
    }
    if (rest == 0) {
        // Only a successful join moves the caller's cursor; until here the walk was made on a
        // copy, so giving up costs nothing.
        cursor = copy;
        MorphemeImplPtr joined = make_counted<MorphemeImpl>();
        // Made afresh and kept out of the shared attributes, since it describes the whole run and
        // not a single morph. Its code is 57 even when the run began with a morph of code 59.
        MorphemeAttributePtr attribute = make_counted<MorphemeAttribute>();
        joined->set(start, text.substr(start, n));
        attribute->posCode = 57;
        attribute->reading = normalised;
        if (!detail.empty()) {
            ByteArchive archive(detail);
            attribute->addInfo.read(archive);
            attribute->addInfo.getAddInfo(attribute->wordIds, 0);
        }
        attribute->updateFeatureMask();
        joined->appendPart(attribute);
        return joined;
    }
    // No exact end: the morph alone, with the numeral detail when it is one numeral by itself.
    const uint32_t alone = numeralReader_->read(text.substr(start, length), 0, normalised, detail);
    // The reader sees the morph's own text only, hence position 0, so it cannot run on into the
    // following morphs as the first reading did.
    return buildMorpheme(morph, text, alone == length ? &detail : nullptr);
}

// `extra` holds add-info bytes to put after those of the analyser, or is null. A start equal to
// the text's size is accepted and gives an empty text; a length past the end is cut by substr and
// a negative one counts as 0.
MorphemeImplPtr MorphDicEngineImpl::buildMorpheme(const CMorphMorph& morph, const std::u16string& text,
                                                  const std::vector<uint8_t>* extra) {
    const int start = morph.nGetStart();
    if (start < 0 || static_cast<size_t>(start) > text.size()) {
        throw MorphException(kCreateMorpheme, 24, u"形態素情報の取得失敗");
    }
    MorphemeImplPtr morpheme = make_counted<MorphemeImpl>();
    const size_t length = std::max(morph.nGetLength(), 0);
    morpheme->set(static_cast<uint32_t>(start), std::u16string_view(text).substr(static_cast<size_t>(start), length));
    // Must come before sharedAttribute, which takes its key from the member filled here.
    describeAttribute(morph, extra);
    morpheme->appendPart(sharedAttribute());
    return morpheme;
}

// Writes everything that distinguishes one attribute from another into attributeKey_, so that
// equal morphs give equal bytes and can share one object. A new property of the attribute has to
// enter the key here and be read back in attributeFromKey, or differing morphs would be taken as
// equal.
void MorphDicEngineImpl::describeAttribute(const CMorphMorph& morph, const std::vector<uint8_t>* extra) {
    char16_t reading[256];  // filled up to the length answered
    int readingLength = analyser_.nGetNumberString(morph, reading, 256);
    // The number string has precedence; the ordinary reading is asked for only when that one is
    // empty.
    if (readingLength == 0) readingLength = analyser_.nGetYomi(morph, reading, 256);
    const auto posCode = static_cast<uint32_t>(std::clamp(morph.nGetHinCode(), 0, 836));

    // Starts at -1 so that an index left unset counts as no particular dictionary, with origin 0,
    // the same as the system dictionary.
    int32_t index = -1;
    morph.lFuncExtra(3, &index);
    uint8_t origin = 0;
    if (index >= 0 && index != systemDictionaryIndex) {
        origin = index == userDictionaryIndex ? kOriginUser : kOriginExtension;
    }

    // A member is reused as the buffer so that its memory serves for one morph after another.
    std::vector<uint8_t>& bytes = addInfoBytes_;
    bytes.clear();
    if (morph.bCanGetAddInfo()) {
        // The flags are merged while the buffer holds only the bytes of kind 4; those of kind 3
        // are collected afterwards, and the caller's extra bytes come last.
        if (collectMorphAddInfo(morph, 4, bytes)) mergeYureFlags(extensionBits(index), bytes);
        collectMorphAddInfo(morph, 3, bytes);
    }
    if (extra != nullptr) bytes.insert(bytes.end(), extra->begin(), extra->end());

    const auto units = static_cast<uint32_t>(std::max(readingLength, 0));
    const size_t readingBytes = units * sizeof(char16_t);
    std::string& key = attributeKey_;
    // A reading of 3 units with 10 add-info bytes makes 9 + 6 + 10 = 25 bytes. The reading's
    // length is stored, but that of the add-info is not, as it is whatever remains of the key.
    key.resize(kKeyReadingAt + readingBytes + bytes.size());  // written whole below
    char* out = key.data();
    std::memcpy(out, &posCode, 4);
    out[4] = static_cast<char>(origin);
    std::memcpy(out + 5, &units, 4);
    if (readingBytes > 0) std::memcpy(out + kKeyReadingAt, reading, readingBytes);
    if (!bytes.empty()) std::memcpy(out + kKeyReadingAt + readingBytes, bytes.data(), bytes.size());
}

// The reference points into the map and holds only until the map is next cleared, so callers
// should take their own counted pointer at once, as buildMorpheme does by appending it.
const MorphemeAttributePtr& MorphDicEngineImpl::sharedAttribute() {
    auto it = sharedAttributes_.find(attributeKey_);
    if (it != sharedAttributes_.end()) return it->second;
    // Clearing drops only the map's hold on the attributes; those still used by morphemes live on
    // through their counted pointers.
    if (sharedAttributes_.size() >= kMaxSharedAttributes) sharedAttributes_.clear();
    return sharedAttributes_.emplace(attributeKey_, attributeFromKey(attributeKey_)).first->second;
}

// Reads back the layout written by describeAttribute and returns a new, unshared object on each
// call. That is why analyze can use it to get an attribute whose conjugation row may be changed.
MorphemeAttributePtr MorphDicEngineImpl::attributeFromKey(const std::string& key) {
    MorphemeAttributePtr attribute = make_counted<MorphemeAttribute>();
    attribute->posCode = readUInt32(key, 0);
    const auto origin = static_cast<uint8_t>(key[4]);
    const uint32_t units = readUInt32(key, 5);
    const size_t readingBytes = units * sizeof(char16_t);
    if (units > 0) {
        attribute->reading.resize(units);
        std::memcpy(attribute->reading.data(), key.data() + kKeyReadingAt, readingBytes);
    }
    if (origin == kOriginUser) attribute->fromUserDictionary = 1;
    if (origin == kOriginExtension) attribute->fromExtensionDictionary = 1;
    const size_t bytesAt = kKeyReadingAt + readingBytes;
    if (key.size() > bytesAt) {
        ByteArchive archive(key.data() + bytesAt, key.size() - bytesAt);
        attribute->addInfo.read(archive);
        attribute->addInfo.getAddInfo(attribute->wordIds, 0);
    }
    // Comes last, after the code, reading, origin and add-info have been filled in; joinNumeral
    // keeps the same order.
    attribute->updateFeatureMask();
    return attribute;
}

// Adds to a morpheme the other analyses the dictionaries hold for the same text, as far as its
// neighbours allow them. Morphemes with none of the class bits in 0xEC03 keep the analyser's
// answer alone.
void MorphDicEngineImpl::postProcessAttributes(MorphemeSequence& sequence, uint32_t index) {
    MorphemeImpl& morpheme = *sequence[index];
    if ((morpheme.baseClass() & 0xEC03) == 0) return;
    const std::vector<MorphemeAttributePtr>& candidates = cachedAttributes(morpheme.text());
    const Morpheme& next = morphemeAtOrNull(sequence, static_cast<int64_t>(index) + 1);
    // Here the analyser's answer is replaced, not added to: code 95 gives way to a candidate with
    // code 96 when the next morpheme carries word id 0x3000. This is done before the loop below,
    // so that candidates are compared with the new code.
    if (morpheme.posCode() == 95 && morpheme.text() == u"御" && next.hasWordId(0x3000)) {
        auto it = std::find_if(candidates.begin(), candidates.end(),
                               [](const MorphemeAttributePtr& c) { return c->posCode == 96; });
        if (it != candidates.end()) morpheme.resetParts(*it);
    }
    for (const MorphemeAttributePtr& candidate : candidates) {
        if (!isAttributeCompatible(sequence, index, *candidate)) continue;
        const bool droppedYu = candidate->posCode == 720 && !candidate->wordIds.contains(0xE000) &&
                               !candidate->reading.empty() && candidate->reading.back() == u'ユ' &&
                               next.posCode() == 834;
        if (droppedYu) continue;
        morpheme.appendPart(candidate);
    }
}

// Decides whether a candidate may stand beside the analysis the morpheme already has. Two equal
// groups other than 0 always fit; two of group 0 are compared by code, and two different groups by
// the neighbours. The test is not symmetric, as the last part depends on the morpheme's group more
// than on the candidate's.
bool MorphDicEngineImpl::isAttributeCompatible(const MorphemeSequence& sequence, uint32_t index,
                                               const MorphemeAttribute& attribute) const {
    const MorphemeImpl& m = *sequence[index];
    const uint32_t a = attribute.posCode;
    const uint32_t p = m.posCode();
    const int32_t ga = posGroup(a);
    const int32_t gp = posGroup(p);
    if (ga == gp && ga != 0) return true;
    if (ga == 0 && gp == 0) {
        // These class bits, or a candidate from a user or extension dictionary, loosen the
        // comparison from equal codes to codes of one range.
        if (m.testClass(0, 0x3) || attribute.fromUserDictionary != 0 || attribute.fromExtensionDictionary != 0) {
            struct Range {
                uint32_t low, high;
            };
            static constexpr Range kRanges[] = {{57, 61},  {65, 68},   {79, 80},   {81, 82},   {83, 85},
                                                {90, 103}, {105, 130}, {131, 134}, {190, 194}, {195, 196}};
            for (const Range& r : kRanges) {
                // The range holding the morpheme's code decides alone: 58 accepts 60, both lying
                // in 57 to 61, but refuses 66. A code in no range, such as 104, goes on to the
                // comparisons below.
                if (inRange(p, r.low, r.high)) return inRange(a, r.low, r.high);
            }
            if (inVerbSet(p)) {
                if (!inVerbSet(a)) return false;
                const uint16_t mine = m.conjugationRow();
                const uint16_t theirs = attribute.conjugationRow;
                // Rows match by family, the 0x4040 bits being tried first: 0x40 accepts 0x4000,
                // and 0x20 accepts 0x80. Rows outside both families must be equal.
                if ((mine & 0x4040) != 0) return (theirs & 0x4040) != 0;
                if ((mine & 0xa0) != 0) return (theirs & 0xa0) != 0;
                return mine == theirs;
            }
        }
        if (inRange(p, 147, 152)) return inRange(a, 147, 152);
        return a == p;
    }
    // One side without a group never fits a grouped one. Group 4 fits only itself, a case already
    // answered at the top.
    if (ga == 0 || gp == 0 || ga == 4 || gp == 4) return false;
    const Morpheme& previous = morphemeAtOrNull(sequence, static_cast<int64_t>(index) - 1);
    const Morpheme& next = morphemeAtOrNull(sequence, static_cast<int64_t>(index) + 1);
    if (ga == 2 && (previous.posCode() == 95 || previous.posCode() == 96 || inRange(next.posCode(), 123, 126))) {
        return false;
    }
    // From here on the morpheme's group is negative, and what follows it decides.
    if (gp > 0) return true;
    if (next.elementCount() == 0) return true;
    // In each case a follower without class bit 0x1000 sets no condition. Groups -4 and -1 are
    // tied together: before a follower with bit 0x40 in class word 4, each accepts only the other.
    switch (gp) {
        case -4:
            if (!next.testClass(0, 0x1000)) return true;
            if (next.testClass(4, 0x40)) return ga == -1;
            if (!next.testClass(4, 0x1000)) return false;
            return !next.testClass(6, 0x18);
        case -3:
            if (!next.testClass(0, 0x1000)) return true;
            if (!next.testClass(4, 0x1000)) return true;
            return !next.testClass(6, 0x18);
        case -2:
            if (!next.testClass(0, 0x1000)) return true;
            return !next.testClass(4, 0x20);
        case -1:
            if (ga == -4) return true;
            if (!next.testClass(0, 0x1000)) return true;
            return !next.testClass(4, 0x40);
        default:
            return false;
    }
}

}  // namespace zmprf
