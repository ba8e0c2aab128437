// A proofreading engine over the built system dictionary and co-occurrence dictionary with only the homophone
// rule in its roster, and dumps of its findings with their candidates' comments.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/command_manager.h"
#include "engine/core/finding_dump.h"
#include "engine/core/finding_list.h"
#include "engine/core/proofreader.h"
#include "engine/dicengine/analysis_services.h"
#include "engine/dicengine/dictionary_manager.h"
#include "engine/dicengine/morph_engine.h"
#include "engine/rules/homophone/homophone_error_func.h"
#include "engine/rules/notation/numeral/reader/numeral_reader.h"
#include "platform/codec.h"

namespace zmprf::homophonetest {

inline std::filesystem::path dataFolder() {
    const char* folder = std::getenv("FERROLINT_DATA_DIR");
    return folder != nullptr ? folder : "share/ferrolint";
}

inline std::u16string dataFile(const char* name) { return ferro::platform::fromUtf8((dataFolder() / name).string()); }

// "start+length text | reason | candidates | ignore key", then " | " and the candidates with their comments.
inline std::string dumpWithComments(const ProofElementImpl& finding) {
    return dumpFinding(finding) + " | " + dumpCandidates(finding);
}

class HomophoneEngine {
public:
    explicit HomophoneEngine(const std::u16string& coOccurrencePath = dataFile("ZMPRF4AIT.DIC")) {
        EngineServices services = analysisServices(&createNumeralAnalyserReader);
        addRosterRule(services.rules, "HomophoneErrorFunc", &makeRosterRule<HomophoneErrorFunc>);
        auto* dictionaries = new DictionaryManager(&createNumeralAnalyserReader);
        dictionaries->setPath(std::u16string(kSystemDictionaryKey), dataFile("ZMPRF4ST.DIC"));
        if (!coOccurrencePath.empty()) dictionaries->setPath(std::u16string(u"共起用例システム辞書"), coOccurrencePath);
        engine_.reset(new ProofreaderImpl(counted_ptr<DictionaryService>(dictionaries), services));
    }

    ProofreaderImpl& engine() { return *engine_; }

    // The findings of `text` with the option value `value`, one dump a line; "!" and the error code when the
    // run failed.
    std::string run(const std::string& text, uint32_t value = 2) {
        engine_->setIntegerOption(u"同音語誤り", value);
        if (!engine_->execute(ferro::platform::fromUtf8(text), kBuntaiCommandName)) {
            return "!" + std::to_string(engine_->getErrorCode()) + "/" + std::to_string(engine_->getErrorId());
        }
        auto* result = dynamic_cast<ProofreadResult*>(engine_->getResult(kBuntaiCommandName));
        std::string out;
        for (uint32_t i = 0; result != nullptr && i < result->count(); ++i) {
            const auto* finding = dynamic_cast<const ProofElementImpl*>(result->at(i));
            out += (out.empty() ? "" : "\n") + (finding != nullptr ? dumpWithComments(*finding) : "?");
        }
        return out;
    }

private:
    counted_ptr<ProofreaderImpl> engine_;
};

}  // namespace zmprf::homophonetest
