/*
 * Joins a numeral analyser and a numeral converter behind one reader: a read analyses the text at
 * an index and packs digits and attributes into bytes, while a convert goes straight to the
 * converter.
 */
#include "engine/rules/notation/numeral/reader/numeral_reader.h"

#include "engine/dicstore/prf_numeral_detail.h"
#include "engine/rules/notation/numeral/number_analyzer.h"
#include "engine/rules/notation/numeral/numeral_converter.h"

namespace zmprf {

namespace {

class NumeralAnalyserReader : public NumeralReader {
public:
    uint32_t read(const std::u16string& text, uint32_t start, std::u16string& normalised,
                  std::vector<uint8_t>& addInfo) override {
        // Emptied before the analysis, so a read that returns 0 leaves no bytes of an earlier
        // numeral behind.
        addInfo.clear();
        const std::int32_t length = analyser_.analyzeText(text, start, normalised);
        if (length <= 0) return 0;
        AddInfoNumeralDetail detail;
        // The attributes are those of the analysis just run, so this has to follow analyzeText.
        detail.set(normalised, analyser_.attributes());
        ByteArchive element;
        detail.writeElement(element);
        addInfo = element.bytes();
        return static_cast<uint32_t>(length);
    }

    bool convert(const std::u16string& text, uint32_t request, std::vector<std::u16string>& out) override {
        return converter_.convert(text, request, out);
    }

private:
    NumberAnalizer analyser_;
    NumeralConverter converter_;
};

}  // namespace

NumeralReader* createNumeralAnalyserReader() { return new NumeralAnalyserReader; }

}  // namespace zmprf
