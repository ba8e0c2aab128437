// A writer of one user dictionary for the tests that run many processes at once and kill them: stores COUNT
// words ("words") or ignore keys ("keys") named after PREFIX, one request each, and prints "ok N" on its standard
// output (unbuffered) after each request the engine reported done, "fail N CODE" after each it refused. With
// "list" it prints what the dictionary holds instead: "word NOTATION" and "key TEXT" lines, or "fail CODE".
//   userdic_writer DICTIONARY words|keys PREFIX COUNT
//   userdic_writer DICTIONARY list
// With "import" it registers the words of a word-list file in one request with a failure report, and prints
// "imported SUCCEEDED FAILED CODE" (the counts handed back and the request's error code, 0 when it succeeded).
//   userdic_writer DICTIONARY import LIST REPORT
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "engine/userdic/user_dic_engine.h"
#include "platform/codec.h"

namespace {

int list(zmprf::ZmProofDicUT& engine) {
    std::vector<zmprf::DicWordRecord> words;
    std::vector<zmprf::ProofElementKeyImpl> keys;
    if (!engine.runRequest([&] { return engine.getWords(u"", words, nullptr, false); }, false) ||
        !engine.runRequest([&] { return engine.getIgnoreKeys(keys, nullptr); }, false)) {
        std::printf("fail %u\n", engine.getLastError().first);
        return 1;
    }
    for (const auto& w : words) std::printf("word %s\n", ferro::platform::toUtf8(w.Hyoki).c_str());
    for (const auto& k : keys) std::printf("key %s\n", ferro::platform::toUtf8(k.textKey).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[2]) == "list") {
        zmprf::ZmProofDicUT engine;
        engine.setDicPath(zmprf::kUserDicId, ferro::platform::fromUtf8(argv[1]));
        return list(engine);
    }
    if (argc == 5 && std::string(argv[2]) == "import") {
        zmprf::ZmProofDicUT engine;
        const std::u16string dictionary = ferro::platform::fromUtf8(argv[1]);
        engine.setDicPath(zmprf::kUserDicId, dictionary);
        int32_t succeeded = -1, failed = -1, ignoreSucceeded = -1, ignoreFailed = -1;
        const bool ok = engine.runRequest(
            [&] {
                return engine.appendWordsFromFile(dictionary, u"", ferro::platform::fromUtf8(argv[3]),
                                                  ferro::platform::fromUtf8(argv[4]), 0, succeeded, failed,
                                                  ignoreSucceeded, ignoreFailed, nullptr, 0);
            },
            true);
        std::printf("imported %d %d %u\n", succeeded, failed, ok ? 0u : engine.getLastError().first);
        return ok ? 0 : 1;
    }
    if (argc != 5) {
        std::fprintf(stderr, "usage: userdic_writer DICTIONARY words|keys PREFIX COUNT | DICTIONARY list\n");
        return 2;
    }
    const std::string kind = argv[2];
    const std::u16string prefix = ferro::platform::fromUtf8(argv[3]);
    const int count = std::atoi(argv[4]);
    zmprf::ZmProofDicUT engine;
    engine.setDicPath(zmprf::kUserDicId, ferro::platform::fromUtf8(argv[1]));
    // Each change waits for the dictionary's lock as long as others hold it: the tests are about changes lost,
    // not about the product's bound on the wait, which writers queued on a loaded machine (or under the
    // sanitizers) can pass without any fault.
    engine.setLockWait(std::numeric_limits<std::uint32_t>::max());
    for (int n = 0; n < count; ++n) {
        const std::u16string name = prefix + ferro::platform::fromUtf8(std::to_string(n));
        bool ok = false;
        if (kind == "words") {
            zmprf::DicWordRecord word;
            word.Hyoki = u"語" + name;
            word.Yomi = u"ご";
            word.Part = u"名詞";
            ok = engine.runRequest([&] { return engine.appendWord(word); }, true);
        } else {
            zmprf::ProofElementKeyImpl key;
            key.functionName = u"UserDicWriter";
            key.textKey = name;
            ok = engine.runRequest([&] { return engine.appendIgnoreKey(key); }, true);
        }
        char line[64];
        const int length = ok ? std::snprintf(line, sizeof line, "ok %d\n", n)
                              : std::snprintf(line, sizeof line, "fail %d %u\n", n, engine.getLastError().first);
        if (::write(STDOUT_FILENO, line, static_cast<size_t>(length)) != length) return 1;
    }
    return 0;
}
