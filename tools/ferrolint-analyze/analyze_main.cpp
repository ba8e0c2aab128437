/*
 * Prints a morphological analysis of a text, one line per morpheme. analyzeMain reads the options
 * and the whole input, converts it to UTF-16 and calls analyzeText, which picks one of two paths.
 * The raw path drives the analyser directly, sentence by sentence. The other builds an
 * EngineChain, whose state is set up once and reused, and prints each sentence from a callback,
 * phrases included. Both paths turn the exceptions they catch into a message and an exit code.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "engine/core/command_manager.h"
#include "engine/core/morph_engine.h"
#include "engine/dicstore/info_tables.h"
#include "engine/dicengine/analysis_services.h"
#include "engine/dicengine/dictionary_manager.h"
#include "engine/dicengine/sequence_generator.h"
#include "engine/foundation/exception.h"
#include "engine/foundation/pos_table.h"
#include "engine/options/option_map.h"
#include "engine/text/construction.h"
#include "engine/text/paragraph_manager.h"
#include "engine/text/phrase.h"
#include "engine/text/sentence_splitter.h"
#include "outside/morvane/morvane.h"
#include "outside/morvane/text_util.h"
#include "tools/ferrolint-analyze/analyze.h"

namespace ferro::tools {

namespace {

using morvane::utf16ToUtf8;

constexpr const char* kUsage = "usage: ferrolint-analyze [--dic PATH]... [--raw] [--no-dic] FILE\n";

// Sentences as the engine cuts them: each line is a paragraph, split by the engine's sentence
// splitter with its built-in rules.
std::vector<std::u16string> splitSentences(const std::u16string& text) {
    std::vector<std::u16string> out;
    zmprf::TextSplitter splitter;
    splitter.loadDefaultRules();
    size_t start = 0;
    // With <= a text ending in a line break gets one more pass over an empty line, which is
    // skipped. The same test drops the empty line between CR and LF: "a\r\nb" gives "a", "" and
    // "b".
    while (start <= text.size()) {
        size_t end = text.find_first_of(u"\r\n", start);
        if (end == std::u16string::npos) end = text.size();
        const std::u16string_view line = std::u16string_view(text).substr(start, end - start);
        if (!line.empty()) {
            splitter.split(line);
            for (const auto& sentence : splitter.sentences()) {
                if (!sentence.text.empty()) out.push_back(sentence.text);
            }
        }
        // When no break was found, end is the text size, so this steps past it and ends the loop.
        start = end + 1;
    }
    return out;
}

// Word ids (add-info kind 1) found in add-info container bytes: {varint L, u8 kind, L-1 bytes}...
std::vector<uint32_t> wordIds(const std::vector<uint8_t>& bytes) {
    std::vector<uint32_t> ids;
    size_t at = 0;
    // Reads seven bits a byte, lowest group first, while the top bit is set: 0x82 0x01 gives 2 +
    // 128 = 130. It fails when the bytes run out or a fifth byte still asks for more.
    auto varint = [&](uint32_t& v) {
        v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            if (at >= bytes.size()) return false;
            const uint8_t b = bytes[at++];
            v |= static_cast<uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return true;
        }
        return false;
    };
    while (at < bytes.size()) {
        uint32_t length;
        // A damaged container ends the scan and keeps the ids found so far. Comparing with the
        // bytes left, instead of adding length to at, avoids overflow; a zero length would leave
        // no room for the kind byte.
        if (!varint(length) || length == 0 || length > bytes.size() - at) break;
        // The length covers the kind byte, so end is taken before that byte is read. For 06 01 02
        // 00 10 04 11 the six bytes after the first hold kind 1, count 2 and the ids 0x1000 and
        // 0x1104.
        const size_t end = at + length;
        const uint8_t kind = bytes[at++];
        if (kind == 1) {
            uint32_t count;
            if (varint(count)) {
                // The count is not relied on alone: ids stop at the end of their own record even
                // if it promises more.
                for (uint32_t i = 0; i < count && at + 2 <= end; ++i, at += 2) {
                    ids.push_back(static_cast<uint32_t>(bytes[at] | (bytes[at + 1] << 8)));
                }
            }
        }
        // Skips records of other kinds and whatever is left of this one, so the next length is
        // read from the right place.
        at = end;
    }
    return ids;
}

// Gives "?" for a code outside 0 to 836 and "-" for one inside it that has no name under either
// setting of the lookup's flag.
std::string codeName(int code) {
    if (code < 0 || code > 836) return "?";
    const char16_t* name = zmprf::posCodeName(static_cast<uint32_t>(code), true);
    if (!name) name = zmprf::posCodeName(static_cast<uint32_t>(code), false);
    return name ? utf16ToUtf8(name) : "-";
}

// A tab inside the surface would look like a column separator, so tabs and spaces become visible
// signs. Each sign is one UTF-16 unit, so the unit count stays the same.
std::string visible(const std::u16string& s) {
    std::u16string v = s;
    for (auto& c : v) {
        if (c == u' ') c = u'␣';
        if (c == u'\t') c = u'⇥';
    }
    return utf16ToUtf8(v);
}

std::string hexIds(const std::vector<uint32_t>& ids) {
    std::string out;
    for (size_t k = 0; k < ids.size(); ++k) {
        char hex[16];
        // At least four digits, more if the id needs them. The longest piece, a comma, 0x, eight
        // digits and the terminator, takes 12 of the 16 characters.
        std::snprintf(hex, sizeof hex, "%s0x%04X", k ? "," : "", ids[k]);
        out += hex;
    }
    return out;
}

// The fallback for both paths when the caller names no dictionary.
std::string installedSystemDictionary() { return std::string(FERROLINT_DATA_DIR) + "/ZMPRF4ST.DIC"; }

// One line per morpheme of the engine's sequence: the first analysis, then the further ones as
// alt=code:reading.
void printMorpheme(const zmprf::MorphemeImpl& m, std::ostream& out) {
    out << m.start() << "\t" << m.length() << "\t" << visible(m.text()) << "\t" << m.posCode() << "\t"
        << codeName(static_cast<int>(m.posCode())) << "\t" << utf16ToUtf8(m.reading());
    const auto& ids = m.part(0).attribute()->wordIds.numbers();
    if (!ids.empty()) out << "\tids=" << hexIds(ids);
    // Part 0 is the analysis already printed, so the alternatives start at 1. A numeral 5 with a
    // second reading ends in alt=57:ゴ.
    if (m.elementCount() > 1) {
        out << "\talt=";
        for (int32_t k = 1; k < m.elementCount(); ++k) {
            const auto& part = m.part(static_cast<size_t>(k));
            out << (k > 1 ? "," : "") << part.posCode() << ":" << utf16ToUtf8(part.reading());
        }
    }
    out << "\n";
}

// One line per phrase: "=", start, length, its morphemes joined by "+" (an inserted empty ending as ∅),
// phrase type.
void printPhrase(const zmprf::PhraseImpl& phrase, std::ostream& out) {
    const zmprf::MorphemeImpl* first = phrase.morphemeImplAt(0);
    std::string parts;
    for (uint32_t k = 0; k < phrase.morphemeCount(); ++k) {
        const std::u16string& text = phrase.morphemeAt(k).text();
        // The separator goes before every morpheme but the first, which gives forms such as
        // 見+∅+ない. The printed length comes from the phrase surface, so the added ∅ does not count.
        if (k) parts += "+";
        parts += text.empty() ? "∅" : visible(text);
    }
    // A phrase without a first morpheme is printed with start 0.
    out << "=\t" << (first ? first->start() : 0) << "\t" << phrase.surface().size() << "\t" << parts << "\t"
        << phrase.posCode() << "\n";
}

// Analyses one sentence per call, so the printed starts count from the beginning of that sentence,
// not of the text.
int analyzeRaw(const std::u16string& text, const AnalyzeOptions& options, std::ostream& out, std::ostream& err) {
    try {
        CMorph analyser;
        analyser.bInit(7, 2);
        if (!analyser.bAnalyzeInit(0x40631, 1)) {
            err << "ferrolint-analyze: the analyser cannot start\n";
            return 1;
        }
        std::vector<std::string> dics = options.dictionaries;
        // The installed dictionary is added just when none is listed and noDictionary is off.
        if (dics.empty() && !options.noDictionary) dics.push_back(installedSystemDictionary());
        for (const auto& d : dics) {
            const std::u16string p = morvane::utf8ToUtf16(d);
            // Dictionaries are appended in the order given, before the first sentence is analysed.
            analyser.bAppendDic(p.c_str(), static_cast<int>(p.size()));
        }
        analyser.AnalyzeExecStart();
        int number = 0;
        for (const auto& sentence : splitSentences(text)) {
            CMorphResult result;
            if (!analyser.bAnalyzeExec(sentence.c_str(), static_cast<int>(sentence.size()), result)) {
                err << "ferrolint-analyze: analysis failed\n";
                return 1;
            }
            out << "# " << ++number << " " << utf16ToUtf8(sentence) << "\n";
            for (int s = 0; s < result.nGetSentenceCnt(); ++s) {
                for (int i = 0; i < result.nGetMorphCnt(s, 0); ++i) {
                    CMorphMorph m;
                    result.bGetMorph(s, 0, i, m);
                    // Zero-filled, so a call that writes nothing leaves an empty string. The num=
                    // column below depends on this to be left out for morphs without a number
                    // string.
                    char16_t reading[256] = {};
                    analyser.nGetYomi(m, reading, 256);
                    char16_t numberString[256] = {};
                    analyser.nGetNumberString(m, numberString, 256);
                    out << m.nGetStart() << "\t" << m.nGetLength() << "\t"
                        << visible(
                               sentence.substr(static_cast<size_t>(m.nGetStart()), static_cast<size_t>(m.nGetLength())))
                        << "\t" << m.nGetHinCode() << "\t" << codeName(m.nGetHinCode()) << "\t" << utf16ToUtf8(reading);
                    if (numberString[0]) out << "\tnum=" << utf16ToUtf8(numberString);
                    CMorphAddInfo info;
                    if (m.bCanGetAddInfo() && analyser.bGetAddInfo(m, 3, info)) {
                        std::vector<uint32_t> ids;
                        // The add-info may come as several containers; their ids are joined into
                        // one list in container order.
                        for (const auto& item : info.items()) {
                            auto more = wordIds(item);
                            ids.insert(ids.end(), more.begin(), more.end());
                        }
                        if (!ids.empty()) out << "\tids=" << hexIds(ids);
                    }
                    out << "\n";
                }
            }
        }
        analyser.AnalyzeExecEnd();
        return 0;
    } catch (const CMorphException& e) {
        err << "ferrolint-analyze: analyser error " << e.nGetErrorCode() << ": " << e.what() << "\n";
        return 1;
    }
}

// The engine's chain, as a checking command runs it: paragraphs, sentences, morphemes, phrases.
int analyzeWithEngine(const std::u16string& text, const AnalyzeOptions& options, std::ostream& out, std::ostream& err) {
    // Checked before the chain is built so that too many dictionaries counts as a usage error, 2.
    // The chain's own check throws, which would end as 1.
    if (options.dictionaries.size() > std::size(zmprf::kMorphDictionaryKeys)) {
        err << "ferrolint-analyze: at most " << std::size(zmprf::kMorphDictionaryKeys) << " dictionaries\n";
        return 2;
    }
    try {
        EngineChain chain(options.dictionaries);
        int number = 0;
        // The number is captured by reference and declared outside, so sentences are numbered
        // through the whole text and do not restart with each paragraph.
        chain.analyse(text, [&](const zmprf::ConstructionImpl& sentence) {
            out << "# " << ++number << " " << utf16ToUtf8(sentence.text()) << "\n";
            if (sentence.morphemes()) {
                for (const auto& m : sentence.morphemes()->items()) printMorpheme(*m, out);
            }
            if (sentence.phrases()) {
                for (uint32_t p = 0; p < sentence.phrases()->count(); ++p) {
                    // The collection hands out a more general phrase type, while printPhrase needs
                    // the concrete one; a phrase of another type is skipped.
                    const auto* phrase = dynamic_cast<const zmprf::PhraseImpl*>(&sentence.phrases()->at(p));
                    if (phrase != nullptr) printPhrase(*phrase, out);
                }
            }
        });
        return 0;
    } catch (const zmprf::Exception& e) {
        err << "ferrolint-analyze: engine error " << e.getCode() << ": " << utf16ToUtf8(e.latestMessage()) << "\n";
        return 1;
    } catch (const CMorphException& e) {
        err << "ferrolint-analyze: analyser error " << e.nGetErrorCode() << ": " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        // Takes what the two handlers above do not, such as the chain's runtime_error for a
        // dictionary that cannot be opened. Those two stand first because they can also print an
        // error code.
        err << "ferrolint-analyze: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace

// The order of the members matters. They are built from the top, and commands wraps the
// dictionaries pointer, so that must exist first; the raw pointer is kept for setting paths later.
// The generators come after commands and engineOptions, which they are set up with, and so are
// destroyed before them.
struct EngineChain::State {
    zmprf::DictionaryManager* dictionaries = new zmprf::DictionaryManager;
    zmprf::ProofCommandManager commands{zmprf::counted_ptr<zmprf::DictionaryService>(dictionaries),
                                        zmprf::analysisServices()};
    zmprf::OptionMap engineOptions;
    zmprf::MorphemeSequenceGenerator morphemes;
    zmprf::PhraseSequenceGenerator phrases;
};

// If this throws, the destructor does not run and terminate is not called; the unique_ptr still
// frees the state.
EngineChain::EngineChain(std::vector<std::string> dictionaries) : state_(std::make_unique<State>()) {
    using namespace zmprf;
    if (dictionaries.empty()) dictionaries.push_back(installedSystemDictionary());
    if (dictionaries.size() > std::size(kMorphDictionaryKeys)) throw std::runtime_error("too many dictionaries");
    for (size_t i = 0; i < dictionaries.size(); ++i) {
        std::error_code ec;
        // The error_code form does not throw on a file system error, so a missing path, a
        // directory and an unreadable entry all lead to the same message.
        if (!std::filesystem::is_regular_file(dictionaries[i], ec)) {
            throw std::runtime_error("cannot open dictionary " + dictionaries[i]);
        }
        // The position in the list decides the role: the first path gets the first key, the system
        // dictionary's, and the following ones the user and extension keys.
        state_->dictionaries->setPath(std::u16string(kMorphDictionaryKeys[i]), morvane::utf8ToUtf16(dictionaries[i]));
    }
    // Comes after the loop so that all paths are set before the generator is initialised with the
    // phrase command.
    state_->morphemes.initialize(*state_->commands.getCommand(kPhraseCommandName), state_->engineOptions);
    state_->phrases.setOptions(state_->engineOptions);
}

// Terminates the generator while the command and options it was initialised with still exist;
// state_ is destroyed after this body. Defined here because State is incomplete in the header.
EngineChain::~EngineChain() { state_->morphemes.terminate(); }

// The paragraph manager and splitter are made anew for each call, while the generators and options
// in state_ carry over from text to text.
void EngineChain::analyse(const std::u16string& text,
                          const std::function<void(const zmprf::ConstructionImpl&)>& visit) {
    using namespace zmprf;
    LogicalParagraphManager paragraphs;
    paragraphs.setOptions(state_->engineOptions);
    paragraphs.setText(text, 0xFFFFFFFFu);
    SentenceSplitter splitter;
    splitter.setRules(u"");
    std::u16string paragraph;
    bool atSeparator = false;
    while (paragraphs.nextParagraph(paragraph, atSeparator) == 0) {
        // The list lives for one paragraph, so visit should not keep a reference to a sentence
        // without holding a count of its own.
        std::vector<counted_ptr<Construction>> sentences;
        splitter.split(paragraph);
        splitter.createConstructions(sentences);
        // Morphemes must come first, since the phrase step groups what this one puts into the
        // sentences.
        state_->morphemes.analyze(sentences);
        state_->phrases.analyze(sentences);
        for (const auto& s : sentences) {
            const auto* sentence = dynamic_cast<const ConstructionImpl*>(s.get());
            if (sentence != nullptr && !sentence->text().empty()) visit(*sentence);
        }
    }
}

std::vector<std::u16string> EngineChain::kanjiReadings(char16_t kanji) {
    std::vector<std::u16string> words;
    zmprf::MorphEngine* engine = state_->morphemes.engine();
    if (engine == nullptr) return words;
    const zmprf::TblInfoKanjiKijyun* table = nullptr;
    try {
        // A table of another type gives null from the cast and an absent one may throw; both end
        // in an empty list. Exceptions other than the engine's pass through to the caller.
        table = dynamic_cast<const zmprf::TblInfoKanjiKijyun*>(engine->getDictionaryTable(u"漢字基準テーブル"));
    } catch (const zmprf::Exception&) {
        return words;
    }
    if (table != nullptr) table->getReplaceWords(kanji, words);
    return words;
}

int analyzeText(const std::u16string& text, const AnalyzeOptions& options, std::ostream& out, std::ostream& err) {
    return options.raw ? analyzeRaw(text, options, out, err) : analyzeWithEngine(text, options, out, err);
}

// Returns 2 for a bad command line, 1 for a file that cannot be opened, and otherwise the result
// of the analysis.
int analyzeMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
    AnalyzeOptions options;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A final --dic without a path does not match and is reported as an unknown option.
        if (a == "--dic" && i + 1 < argc) {
            options.dictionaries.push_back(argv[++i]);
        } else if (a == "--no-dic") {
            options.noDictionary = true;
            // The engine path does not look at noDictionary, so the option has to select the raw
            // path as well.
            options.raw = true;
        } else if (a == "--raw") {
            options.raw = true;
        } else if (a == "-h" || a == "--help") {
            out << kUsage
                << "  --dic PATH  a dictionary: the system dictionary first (default: the installed one), then\n"
                   "              the user dictionary, then extension dictionaries\n"
                   "  --raw       print the analyser's own morphs (no engine, no phrases); --dic PATH appends\n"
                   "  --no-dic    raw, without any dictionary (MeCab/IPADIC only)\n"
                   "  FILE        UTF-8 text; - reads standard input\n"
                   "Lines: start, length, surface, code, code name, reading, ids=word ids, alt=further analyses;\n"
                   "phrases: =, start, length, morphemes (∅ an inserted empty ending), phrase type.\n";
            return 0;
        } else if (a.size() > 1 && a[0] == '-') {
            err << "ferrolint-analyze: unknown option " << a << " (see --help)\n";
            return 2;
        } else if (file.empty()) {
            // A lone "-" also arrives here, because the option test above asks for more than one
            // character.
            file = a;
        } else {
            err << "ferrolint-analyze: unexpected argument " << a << "\n";
            return 2;
        }
    }
    if (file.empty()) {
        err << kUsage;
        return 2;
    }
    std::stringstream buffer;
    if (file == "-") {
        buffer << std::cin.rdbuf();
    } else {
        // Binary mode keeps the bytes as they are; the line breaks are dealt with when the text is
        // cut into paragraphs.
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            err << "ferrolint-analyze: cannot open " << file << "\n";
            return 1;
        }
        // An empty file sets the fail bit on buffer, but str() still returns an empty string and
        // the analysis goes on with that.
        buffer << in.rdbuf();
    }
    return analyzeText(morvane::utf8ToUtf16(buffer.str()), options, out, err);
}

}  // namespace ferro::tools
