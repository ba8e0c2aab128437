// Any bytes as a rule dictionary file: the reader must refuse what does not fit with RuleDicException or a
// dictionary-file error, never read outside what it holds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/dicstore/dic_file_exception.h"
#include "engine/ruledic/rule_dic.h"
#include "engine/ruledic/rule_matcher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/ruledic_fuzz_" + std::to_string(::getpid()) + ".dic";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::u16string wide(path.begin(), path.end());
    try {
        auto dic = zmprf::RuleDic::create();
        if (dic->open(wide)) {
            std::vector<zmprf::R_LOCATION> found;
            dic->findStepsByNotation(found, u"させていただきます", 0, 0xFFFF);
            dic->findStepsByNotation(found, nullptr, 0, 667);
            for (uint16_t r = 0; r < dic->getRuleCount() && r < 64; ++r) {
                dic->getProofInfo(r);
                dic->getStepCount(r);
            }
            dic->close();
            zmprf::RuleMatcher matcher(wide, 0);
            matcher.open();
            std::u16string text = u"ご確認させていただきます。";
            std::vector<zmprf::RuleMatchMorpheme> morphemes = {{0, 1, 1}, {1, 2, 2}, {3, 2, 3}, {5, 7, 4}, {12, 1, 5}};
            std::vector<zmprf::RuleMatchResult> results;
            matcher.match(text, morphemes, results);
        }
    } catch (const zmprf::RuleDicException&) {
    } catch (const std::exception&) {
    } catch (const zmprf::CKPException&) {}
    return 0;
}
