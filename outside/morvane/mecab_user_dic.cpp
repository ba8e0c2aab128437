#include "outside/morvane/mecab_user_dic.h"

#include <mecab.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>

#include "outside/morvane/dic_file.h"
#include "outside/morvane/mecab_model.h"
#include "outside/morvane/morvane.h"
#include "outside/morvane/text_util.h"
#include "platform/crypto.h"
#include "platform/fs.h"
#include "platform/system.h"

namespace morvane {

namespace {

// A conjugation type and the IPADIC word whose forms are copied: its dictionary form, its stem and the ending
// the stored stem drops.
struct Model {
    int code;
    std::u16string_view ctype;
    std::u16string_view base;
    std::u16string_view stem;
    std::u16string_view ending;
};

constexpr Model kModels[] = {
    {697, u"五段・カ行イ音便", u"書く", u"書", u"く"}, {699, u"五段・ガ行", u"泳ぐ", u"泳", u"ぐ"},
    {701, u"五段・サ行", u"話す", u"話", u"す"},       {703, u"五段・タ行", u"立つ", u"立", u"つ"},
    {705, u"五段・ナ行", u"死ぬ", u"死", u"ぬ"},       {707, u"五段・バ行", u"遊ぶ", u"遊", u"ぶ"},
    {709, u"五段・マ行", u"読む", u"読", u"む"},       {711, u"五段・ラ行", u"走る", u"走", u"る"},
    {695, u"五段・ワ行促音便", u"買う", u"買", u"う"}, {147, u"一段", u"見る", u"見", u"る"},
    {149, u"一段", u"食べる", u"食べ", u"る"},         {164, u"サ変・−スル", u"愛する", u"愛", u"する"},
    {165, u"サ変・−ズル", u"感ずる", u"感", u"ずる"},  {190, u"形容詞・アウオ段", u"高い", u"高", u"い"},
    {191, u"形容詞・イ段", u"美しい", u"美し", u"い"},  // 190 words whose stem ends in し
};

const Model* modelOf(int code, std::u16string_view stem) {
    if (code == 190 && !stem.empty() && stem.back() == u'し') code = 191;
    for (const auto& m : kModels) {
        if (m.code == code) return &m;
    }
    return nullptr;
}

// One form of a model word: the text after the model's stem, MeCab's context ids and cost, and the first six
// feature fields (part of speech … conjugation form).
struct Form {
    std::string suffix;
    unsigned short left = 0;
    unsigned short right = 0;
    short cost = 0;
    std::string features;
};

std::vector<std::string> splitFeatures(const std::string& feature) {
    std::vector<std::string> fields;
    size_t at = 0;
    for (;;) {
        const size_t comma = feature.find(',', at);
        fields.push_back(feature.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return fields;
}

// Every dictionary form of the model word: MeCab's entries that start at the stem and name the model as their
// base form, found by looking the stem up followed by each hiragana (two deep, and deeper along forms found).
std::vector<Form> modelForms(const std::string& ipadic, const Model& model) {
    static std::mutex mutex;
    static std::map<std::pair<std::string, std::u16string_view>, std::vector<Form>> cache;
    std::lock_guard<std::mutex> lock(mutex);
    auto key = std::make_pair(ipadic, model.base);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::vector<Form> forms;
    auto shared = MecabModel::get(ipadic);
    MeCab::Lattice* lattice = shared->model()->createLattice();
    const std::string stem = utf16ToUtf8(model.stem);
    const std::string base = utf16ToUtf8(model.base);
    std::set<std::string> seen;
    std::set<std::string> surfaces;
    auto probe = [&](const std::string& text) {
        lattice->set_sentence(text.c_str(), text.size());
        for (const MeCab::Node* n = shared->model()->lookup(text.c_str(), text.c_str() + text.size(), lattice); n;
             n = n->bnext) {
            const std::string surface(n->surface, n->length);
            const std::string feature(n->feature);
            const auto fields = splitFeatures(feature);
            if (fields.size() < 9 || fields[6] != base || surface.compare(0, stem.size(), stem) != 0) continue;
            if (!seen.insert(surface + '\t' + feature).second) continue;
            surfaces.insert(surface);
            Form f;
            f.suffix = surface.substr(stem.size());
            f.left = n->lcAttr;
            f.right = n->rcAttr;
            f.cost = n->wcost;
            f.features = fields[0];
            for (size_t i = 1; i < 6; ++i) f.features += ',' + fields[i];
            forms.push_back(std::move(f));
        }
    };
    std::vector<std::string> kana;
    for (char16_t c = 0x3041; c <= 0x3093; ++c) kana.push_back(utf16ToUtf8(std::u16string(1, c)));
    std::vector<std::string> frontier{""};
    for (const auto& a : kana) {
        for (const auto& b : kana) probe(stem + a + b + "ゃ");
    }
    // Longer forms (愛すれ, 愛せよ, 高かろう …) along forms already found.
    for (int depth = 0; depth < 2; ++depth) {
        const std::set<std::string> known = surfaces;
        for (const auto& s : known) {
            if (s.size() < stem.size() + 2 * 3) continue;
            for (const auto& a : kana) probe(s + a + "ゃ");
        }
    }
    delete lattice;
    return cache.emplace(std::move(key), std::move(forms)).first->second;
}

constexpr int kUserCostMargin = 3000;

std::string hexDigest(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    const ferro::platform::LibCrypto* crypto = ferro::platform::libCryptoOrNull();
    if (crypto == nullptr || !crypto->EVP_Digest(text.data(), text.size(), digest, &size, crypto->EVP_sha256(), nullptr))
        return {};
    static const char* const kHex = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

// A user word is cheaper than its model by a margin, so that MeCab prefers it to pieces of known words that spell
// it (スルー|すれ as a noun and する); MeCab reads words as 16-bit costs.
int userCost(short modelCost) { return std::max(-32000, static_cast<int>(modelCost) - kUserCostMargin); }

// The model of the IPADIC with the compiled user dictionary, or null when MeCab does not load that file (one cut
// short on a full disk, emptied, or with a damaged header: MeCab checks its header and size).
std::shared_ptr<MecabModel> loadedWith(const std::string& ipadic, const std::string& userDic) {
    try {
        return MecabModel::get(ipadic, userDic);
    } catch (const CMorphException&) {
        return nullptr;
    }
}

bool endsWith(std::u16string_view s, std::u16string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

bool conjugatingUserCode(int code) {
    return code == 147 || code == 149 || code == 164 || code == 165 || code == 190 || code == 695 ||
           (code >= 697 && code <= 711 && code % 2 == 1);
}

void storedForm(int& code, std::u16string& hyoki, std::u16string& yomi) {
    if (!yomi.empty()) yomi = toKatakana(yomi);
    if (!conjugatingUserCode(code)) return;
    const Model* m = modelOf(code, hyoki);
    if (!m || !endsWith(hyoki, m->ending) || hyoki.size() == m->ending.size()) return;
    hyoki.resize(hyoki.size() - m->ending.size());
    const std::u16string endingReading = toKatakana(m->ending);
    if (endsWith(yomi, endingReading)) yomi.resize(yomi.size() - endingReading.size());
    if (code == 147 || code == 149) {
        // The analyser codes a one-step stem by the column of its last kana: i (147) or e (149).
        const int column =
            yomi.empty() ? (isAllKana(hyoki) ? kanaColumn(toKatakana(hyoki).back()) : -1) : kanaColumn(yomi.back());
        if (column == 1) code = 147;
        if (column == 3) code = 149;
    }
}

std::string mecabUserEntries(const std::string& ipadic, const WordRecord& word) {
    if (!conjugatingUserCode(word.code) || word.hyoki.empty()) return {};
    for (char16_t c : word.hyoki) {
        if (c <= 0x20 || c == 0x3000 || c == u',' || c == u'"' || (c >= 0xD800 && c <= 0xDFFF)) return {};
    }
    for (char16_t c : word.yomi) {
        if (c <= 0x20 || c == u',' || c == u'"') return {};
    }
    const Model* m = modelOf(word.code, word.hyoki);
    if (!m) return {};
    const std::u16string stemReading =
        !word.yomi.empty() ? word.yomi : (isAllKana(word.hyoki) ? toKatakana(word.hyoki) : word.hyoki);
    const std::string base = utf16ToUtf8(word.hyoki + std::u16string(m->ending));
    std::string out;
    for (const Form& f : modelForms(ipadic, *m)) {
        const std::u16string suffix = utf8ToUtf16(f.suffix);
        const std::string reading = utf16ToUtf8(stemReading + toKatakana(suffix));
        out += utf16ToUtf8(word.hyoki) + f.suffix + ',' + std::to_string(f.left) + ',' + std::to_string(f.right) + ',' +
               std::to_string(userCost(f.cost)) + ',' + f.features + ',' + base + ',' + reading + ',' + reading + '\n';
    }
    return out;
}

std::string mecabUserDictionary(const std::string& ipadic, const std::vector<std::shared_ptr<const DicFile>>& dics,
                                std::shared_ptr<MecabModel>* model) {
    std::set<std::string> lines;
    for (const auto& dic : dics) {
        if (dic->kind() != kDicKindUser) continue;
        for (size_t i = 0; i < dic->entryCount(); ++i) {
            const WordRecord word = dic->entry(i);
            if (!conjugatingUserCode(word.code)) continue;
            lines.insert(mecabUserEntries(ipadic, word));
        }
    }
    lines.erase(std::string());
    if (lines.empty()) return {};
    std::string csv;
    for (const auto& l : lines) csv += l;
    const std::filesystem::path folder = ferro::platform::privateTempDirectory();
    if (folder.empty()) return {};
    // A folder of the user's own under that name: never a link that would have the compiled files written
    // elsewhere (into another user's folder); without one the checks run without the compiled dictionary.
    const std::filesystem::path cache = folder / "mecab-user";
    if (!ferro::platform::ensureOwnDirectory(cache)) return {};
    const std::string hash = hexDigest("ferrolint mecab user dictionary 1\n" + ipadic + '\n' + csv);
    if (hash.empty()) return {};
    const std::filesystem::path target = cache / (hash + ".dic");
    // A compiled file is reused only while MeCab loads it; one that does not is compiled again and replaced.
    if (ferro::platform::isRegularFile(target)) {
        if (auto loaded = loadedWith(ipadic, target.string())) {
            if (model != nullptr) *model = std::move(loaded);
            return target.string();
        }
    }
    // The source and the compiled file are made under names of their own and the result renamed into place,
    // so that two processes compiling the same words never see half a file.
    const std::filesystem::path source = ferro::platform::createUniqueTempFile("src-", ".csv", cache);
    const std::filesystem::path output = ferro::platform::createUniqueTempFile("dic-", ".tmp", cache);
    bool made = false;
    if (!source.empty() && !output.empty() && ferro::platform::writeFileAtomic(source, csv, 0600)) {
        const std::string dicdir = ipadic, out = output.string(), in = source.string();
        // libmecab's compiler ends the process on a fault and prints its progress: it runs in a child.
        const int status = ferro::platform::runIsolated([&] {
            std::vector<std::string> args = {
                "mecab-dict-index", "-d", dicdir, "-u", out, "-f", "utf-8", "-t", "utf-8", in};
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            return mecab_dict_index(static_cast<int>(args.size()), argv.data());
        });
        // The compiler answers 0 also when its output was cut short (a full disk): the output is put in place
        // only once MeCab loads it.
        made = status == 0 && loadedWith(ipadic, out) != nullptr && ferro::platform::commitFile(output, target) == 0;
    }
    if (!source.empty()) ferro::platform::removeFile(source);
    if (!made && !output.empty()) ferro::platform::removeFile(output);
    if (!made) return {};
    if (model != nullptr) *model = loadedWith(ipadic, target.string());
    return target.string();
}

}  // namespace morvane
