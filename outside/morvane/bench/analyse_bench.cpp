// 100 KB of Japanese prose through the analyser (MeCab + conversion + dictionary attributes) against
// MeCab alone on the same text, sentence by sentence as the engine calls it.
#include <benchmark/benchmark.h>
#include <mecab.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "outside/morvane/morvane.h"
#include "outside/morvane/text_util.h"

namespace {

// Sentences of the prose fixture (the Japanese Debian Reference), about 100 KB of UTF-8 in total.
const std::vector<std::string>& sentences() {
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
    for (const auto& s : sentences()) n += s.size();
    return n;
}

void MecabAlone(benchmark::State& state) {
    const std::string arg = std::string("-r /dev/null -d ") + FERROLINT_IPADIC_DIR;
    MeCab::Model* model = MeCab::createModel(arg.c_str());
    MeCab::Tagger* tagger = model->createTagger();
    MeCab::Lattice* lattice = model->createLattice();
    for (auto _ : state) {
        size_t nodes = 0;
        for (const auto& s : sentences()) {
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

void Analyser(benchmark::State& state, bool withDictionary) {
    CMorph analyser;
    analyser.bInit(7, 2);
    analyser.bAnalyzeInit(0x40631, 1);
    if (withDictionary) {
        const char* data = std::getenv("FERROLINT_DATA_DIR");
        const std::u16string path = morvane::utf8ToUtf16(std::string(data ? data : "share/ferrolint") + "/ZMPRF4ST.DIC");
        analyser.bAppendDic(path.c_str(), static_cast<int>(path.size()));
    }
    std::vector<std::u16string> texts;
    for (const auto& s : sentences()) texts.push_back(morvane::utf8ToUtf16(s));
    for (auto _ : state) {
        size_t morphs = 0;
        for (const auto& t : texts) {
            CMorphResult result;
            analyser.bAnalyzeExec(t.c_str(), static_cast<int>(t.size()), result);
            morphs += static_cast<size_t>(result.nGetMorphCnt(0, 0));
        }
        benchmark::DoNotOptimize(morphs);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * totalBytes()));
}

void AnalyserWithSystemDictionary(benchmark::State& state) { Analyser(state, true); }
void AnalyserWithoutDictionary(benchmark::State& state) { Analyser(state, false); }

BENCHMARK(MecabAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(AnalyserWithoutDictionary)->Unit(benchmark::kMillisecond);
BENCHMARK(AnalyserWithSystemDictionary)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
