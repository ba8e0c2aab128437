// The morpheme model: the interface every rule sees, the analysed morpheme with its alternative analyses,
// the free-standing MORPHINFO and the shared null morpheme.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dicstore/prf_add_info.h"
#include "engine/dicstore/prf_record.h"
#include "engine/foundation/counted_ptr.h"

namespace zmprf {

// Field selectors of Morpheme::testClass.
enum MorphemeClassField : std::uint16_t {
    kClassBase = 0,
    kClassTaigen = 1,
    kClassParticle = 2,
    kClassUnknown = 3,
    kClassConjugationType = 4,
    kClassConjugationRow = 5,
    kClassConjugationForm = 6,
};

// The query through which a free-standing morpheme fills its word identifiers from the dictionaries.
// The morphological engine's query interface implements it.
class WordIdLookup {
public:
    virtual ~WordIdLookup() = default;
    // Fills record (of the kind it reports) from the dictionaries' words with this notation, code (1 to 836,
    // else any) and reading (empty: any); true when found.
    virtual bool lookupWordIds(PrfAddInfoBase& record, const std::u16string& notation, std::uint32_t code,
                               const std::u16string& reading) = 0;
};

// A morpheme as every rule sees it.
class Morpheme {
public:
    virtual ~Morpheme() = default;

    virtual const std::u16string& text() const = 0;
    virtual const std::u16string& reading() const = 0;
    virtual std::uint32_t posCode() const = 0;
    virtual std::uint16_t baseClass() const = 0;
    virtual std::uint16_t taigenClass() const = 0;
    virtual std::uint16_t particleClass() const = 0;
    virtual std::uint16_t unknownClass() const = 0;
    virtual std::uint16_t conjugationType() const = 0;
    virtual std::uint16_t conjugationRow() const = 0;
    virtual std::uint16_t conjugationForm() const = 0;
    // Whether classification `field` (0 base ... 6 conjugation form) shares a bit with mask; other fields: false.
    virtual bool testClass(std::uint16_t field, std::uint16_t mask) const;
    // For each identifier of [first, last) that the morpheme carries: with out null answers true at once,
    // else appends it to out (not cleared first); at the end false for a null out, else !out->empty().
    virtual bool findWordIds(const std::uint32_t* first, const std::uint32_t* last,
                             std::vector<std::uint32_t>* out) const = 0;
    virtual bool hasWordId(std::uint32_t id) const = 0;
    // Decodes the morpheme's add-info record of record's kind into record.
    virtual bool getAddInfo(PrfAddInfoBase& record) const = 0;
    // The dictionary form.
    virtual std::u16string baseText() const = 0;
    virtual std::int32_t elementCount() const = 0;
    virtual const Morpheme& elementAt(std::int32_t i) const = 0;

protected:
    Morpheme() = default;
    Morpheme(const Morpheme&) = default;
    Morpheme& operator=(const Morpheme&) = default;
};

// The analysis data of one morpheme, shared between the analyses that use it.
struct MorphemeAttribute {
    std::uint32_t posCode = 0;
    std::u16string reading;
    PrfAddInfoContainer addInfo;
    AddInfoTangoID wordIds;
    std::uint16_t base = 0;
    std::uint16_t sub = 0;
    std::uint16_t conjugationType = 0;
    std::uint16_t conjugationRow = 0;
    std::uint16_t conjugationForm = 0;
    std::uint8_t fromUserDictionary = 0;
    std::uint8_t fromExtensionDictionary = 0;

    // Fills the classification words from posCode, the word identifiers and the dictionary flags.
    // Throws std::out_of_range for a code above 836.
    void updateFeatureMask();
};

using MorphemeAttributePtr = counted_ptr<MorphemeAttribute>;

// A morpheme of an analysed sentence with one or more alternative analyses (the first preferred).
class MorphemeImpl final : public Morpheme {
public:
    // One analysis of the owner's surface.
    class MonoImpl final : public Morpheme {
    public:
        // Masks of the base class that make the sub class the taigen, particle or unknown class.
        static constexpr std::uint16_t kTaigenBaseMask = 0x8400;
        static constexpr std::uint16_t kParticleBaseMask = 0x0200;
        static constexpr std::uint16_t kUnknownBaseMask = 0x0008;

        MonoImpl(std::uint32_t start, const std::u16string* text, MorphemeAttributePtr attribute)
            : start_(start), text_(text), attribute_(std::move(attribute)) {}

