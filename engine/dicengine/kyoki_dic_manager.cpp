/*
 * Drives the kelvis co-occurrence library through functions looked up by name, with the library's
 * object living in a raw block this class owns. Init builds a fresh object and configures it by a
 * fixed series of commands; CheckDic tests a single file and makes the object if there is none;
 * the run methods fill a request, call the query function and adjust the answer bytes. Queries
 * share one argument block and one result block in the manager, so an answer has to be read before
 * the next query, which may overwrite it.
 */
#include "engine/dicengine/kyoki_dic_manager.h"

#include <cstring>
#include <new>
#include <string>

#include "engine/foundation/engine_files.h"
#include "engine/foundation/exception.h"
#include "engine/foundation/format_string.h"
#include "engine/foundation/path_utils.h"
#include "platform/codec.h"
#include "platform/system.h"

namespace zmprf {

namespace {

constexpr char kInitFunction[] = "KyokiDicManager::Init";

using ConstructFn = void* (*)(void*);
using DestructFn = void (*)(void*);
using CommandFn = int32_t (*)(void*, int32_t, void*);
using QueryFn = int32_t (*)(void*, int32_t, void*);

// The scratch buffers the range query hands the library (their contents are not read afterwards).
struct RangeScratch {
    unsigned char* first;
    uint32_t firstSize;
    unsigned char* second;
    uint32_t secondSize;
};

}  // namespace

// Succeeds only if the name and its terminator fit: a capacity of 80 takes at most 79 units. On
// failure a user buffer is left as an empty string, since it was zeroed first.
bool getCurrentUserName(char16_t* user, std::size_t userCapacity, char16_t* domain, std::size_t domainCapacity) {
    if (user != nullptr && userCapacity > 0) std::memset(user, 0, userCapacity * sizeof(char16_t));
    if (domain != nullptr && domainCapacity > 0) std::memset(domain, 0, domainCapacity * sizeof(char16_t));
    if (user == nullptr) return false;
    const std::u16string name = ferro::platform::fromUtf8(ferro::platform::currentUserName());
    if (name.empty() || name.size() >= userCapacity) return false;
    std::memcpy(user, name.data(), name.size() * sizeof(char16_t));
    // Linux has no logon domain: the domain stays empty.
    return true;
}

KyokiDicManager::KyokiDicManager() { std::memset(defaultKeyBlock_, 0xFF, sizeof defaultKeyBlock_); }

KyokiDicManager::~KyokiDicManager() { destroyEngine(); }

// Call with engine_ null, as the pointer is overwritten and an earlier block would leak. It is set
// only after kelvisConstruct has succeeded, so destroyEngine does not destruct a block that was
// not constructed.
bool KyokiDicManager::createEngine() {
    // The entry point first: a library that cannot be loaded throws before anything is allocated.
    auto construct = engineLibraryFunction<ConstructFn>(EngineLibrary::kelvis, "kelvisConstruct");
    auto* block = new (std::nothrow) unsigned char[kKelvisObjectSize];
    if (block == nullptr) return false;
    std::memset(block, 0, kKelvisObjectSize);
    if (construct(block) == nullptr) {
        delete[] block;
        return false;
    }
    engine_ = block;
    return true;
}

void KyokiDicManager::destroyEngine() {
    if (engine_ == nullptr) return;
    engineLibraryFunction<DestructFn>(EngineLibrary::kelvis, "kelvisDestruct")(engine_);
    delete[] engine_;
    engine_ = nullptr;
}

bool KyokiDicManager::command(int32_t number, KelvisCommandBlock& block) {
    return engineLibraryFunction<CommandFn>(EngineLibrary::kelvis, "kelvisCommand")(engine_, number, &block) != 0;
}

void KyokiDicManager::Init(const KelvisDictionaryList& list, bool flag) {
    // Drops any object CheckDic has made, so the commands below start on a new one.
    destroyEngine();
    if (!createEngine()) throw KyokiDicException(kInitFunction, 1, u"KyokiDicManager::CreateEngine() 失敗");
    try {
        char16_t user[80];
        char16_t domain[40];
        (void)getCurrentUserName(user, 80, domain, 40);
        KelvisCommandBlock block{};
        block.userName = user;
        block.domain = domain;
        if (!command(kKelvisInit, block)) throw KyokiDicException(kInitFunction, 21, u"DE_CMN_INIT 失敗");
        block = KelvisCommandBlock{};
        block.list = &list;
        block.listCount = list.count;
        if (!command(kKelvisSetDictionaryNames, block)) {
            throw KyokiDicException(kInitFunction, 21, u"DE_CMN_SETDICNAME 失敗");
        }
        if (!command(kKelvisSetActiveDictionary, block)) {
            throw KyokiDicException(kInitFunction, 21, u"DE_CMN_SETACTIVEDIC 失敗");
        }
        KelvisCommandBlock flagBlock{};
        flagBlock.flag = flag ? 1 : 0;
        (void)command(kKelvisSetFlag, flagBlock);
    } catch (...) {
        // A half-configured object is not kept: with engine_ null, queries return false until an
        // object is made again.
        destroyEngine();
        throw;
    }
}

// Returns false with code 0 for a null or empty path; the other failures set a code and, if asked
// for, a reason. The order of the tests matters, as an answer field is looked at only when the
// tests before it have passed.
bool KyokiDicManager::CheckDic(const char* path, bool isUser, int32_t& code, std::u16string* reason) {
    code = 0;
    auto fail = [&](int32_t why, std::u16string text) {
        code = why;
        if (reason != nullptr) *reason = std::move(text);
        return false;
    };
    if (path == nullptr || *path == '\0') return false;
    if (engine_ == nullptr && !createEngine()) return fail(1, u"共起用例辞書エンジンを作成できません");
    uint32_t answer[5] = {};
    KelvisCommandBlock block{};
    block.path = path;
    block.checkAnswer = answer;
    if (!command(kKelvisCheckFile, block)) return fail(3, u"共起用例辞書を検査できません");
    if (answer[0] == 0) {
        if (checkFilePath(ferro::platform::fromNarrowPath(path), true) == kPathUnusable)
            return fail(14, u"辞書ファイルのパスが使えません");
        return fail(5, u"辞書ファイルを読み込めません");
    }
    if (answer[2] == 0) {
        // A file that is no co-occurrence dictionary at all says so; it is no sharing violation.
        KelvisCommandBlock status{};
        status.path = path;
        if (command(kKelvisFileStatus, status) && status.status == kKelvisStatusUnreadable)
            return fail(10, u"共起用例辞書ではありません");
        return fail(8, u"共起用例辞書が壊れています");
    }
    if (answer[3] != kKelvisFormatLevel) return fail(9, formatString(u"共起用例辞書の形式(%u)が違います", answer[3]));
    // The expected value is 0 for a user dictionary and 1 for a system or extension one, so a user
    // dictionary checked with isUser false has 0 against 1 and gets code 8.
    if (answer[4] == (isUser ? 0u : 1u)) return true;
    return fail(8, isUser ? u"共起用例ユーザー辞書ではありません（システム辞書・拡張辞書です）"
                          : u"共起用例システム辞書・拡張辞書ではありません（ユーザー辞書です）");
}

// A key query leaves the result block's contents alone; the others clear it and keep the low two
// bits of key byte 9 for fixResult to put back.
void KyokiDicManager::prepareResult(KelvisRequest* request, bool keyQuery) {
    if (!keyQuery) {
        std::memset(resultBlock_, 0, sizeof resultBlock_);
        request->answerArea = answerArea_;
        request->savedBits = request->keyBlock != nullptr ? (request->keyBlock[9] & 3u) : 0u;
    }
    request->resultBlock = resultBlock_;
    request->field40 = 0;
}

// Runs whether or not the query succeeded. Bytes 10 and 11 are complemented, so 0x0F becomes 0xF0;
// outside key queries this happens in mode 1 only.
void KyokiDicManager::fixResult(KelvisRequest* request, bool keyQuery) {
    if (!keyQuery && request->mode != 1) return;
    resultBlock_[10] = static_cast<uint8_t>(~resultBlock_[10]);
    resultBlock_[11] = static_cast<uint8_t>(~resultBlock_[11]);
    // Replaces only the low two bits: a result byte of 0xA6 with savedBits 1 becomes 0xA4 | 1,
    // which is 0xA5.
    if (!keyQuery) resultBlock_[9] = static_cast<uint8_t>((resultBlock_[9] & ~3u) | (request->savedBits & 3u));
}

bool KyokiDicManager::runKeyQuery(KelvisRequest* request) {
    if (request == nullptr || request->search == nullptr || engine_ == nullptr) return false;
    prepareResult(request, true);
    arguments_.request = request;
    arguments_.second = arguments_.third = nullptr;
    const bool ok = engineLibraryFunction<QueryFn>(EngineLibrary::kelvis, "kelvisQuery")(engine_, kKelvisFindWord,
                                                                                         &arguments_) != 0;
    fixResult(request, true);
    return ok;
}

bool KyokiDicManager::runRangeQuery(KelvisRequest* request, bool first) {
    if (request == nullptr || request->search == nullptr || engine_ == nullptr) return false;
    // Must come before prepareResult, which reads byte 9 of the key block: the default of 0xFF
    // gives savedBits 3, where a null block would give 0.
    if (request->keyBlock == nullptr) {
        std::memset(defaultKeyBlock_, 0xFF, sizeof defaultKeyBlock_);
        request->keyBlock = defaultKeyBlock_;
    }
    prepareResult(request, false);
    unsigned char scratchA[12] = {};
    unsigned char scratchB[18] = {};
    const RangeScratch scratch{scratchA, 12, scratchB, 18};
    arguments_.request = request;
    arguments_.second = &scratch;
    arguments_.third = nullptr;
    const bool ok = engineLibraryFunction<QueryFn>(EngineLibrary::kelvis, "kelvisQuery")(
                        engine_, first ? kKelvisFirstWordEntry : kKelvisNextWordEntry, &arguments_) != 0;
    // scratch ends with this call, so the shared argument block must not go on pointing at it.
    arguments_.second = nullptr;
    fixResult(request, false);
    return ok;
}

// Unlike the range query this one has no default key block: a null key block, second or third
// gives false without reaching the library.
bool KyokiDicManager::runPairQuery(KelvisRequest* request, const void* second, const void* third, bool first) {
    if (request == nullptr || request->keyBlock == nullptr || second == nullptr || third == nullptr ||
        engine_ == nullptr) {
        return false;
    }
    prepareResult(request, false);
    arguments_.request = request;
    arguments_.second = second;
    arguments_.third = third;
    const bool ok = engineLibraryFunction<QueryFn>(EngineLibrary::kelvis, "kelvisQuery")(
                        engine_, first ? kKelvisFirstCooccurrence : kKelvisNextCooccurrence, &arguments_) != 0;
    fixResult(request, false);
    return ok;
}

}  // namespace zmprf
