// 100 KB of Japanese prose from paragraphs to phrases (paragraph manager, sentence splitting, the
// morphological engine through the sequence generators, phrase grouping) against MeCab alone on the same
// text. The prose is the analyser tests' fixture (the Japanese Debian Reference), chosen as the analyser's
// own benchmark chooses it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/command_manager.h"
#include "engine/dicengine/dictionary_manager.h"
#include "engine/dicengine/sequence_generator.h"
#include "engine/text/paragraph_manager.h"
#include "engine/text/sentence_splitter.h"
#include "outside/morvane/bench/prose_bench.h"
#include "platform/codec.h"

namespace {

using ferro::bench::MecabAlone;

void ParagraphsToPhrases(benchmark::State& state) {
    using namespace zmprf;
    auto* dictionaries = new DictionaryManager;
    const char* data = std::getenv("FERROLINT_DATA_DIR");
    dictionaries->setPath(std::u16string(u"校正用システム辞書"),
                          ferro::platform::fromUtf8(std::string(data ? data : "share/ferrolint") + "/ZMPRF4ST.DIC"));
    ProofCommandManager commands{counted_ptr<DictionaryService>(dictionaries)};
    std::string joined;
    for (const auto& s : ferro::bench::proseLines()) joined += s + "\n";
    const std::u16string text = ferro::platform::fromUtf8(joined);
    OptionMap options;
    MorphemeSequenceGenerator morphemes;
    morphemes.initialize(*commands.getCommand(kPhraseCommandName), options);
    PhraseSequenceGenerator phrases;
    phrases.setOptions(options);
    for (auto _ : state) {
        LogicalParagraphManager paragraphs;
        paragraphs.setOptions(options);
        paragraphs.setText(text, 0xFFFFFFFFu);
        SentenceSplitter splitter;
        splitter.setRules(u"");
        std::vector<counted_ptr<Construction>> sentences;
        std::u16string paragraph;
        bool atSeparator = false;
        size_t phraseCount = 0;
        while (paragraphs.nextParagraph(paragraph, atSeparator) == 0) {
            splitter.split(paragraph);
            splitter.createConstructions(sentences);
            morphemes.analyze(sentences);
            phrases.analyze(sentences);
            for (const auto& sentence : sentences) phraseCount += sentence->phraseCount();
        }
        benchmark::DoNotOptimize(phraseCount);
    }
    morphemes.terminate();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ferro::bench::proseBytes()));
}

BENCHMARK(MecabAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(ParagraphsToPhrases)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
