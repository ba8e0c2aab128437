/*
 * Checks English spelling in a text by driving the Spl* C-style interface through one parameter
 * block whose pointers lead to buffers inside the engine object. Dictionary paths go into numbered
 * slots, are checked and then opened; analyzeStart turns the options into the block's option
 * words. The text is converted to Shift-JIS with a table from byte offsets back to characters, and
 * a loop asks for one result at a time, turning it into a finding with range, reason and
 * candidates. That loop is shared by direct reporting to an event manager and by collection into a
 * list. The parameter block, the buffers and the set of reported words belong to the object, so
 * one engine checks one text at a time.
 */
#include "engine/dicengine/spell_check_dictionary_engine.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "engine/core/proof_element.h"
#include "engine/dicengine/dictionary_manager.h"
#include "engine/foundation/exception.h"
#include "engine/foundation/file_signature.h"
#include "engine/foundation/format_string.h"
#include "engine/foundation/map_string.h"
#include "platform/codec.h"

namespace zmprf {

namespace {

using namespace spell;

constexpr const char16_t* kExtensionKeys[5] = {
    u"スペルチェック拡張辞書１", u"スペルチェック拡張辞書２", u"スペルチェック拡張辞書３",
    u"スペルチェック拡張辞書４", u"スペルチェック拡張辞書５",
};

// Slots 1 to 5 are the extension dictionaries, 6 the English one and 7 the names. The user
// dictionary has slot 0, which is also the answer for a key that is not recognised.
unsigned slotOfKey(const std::u16string& key) {
    if (key == kSpellEnglishKey) return 6;
    if (key == kSpellNamesKey) return 7;
    for (unsigned i = 0; i < 5; ++i)
        if (key == kExtensionKeys[i]) return i + 1;
    return 0;
}

bool isExtensionKey(const std::u16string& key) {
    const unsigned slot = slotOfKey(key);
    return slot >= 1 && slot <= 5;
}

// The Shift-JIS form of one character: the byte pair 0x81 0xA1 for a control character, NUL, or a
// character that code page 932 lacks. Conversions are remembered for the process.
const std::string& multibyteOf(std::u16string_view character) {
    // Each thread has its own map, so no lock is needed. Returning a reference works because
    // unordered_map keeps its elements in place when it grows.
    static thread_local std::unordered_map<std::u16string, std::string> cache;
    static const std::string kUnmapped("\x81\xA1", 2);
    if (character.size() == 1 && character[0] < 0x20) return kUnmapped;
    auto it = cache.find(std::u16string(character));
    if (it != cache.end()) return it->second;
    const ferro::platform::EncodeResult encoded = ferro::platform::encode(character, ferro::platform::Encoding::cp932);
    std::string bytes = encoded.hadErrors || encoded.bytes.empty() ? kUnmapped : encoded.bytes;
    return cache.emplace(std::u16string(character), std::move(bytes)).first->second;
}

// The Shift-JIS form of a character met lately, found by the character's low bits before the cache of
// multibyteOf is asked (a hash of a string per character otherwise).
struct RecentForm {
    char16_t character = 0;
    // Zero also marks a form too long for bytes, which is then looked up again at each occurrence.
    uint8_t length = 0;  // 0: empty slot
    char bytes[2] = {};
};

// The text in Shift-JIS with the character index at every character boundary (-1 elsewhere). Both are
// written in place into storage sized for two bytes a unit (what code page 932 and the unmapped pair take)
// and cut to their length at the end.
void toMultibyteWithOffsets(const std::u16string& text, std::string& bytes, std::vector<int64_t>& charAt) {
    // The low ten bits choose the slot, so U+3042 and U+3442 both use slot 0x42 and replace each
    // other; the stored character tells them apart.
    static thread_local std::array<RecentForm, 1024> recent{};
    std::size_t capacity = text.size() * 2;
    bytes.resize(capacity);
    // One entry more than the bytes, for the boundary at the end of the text. For "aあb" the bytes
    // number 1 + 2 + 1 and the finished table is 0, 1, -1, 2, 3.
    charAt.assign(capacity + 1, -1);
    charAt[0] = 0;
    std::size_t end = 0;
    auto put = [&](const char* data, std::size_t length) {
        if (length > capacity - end) {  // a longer form than two bytes a unit: room made as it comes
            capacity = std::max(capacity * 2, end + length);
            bytes.resize(capacity);
            charAt.resize(capacity + 1, -1);
        }
        std::memcpy(bytes.data() + end, data, length);
        end += length;
    };
    for (std::size_t i = 0; i < text.size();) {
        const char16_t c = text[i];
        std::size_t units = 1;
        // Only a complete surrogate pair counts as two units; a lone surrogate is converted as a
        // single unit.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            units = 2;
        if (c < 0x80 && c >= 0x20) {
            const char ascii = static_cast<char>(c);
            put(&ascii, 1);
        } else if (units == 1) {
            RecentForm& form = recent[c & (recent.size() - 1)];
            if (form.length == 0 || form.character != c) {
                const std::string& found = multibyteOf(std::u16string_view(text).substr(i, 1));
                // A form that does not fit the slot is written out here, and the length of 0 makes
                // the put after this block add nothing, so it is not written twice.
                if (found.empty() || found.size() > sizeof form.bytes) {
                    put(found.data(), found.size());
                    form.length = 0;
                } else {
                    form.character = c;
                    form.length = static_cast<uint8_t>(found.size());
                    std::memcpy(form.bytes, found.data(), found.size());
                }
            }
            put(form.bytes, form.length);
        } else {
            const std::string& found = multibyteOf(std::u16string_view(text).substr(i, units));
            put(found.data(), found.size());
        }
        i += units;
        // Every byte after the previous boundary is inside the character; the last one's end is a boundary.
        charAt[end] = static_cast<int64_t>(i);
    }
    bytes.resize(end);
    charAt.resize(end + 1);
}

int32_t optionValue(const OptionMap& options, const char16_t* name) {
    return static_cast<int32_t>(integerOptionOr(options, name));
}

}  // namespace

// Many engine statuses share one exception code: 1 and 53 both give 2. A status not listed, such
// as 8, gives 23.
int32_t spellErrorCodeOf(uint16_t status) {
    switch (status) {
        case 0:
            return 0;
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 53:
        case 54:
        case 55:
            return 2;
        case 7:
            return 3;
        case 9:
        case 10:
        case 11:
        case 12:
        case 13:
        case 56:
        case 57:
        case 58:
            return 4;
        case 14:
        case 15:
        case 16:
        case 17:
        case 18:
        case 24:
        case 25:
        case 26:
        case 27:
        case 28:
        case 59:
        case 60:
        case 61:
        case 65:
        case 66:
        case 67:
            return 5;
        case 19:
        case 20:
        case 21:
        case 22:
        case 23:
        case 62:
        case 63:
        case 64:
            return 6;
        case 29:
            return 7;
        case 32:
        case 34:
            return 9;
        case 33:
            return 13;
        case 35:
            return 14;
        case 36:
            return 15;
        case 37:
            return 16;
        case 38:
            return 17;
        case 39:
            return 18;
        case 40:
            return 19;
        case 41:
            return 20;
        case 42:
        case 51:
        case 52:
            return 21;
        case 43:
            return 22;
        case 44:
        case 45:
        case 46:
        case 47:
        case 71:
        case 72:
        case 73:
            return 10;
        case 48:
            return 11;
        case 49:
            return 12;
        default:
            return 23;
    }
}

// Each bit stands for a slot, but one key is reported, so the order of the tests is a priority:
// English, names, user, then extensions from the first. With 0x44, bits 2 and 6, the English key
// is returned; with no bit from 0 to 7 set the key is empty.
std::u16string spellErrorKeyOf(uint16_t failingSlots) {
    if (failingSlots & (1u << 6)) return kSpellEnglishKey;
    if (failingSlots & (1u << 7)) return kSpellNamesKey;
    if (failingSlots & 1u) return kSpellUserKey;
    for (unsigned i = 1; i <= 5; ++i)
        if (failingSlots & (1u << i)) return kExtensionKeys[i - 1];
    return {};
}

SpellCheckDictionaryEngine::SpellCheckDictionaryEngine() {
    pointBuffers();
    registerDictionaryKey(kSpellEnglishKey);
    registerDictionaryKey(kSpellNamesKey);
    registerDictionaryKey(kSpellUserKey);
    for (const char16_t* key : kExtensionKeys) registerDictionaryKey(key);
}

// Only the base part is copied. The parameter block must point into this object's own buffers,
// since copied pointers would lead into the other engine and dangle once it is gone.
SpellCheckDictionaryEngine::SpellCheckDictionaryEngine(const SpellCheckDictionaryEngine& other)
    : SpellCheckEngine(), DictionaryEngineImpl(other) {
    pointBuffers();
}

// Dictionaries are closed while the engine state still exists; both calls return at once if their
// stage was never reached.
SpellCheckDictionaryEngine::~SpellCheckDictionaryEngine() {
    closeDictionary();
    terminate();
}

// Overwrites the whole parameter block, including whatever SplCheckInit has put there, so it
// belongs in the constructors, before initialize.
void SpellCheckDictionaryEngine::pointBuffers() {
    param_ = SplParam();
    param_.useMask = kSplDefaultUseMask;
    param_.userSlot = 0;
    for (std::size_t slot = 0; slot < kSplSlots; ++slot) param_.paths[slot] = paths_[slot];
    param_.word = word_;
    param_.learntWord = learnt_;
    param_.replacementWord = replacement_;
    param_.candidates = candidates_;
    param_.options = options_;
}

// The copy comes back initialised but with no dictionaries open, and belongs to the caller. If
// initialisation throws, it is deleted here, as nobody else holds it yet.
DictionaryEngine* SpellCheckDictionaryEngine::clone() const {
    auto* copy = new SpellCheckDictionaryEngine(*this);
    try {
        copy->initialize();
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

void SpellCheckDictionaryEngine::fail(const char* function, const std::u16string& message,
                                      const SplParam& param) const {
    throw SpellCheckException(function, spellErrorCodeOf(param.status), message, spellErrorKeyOf(param.failingSlots));
}

// The flag is set only after success, so terminate does not call SplCheckTerm for an
// initialisation that failed.
void SpellCheckDictionaryEngine::initialize() {
    if (SplCheckInit(&param_) != 0 || param_.status != 0)
        fail("zmprf::SpellCheckDictionaryEngine::initialize", u"SplCheckInit() 失敗", param_);
    initialized_ = true;
}

void SpellCheckDictionaryEngine::terminate() {
    if (!initialized_) return;
    SplCheckTerm(&param_);
    initialized_ = false;
}

// Stores the path and keeps the use mask in step with it: an extension slot's bit is set only
// while it has a path, for example 1 << 3 = 8 for slot 3. Slots 6 and 7 leave the mask alone, so a
// missing path there is left for the engine to judge.
void SpellCheckDictionaryEngine::setDictionarySlot(const PathTable& paths, const std::u16string& key, unsigned slot) {
    auto it = paths.find(key);
    const std::string path = it != paths.end() ? ferro::platform::toNarrowPath(it->second) : std::string();
    std::snprintf(paths_[slot], kSplPathBuffer, "%s", path.substr(0, kSplPathBuffer - 1).c_str());
    if (slot >= 1 && slot <= 5) {
        if (path.empty())
            param_.useMask = static_cast<uint16_t>(param_.useMask & ~(1u << slot));
        else
            param_.useMask = static_cast<uint16_t>(param_.useMask | (1u << slot));
    }
    if (slot == 0) {
        // Without a user dictionary the check runs on the others (this system creates none by itself).
        if (path.empty()) {
            param_.useMask = static_cast<uint16_t>(param_.useMask & ~1u);
            param_.userSlot = kSplNoUserSlot;
        } else {
            param_.useMask = static_cast<uint16_t>(param_.useMask | 1u);
            param_.userSlot = 0;
        }
    }
}

// All eight slots are written on each call, so a key absent from paths clears the path of an
// earlier opening. The files are checked before they are opened, and opened_ is set only when both
// steps succeed.
void SpellCheckDictionaryEngine::openDictionary(const PathTable& paths) {
    if (!initialized_) initialize();
    setDictionarySlot(paths, kSpellEnglishKey, 6);
    setDictionarySlot(paths, kSpellNamesKey, 7);
    setDictionarySlot(paths, kSpellUserKey, 0);
    for (unsigned i = 0; i < 5; ++i) setDictionarySlot(paths, kExtensionKeys[i], i + 1);
    if (SplCheckDic(&param_) != 0 || param_.status != 0)
        fail("zmprf::SpellCheckDictionaryEngine::openDictionary", u"SplCheckDic() 失敗", param_);
    if (SplOpenDic(0, &param_) != 0 || param_.status != 0)
        fail("zmprf::SpellCheckDictionaryEngine::openDictionary", u"SplOpenDic() 失敗", param_);
    opened_ = true;
}

void SpellCheckDictionaryEngine::closeDictionary() {
    if (!opened_) return;
    SplCloseDic(&param_);  // a failure to write the word lists back is not reported
    opened_ = false;
}

// An extension dictionary without a path counts as not configured and passes; an empty path for
// another key goes on to the engine's check.
void SpellCheckDictionaryEngine::checkDictionary(const std::u16string& key, const std::u16string& path) {
    static const char* const kFunction = "zmprf::SpellCheckDictionaryEngine::checkDictionary";
    if (path.empty() && isExtensionKey(key)) return;
    if (!initialized_) initialize();  // the engine checks a file only with its state
    const std::string ansi = ferro::platform::toNarrowPath(path);
    if (ansi.size() > kMaxDictionaryPathBytes)
        throw SpellCheckException(
            kFunction, 1, formatString(u"辞書ファイルパス長(%u)が長すぎる", static_cast<uint32_t>(ansi.size())), key);
    // The check works on a copy of the parameters, so the path under test and the resulting status
    // do not replace those of the engine itself.
    SplParam copy = param_;
    copy.userSlot = 0xFFFF;
    const unsigned slot = slotOfKey(key);
    // A file carrying the dictionary signature is refused as a user dictionary before the engine
    // sees it.
    if (key == kSpellUserKey) {
        SignatureLayout layout = kSpellDictionarySignatureLayout;
        if (isKeywordSigned(layout, path, false))
            throw SpellCheckException(kFunction, 5, u"保護辞書はユーザー辞書として設定不可", key);
    }
    char buffer[kSplPathBuffer] = {};
    std::memcpy(buffer, ansi.data(), ansi.size());
    copy.paths[slot] = buffer;
    copy.failingSlots = 0;
    if (SplCheckDicFile(&copy, slot) != 0 || copy.status != 0)
        throw SpellCheckException(kFunction, spellErrorCodeOf(copy.status), u"SplCheckDicFile() 失敗", key);
}

// The option words are cleared first, so nothing carries over from an earlier call. A flag is
// turned on only by the value 1; an option holding 2 leaves it off.
void SpellCheckDictionaryEngine::analyzeStart(const OptionMap& options) {
    static const char* const kFunction = "zmprf::SpellCheckDictionaryEngine::analyzeStart";
    std::fill(std::begin(options_), std::end(options_), 0);
    auto flag = [&](int word, const char16_t* name) { options_[word] = optionValue(options, name) == 1 ? 1 : 0; };
    flag(kOptLowerCaseStart, u"文頭小文字単語チェック");
    flag(kOptRepeatedWords, u"繰り返し単語チェック");
    flag(kOptPunctuation, u"句読点の用法チェック");
    // Zero leaves spelling unification off. Otherwise 1 selects American and 2 British spelling,
    // the same values reasonString reads back to word its message.
    const int16_t kind = static_cast<int16_t>(optionValue(options, u"統一するスペル種別") & 0xFFFF);
    if (kind != 0) {
        if (kind != 1 && kind != 2)
            throw Exception(kFunction, 3, formatString(u"invalid SPLKIND_STDSPELL (%d)", static_cast<int32_t>(kind)));
        options_[kOptUnifySpelling] = 1;
        options_[kOptSpellingKind] = static_cast<uint16_t>(kind);
    }
    flag(kOptNameCandidates, u"（候補）日本語名称辞書");
    flag(kOptUserCandidates, u"（候補）ユーザー辞書");
    flag(kOptIgnoreInitialCapital, u"（無視）先頭大文字単語");
    flag(kOptIgnoreAllCapitals, u"（無視）すべて大文字単語");
    flag(kOptIgnoreDigits, u"（無視）数字を含む単語");
    flag(kOptIgnoreFullWidth, u"（無視）全角を含む単語");
    flag(kOptIgnoreInternet, u"（無視）インターネットアドレス");
    // Only bits within 0x0073 are accepted: 0x12 passes, while 0x04 hits the forbidden 0xFF8C and
    // raises.
    const uint16_t mask = static_cast<uint16_t>(optionValue(options, u"（無視）スペースもれ") & 0xFFFF);
    if (mask != 0 && (mask & 0xFF8C) != 0)
        throw Exception(kFunction, 3, formatString(u"invalid SPLIGNR_OMITSPACE (%d)", static_cast<int32_t>(mask)));
    options_[kOptOmitSpaceMask] = mask;
    const uint32_t limit = integerOptionOr(options, u"文体コマンド指摘数上限");
    // A limit of 0 means no limit and is stored as the largest value, so the loop in check needs
    // just one comparison.
    findingLimit_ = limit == 0 ? std::numeric_limits<uint32_t>::max() : limit;
}

uint16_t SpellCheckDictionaryEngine::functionIdOf(int resultCode) {
    if (resultCode == 2) return 0x8001;
    if (resultCode == 3) return 0x8002;
    if (resultCode == 4) return 0x8003;
    if (resultCode >= 50 && resultCode <= 55) return 0x8004;
    return 0x8000;
}

std::u16string SpellCheckDictionaryEngine::reasonString(int resultCode) const {
    // The entry for code 4 is null because its text depends on the chosen spelling and is returned
    // before this table is read. That test must stay ahead of the lookup, since a string cannot be
    // built from a null pointer.
    static const char16_t* const kReasons[15] = {
        u"辞書に登録されていません",
        u"辞書に登録されています",
        u"同じ単語を繰り返しています",
        u"英文が小文字で始まっています",
        nullptr,
        u"スペースもれの可能性があります",
        u"大文字小文字を誤っている可能性があります",
        u"ハイフンもれの可能性があります",
        u"表記を誤っている可能性があります",
        u"変化形のつづりを誤っている可能性があります",
        u"単語の組み合わせが不適切です",
        u"余分なハイフンがあります",
        u"ハイフンとスペースを混同している可能性があります",
        u"余分なスペースがあります",
        u"スペースの位置を誤っている可能性があります",
    };
    static const char16_t* const kPunctuation[6] = {
        u"句読点のサイズ（全角/半角）が統一されていません",
        u"句読点の用法がまちがっている可能性があります",
        u"ハイフンとダッシュを混同している可能性があります",
        u"スペースが不足しています",
        u"余分なスペースがあります",
        u"余分なピリオドがあります",
    };
    if (resultCode == 4) {
        return options_[kOptSpellingKind] == 1 ? u"スペル種類が設定（アメリカ式）と異なっています"
                                               : u"スペル種類が設定（イギリス式）と異なっています";
    }
    if (resultCode >= 0 && resultCode <= 14) return kReasons[resultCode];
    // Punctuation codes start at 50, so 52 reads entry 2, the one about hyphens and dashes.
    if (resultCode >= 50 && resultCode <= 55) return kPunctuation[resultCode - 50];
    throw Exception("zmprf::SpellCheckDictionaryEngine::reasonString", 3,
                    formatString(u"未知の解析結果コード(%d)", static_cast<int32_t>(resultCode)));
}

// Returns whether anything was reported, not whether the text was finished. Without an event
// manager the check runs to its end; with one, cancelling is polled after every round, including
// rounds without a finding.
bool SpellCheckDictionaryEngine::analyze(const std::u16string& text, EventManager* events) {
    return check(text, [events](const counted_ptr<ProofElementImpl>* finding) {
        if (events == nullptr) return true;
        if (finding != nullptr) events->notifyElement(*finding);
        return !events->checkCancel();
    });
}

// Stores an empty pointer for a round without a finding, so the list has one entry for each round
// and a reader can replay the steps analyze would have taken. The stop flag is read after the
// entry is stored, so the round in progress is kept.
bool SpellCheckDictionaryEngine::collectRounds(const std::u16string& text,
                                               std::vector<counted_ptr<ProofElementImpl>>& rounds,
                                               const std::atomic<bool>& stop) {
    check(text, [&](const counted_ptr<ProofElementImpl>* finding) {
        rounds.push_back(finding != nullptr ? *finding : counted_ptr<ProofElementImpl>());
        return !stop.load(std::memory_order_relaxed);
    });
    return true;
}

// Calls round once per result, with the finding or with null when there is nothing to report, and
// ends when it returns false, the limit is reached or the text is done. The result is true once a
// finding has been made, even if round then stops the check.
template <class Round>
bool SpellCheckDictionaryEngine::check(const std::u16string& text, Round&& round) {
    static const char* const kFunction = "zmprf::SpellCheckDictionaryEngine::analyze";
    std::string& bytes = bytes_;
    std::vector<int64_t>& charAt = charAt_;
    toMultibyteWithOffsets(text, bytes, charAt);
    // Runs on every way out, exceptions included. Buffers of up to 64 KiB are kept for the next
    // text and larger ones are freed; for the offset table, at eight bytes an entry, that is 8192
    // entries.
    struct Release {
        std::string& bytes;
        std::vector<int64_t>& charAt;
        ~Release() {
            constexpr std::size_t kKeptBytes = std::size_t(64) << 10;
            if (bytes.capacity() > kKeptBytes) std::string().swap(bytes);
            if (charAt.capacity() * sizeof(int64_t) > kKeptBytes) std::vector<int64_t>().swap(charAt);
        }
    } release{bytes, charAt};
    // First occurrences are counted within one text, so a word reported in the previous text is
    // reported again in this one.
    reportedUnknown_.clear();
    text_ = SplText();
    // The engine reads straight from this buffer, so bytes must not be changed or resized until
    // the loop ends.
    text_.text = bytes.c_str();
    text_.newText = 1;
    text_.position = 0;
    if (findingLimit_ == 0) return false;
    uint32_t count = 0;
    bool reported = false;
    while (true) {
        if (ExecSpellCheck(kSplModeAll, &text_, &param_) != 0 || param_.status != 0)
            fail(kFunction, u"ExecSpellCheck(SPL_CHKMOD_ALL) 失敗", param_);
        // A correct result in state 1 marks the end of the text and is the loop's normal exit.
        if (param_.kind == kKindCorrect && param_.resultState == 1) break;
        if (param_.resultState == 2) {
            bool skip = false;
            // Kinds below 50 need a second call to fetch their candidates. It can also change the
            // kind, even to correct, in which case nothing is reported; this is why kind is read
            // only afterwards.
            if (param_.kind < 50) {
                if (ExecSpellCheck(kSplModeCandidates, &text_, &param_) != 0 || param_.status != 0)
                    fail(kFunction, u"ExecSpellCheck(SPL_CHKMOD_GETKOUHO) 失敗", param_);
                skip = param_.kind == kKindCorrect;
            }
            // A result code without a reason is passed over: the check of the text goes on.
            const int kind = param_.kind;
            // These ranges must match the ones reasonString accepts, or it would throw and end the
            // whole check.
            const bool known = (kind >= 0 && kind <= 14) || (kind >= 50 && kind <= 55);
            // A word no dictionary knows, and the missing space guessed for one, are reported where the word
            // first stands; a known misspelling is reported wherever it stands.
            if (!skip && known && (kind == kKindUnknownWord || kind == kKindMissingSpace)) {
                std::string word(word_, strnlen(word_, kSplWordBuffer));
                // Folding affects only the key in the set: after "Apple" has been reported,
                // "apple" is skipped, while the finding keeps the spelling found in the text.
                for (char& c : word)
                    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
                skip = !reportedUnknown_.insert(std::move(word)).second;
            }
            if (!skip && known) {
                // Positions from the engine are byte offsets, while findings need character
                // offsets. In "あ cat" the word covers bytes 3 to 6, and the table gives characters
                // 2 and 5, so the range starts at 2 with length 3.
                const std::size_t start = text_.position;
                const std::size_t end = start + strnlen(word_, kSplWordBuffer);
                // An entry of -1 means the offset falls inside a two-byte character; raising here
                // avoids a range that cuts a character in half.
                if (start >= charAt.size() || charAt[start] < 0)
                    throw Exception("zmprf::MbsUtility::toWcsRange", 2, u"MbsUtility::toWcsRange - start");
                if (end >= charAt.size() || charAt[end] < 0)
                    throw Exception("zmprf::MbsUtility::toWcsRange", 2, u"MbsUtility::toWcsRange - end");
                const auto first = static_cast<uint32_t>(charAt[start]);
                const auto last = static_cast<uint32_t>(charAt[end]);
                counted_ptr<ProofElementImpl> finding(new ProofElementImpl(functionIdOf(kind), u""));
                finding->range = TextRange{first, last - first};
                finding->text = text.substr(first, last - first);
                finding->reason = reasonString(kind);
                // Candidates lie one after another, each ended by a NUL. Both the length search
                // and the step to the next one are held to the buffer's size, whatever
                // candidateCount says.
                const char* candidate = candidates_;
                for (uint16_t i = 0; i < param_.candidateCount; ++i) {
                    const std::size_t length = strnlen(candidate, kSplCandidateBuffer - (candidate - candidates_));
                    addCandidateWord(CandidateWordImpl(ferro::platform::fromCp932(std::string_view(candidate, length))),
                                     finding->candidates);
                    candidate += length + 1;
                    if (candidate >= candidates_ + kSplCandidateBuffer) break;
                }
                if (param_.resultFlags & 4) mapString(lcmapflag::kHalfWidth, finding->text, finding->key.textKey);
                ++count;
                reported = true;
                if (!round(&finding)) break;
                if (count >= findingLimit_) break;
                // Skips the call with null below, so that a reported finding does not count as two
                // rounds.
                continue;
            }
        }
        // Rounds without a finding are passed on as well, so a long text with no mistakes can
        // still be cancelled.
        if (!round(nullptr)) break;
        if (count >= findingLimit_) break;
    }
    return reported;
}

// The caller owns the new engine; it is not initialised yet, which openDictionary and
// checkDictionary do when needed.
DictionaryEngine* createSpellCheckEngine() { return new SpellCheckDictionaryEngine; }

}  // namespace zmprf
