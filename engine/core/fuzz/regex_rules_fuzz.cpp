// Fuzz target for the regular-expression rule source: an input is the bytes of a rule file, opened through
// the rule manager (encoding detection, header, size and line limits), every rule parsed and compiled, and
// each applied to a short text with its replacement templates expanded.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/event_manager.h"
#include "engine/core/regex_rules.h"
#include "engine/foundation/exception.h"
#include "platform/codec.h"

namespace {

const std::string& rulePath() {
    static const std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "regex-rules-fuzz-XXXXXX").string();
        const int fd = mkstemp(pattern.data());
        if (fd < 0) std::abort();
        close(fd);
        return pattern;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zmprf;
    const std::string& path = rulePath();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);

    counted_ptr<RegexRuleManager> manager(new RegexRuleManager);
    RegexFunc function(manager);
    EventManager events;
    static const std::u16string text = u"工期は3ケ月後。abc ABC 123\n（括弧）と「かぎ」\u3000😀 end";
    try {
        manager->open(ferro::platform::fromUtf8(path));
    } catch (const Exception&) {
        return 0;
    }
    for (int rules = 0; rules < 64 && manager->nextRule(); ++rules) manager->evaluate(text, function, events);
    manager->close();
    return 0;
}
