// The analysis printer behind `ferrolint-analyze`: thin main, testable library call.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace zmprf {
class ConstructionImpl;
}  // namespace zmprf

namespace ferro::tools {

struct AnalyzeOptions {
    // Through the engine: the system dictionary, then the user dictionary, then extension dictionaries.
    // Raw: appended to the analyser in order. Empty: the installed system dictionary.
    std::vector<std::string> dictionaries;
    bool noDictionary = false;  // raw only: analyse without any dictionary
    bool raw = false;           // the analyser's own output instead of the engine's
};

// The engine's chain as a checking command runs it (paragraph manager, sentence splitter, morphological engine
// and phrase grouping), set up once over the given dictionaries (empty: the installed system dictionary) and
// used for many texts. The constructor throws the engine's or the analyser's exception, or std::runtime_error
// for a dictionary that cannot be opened.
class EngineChain {
public:
    explicit EngineChain(std::vector<std::string> dictionaries = {});
    ~EngineChain();
    EngineChain(const EngineChain&) = delete;
    EngineChain& operator=(const EngineChain&) = delete;
    // Analyses `text` paragraph by paragraph and hands each sentence, with its morphemes and phrases, to `visit`.
    void analyse(const std::u16string& text, const std::function<void(const zmprf::ConstructionImpl&)>& visit);
    // The readings the system dictionary's kanji-standard table gives a kanji in hiragana (each its own part,
    // okurigana dropped; a part marked + is the continuative a compound takes), empty when the table or the
    // kanji is missing.
    std::vector<std::u16string> kanjiReadings(char16_t kanji);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Prints each sentence's morphemes and phrases as the checking rules see them: the text goes through the
// engine's chain (paragraph manager, sentence splitter, morphological engine, phrase grouping). One line
// per morpheme: start, length, surface, code, code name, reading (the number string for numerals), word
// ids and the further analyses the dictionaries offer; then one line per phrase: "=", start, length,
// surface (with the empty endings the grouping inserts shown as ∅) and phrase type.
// With options.raw the analyser's own morphs are printed (each line a paragraph, cut by the engine's
// sentence splitter), with the number string apart. Returns 0 on success; messages go to err.
int analyzeText(const std::u16string& text, const AnalyzeOptions& options, std::ostream& out, std::ostream& err);

// The command line: ferrolint-analyze [--dic PATH]... [--raw] [--no-dic] FILE ("-" reads standard input).
int analyzeMain(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace ferro::tools
