// Helpers for rule dictionary tests: temporary paths and rules made from notations.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ruledic/rule_dic.h"
#include "platform/codec.h"

namespace ruledictest {

// The process id in the name keeps test processes that run at the same time apart. Two calls with
// the same name in one process give the same path.
inline std::u16string tempPath(const std::string& name) {
    return ferro::platform::fromUtf8(::testing::TempDir() + "ruledic_" + std::to_string(::getpid()) + "_" + name);
}

inline std::string narrow(const std::u16string& path) { return ferro::platform::toUtf8(path); }

// A file that cannot be opened gives an empty vector, just as an empty file does, so a test that
// must tell the two apart has to check separately.
inline std::vector<uint8_t> readAll(const std::u16string& path) {
    std::ifstream in(narrow(path), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeAll(const std::u16string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(narrow(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A rule of literal steps: each step lists its notations; the last step ends the rule and every step counts
// in the range unless `values` gives the step values.
inline zmprf::RRuleData makeRule(const std::vector<std::vector<std::u16string>>& steps, const std::u16string& reason,
                                 const std::vector<std::u16string>& candidates = {},
                                 std::vector<uint16_t> values = {}) {
    zmprf::RRuleData rule;
    for (size_t s = 0; s < steps.size(); ++s) {
        auto list = std::make_shared<zmprf::RRuleData::Conditions>();
        for (const auto& n : steps[s]) list->push_back({n, zmprf::kAnyPartOfSpeech, 0});
        rule.notations.push_back(list);
        rule.unspecifics.push_back(std::make_shared<zmprf::RRuleData::Conditions>());
        // A default is added only for a step that `values` does not reach, so a shorter list is
        // completed. Two steps without values give 0x0100 and 0x8100, the top bit marking the last
        // step.
        if (values.size() <= s) values.push_back(static_cast<uint16_t>(0x100 | (s + 1 == steps.size() ? 0x8000 : 0)));
    }
    rule.stepValues = values;
    // The cast keeps eight bits, so a rule made here must have at most 255 steps.
    rule.stepCount = static_cast<uint8_t>(steps.size());
    rule.texts[0] = reason;
    for (const auto& c : candidates) {
        // The three item lists run in parallel, one entry in each per candidate, and must stay
        // equally long.
        rule.itemTexts1.push_back(c);
        rule.itemTexts2.push_back(u"");
        rule.itemValues.push_back(0);
    }
    return rule;
}

// A new dictionary at `path` holding the rules.
inline void buildDictionary(const std::u16string& path, const std::vector<zmprf::RRuleData>& rules) {
    std::remove(narrow(path).c_str());
    try {
        zmprf::RuleDic::createFile(path, "TEST RULES");
        auto dic = zmprf::RuleDic::create();
        // A failed ASSERT_TRUE returns from this helper only, before commit and close. The calling
        // test goes on unless it checks for a fatal failure itself.
        ASSERT_TRUE(dic->openForUpdate(path));
        for (const auto& r : rules) ASSERT_TRUE(dic->addRule(r));
        dic->commit();
        dic->close();
    } catch (const zmprf::RuleDicException& e) {
        std::u16string text;
        FAIL() << ferro::platform::toUtf8(e.describe(text, -1));
    }
}

}  // namespace ruledictest
