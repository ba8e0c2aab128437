// Turns one paragraph into its sentence structures: split into sentences and, when the run needs it,
// filled with morphemes and phrases by the sequence generators of the morphological engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/core_support.h"
#include "engine/options/option_map.h"
#include "engine/text/construction.h"
#include "engine/text/sentence_splitter.h"

namespace zmprf {

class ProofCommand;

// The morpheme and phrase generators as the runner drives them: borrow the morphological engine from the
// command, fill sentences, give the engine back.
class SequenceGenerator {
public:
    virtual ~SequenceGenerator() = default;
    // Takes the command's morphological engine for the run and reads the generators' options.
    virtual void initialize(ProofCommand& command, const OptionMap& options) = 0;
    // As initialize, with a morphological engine of the generator's own: a copy of the command's, to be opened
    // for the command by openOwn on the thread that analyses, so that the generator can analyse there while the
    // command's rules use the command's engine. False, with nothing taken, when the engine cannot be copied (the
    // default).
    virtual bool initializeOwn(ProofCommand& command, const OptionMap& options) {
        (void)command, (void)options;
        return false;
    }
    // Opens the copy initializeOwn made (nothing when there is none or it is open); may throw as opening does.
    virtual void openOwn() {}
    // Fills the morpheme sequence of every sentence, then builds its phrases from them.
    virtual void analyze(std::vector<counted_ptr<Construction>>& sentences) = 0;
    // Gives the engine back; nothing when none is held.
    virtual void terminate() = 0;
};

class ConstructionAnalyzer {
public:
    ConstructionAnalyzer() = default;
    ~ConstructionAnalyzer();
    ConstructionAnalyzer(const ConstructionAnalyzer&) = delete;
    ConstructionAnalyzer& operator=(const ConstructionAnalyzer&) = delete;

    // Sets the sentence-split rule file ("文区切りルールファイル") and, when analyse is true, creates the
    // generators from the owner's services and lets them take the command's morphological engine. Without a
    // maker of generators an analysing run raises zmprf::Exception (code 0).
    void configure(ProofCommand& owner, const OptionMap& options, bool analyse);
    // configure for analysis with a morphological engine of the analyzer's own (SequenceGenerator::
    // initializeOwn); false when the generators cannot have one.
    bool configureOwn(ProofCommand& owner, const OptionMap& options);
    // Opens the engine configureOwn copied, on the thread that will analyse with it.
    void openOwn() {
        if (generator_) generator_->openOwn();
    }
    // Replaces the constructions with those of the paragraph; mode 2 also fills morphemes and phrases.
    void analyze(const std::u16string& paragraph, uint32_t mode);
    // Gives the morphological engine back.
    void terminate();

    std::vector<counted_ptr<Construction>>& constructions() { return constructions_; }

private:
    std::vector<counted_ptr<Construction>> constructions_;
    SentenceSplitter splitter_;
    counted_ptr<SequenceGenerator> generator_;
};

}  // namespace zmprf
