#include "outside/morvane/mecab_model.h"

#include <mecab.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>
#include <map>

#include "outside/morvane/morvane.h"
#include "outside/morvane/text_util.h"
#include "platform/system.h"

namespace morvane {

namespace {

// Kanji of the 2010 common-use list that IPADIC knows only in their older printed form: MeCab sees that
// form (𠮟る is read as 叱る); the morphemes keep the text's own characters.
UChar32 ipadicForm(UChar32 c) {
    switch (c) {
        case 0x20B9F:
            return 0x53F1;  // 𠮟 → 叱
        case 0x525D:
            return 0x5265;  // 剝 → 剥
        case 0x9830:
            return 0x982C;  // 頰 → 頬
        case 0x5861:
            return 0x586B;  // 塡 → 填
        default:
            return c;
    }
}

// R152: a full-width comma with no digit right before it is the comma of the sentence; MeCab, which reads "，" as a
// numeral's separator before a numeral or a counter (約，三時間, 満員の，人で: 人 read as the counter ニン), is given
// 、 there. The token keeps the text's "，".
bool digitBefore(std::u16string_view text, size_t at) {
    if (at == 0) return false;
    const char16_t c = text[at - 1];
    return (c >= u'0' && c <= u'9') || (c >= u'０' && c <= u'９') ||
           std::u16string_view(u"〇一二三四五六七八九十百千万億兆").find(c) != std::u16string_view::npos;
}

// The base form with the text's own characters where MeCab saw the older form (叱る → 𠮟る), so that the
// surface still starts with the stem.
void restoreTextForms(Token& t) {
    static const std::pair<std::u16string, std::u16string> kForms[] = {
        {u"\U00020B9F", u"叱"}, {u"剝", u"剥"}, {u"頰", u"頬"}, {u"塡", u"填"}};
    for (const auto& [textForm, ipadic] : kForms) {
        if (t.surface.find(textForm) == std::u16string::npos) continue;
        for (size_t at = t.base.find(ipadic); at != std::u16string::npos;
             at = t.base.find(ipadic, at + textForm.size())) {
            t.base.replace(at, ipadic.size(), textForm);
        }
    }
}

}  // namespace

std::string ipadicFolder() {
    const char* env = std::getenv("FERROLINT_IPADIC_DIR");
    if (env && *env) return env;
    return FERROLINT_IPADIC_DIR;
}


std::shared_ptr<MecabModel> MecabModel::get(const std::string& folder, const std::string& userDic) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<MecabModel>> models;
    std::lock_guard<std::mutex> lock(mutex);
    const std::string key = folder + '\n' + userDic;
    if (auto existing = models[key].lock()) return existing;
    // -r /dev/null: never read a system-wide mecabrc; the dictionary folder is always explicit. Given as separate
    // arguments, so that a folder's name may hold blanks.
    std::vector<std::string> args = {"mecab", "-r", "/dev/null", "-d", folder};
    if (!userDic.empty()) args.insert(args.end(), {"-u", userDic});
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    MeCab::Model* model = MeCab::createModel(static_cast<int>(argv.size()), argv.data());
    if (!model) {
        std::string why = MeCab::getLastError();
        while (!why.empty() && why.back() == ' ') why.pop_back();
        // What to do depends on who named the folder: the variable, or the build's default (the package's).
        const char* named = std::getenv("FERROLINT_IPADIC_DIR");
        const std::string limited = ferro::platform::openFileLimitProblem();
        const std::string advice =
            !limited.empty() ? limited
            : named && *named && folder == named
                ? "the folder is named by FERROLINT_IPADIC_DIR: point it at a folder holding a compiled IPADIC, or "
                  "unset it to use " FERROLINT_IPADIC_DIR " (the package mecab-ipadic-utf8)"
                : "reinstall the package mecab-ipadic-utf8";
        throw CMorphException(kErrorAnalyserModel, -1, 0,
                              "the analyser's dictionary (IPADIC) in " + folder + " cannot be loaded (" + advice +
                                  "): " + why);
    }
    std::shared_ptr<MecabModel> shared(new MecabModel(model));
    models[key] = shared;
    return shared;
}

MecabModel::~MecabModel() { delete model_; }

MecabTokenizer::MecabTokenizer(std::shared_ptr<MecabModel> model) : model_(std::move(model)) {
    tagger_ = model_->model()->createTagger();
    if (!tagger_) throw CMorphException(kErrorAnalyserModel, -1, 0, "MeCab cannot create a tagger");
}