        const std::u16string& text() const override { return *text_; }
        const std::u16string& reading() const override { return attribute_->reading; }
        std::uint32_t posCode() const override { return attribute_->posCode; }
        std::uint16_t baseClass() const override { return attribute_->base; }
        std::uint16_t taigenClass() const override;
        std::uint16_t particleClass() const override;
        std::uint16_t unknownClass() const override;
        std::uint16_t conjugationType() const override { return attribute_->conjugationType; }
        std::uint16_t conjugationRow() const override { return attribute_->conjugationRow; }
        std::uint16_t conjugationForm() const override { return attribute_->conjugationForm; }
        // What Morpheme::testClass answers, read from the attribute without the virtual accessors.
        bool testClass(std::uint16_t field, std::uint16_t mask) const override {
            const MorphemeAttribute& a = *attribute_;
            std::uint16_t value = 0;
            switch (field) {
                case kClassBase:
                    value = a.base;
                    break;
                case kClassTaigen:
                    value = (a.base & kTaigenBaseMask) != 0 ? a.sub : 0;
                    break;
                case kClassParticle:
                    value = (a.base & kParticleBaseMask) != 0 ? a.sub : 0;
                    break;
                case kClassUnknown:
                    value = (a.base & kUnknownBaseMask) != 0 ? a.sub : 0;
                    break;
                case kClassConjugationType:
                    value = a.conjugationType;
                    break;
                case kClassConjugationRow:
                    value = a.conjugationRow;
                    break;
                case kClassConjugationForm:
                    value = a.conjugationForm;
                    break;
                default:
                    return false;
            }
            return (value & mask) != 0;
        }
        bool findWordIds(const std::uint32_t* first, const std::uint32_t* last,
                         std::vector<std::uint32_t>* out) const override;
        bool hasWordId(std::uint32_t id) const override { return attribute_->wordIds.contains(id); }
        bool getAddInfo(PrfAddInfoBase& record) const override { return attribute_->addInfo.getAddInfo(record, 0); }
        std::u16string baseText() const override;
        std::int32_t elementCount() const override { return 1; }
        // Itself for 0; any other index throws zmprf::Exception code 2.
        const Morpheme& elementAt(std::int32_t i) const override;

        std::uint32_t start() const { return start_; }
        const MorphemeAttributePtr& attribute() const { return attribute_; }

    private:
        friend class MorphemeImpl;  // fills its inline first part in place

        std::uint32_t start_;
        const std::u16string* text_;
        MorphemeAttributePtr attribute_;
    };

    MorphemeImpl() = default;
    MorphemeImpl(const MorphemeImpl&) = delete;  // parts point at this object's text
    MorphemeImpl& operator=(const MorphemeImpl&) = delete;

    // Sets the offset in the sentence and the surface; call before the first part is added.
    void set(std::uint32_t start, std::u16string_view text);
    // Adds an analysis unless one with the same code and reading is there; answers whether it was added.
    bool appendPart(const MorphemeAttributePtr& attribute);
    // Replaces all analyses by one.
    void resetParts(const MorphemeAttributePtr& attribute);

    std::uint32_t start() const { return start_; }
    std::uint32_t length() const { return static_cast<std::uint32_t>(text_.size()); }
    const MonoImpl& part(std::size_t i) const { return i == 0 ? first_ : *more_[i - 1]; }

    const std::u16string& text() const override { return text_; }
    const std::u16string& reading() const override { return first().reading(); }
    std::uint32_t posCode() const override { return first().posCode(); }
    std::uint16_t baseClass() const override { return first().baseClass(); }
    std::uint16_t taigenClass() const override { return first().taigenClass(); }
    std::uint16_t particleClass() const override { return first().particleClass(); }
    std::uint16_t unknownClass() const override { return first().unknownClass(); }
    std::uint16_t conjugationType() const override { return first().conjugationType(); }
    std::uint16_t conjugationRow() const override { return first().conjugationRow(); }
    std::uint16_t conjugationForm() const override { return first().conjugationForm(); }
    bool testClass(std::uint16_t field, std::uint16_t mask) const override { return first().testClass(field, mask); }
    bool findWordIds(const std::uint32_t* first, const std::uint32_t* last,
                     std::vector<std::uint32_t>* out) const override {
        return this->first().findWordIds(first, last, out);
    }
    bool hasWordId(std::uint32_t id) const override { return first().hasWordId(id); }
    bool getAddInfo(PrfAddInfoBase& record) const override { return first().getAddInfo(record); }
    std::u16string baseText() const override { return first().baseText(); }
    std::int32_t elementCount() const override {
        return first_.attribute_ ? static_cast<std::int32_t>(more_.size()) + 1 : 0;
    }
    // Part i; an index outside the parts throws zmprf::Exception code 2.
    const Morpheme& elementAt(std::int32_t i) const override;

private:
    const MonoImpl& first() const { return first_; }

