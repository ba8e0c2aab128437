/*
 * Classifies words by part-of-speech code and restores their dictionary forms. The table row found
 * by code supplies base, sub and conjugation words: updateFeatureMask() copies them into an
 * attribute and adjusts them by word identifiers and dictionary flags, while MORPHINFO::assign()
 * keeps just the words that the base bits call for. An analysed morpheme holds its surface once;
 * its parts point to that text and share attributes, and the first part answers for the whole.
 * Dictionary forms come from toBaseForm(), which goes back to the table row instead of the
 * adjusted attribute.
 */
#include "engine/text/morpheme.h"

#include "engine/foundation/exception.h"
#include "engine/foundation/format_string.h"
#include "engine/foundation/pos_table.h"

namespace zmprf {

namespace {

constexpr std::uint16_t kTaigenBaseMask = MorphemeImpl::MonoImpl::kTaigenBaseMask;
constexpr std::uint16_t kParticleBaseMask = MorphemeImpl::MonoImpl::kParticleBaseMask;
constexpr std::uint16_t kUnknownBaseMask = MorphemeImpl::MonoImpl::kUnknownBaseMask;

// Both ends count as inside: 439 and 444 both pass inRange(code, 439, 444).
bool inRange(std::uint32_t value, std::uint32_t low, std::uint32_t high) { return value >= low && value <= high; }

// Gate of toBaseForm(): for a code outside these groups the surface stays as it is and the table
// is not consulted.
bool isBaseFormCode(std::uint32_t code) {
    return inRange(code, 147, 175) || inRange(code, 190, 196) || code == 204 || code == 205 ||
           inRange(code, 215, 249) || inRange(code, 695, 765);
}

// The dictionary-form ending of a five-step verb by its conjugation row.
const char16_t* godanEnding(std::uint16_t row) {
    // Different rows can share an ending (0x4000 and 0x0040 both give く), so the row cannot be
    // recovered from the ending. An unlisted row adds nothing.
    switch (row) {
        case 0x8000:
            return u"う";
        case 0x4000:
            return u"く";
        case 0x2000:
            return u"ぐ";
        case 0x1000:
            return u"す";
        case 0x0800:
            return u"つ";
        case 0x0400:
            return u"ぬ";
        case 0x0200:
            return u"ぶ";
        case 0x0100:
            return u"む";
        case 0x0080:
            return u"る";
        case 0x0040:
            return u"く";
        case 0x0020:
            return u"る";
        case 0x0010:
            return u"ふ";
        case 0x0008:
            return u"ず";
        default:
            return u"";
    }
}

}  // namespace

// ---- Morpheme ----

bool Morpheme::testClass(std::uint16_t field, std::uint16_t mask) const {
    // Goes through the virtual accessors, so a class that doesn't override it, such as MORPHINFO,
    // is tested on its own stored values.
    std::uint16_t value = 0;
    switch (field) {
        case kClassBase:
            value = baseClass();
            break;
        case kClassTaigen:
            value = taigenClass();
            break;
        case kClassParticle:
            value = particleClass();
            break;
        case kClassUnknown:
            value = unknownClass();
            break;
        case kClassConjugationType:
            value = conjugationType();
            break;
        case kClassConjugationRow:
            value = conjugationRow();
            break;
        case kClassConjugationForm:
            value = conjugationForm();
            break;
        default:
            return false;
    }
    // One shared bit is enough: value 0x8400 with mask 0x0400 is true. A zero mask is false for
    // every field.
    return (value & mask) != 0;
}

// ---- MorphemeAttribute ----

void MorphemeAttribute::updateFeatureMask() {
    // posCode, wordIds and the two dictionary flags must be filled in before this call; after a
    // later change to them the words are stale until it runs again.
    const PosCodeRow* row = posCodeInfo(posCode);
    base = row->word[0];
    sub = row->word[1];
    conjugationType = row->word[2];
    conjugationRow = row->word[3];
    conjugationForm = row->word[4];
    if ((base & 0x0100) != 0) {
        // For these codes the type is fixed and the word identifiers are not looked at.
        if (inRange(posCode, 439, 444)) {
            conjugationType = 0x0800;
        } else {
            // If several of these identifiers are present, the last one in numbers() decides the
            // type, but a row set by 0x1003 stays.
            for (std::uint32_t id : wordIds.numbers()) {
                switch (id) {
                    case 0x1000:
                        conjugationType = 0x2000;
                        break;
                    case 0x1001:
                        conjugationType = 0x1000;
                        break;
                    case 0x1002:
                        conjugationType = 0x4000;
                        break;
                    case 0x1003:
                        conjugationType = 0x8000;
                        conjugationRow = 0x0080;
                        break;
                    default:
                        break;
                }
            }
        }
    }
    if (wordIds.contains(0x2202) && (base & kTaigenBaseMask) != 0) {
        sub |= 0x0800;
    }
    // The user dictionary takes precedence: with both flags set, only bit 0x0002 is added.
    if (fromUserDictionary != 0) {
        base |= 0x0002;
    } else if (fromExtensionDictionary != 0) {
        base |= 0x0001;
    }
}

// ---- MorphemeImpl::MonoImpl ----

std::uint16_t MorphemeImpl::MonoImpl::taigenClass() const {
    // The attribute has one sub word for three classifications. The base bits tell which one it
    // belongs to, so the same bits are not mistaken for a particle or unknown class.
    return (attribute_->base & kTaigenBaseMask) != 0 ? attribute_->sub : 0;
}

std::uint16_t MorphemeImpl::MonoImpl::particleClass() const {
    return (attribute_->base & kParticleBaseMask) != 0 ? attribute_->sub : 0;
}

std::uint16_t MorphemeImpl::MonoImpl::unknownClass() const {
    return (attribute_->base & kUnknownBaseMask) != 0 ? attribute_->sub : 0;
}

bool MorphemeImpl::MonoImpl::findWordIds(const std::uint32_t* first, const std::uint32_t* last,
                                         std::vector<std::uint32_t>* out) const {
    // A null first counts as an empty range. An identifier listed twice in the range is appended
    // twice.
    for (const std::uint32_t* id = first; id != nullptr && id < last; ++id) {
        if (attribute_->wordIds.contains(*id)) {
            if (out == nullptr) {
                return true;
            }
            out->push_back(*id);
        }
    }
    return out != nullptr && !out->empty();
}

std::u16string MorphemeImpl::MonoImpl::baseText() const {
    // Works on a copy because toBaseForm() edits in place and the owner's text is shared by all
    // its parts.
    std::u16string surface = *text_;
    toBaseForm(surface, attribute_->posCode);
    return surface;
}

const Morpheme& MorphemeImpl::MonoImpl::elementAt(std::int32_t i) const {
    if (i != 0) {
        throw Exception("zmprf::MorphemeImpl::MonoImpl::elementAt", 2, u"MorphemeImpl::MonoImpl::elementAt()");
    }
    return *this;
}

// ---- MorphemeImpl ----

void MorphemeImpl::set(std::uint32_t start, std::u16string_view text) {
    start_ = start;
    text_.assign(text);
}

bool MorphemeImpl::appendPart(const MorphemeAttributePtr& attribute) {
    if (!first_.attribute_) {
        // The part keeps its own copy of the start, which a later set() would not update.
        first_.start_ = start_;
        first_.attribute_ = attribute;
        return true;
    }
    // The surface is the same for all parts, so code and reading are enough to tell analyses
    // apart. A duplicate is dropped whole, along with its word identifiers and add-info. The
    // attribute must not be null here, since it is read.
    auto same = [&](const MonoImpl& part) {
        const MorphemeAttribute& held = *part.attribute_;
        return held.posCode == attribute->posCode && held.reading == attribute->reading;
    };
    if (same(first_)) return false;
    for (const auto& part : more_) {
        if (same(*part)) return false;
    }
    more_.push_back(make_counted<MonoImpl>(start_, &text_, attribute));
    return true;
}

void MorphemeImpl::resetParts(const MorphemeAttributePtr& attribute) {
    // References to alternative parts may dangle after this, whereas a reference to part 0 stays
    // valid and shows the new analysis.
    more_.clear();
    first_.start_ = start_;
    first_.attribute_ = attribute;
}

const Morpheme& MorphemeImpl::elementAt(std::int32_t i) const {
    // part() does no range check of its own. Before the first appendPart() the count is 0, so even
    // index 0 throws.
    if (i < 0 || i >= elementCount()) {
        throw Exception("zmprf::MorphemeImpl::elementAt", 2,
                        formatString(u"MorphemeImpl::elementAt(%ld)", static_cast<long>(i)));
    }
    return part(static_cast<std::size_t>(i));
}

// ---- MORPHINFO ----

void MORPHINFO::clear() {
    text_.clear();
    reading_.clear();
    posCode_ = 0;
    for (std::uint32_t& value : classes_) value = 0;
    wordIds_.clear();
}

void MORPHINFO::assign(std::uint32_t code, const std::u16string& surface, WordIdLookup* lookup) {
    // Looked up before clear(), so a code that throws leaves the object as it was.
    const PosCodeRow* row = posCodeInfo(code);
    // The surface passed in must not be this object's own text(), which is emptied here. A reading
    // set earlier is lost too, so setReading() belongs after assign().
    clear();
    text_ = surface;
    posCode_ = code;
    const std::uint16_t word0 = row->word[0];
    classes_[kClassBase] = word0;
    if ((word0 & 0x8400) != 0) {
        classes_[kClassTaigen] = row->word[1];
    }
    // At most one branch applies, particle first. For word0 0x0200 the sub word becomes the
    // particle class and the type stays 0, yet the form is still copied below because 0x1304
    // includes 0x0200.
    if ((word0 & 0x0200) != 0) {
        classes_[kClassParticle] = row->word[1];
    } else if ((word0 & 0x0008) != 0) {
        classes_[kClassUnknown] = row->word[1];
    } else if ((word0 & 0x7004) != 0) {
        classes_[kClassConjugationType] = row->word[2];
    }
    if ((word0 & 0x0100) != 0 && inRange(code, 439, 444)) {
        // The たり auxiliaries carry their type outside the table, as updateFeatureMask gives it to analysed
        // morphemes; without this a described word would not agree with the same word in the text.
        classes_[kClassConjugationType] = 0x0800;
    }
    // The row is kept only for type 0x8000, the one for which toBaseForm() picks its ending by
    // row.
    if ((row->word[2] & 0x8000) != 0) {
        classes_[kClassConjugationRow] = row->word[3];
    }
    if ((word0 & 0x1304) != 0) {
        classes_[kClassConjugationForm] = row->word[4];
    }
    if (lookup != nullptr) {
        // The empty reading lets words of any reading match. Without a lookup the identifiers stay
        // empty after clear().
        lookup->lookupWordIds(wordIds_, text_, code, std::u16string());
    }
}

// Any index gives the null morpheme instead of throwing, in line with an element count of 0.
const Morpheme& MORPHINFO::elementAt(std::int32_t) const { return NullMorpheme::instance(); }

// ---- NullMorpheme ----

// clang cannot constant-initialise libstdc++'s std::u16string (g++ can), so under clang the object is made when the
// library is loaded; nothing asks for it before.
#if defined(__clang__)
const NullMorpheme NullMorpheme::null_;
#else
// With constinit, the build fails if the object would need code to run at load time.
constinit const NullMorpheme NullMorpheme::null_;
#endif

// ---- toBaseForm ----

void toBaseForm(std::u16string& surface, std::uint32_t code) {
    // The empty check also protects surface.back() in the last branch.
    if (surface.empty() || !isBaseFormCode(code)) {
        return;
    }
    const PosCodeRow* row = posCodeInfo(code);
    const std::uint16_t type = row->word[2];
    // The first matching type bit wins. For type 0x8000 and row 0x4000, 書 becomes 書く.
    if ((type & 0x8000) != 0) {
        surface += godanEnding(row->word[3]);
    } else if ((type & 0x4000) != 0) {
        surface += u"る";
    } else if ((type & 0x2000) != 0) {
        surface += (code == 195 || code == 196) ? u"う" : u"い";
    } else if ((type & 0x0440) != 0) {
        // With these base bits the surface is itself a form of する and is replaced whole; otherwise
        // する is appended, as in 勉強 to 勉強する.
        if ((row->word[0] & 0x1004) != 0) {
            surface = u"する";
        } else {
            surface += u"する";
        }
    } else if ((type & 0x0120) != 0) {
        surface += u"ずる";
    } else if ((type & 0x0280) != 0) {
        // The last character decides: き becomes くる, 来 becomes 来る, and 来れ becomes 来る by replacing
        // れ. Any other last character leaves the surface unchanged.
        const char16_t last = surface.back();
        if (last == u'こ' || last == u'き') {
            surface.back() = u'く';
            surface += u"る";
        } else if (last == u'く' || last == u'来') {
            surface += u"る";
        } else if (last == u'い' || last == u'れ') {
            surface.back() = u'る';
        }
    }
}

}  // namespace zmprf
