// The English spelling check over 100 KB of mixed Japanese and English text: the Japanese Debian Reference
// (its first lines up to 100 KB of UTF-8, full of command names, package names and English terms), one line
// per paragraph as the normal command hands paragraphs to the spell-check engine, with the built system
// spelling dictionaries. Run in the build folder:
//   MORVANE_PROSE=tests/morvane-prose.txt FERROLINT_DATA_DIR=share/ferrolint ./bin/spell_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/event_manager.h"
#include "engine/dicengine/spell_check_dictionary_engine.h"
#include "engine/options/option_map.h"
#include "platform/codec.h"

namespace {

std::vector<std::u16string> mixedParagraphs() {
    std::vector<std::u16string> lines;
    const char* path = std::getenv("MORVANE_PROSE");
    std::ifstream in(path != nullptr ? path : "tests/morvane-prose.txt");
    std::string line;
    std::size_t bytes = 0;
    while (bytes < 100 * 1024 && std::getline(in, line)) {
        if (line.empty()) continue;
        bytes += line.size() + 1;
        lines.push_back(ferro::platform::fromUtf8(line));
    }
    return lines;
}

std::u16string dataFile(const char* name) {
    const char* dir = std::getenv("FERROLINT_DATA_DIR");
    const std::filesystem::path path =
        std::filesystem::absolute(std::string(dir != nullptr ? dir : "share/ferrolint")) / name;
    return ferro::platform::fromUtf8(path.string());
}

class Counter : public zmprf::EventListener {
public:
    void onProofElement(const zmprf::counted_ptr<zmprf::ProofElementImpl>&) override { ++findings; }
    std::size_t findings = 0;
};

void checkMixedText(benchmark::State& state, bool hostSettings) {
    static const std::vector<std::u16string> paragraphs = mixedParagraphs();
    if (paragraphs.empty()) {
        state.SkipWithError("no prose fixture (MORVANE_PROSE)");
        return;
    }
    zmprf::SpellCheckDictionaryEngine engine;
    engine.setDictionaryPath(zmprf::kSpellEnglishKey, dataFile("ZMENG2.DSS"));
    engine.setDictionaryPath(zmprf::kSpellNamesKey, dataFile("ZMJPNNM.DSS"));
    engine.open(u"bench");
    zmprf::OptionMap options = zmprf::defaultOptionMap();
    if (hostSettings) {
        // The host's settings: lower-case starts checked, capitalised, all-capital, digit, full-width words
        // and internet addresses not checked.
        for (const char16_t* name :
             {u"文頭小文字単語チェック", u"（無視）先頭大文字単語", u"（無視）すべて大文字単語",
              u"（無視）数字を含む単語", u"（無視）全角を含む単語", u"（無視）インターネットアドレス"})
            zmprf::setIntegerOption(options, name, 1);
    }
    engine.analyzeStart(options);
    std::size_t findings = 0;
    for (auto _ : state) {
        zmprf::EventManager events;
        zmprf::counted_ptr<Counter> counter(new Counter);
        events.addListener(counter);
        for (const std::u16string& paragraph : paragraphs) engine.analyze(paragraph, &events);
        findings = counter->findings;
    }
    state.counters["findings"] = static_cast<double>(findings);
    state.counters["paragraphs"] = static_cast<double>(paragraphs.size());
    engine.close();
}

void BM_SpellCheckAllWords(benchmark::State& state) { checkMixedText(state, false); }
void BM_SpellCheckHostSettings(benchmark::State& state) { checkMixedText(state, true); }
BENCHMARK(BM_SpellCheckAllWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpellCheckHostSettings)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
