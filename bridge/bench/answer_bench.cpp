// Building answers through the bridge: a proofreading answer grows one finding at a time, each step handing
// the whole answer across and back.
#include "bridge/pellisto.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

// Times an answer's whole life on each pass: wrapper construction, the start, one add per finding,
// the status and the release.
void BM_ProofreadAnswer(benchmark::State& state) {
  // As the host program does (TuneHeapForAnswers).
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  // Blocks below 32 MiB then come from the heap rather than a mapping of their own, so later
  // passes can reuse freed memory.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  const char16_t* candidates[] = {u"書き換え候補", u"別の候補"};
  for (auto _ : state) {
    JSONParserWrapper wrapper;
    char* answer = nullptr;
    unsigned int length = 0;
    wrapper.GenerateProofreadResultString(u"1.0", &answer, &length);
    for (int i = 0; i < state.range(0); ++i) {
      // The same pointer and length go back in on each add, since growing may move the block.
      wrapper.addProofreadResultString(i, 3, i, 8, u"誤字脱字", u"「以外」は「意外」の誤りではありませんか。", 2,
                                       candidates, 0, 0x9E3779B9u, &answer, &length);
    }
    wrapper.addStatus(200, u"SUCCESS", u"", &answer, &length);
    benchmark::DoNotOptimize(answer);
    state.counters["answer_bytes"] = length;
    // Inside the loop, because each pass starts a new answer and would otherwise leak the last.
    JSONParserWrapper::ReleaseResponseString(answer);
  }
}
BENCHMARK(BM_ProofreadAnswer)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ParseRequest(benchmark::State& state) {
  std::string request = R"({"text":")";
  // Nine characters of three UTF-8 bytes each: 7000 repeats give 189,000 bytes of text.
  for (int i = 0; i < state.range(0); ++i) request += "日本語の文章です。";
  request += R"(","presetID":0})";
  // Captures nothing, so it converts to the plain function pointer parseBytes takes.
  auto ignore = [](std::intptr_t, const char16_t*, const char16_t*, int, OPTDATABASE*, int, std::uint32_t) {
    return true;
  };
  for (auto _ : state) {
    JSONParserWrapper wrapper;
    wrapper.parseBytes(request.data(), static_cast<int>(request.size()), nullptr, ignore);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * request.size()));
}
BENCHMARK(BM_ParseRequest)->Arg(10)->Arg(7000);

}  // namespace

BENCHMARK_MAIN();
