/*
 * Gives the engine's exceptions their common result codes and the identifier of the dictionary
 * concerned. A raiser passes its function, an engine code, a message and, for the keyed classes, a
 * dictionary key. The accessors work out the answers only when asked: the code through a table per
 * subsystem, the key through dictionaryIdByName and a range of identifiers that the class accepts.
 * Constructors also record the raising address and type name, each derived one overwriting what
 * its base stored.
 */
#include "engine/foundation/exception.h"

#include <typeinfo>

#include "engine/foundation/result_codes.h"

// The raising site is the return address of the outermost exception constructor; the constructors are
// kept out of line so that the address is the raiser's.
#define ZMPRF_RAISING_SITE() reinterpret_cast<uintptr_t>(__builtin_extract_return_addr(__builtin_return_address(0)))

namespace zmprf {

namespace {

// Engine code -> result code tables; -1 (not listed) gives 2048. A system dictionary without a path (morphological
// 26, co-occurrence 20) is a file the run needs that is not set (12).
constexpr int kMorphCodes[] = {0, 13, 3, 4, 2, -1, 7, 1, 5, 6, -1, 8, -1, 10, 9, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                               -1, -1, kResultRequiredFileNotSet};
// Position is the engine code and the value is the result code: code 3 gives 10 here but 4 in the
// morphological table, so the tables cannot be shared.
constexpr int kKyokiCodes[] = {0, 13, 3, 10, -1, 1, -1, 7, 5, 6, 5, -1, -1, 8, 2, 4, -1, -1, -1, -1,
                               kResultRequiredFileNotSet};
constexpr int kLongestMatchCodes[] = {0, 13, 11, 10, 11, 11, 7, -1, -1, 11, -1, -1, 11, 11, 11};
constexpr int kRuleMatchCodes[] = {0, 13, 3, 4, 10, 1, 9, 7, -1, -1, 8, -1, -1, 5, 6, 2, 12};
constexpr int kSpellCodes[] = {0, 3, 2, 4, 1, 5, 6, -1, -1, 10, 7, 8};

template <size_t N>
int mapCode(const int (&table)[N], int32_t code) {
    // The range is tested before the table is read. In kSpellCodes, code 7 is listed as -1 and
    // code 12 lies past the end; both give kResultInternalError.
    if (code >= 0 && static_cast<size_t>(code) < N && table[code] >= 0) return table[code];
    return kResultInternalError;
}

// The identifier of `key` when it lies in [first, last]; else `otherwise`.
int idInRange(const std::u16string& key, int first, int last, int otherwise) {
    int id = dictionaryIdByName(key);
    return (id >= first && id <= last) ? id : otherwise;
}

}  // namespace

// For a derived class, the site taken here is an address inside the next constructor, which is why
// the derived constructors set it again.
__attribute__((noinline)) Exception::Exception(const char* function, int32_t code, const std::u16string& message)
    : code_(code),
      site_(ZMPRF_RAISING_SITE()),
      function_(function != nullptr ? function : ""),
      typeName_(typeid(Exception*).name()) {
    if (!message.empty()) messages_.push_back(message);
}

const char* Exception::what() const noexcept { return "Unknown exception"; }

int Exception::getKind() const { return 0; }

int Exception::getErrorCode() const {
    // Only the newest message is searched, so the wording is part of the contract: changing this
    // text at a raising site changes the reported code.
    if (code_ == 3 && !messages_.empty() && messages_.back().find(u"不適切な辞書ファイルID") != std::u16string::npos)
        return kResultInvalidDictionaryId;
    return kResultInternalError;
}

int Exception::getErrorId() const { return 0; }

__attribute__((noinline)) KeyedException::KeyedException(const char* function, int32_t code,
                                                         const std::u16string& message, const std::u16string& keyName)
    : Exception(function, code, message), keyName_(keyName) {}

// The body runs after the base constructors, so its site and type name are the ones that last. The
// macro must read the return address in this constructor itself; moved into a helper function, it
// would yield an address in here.
#define ZMPRF_DEFINE_CONSTRUCTOR(Class)                                                                            \
    __attribute__((noinline))                                                                                      \
    Class::Class(const char* function, int32_t code, const std::u16string& message, const std::u16string& keyName) \
        : KeyedException(function, code, message, keyName) {                                                       \
        setSite(ZMPRF_RAISING_SITE());                                                                             \
        setTypeName(typeid(Class*).name());                                                                        \
    }

ZMPRF_DEFINE_CONSTRUCTOR(MorphException)
ZMPRF_DEFINE_CONSTRUCTOR(KyokiDicException)
ZMPRF_DEFINE_CONSTRUCTOR(LongestMatchException)
ZMPRF_DEFINE_CONSTRUCTOR(RuleMatchException)
ZMPRF_DEFINE_CONSTRUCTOR(SpellCheckException)
ZMPRF_DEFINE_CONSTRUCTOR(FilePathException)

int MorphException::getKind() const { return 1; }
int MorphException::getErrorCode() const { return mapCode(kMorphCodes, getCode()); }
int MorphException::getErrorId() const {
    const std::u16string& key = getKeyName();
    if (key.empty()) return 0;
    // A key that belongs to another subsystem, say identifier 15, gives 0 instead of a misleading
    // number.
    return idInRange(key, 1, 11, 0);
}

int KyokiDicException::getKind() const { return 2; }
int KyokiDicException::getErrorCode() const { return mapCode(kKyokiCodes, getCode()); }
int KyokiDicException::getErrorId() const {
    const std::u16string& key = getKeyName();
    if (key.empty()) return 0;
    return idInRange(key, 12, 22, 0);
}

int LongestMatchException::getKind() const { return 3; }
int LongestMatchException::getErrorCode() const { return mapCode(kLongestMatchCodes, getCode()); }
// Fixed, whatever key the exception carries.
int LongestMatchException::getErrorId() const { return 23; }

int RuleMatchException::getKind() const { return 4; }
int RuleMatchException::getErrorCode() const { return mapCode(kRuleMatchCodes, getCode()); }
int RuleMatchException::getErrorId() const {
    const std::u16string& key = getKeyName();
    // Without a key the answer is 30, while a key that lies outside the range gives 0.
    if (key.empty()) return 30;
    // The titled rule dictionaries report their own identifiers (24..29) as well as the numbered ones.
    return idInRange(key, 24, 35, 0);
}

int SpellCheckException::getErrorCode() const {
    // Code 22 lies past the end of the twelve-entry table and would otherwise be reported as an
    // internal error.
    if (getCode() == 22) return kResultOutOfMemory;
    return mapCode(kSpellCodes, getCode());
}
int SpellCheckException::getErrorId() const {
    const std::u16string& key = getKeyName();
    if (key.empty()) return 0;
    return idInRange(key, 36, 43, 0);
}

int FilePathException::getKind() const { return 5; }
// Passed on without a table, so the raiser has to supply a result code and not an engine code.
int FilePathException::getErrorCode() const { return getCode(); }
int FilePathException::getErrorId() const {
    const std::u16string& key = getKeyName();
    if (key.empty()) return 0;
    int id = dictionaryIdByName(key);
    // Settings whose paths are checked: the dictionaries 1-12, 23-29, 31-35, the spell-check dictionaries
    // 36-43 and the regular-expression rule source.
    if ((id >= 1 && id <= 12) || (id >= 23 && id <= 29) || (id >= 31 && id <= 43) || id == kDictionaryIdRegexRuleSource)
        return id;
    return 0;
}

}  // namespace zmprf
