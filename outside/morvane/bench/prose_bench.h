// Shared by the benchmarks that measure Japanese prose against MeCab alone: the prose (lines with kana
// of the analyser's fixture, the Japanese Debian Reference, about 100 KB of UTF-8) and MeCab's own time.
#pragma once

#include <benchmark/benchmark.h>
#include <mecab.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace ferro::bench {

// Lines with kana of the fixture named by MORVANE_PROSE, up to about 100 KB.
inline const std::vector<std::string>& proseLines() {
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

inline size_t proseBytes() {
    size_t n = 0;
    for (const auto& s : proseLines()) n += s.size();
    return n;
}

// MeCab alone over the same lines, with the IPADIC folder the project builds against.
inline void MecabAlone(benchmark::State& state) {
    const std::string arg = std::string("-r /dev/null -d ") + FERROLINT_IPADIC_DIR;
    MeCab::Model* model = MeCab::createModel(arg.c_str());
    MeCab::Tagger* tagger = model->createTagger();
    MeCab::Lattice* lattice = model->createLattice();
    for (auto _ : state) {
        size_t nodes = 0;
        for (const auto& s : proseLines()) {
            lattice->set_sentence(s.c_str(), s.size());
            tagger->parse(lattice);
            for (const MeCab::Node* n = lattice->bos_node(); n; n = n->next) ++nodes;
        }
        benchmark::DoNotOptimize(nodes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * proseBytes()));
    delete lattice;
    delete tagger;
    delete model;
}

}  // namespace ferro::bench
