// The era-year rule "西暦和暦": a Western year and a Japanese era year written side by side, one in brackets,
// that do not denote the same year (2019年（平成30年）), year numerals that are no plain positive integer
// (西暦2,019年, 平成三十二年), and the first year of an era written with 元 or with 1 against the setting.
// Years are 32-bit values throughout and year arithmetic is checked, so no year wraps into another.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/proof_element.h"
#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"
#include "engine/dicstore/prf_numeral_detail.h"
#include "engine/rules/notation/era_table.h"
#include "engine/rules/notation/numeral/numeral_converter.h"
#include "engine/text/iterator.h"

namespace zmprf {

// The value of a year numeral's normalised digits; none when it is not a whole number of ASCII digits or does
// not fit in 32 bits.
std::optional<std::int32_t> parseYearNumber(const std::u16string& digits);
// The conversion request word of a numeral's attributes: notation, layout, separator and decimal codes.
std::uint32_t packRuleAttributes(const NumeralAttributes& attributes);

// One year expression: a Western year (2019年, 西暦2019年) or an era year (令和元年, 平成31年).
class YearExpression {
public:
    virtual ~YearExpression() = default;
    virtual void reset();
    // Recognises the expression at the iterator; on success the iterator stands on its last morpheme.
    virtual bool parse(MorphemeIterator& iterator) = 0;
    virtual MorphemeIterator firstIterator() const = 0;
    MorphemeIterator lastIterator() const { return end.isValid() ? end : start; }
    virtual std::u16string startText() const;
    virtual std::u16string endText() const;
    // Computes year once; false when there is nothing to compute from.
    virtual bool resolveYear() = 0;
    // The resolved year, 0 when none.
    std::int32_t yearOrZero() { return resolveYear() && year > 0 ? year : 0; }

    bool complete = false;
    MorphemeIterator start;
    MorphemeIterator end;
    AddInfoNumeralDetail numeralDetail;
    std::int32_t year = -1;  // -1 not resolved, 0 no valid year
};

class WesternYear : public YearExpression {
public:
    void reset() override;
    bool parse(MorphemeIterator& iterator) override;
    MorphemeIterator firstIterator() const override { return start; }
    bool resolveYear() override;

    std::vector<const EraEntry*> eras;  // the eras that contain the year
};

class EraYear : public YearExpression {
public:
    void reset() override;
    bool parse(MorphemeIterator& iterator) override;
    MorphemeIterator firstIterator() const override { return eraName; }
    std::u16string startText() const override;
    std::u16string endText() const override;
    bool resolveYear() override;

    MorphemeIterator eraName;
    std::u16string startOverride;  // 元 when the year was written with 元
    std::u16string endOverride;    // the unit when 元 and the unit form one morpheme (元年)
    const EraEntry* era = nullptr;
};

class SeirekiWarekiFunc : public ProofFunctionImpl {
public:
    SeirekiWarekiFunc();
    explicit SeirekiWarekiFunc(const RosterEntry& entry);

    // Option bits: 1 the pair check, 2 era-year numerals, 4 Western-year numerals, 0x10 the first year is
    // written 元年, 0x20 it is written with 1. Any non-zero value enables the rule.
    void configure(ProofCommand& command, const OptionMap& options) override;
    void release() override { pending_.clear(); }
    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override;

    enum class Kind { Western, Era };
    // The year number text written as the attributes ask (the source's own notation without them).
    std::u16string convertYearNumeral(Kind kind, const std::u16string& text, const NumeralAttributes* attributes);

private:
    int matchPair(YearExpression& a, YearExpression& b, MorphemeIterator& iterator);
    int checkWesternNumeral();
    int checkEraNumeral();
    int checkFirstYear(ProofElementImpl& finding);
    void reportYearMismatch();
    void reportEraYearInvalid();
    void reportWesternYearInvalid();
    void buildWesternFirstCandidates(ProofElementImpl& finding);
    void buildEraFirstCandidates(ProofElementImpl& finding);
    std::vector<std::u16string> eraNumberVariants(const std::u16string& text);
    void orderWrittenEraFirst();
    bool firstYearWithGannen(std::int32_t n, const std::u16string& abbreviation) const;
    counted_ptr<ProofElementImpl> pairFinding();

    std::int32_t option_ = 0;
    MorphemeIterator openBracket_;
    MorphemeIterator closeBracket_;
    WesternYear seireki_;
    EraYear wareki_;
    AddInfoNumeralDetail probe_;  // receives the numeral details of a phrase's first morpheme when it has them
    std::vector<counted_ptr<ProofElementImpl>> pending_;
    NumeralConverter converter_;
};

// Whether a calendar label (西暦, グレゴリオ暦, グレゴリウス暦) begins at the morpheme and ends at a morpheme
// boundary; with advance the iterator moves to the label's last morpheme.
bool isCalendarLabel(MorphemeIterator& iterator, bool advance);

}  // namespace zmprf
