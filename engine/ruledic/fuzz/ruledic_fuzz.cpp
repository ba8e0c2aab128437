// Any bytes as a rule dictionary file: the reader must refuse what does not fit with RuleDicException or a
// dictionary-file error, never read outside what it holds. The bytes are checked as they come (the seal refuses
// nearly every change) and then read with the seal made to fit, so that the checks behind it are reached.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "engine/dicstore/dic_data.h"
#include "engine/dicstore/dic_file_exception.h"
#include "engine/ruledic/rule_dic.h"
#include "engine/ruledic/rule_matcher.h"
#include "platform/file_seal.h"

namespace {

// What a dictionary answers for the text from `at`, errors included.
std::string answers(zmprf::RuleDic& dic, const std::u16string& text, size_t at) {
    std::string out;
    const char16_t* start = text.c_str() + at;
    for (uint32_t length = 1; length <= 4 && at + length <= text.size(); ++length) {
        try {
            std::vector<zmprf::R_LOCATION> found;
            dic.findStepsByNotation(found, start, length, 1);
            for (const auto& l : found) out += std::to_string(l.rule) + "." + std::to_string(l.step) + " ";
        } catch (const zmprf::RuleDicException& e) {
            out += "E" + std::to_string(e.code()) + " ";
        }
        out += "|";
    }
    try {
        out += std::to_string(dic.searchLongest(start));
    } catch (const zmprf::RuleDicException& e) {
        out += "E" + std::to_string(e.code());
    }
    return out;
}

// The direct block search must answer as the container's own search does, damaged files included.
void compareSearches(const std::u16string& path) {
    auto direct = zmprf::RuleDic::create();
    auto plain = zmprf::RuleDic::create();
    plain->setDirectSearch(false);
    if (!direct->open(path) || !plain->open(path)) return;
    const std::u16string texts[] = {u"ご確認させていただきます。", u"ことわざを一部なお", std::u16string(u"\0あ", 2)};
    for (const std::u16string& text : texts)
        for (size_t at = 0; at < text.size(); ++at)
            if (answers(*direct, text, at) != answers(*plain, text, at)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/ruledic_fuzz_" + std::to_string(::getpid()) + ".dic";
    std::vector<uint8_t> bytes(data, data + size);
    auto store = [&] {
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    };
    std::u16string wide(path.begin(), path.end());
    store();
    try {
        zmprf::RuleDic::create()->checkFile(wide);
    } catch (const zmprf::RuleDicException&) {
    } catch (const std::exception&) {
    } catch (const zmprf::CKPException&) {}
    ferro::platform::sealImage(std::span<uint8_t>(bytes), zmprf::kDicSealOffset);
    store();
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
            compareSearches(wide);
        }
    } catch (const zmprf::RuleDicException&) {
    } catch (const std::exception&) {
    } catch (const zmprf::CKPException&) {}
    return 0;
}
