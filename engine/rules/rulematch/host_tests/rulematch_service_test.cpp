// A rule dictionary written in the rule source format, compiled here and put in the place of a built-in one
// (命令的表現, property 1035), through the checking service called directly: numeral-conversion candidates
// (the matched numeral written as the rule asks) and matches that start together or lie inside one another,
// each reported in its own right.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/tests/direct_service.h"
#include "platform/codec.h"
#include "tools/ferrolint-ruledic/rule_source.h"

namespace {

namespace fs = std::filesystem;
using ferro::platform::fromUtf8;
using ferro::testing::DirectService;

const char kSource[] =
    "steps\treason\tdetail\tcandidates\tflags\n"
    "することができる\t回りくどい\t-\tできる\t-\n"
    "すること\t短い\t-\t-\t-\n"
    "ことができる\t可能\t-\t-\t-\n"
    "<57>|<59> [円]\t金額\t-\t<numeral:kanji>|<numeral:half,digits,commas>\t-\n"
    "<57>|<59> [人]\t人数\t-\t<numeral:formal,units>\t-\n"
    "<57>|<59> [％]\t割合\t-\t<numeral:full,same,same,．>\t-\n";

DirectService& service() {
    static DirectService& s = *new DirectService;
    return s;
}

class ServiceEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("rulematch-service-source-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        const fs::path dictionary = folder_ / "ZMPRFRIMPT.DIC";
        ferrolint::ruledic::compileRuleDictionary(fromUtf8(dictionary.string()), "TEST",
                                                  ferrolint::ruledic::parseRuleSource(kSource, "test.tsv"));
        ASSERT_TRUE(service().open("rulematch-service", FERROLINT_LIBRARY_DIR, FERROLINT_DATA_DIR,
                                   {{"ZMPRFRIMPT.DIC", dictionary}}));
    }
    void TearDown() override {
        service().remove();
        fs::remove_all(folder_);
    }

private:
    fs::path folder_;
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ServiceEnvironment);

std::vector<std::string> check(const std::string& sentence) { return service().check(fromUtf8(sentence), {{1035, 1}}); }

TEST(RuleDictionaryThroughTheService, NumeralConversionCandidates) {
    const struct {
        const char* text;
        std::vector<std::string> expected;
    } rows[] = {
        {"値段は1500円です。", {"3+4 «1500» 金額 | 一五〇〇 / 1,500"}},
        {"値段は１５００円です。", {"3+4 «１５００» 金額 | 一五〇〇 / 1,500"}},
        {"値段は千五百円です。", {"3+3 «千五百» 金額 | 1,500"}},
        {"参加者は12345人だった。", {"4+5 «12345» 人数 | 壱萬弐千参百四拾五"}},
        {"割合は3.5％だった。", {"3+3 «3.5» 割合 | ３．５"}},
        {"値段は1500ドルです。", {}},
    };
    for (const auto& row : rows) EXPECT_EQ(check(row.text), row.expected) << row.text;
}

// A shorter match at the start of a longer one, and one inside it, are groups of their own.
TEST(RuleDictionaryThroughTheService, MatchesInsideLongerOnesAreReported) {
    EXPECT_EQ(check("説明することができる。"),
              (std::vector<std::string>{"2+8 «することができる» 回りくどい | できる", "2+4 «すること» 短い |",
                                        "4+6 «ことができる» 可能 |"}));
    EXPECT_EQ(check("説明することが大切だ。"), (std::vector<std::string>{"2+4 «すること» 短い |"}));
}

}  // namespace

// The user's own rules (校正ルール, 2060) match the user rule dictionaries, none of which is set here: the check
// fails with 3004, and the service says which dictionary is missing (the check command said only "the check
// failed with 3004"). The built-in rule dictionaries' checks are not touched by it.
TEST(RuleDictionaryThroughTheService, TheUsersRulesWithoutAUserRuleDictionaryNameIt) {
    std::vector<ferrolint::service::Finding> findings;
    int error = 0;
    EXPECT_FALSE(ferrolint::service::checkText(fromUtf8("説明することができる。"), {{2060, 1}}, findings, error));
    EXPECT_EQ(error, 3004);
    const std::string message = ferro::platform::toUtf8(ferrolint::service::lastMessage());
    EXPECT_NE(message.find("the check needs the dictionary 校正用ルール辞書, which cannot be opened"), std::string::npos)
        << message;
    EXPECT_EQ(check("説明することが大切だ。"), (std::vector<std::string>{"2+4 «すること» 短い |"}));
}