// MeCab's lattices reserve half a megabyte each for their node lists: both are made when the analysis first
// needs one (an engine that never analyses, such as the request's own while the analysis lanes work, holds none).
void MecabTokenizer::makeLattices() const {
    if (!lattice_) lattice_ = model_->model()->createLattice();
    if (lattice_ && !probe_) probe_ = model_->model()->createLattice();
    if (!lattice_ || !probe_) throw CMorphException(kErrorAnalyserModel, -1, 0, "MeCab cannot create a lattice");
}

MecabTokenizer::~MecabTokenizer() {
    delete probe_;
    delete lattice_;
    delete tagger_;
}

std::vector<Token> MecabTokenizer::tokenize(std::u16string_view text, const std::vector<ForcedWord>& forced) {
    std::vector<Token> tokens;
    tokenize(text, forced, tokens);
    return tokens;
}

void MecabTokenizer::tokenize(std::u16string_view text, const std::vector<ForcedWord>& forced,
                              std::vector<Token>& tokens) {
    tokens.clear();
    // UTF-8 for MeCab, with the UTF-16 position of every byte. A lone surrogate becomes U+FFFD and a
    // NUL a space (one unit each), so positions stay exact.
    // Written in place into room for the longest form (three bytes per unit), then cut to the length used.
    std::string& utf8 = utf8_;
    utf8.resize(text.size() * 3);
    std::vector<int>& unitOf = unitOf_;
    unitOf.resize(text.size() * 3 + 1);
    std::vector<size_t>& byteOf = byteOf_;  // UTF-8 offset of every UTF-16 unit boundary
    byteOf.resize(text.size() + 1);
    bool olderForms = false;      // whether MeCab sees an older kanji form somewhere (restoreTextForms)
    bool sentenceCommas = false;  // whether MeCab sees 、 for a "，" (R152)
    const int32_t n = static_cast<int32_t>(text.size());
    auto* bytes = reinterpret_cast<uint8_t*>(utf8.data());
    int* units = unitOf.data();
    size_t* offsets = byteOf.data();
    int32_t at = 0;  // bytes written
    for (int32_t i = 0; i < n;) {
        const int32_t begin = i;
        UChar32 c = text[static_cast<size_t>(i)];
        if (c > 0 && c < 0x80) {
            ++i;
            offsets[begin] = static_cast<size_t>(at);
            units[at] = begin;
            bytes[at++] = static_cast<uint8_t>(c);
            continue;
        }
        U16_NEXT(text.data(), i, n, c);
        if (U_IS_SURROGATE(c)) c = 0xFFFD;
        if (c == 0) c = ' ';
        const UChar32 seen = ipadicForm(c);
        olderForms = olderForms || seen != c;
        c = seen;
        if (c == u'，' && !digitBefore(text, static_cast<size_t>(begin))) {
            c = u'、';
            sentenceCommas = true;
        }
        for (int32_t u = begin; u < i; ++u) offsets[u] = static_cast<size_t>(at);
        const int32_t from = at;
        U8_APPEND_UNSAFE(bytes, at, c);
        for (int32_t k = from; k < at; ++k) units[k] = begin;
    }
    units[at] = n;
    offsets[n] = static_cast<size_t>(at);
    utf8.resize(static_cast<size_t>(at));
    unitOf.resize(static_cast<size_t>(at) + 1);

    if (utf8.empty()) return;
    makeLattices();
    MeCab::Lattice* const lattice = lattice_;
    lattice->set_sentence(utf8.c_str(), utf8.size());
    // Forced words: token boundaries around them; their inside is segmented freely and joined below, so
    // that MeCab connects the word's neighbours to real dictionary words (a feature constraint would give
    // the word a node of no context, as if a sentence ended and began around it).
    std::vector<const ForcedWord*> words;
    for (const ForcedWord& w : forced) {
        if (w.begin >= w.end || w.end > text.size() || byteOf[w.begin] >= byteOf[w.end]) continue;
        lattice->set_boundary_constraint(byteOf[w.begin], MECAB_TOKEN_BOUNDARY);
        lattice->set_boundary_constraint(byteOf[w.end], MECAB_TOKEN_BOUNDARY);
        words.push_back(&w);
    }
    for (const size_t b : boundaries_) {
        if (b > 0 && b < text.size()) lattice->set_boundary_constraint(byteOf[b], MECAB_TOKEN_BOUNDARY);
    }
    if (!tagger_->parse(lattice)) {
        throw CMorphException(kErrorUnexpected, -1, 0, std::string("MeCab failed: ") + lattice->what());
    }
    const char* sentence = lattice->sentence();
    size_t byteEnd = 0;
    auto addBlank = [&](size_t fromByte, size_t toByte) {
        Token blank;
        blank.blank = true;
        blank.start = unitOf[fromByte];
        blank.surface = std::u16string(
            text.substr(static_cast<size_t>(unitOf[fromByte]), static_cast<size_t>(unitOf[toByte] - unitOf[fromByte])));
        tokens.push_back(std::move(blank));
    };
    size_t nodes = 0;
    for (const MeCab::Node* node = lattice->bos_node(); node; node = node->next) ++nodes;
    tokens.reserve(2 * nodes + 1);  // a blank may come before each token and after the last
    for (const MeCab::Node* node = lattice->bos_node(); node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE) continue;
        const size_t byteStart = static_cast<size_t>(node->surface - sentence);
        if (byteStart > byteEnd) addBlank(byteEnd, byteStart);
        byteEnd = byteStart + node->length;
        Token& t = tokens.emplace_back();
        t.start = unitOf[byteStart];
        t.surface = text.substr(static_cast<size_t>(t.start), static_cast<size_t>(unitOf[byteEnd] - t.start));
        t.unknown = node->stat == MECAB_UNK_NODE;
        features_.split(t, node->feature);
        if (olderForms) restoreTextForms(t);
        if (sentenceCommas && t.surface == u"，") t.base = t.reading = t.surface;
    }
    if (byteEnd < utf8.size()) addBlank(byteEnd, utf8.size());
    if (words.empty()) return;
    // The tokens of each forced word become one token of its code and reading.
    std::vector<Token> joined;
    joined.reserve(tokens.size());
    size_t next = 0;
    for (Token& t : tokens) {
        const size_t start = static_cast<size_t>(t.start);
        while (next < words.size() && words[next]->end <= start) ++next;
        if (next < words.size() && words[next]->begin <= start) {
            const ForcedWord& w = *words[next];
            if (start == w.begin) {
                Token word;
                word.start = t.start;
                word.surface = std::u16string(text.substr(w.begin, w.end - w.begin));
                word.pos = u"名詞";
                word.sub1 = u"一般";
                word.base = word.surface;
                word.reading = w.reading;
                word.forcedCode = w.code;
                joined.push_back(std::move(word));
            }
            // A word without a reading of its own (a forced word of the system dictionary): its pieces'.
            if (w.reading.empty()) {
                joined.back().reading += !t.reading.empty()     ? t.reading
                                         : isAllKana(t.surface) ? toKatakana(t.surface)
                                                                : t.surface;
            }
            continue;
        }
        joined.push_back(std::move(t));
    }
    tokens = std::move(joined);
}

