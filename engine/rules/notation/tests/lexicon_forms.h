// Test support for the tests generated from the lexicon: IPADIC's entries read from its CSV sources, and one rule
// of the normal proofreading command run over many sentences at once (one paragraph each), with its findings
// handed back per sentence.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/command_manager.h"
#include "engine/core/finding_list.h"
#include "engine/core/proofreader.h"
#include "engine/dicengine/analysis_services.h"
#include "engine/dicengine/dictionary_manager.h"
#include "engine/dicengine/morph_engine.h"
#include "engine/rules/notation/numeral/reader/numeral_reader.h"
#include "platform/codec.h"

namespace zmprf::lexicontest {

// One entry of IPADIC: surface, part of speech and its three sub-kinds, conjugation type and form, base form and
// reading.
struct IpadicEntry {
    std::u16string surface, pos, sub1, sub2, sub3, type, form, base, reading;
};

// Every entry of IPADIC's CSV sources (EUC-JP) in FERROLINT_IPADIC_SOURCE_DIR, the folder the system dictionary
// is compiled from.
inline const std::vector<IpadicEntry>& ipadic() {
    static const std::vector<IpadicEntry> entries = [] {
        std::vector<IpadicEntry> out;
        std::vector<std::filesystem::path> files;
        for (const auto& f : std::filesystem::directory_iterator(FERROLINT_IPADIC_SOURCE_DIR)) {
            if (f.path().extension() == ".csv") files.push_back(f.path());
        }
        std::sort(files.begin(), files.end());
        for (const auto& path : files) {
            std::ifstream in(path, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            const std::u16string text = ferro::platform::decode(bytes.str(), ferro::platform::Encoding::eucJp).text;
            std::size_t at = 0;
            while (at < text.size()) {
                std::size_t end = text.find(u'\n', at);
                if (end == std::u16string::npos) end = text.size();
                std::vector<std::u16string> cells;
                std::size_t from = at;
                for (std::size_t comma; (comma = text.find(u',', from)) < end; from = comma + 1) {
                    cells.push_back(text.substr(from, comma - from));
                }
                cells.push_back(text.substr(from, end - from));
                at = end + 1;
                if (cells.size() < 12) continue;
                out.push_back({cells[0], cells[4], cells[5], cells[6], cells[7], cells[8], cells[9], cells[10],
                               cells[11]});
            }
        }
        return out;
    }();
    return entries;
}

inline bool isKanji(char16_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF); }

inline bool allKanji(const std::u16string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char16_t c) { return isKanji(c); });
}

inline std::u16string hiragana(const std::u16string& s) {
    std::u16string out;
    for (char16_t c : s) out.push_back(c >= u'ァ' && c <= u'ヶ' ? static_cast<char16_t>(c - 0x60) : c);
    return out;
}

// A finding as a sentence's test sees it: where it starts in the sentence, its text and its candidates.
struct Finding {
    std::size_t start = 0;
    std::u16string text;
    std::vector<std::u16string> candidates;
};

// The normal proofreading command with the system dictionary and one rule, run over many sentences per call.
class BatchEngine {
public:
    template <class Rule>
    static BatchEngine with(const char* roster) {
        EngineServices services = analysisServices(&createNumeralAnalyserReader);
        addRosterRule(services.rules, roster, &makeRosterRule<Rule>);
        return BatchEngine(services);
    }

    ProofreaderImpl& engine() { return *engine_; }
    DictionaryManager& dictionaries() { return *dictionaries_; }

    // The findings of each sentence, in the order the command gives them. The sentences go in batches of many
    // paragraphs (one sentence each), so that the analyser's set-up is paid once per batch.
    std::vector<std::vector<Finding>> run(const std::vector<std::u16string>& sentences) {
        constexpr std::size_t kBatch = 2000;
        std::vector<std::vector<Finding>> out(sentences.size());
        for (std::size_t first = 0; first < sentences.size(); first += kBatch) {
            const std::size_t last = std::min(sentences.size(), first + kBatch);
            std::u16string text;
            std::vector<std::size_t> starts;
            for (std::size_t i = first; i < last; ++i) {
                starts.push_back(text.size());
                text += sentences[i] + u"\n";
            }
            EXPECT_TRUE(engine_->execute(text, kBuntaiCommandName));
            auto* result = dynamic_cast<ProofreadResult*>(engine_->getResult(kBuntaiCommandName));
            if (result == nullptr) continue;
            for (uint32_t k = 0; k < result->count(); ++k) {
                const ProofElementImpl* f = result->at(k);
                if (f == nullptr) continue;
                const std::size_t at = std::upper_bound(starts.begin(), starts.end(), f->range.start) - starts.begin();
                if (at == 0) continue;
                Finding finding{f->range.start - starts[at - 1], f->text, {}};
                for (const CandidateWordImpl& c : f->candidates) finding.candidates.push_back(c.getHyoki());
                out[first + at - 1].push_back(std::move(finding));
            }
        }
        return out;
    }

private:
    explicit BatchEngine(EngineServices services) {
        dictionaries_ = new DictionaryManager(&createNumeralAnalyserReader);
        const char* folder = std::getenv("FERROLINT_DATA_DIR");
        dictionaries_->setPath(
            std::u16string(kSystemDictionaryKey),
            ferro::platform::fromUtf8(
                (std::filesystem::path(folder != nullptr ? folder : "share/ferrolint") / "ZMPRF4ST.DIC").string()));
        engine_.reset(new ProofreaderImpl(counted_ptr<DictionaryService>(dictionaries_), services));
    }

    DictionaryManager* dictionaries_ = nullptr;  // owned by the engine
    counted_ptr<ProofreaderImpl> engine_;
};

}  // namespace zmprf::lexicontest
