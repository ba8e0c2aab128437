// 100 KB of Japanese prose from paragraphs to phrases (paragraph manager, sentence splitting, the
// morphological engine through the sequence generators, phrase grouping) against MeCab alone on the same
// text. The prose is the analyser tests' fixture (the Japanese Debian Reference), chosen as the analyser's
// own benchmark chooses it.
#include <benchmark/benchmark.h>
#include <mecab.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/command_manager.h"
#include "engine/dicengine/dictionary_manager.h"
#include "engine/dicengine/sequence_generator.h"
#include "engine/text/paragraph_manager.h"
#include "engine/text/sentence_splitter.h"
#include "platform/codec.h"

namespace {

// Lines with kana of the fixture, about 100 KB of UTF-8.
const std::vector<std::string>& lines() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> out;
        const char* path = std::getenv("MORVANE_PROSE");
        std::ifstream in(path ? path : "tests/morvane-prose.txt");
        std::string line;
        size_t bytes = 0;
        while (std::getline(in, line) && bytes < 100 * 1024) {
            if (line.find("\xE3\x81") == std::string::npos && line.find("\xE3\x82") == std::string::npos) continue;
            out.push_back(line);
            bytes += line.size();
        }
        return out;
    }();
    return all;
}

size_t totalBytes() {
    size_t n = 0;
    for (const auto& s : lines()) n += s.size();
    return n;
}

void MecabAlone(benchmark::State& state) {
    const std::string arg = std::string("-r /dev/null -d ") + FERROLINT_IPADIC_DIR;
    MeCab::Model* model = MeCab::createModel(arg.c_str());
    MeCab::Tagger* tagger = model->createTagger();
    MeCab::Lattice* lattice = model->createLattice();
    for (auto _ : state) {
        size_t nodes = 0;
        for (const auto& s : lines()) {
            lattice->set_sentence(s.c_str(), s.size());
            tagger->parse(lattice);
            for (const MeCab::Node* n = lattice->bos_node(); n; n = n->next) ++nodes;
        }
        benchmark::DoNotOptimize(nodes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * totalBytes()));
    delete lattice;
    delete tagger;
    delete model;
}

void ParagraphsToPhrases(benchmark::State& state) {
    using namespace zmprf;
    auto* dictionaries = new DictionaryManager;
    const char* data = std::getenv("FERROLINT_DATA_DIR");
    dictionaries->setPath(std::u16string(u"校正用システム辞書"),
                          ferro::platform::fromUtf8(std::string(data ? data : "share/ferrolint") + "/ZMPRF4ST.DIC"));
    ProofCommandManager commands{counted_ptr<DictionaryService>(dictionaries)};
    std::string joined;
    for (const auto& s : lines()) joined += s + "\n";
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
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * totalBytes()));
}

BENCHMARK(MecabAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(ParagraphsToPhrases)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