void MecabTokenizer::releaseLargeBuffers() {
    constexpr size_t kKeptUnits = 4096;
    if (byteOf_.capacity() > kKeptUnits + 1) {
        std::string().swap(utf8_);
        std::vector<int>().swap(unitOf_);
        std::vector<size_t>().swap(byteOf_);
    }
}

const MecabTokenizer::VerbInfo& MecabTokenizer::verbInfo(std::u16string_view base) const {
    std::u16string key(base);
    auto it = verbTypes_.find(key);
    if (it != verbTypes_.end()) return it->second;
    VerbInfo info;
    const std::string utf8 = utf16ToUtf8(base);
    makeLattices();
    MeCab::Lattice* const probe = probe_;
    probe->set_sentence(utf8.c_str(), utf8.size());
    if (tagger_->parse(probe)) {
        const MeCab::Node* only = nullptr;
        int count = 0;
        for (const MeCab::Node* node = probe->bos_node(); node; node = node->next) {
            if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE) continue;
            only = node;
            ++count;
        }
        if (count == 1 && only->stat == MECAB_NOR_NODE) {
            Token t;
            setFeatures(t, std::string_view(only->feature));
            if ((t.pos == u"動詞" || t.pos == u"形容詞") && t.sub1 == u"自立" && t.base == key && t.cform == u"基本形") {
                info.type = t.ctype;
                info.reading = t.reading;
            }
        }
    }
    return verbTypes_.emplace(std::move(key), std::move(info)).first->second;
}

