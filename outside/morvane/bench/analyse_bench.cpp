// 100 KB of Japanese prose through the analyser (MeCab + conversion + dictionary attributes) against
// MeCab alone on the same text, sentence by sentence as the engine calls it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "outside/morvane/bench/prose_bench.h"
#include "outside/morvane/morvane.h"
#include "outside/morvane/text_util.h"

namespace {

using ferro::bench::MecabAlone;

// Times the analyser over the prose, one call per line. Setup, the optional dictionary and the
// conversion to UTF-16 come before the timed loop, so they are not measured.
void Analyser(benchmark::State& state, bool withDictionary) {
    CMorph analyser;
    analyser.bInit(7, 2);
    analyser.bAnalyzeInit(0x40631, 1);
    if (withDictionary) {
        const char* data = std::getenv("FERROLINT_DATA_DIR");
        const std::u16string path =
            morvane::utf8ToUtf16(std::string(data ? data : "share/ferrolint") + "/ZMPRF4ST.DIC");
        analyser.bAppendDic(path.c_str(), static_cast<int>(path.size()));
    }
    std::vector<std::u16string> texts;
    for (const auto& s : ferro::bench::proseLines()) texts.push_back(morvane::utf8ToUtf16(s));
    for (auto _ : state) {
        size_t morphs = 0;
        for (const auto& t : texts) {
            // A new result for each sentence lets go of the previous morphemes, so that the
            // analyser can use their block again.
            CMorphResult result;
            analyser.bAnalyzeExec(t.c_str(), static_cast<int>(t.size()), result);
            morphs += static_cast<size_t>(result.nGetMorphCnt(0, 0));
        }
        // Keeps the sum, and with it the work behind it, from being optimised away.
        benchmark::DoNotOptimize(morphs);
    }
    // Counts the UTF-8 size of the prose, as MecabAlone does, so the throughputs compare directly
    // although the analyser is given UTF-16.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ferro::bench::proseBytes()));
}

void AnalyserWithSystemDictionary(benchmark::State& state) { Analyser(state, true); }
void AnalyserWithoutDictionary(benchmark::State& state) { Analyser(state, false); }

// The baseline; the analyser's two runs differ only in the appended dictionary.
BENCHMARK(MecabAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(AnalyserWithoutDictionary)->Unit(benchmark::kMillisecond);
BENCHMARK(AnalyserWithSystemDictionary)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, so it must stand outside the unnamed namespace.
BENCHMARK_MAIN();