    std::uint32_t start_ = 0;
    std::u16string text_;
    // The preferred analysis is held here (most morphemes have no other, and need no further allocation);
    // the alternatives follow it each in its own block, so that a reference to a part stays valid while
    // parts are added. No part yet while first_ has no attribute.
    MonoImpl first_{0, &text_, MorphemeAttributePtr()};
    std::vector<counted_ptr<MonoImpl>> more_;
};

using MorphemeImplPtr = counted_ptr<MorphemeImpl>;

// A free-standing morpheme built from a code and a surface, describing a word form not in the text.
class MORPHINFO : public Morpheme {
public:
    MORPHINFO() = default;
    MORPHINFO(const MORPHINFO&) = default;
    MORPHINFO& operator=(const MORPHINFO&) = default;

    void clear();
    // Sets the surface, the code and the classifications of the code's row; word identifiers from lookup when
    // given. Throws std::out_of_range for a code above 836.
    void assign(std::uint32_t code, const std::u16string& surface, WordIdLookup* lookup = nullptr);

    const std::u16string& text() const override { return text_; }
    const std::u16string& reading() const override { return reading_; }
    std::uint32_t posCode() const override { return posCode_; }
    std::uint16_t baseClass() const override { return static_cast<std::uint16_t>(classes_[kClassBase]); }
    std::uint16_t taigenClass() const override { return static_cast<std::uint16_t>(classes_[kClassTaigen]); }
    std::uint16_t particleClass() const override { return static_cast<std::uint16_t>(classes_[kClassParticle]); }
    std::uint16_t unknownClass() const override { return static_cast<std::uint16_t>(classes_[kClassUnknown]); }
    std::uint16_t conjugationType() const override {
        return static_cast<std::uint16_t>(classes_[kClassConjugationType]);
    }
    std::uint16_t conjugationRow() const override { return static_cast<std::uint16_t>(classes_[kClassConjugationRow]); }
    std::uint16_t conjugationForm() const override {
        return static_cast<std::uint16_t>(classes_[kClassConjugationForm]);
    }
    // Answers false without looking at the word identifiers (output untouched).
    bool findWordIds(const std::uint32_t*, const std::uint32_t*, std::vector<std::uint32_t>*) const override {
        return false;
    }
    bool hasWordId(std::uint32_t id) const override { return wordIds_.contains(id); }
    bool getAddInfo(PrfAddInfoBase&) const override { return false; }
    std::u16string baseText() const override { return {}; }
    std::int32_t elementCount() const override { return 0; }
    const Morpheme& elementAt(std::int32_t) const override;

    // Direct setters, for describing word forms piece by piece.
    void setText(const std::u16string& text) { text_ = text; }
    void setReading(const std::u16string& reading) { reading_ = reading; }
    void setPosCode(std::uint32_t code) { posCode_ = code; }
    void setClass(MorphemeClassField field, std::uint16_t value) { classes_[field] = value; }
    AddInfoTangoID& wordIds() { return wordIds_; }

private:
    std::u16string text_;
    std::u16string reading_;
    std::uint32_t posCode_ = 0;
    std::uint32_t classes_[7] = {0, 0, 0, 0, 0, 0, 0};
    AddInfoTangoID wordIds_;
};

// The morpheme that stands for no morpheme; one shared object.
class NullMorpheme : public Morpheme {
public:
    // The one object, made before any code runs (constant-initialised under g++, see morpheme.cpp), so asking
    // for it costs no check.
    static const Morpheme& instance() { return null_; }

    const std::u16string& text() const override { return text_; }
    const std::u16string& reading() const override { return text_; }
    std::uint32_t posCode() const override { return 0; }
    std::uint16_t baseClass() const override { return 0; }
    std::uint16_t taigenClass() const override { return 0; }
    std::uint16_t particleClass() const override { return 0; }
    std::uint16_t unknownClass() const override { return 0; }
    std::uint16_t conjugationType() const override { return 0; }
    std::uint16_t conjugationRow() const override { return 0; }
    std::uint16_t conjugationForm() const override { return 0; }
    bool testClass(std::uint16_t, std::uint16_t) const override { return false; }
    bool findWordIds(const std::uint32_t*, const std::uint32_t*, std::vector<std::uint32_t>*) const override {
        return false;
    }
    bool hasWordId(std::uint32_t) const override { return false; }
    bool getAddInfo(PrfAddInfoBase&) const override { return false; }
    std::u16string baseText() const override { return text_; }
    std::int32_t elementCount() const override { return 0; }
    const Morpheme& elementAt(std::int32_t) const override { return *this; }

private:
    constexpr NullMorpheme() = default;
    static const NullMorpheme null_;
    const std::u16string text_;
};

// Turns a conjugable stem (or an ending of the する and くる types) into its dictionary form in place, by the
// conjugation type and row of code's row. Nothing happens for an empty surface or a code outside the stem and
// ending groups. Throws std::out_of_range for a code above 836 inside those groups.
void toBaseForm(std::u16string& surface, std::uint32_t code);

}  // namespace zmprf