bool MecabTokenizer::isKnownText(std::u16string_view text) const {
    const std::string utf8 = utf16ToUtf8(text);
    if (utf8.empty()) return false;
    makeLattices();
    MeCab::Lattice* const probe = probe_;
    probe->set_sentence(utf8.c_str(), utf8.size());
    if (!tagger_->parse(probe)) return false;
    for (const MeCab::Node* node = probe->bos_node(); node; node = node->next) {
        if (node->stat == MECAB_UNK_NODE) return false;
    }
    return true;
}

bool MecabTokenizer::isOneStepOrKuruVerb(std::u16string_view base) const {
    const std::u16string& type = verbInfo(base).type;
    return type == u"一段" || type.rfind(u"カ変", 0) == 0;
}

bool MecabTokenizer::isOneStepVerb(std::u16string_view base, std::u16string_view reading) const {
    const VerbInfo& info = verbInfo(base);
    return info.type.rfind(u"一段", 0) == 0 && info.reading == reading;
}

std::u16string MecabTokenizer::oneStepVerbReading(std::u16string_view base) const {
    const VerbInfo& info = verbInfo(base);
    return info.type.rfind(u"一段", 0) == 0 ? info.reading : std::u16string();
}

const std::vector<MecabTokenizer::WordEntry>& MecabTokenizer::wordsSpelling(std::u16string_view text) const {
    std::u16string key(text);
    auto it = wordsSpelling_.find(key);
    if (it != wordsSpelling_.end()) return it->second;
    std::vector<WordEntry> words;
    const std::string utf8 = utf16ToUtf8(text);
    makeLattices();
    MeCab::Lattice* const probe = probe_;
    probe->set_sentence(utf8.c_str(), utf8.size());
    // The lattice holds every dictionary entry that begins at the start, whichever path MeCab chose.
    if (!utf8.empty() && tagger_->parse(probe)) {
        for (const MeCab::Node* node = probe->begin_nodes(0); node; node = node->bnext) {
            if (node->stat != MECAB_NOR_NODE || node->length != utf8.size()) continue;
            Token t;
            setFeatures(t, std::string_view(node->feature));
            words.push_back({t.pos, t.reading.empty() ? toKatakana(key) : t.reading});
        }
    }
    return wordsSpelling_.emplace(std::move(key), std::move(words)).first->second;
}

bool MecabTokenizer::isNounWord(std::u16string_view text, std::u16string_view reading) const {
    const std::vector<WordEntry>& words = wordsSpelling(text);
    return std::any_of(words.begin(), words.end(),
                       [&](const WordEntry& w) { return w.pos == u"名詞" && w.reading == reading; });
}

bool MecabTokenizer::isGodanVerb(std::u16string_view base, std::u16string_view reading) const {
    const VerbInfo& info = verbInfo(base);
    return info.type.rfind(u"五段", 0) == 0 && info.reading == reading;
}

bool MecabTokenizer::isAdjective(std::u16string_view base) const {
    return verbInfo(base).type.rfind(u"形容詞", 0) == 0;
}

bool MecabTokenizer::isNaiAdjectiveStem(std::u16string_view noun) const {
    std::u16string key(noun);
    if (auto it = naiStems_.find(key); it != naiStems_.end()) return it->second;
    bool stem = false;
    const std::string utf8 = utf16ToUtf8(key + u"ない");
    makeLattices();
    MeCab::Lattice* const probe = probe_;
    probe->set_sentence(utf8.c_str(), utf8.size());
    if (!key.empty() && tagger_->parse(probe)) {
        const MeCab::Node* first = probe->bos_node() ? probe->bos_node()->next : nullptr;
        if (first != nullptr && first->stat == MECAB_NOR_NODE && first->length == utf16ToUtf8(key).size()) {
            Token t;
            setFeatures(t, std::string_view(first->feature));
            stem = t.pos == u"名詞" && t.sub1 == u"ナイ形容詞語幹";
        }
    }
    naiStems_.emplace(std::move(key), stem);
    return stem;
}

std::u16string MecabTokenizer::nounReading(std::u16string_view text) const {
    for (const WordEntry& w : wordsSpelling(text))
        if (w.pos == u"名詞") return w.reading;
    return std::u16string();
}

}  // namespace morvane
