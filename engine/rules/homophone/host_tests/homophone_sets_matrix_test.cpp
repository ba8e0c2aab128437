// The homophone rule (同音語誤り, host option 9 at 多め) over what the co-occurrence data holds: a homophone is offered
// on evidence of its own, never on that of its synonym group. For every example of data/cooccurrence/examples.tsv
// whose noun belongs to a group of data/cooccurrence/categories.tsv (機会が+ある, group 472), every other word of the
// group that no example pairs with the same partner (時機), and every homophone of that word (時期, 磁気): the
// homophone before the partner (時期がある。) may be flagged only for a word that an example pairs with the partner
// itself, never for the group's word (時機).
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/tests/installed_host.h"
#include "host/tests/matrix/lexicon_forms.h"
#include "host/tests/matrix/rule_matrix.h"
#include "tools/ferrolint-analyze/analyze.h"

namespace {

using ferro::matrix::Cell;

// A predicate of an example in its reading without the する of a verbal noun (記入する and 記入 are one partner).
std::string partnerKey(std::string reading) {
    if (reading.size() > 6 && reading.ends_with("スル")) reading.resize(reading.size() - 6);
    return reading;
}

struct SetCell {
    std::string homophone, particle, partner, member;
};

TEST(HomophoneMatrix, AGroupsEvidenceNeverFlipsTheWrittenWord) {
    const auto examples = ferro::matrix::sourceTableRows("data/cooccurrence/examples.tsv");
    const auto categories = ferro::matrix::sourceTableRows("data/cooccurrence/categories.tsv");
    ASSERT_GT(examples.size(), 3000u);
    std::map<std::string, std::string> reading;             // word -> reading
    std::map<std::string, std::set<std::string>> partners;  // word -> the partners' keys of its own examples
    std::map<std::string, std::string> firstGroup;          // word -> its first group
    std::map<std::string, std::set<std::string>> members;   // group -> words
    for (const auto& c : categories) {
        if (c.size() < 4) continue;
        reading[c[0]] = c[1];
        if (c[3] == "-") continue;
        const std::string group = c[3].substr(0, c[3].find(','));
        firstGroup[c[0]] = group;
        members[group].insert(c[0]);
    }
    for (const auto& e : examples) {
        if (e.size() < 7) continue;
        reading.emplace(e[0], e[1]);
        reading.emplace(e[4], e[5]);
        partners[e[0]].insert(partnerKey(e[5]));
        partners[e[4]].insert(partnerKey(e[1]));
    }
    std::map<std::string, std::set<std::string>> byReading;
    for (const auto& [word, r] : reading) byReading[r].insert(word);
    std::set<std::string> seen;
    std::vector<SetCell> list;
    for (const auto& e : examples) {
        if (e.size() < 7 || e[3] == "-" || e[3] == "の" || e[3] == "な") continue;
        const auto g = firstGroup.find(e[0]);
        if (g == firstGroup.end()) continue;
        const std::string key = partnerKey(e[5]);
        for (const std::string& member : members[g->second]) {
            if (member == e[0] || partners[member].count(key) != 0) continue;
            for (const std::string& homophone : byReading[reading[member]]) {
                if (homophone == member || partners[homophone].count(key) != 0) continue;
                if (seen.insert(homophone + "\t" + e[3] + "\t" + e[4]).second)
                    list.push_back({homophone, e[3], e[4], member});
            }
        }
    }
    ASSERT_GT(list.size(), 100u);
    ferro::matrix::Matrix m;
    m.table = "homophone-groups";
    for (const SetCell& s : list) {
        Cell c;
        c.row = s.homophone;
        c.form = s.particle;
        c.neighbour = s.partner;
        c.sentence = s.homophone + s.particle + s.partner + "。";
        c.source = "examples.tsv × categories.tsv (the group's word " + s.member + ")";
        m.cells.push_back(std::move(c));
    }
    ferro::testing::InstalledHost host;
    ASSERT_TRUE(host.install("matrix-homophone-groups", FERROLINT_VANTREL, FERROLINT_LIBRARY_DIR));
    ferro::tools::EngineChain chain;
    const auto results = ferro::matrix::runMatrix(host, chain, m, "同音語誤り", "9=2");
    host.remove();
    std::size_t flagged = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const auto& r = results[i];
        const SetCell& s = list[i];
        EXPECT_TRUE(r.faults.empty()) << ferro::matrix::describe(r);
        if (r.got == "-") continue;
        ++flagged;
        // Each candidate is a word with an example of its own beside the partner.
        std::size_t from = 0;
        while (from <= r.got.size()) {
            std::size_t bar = r.got.find(" | ", from);
            if (bar == std::string::npos) bar = r.got.size();
            const std::string mended = r.got.substr(from, bar - from);
            from = bar + 3;
            const std::size_t at = mended.find(s.particle + s.partner);
            const std::string candidate = at == std::string::npos ? mended : mended.substr(0, at);
            const auto own = partners.find(candidate);
            EXPECT_TRUE(own != partners.end() && own->second.count(partnerKey(reading[s.partner])) != 0)
                << s.homophone << s.particle << s.partner << "。 offers " << candidate
                << ", which no example pairs with " << s.partner << " (the group's word " << s.member << ")";
        }
    }
    std::cout << "matrix homophone-groups: cells " << list.size() << ", flagged with a word of its own evidence "
              << flagged << std::endl;
}

// 時期 and 時機 in their own senses and misused, in several registers; written apart from the rule's code and tests.
TEST(HomophoneMatrix, TimeAndOpportunity) {
    ferro::matrix::expectMatrixRight(std::string(FERROLINT_SOURCE_DIR) + "/engine/rules/homophone/host_tests/matrix/homophone-time",
                                     "同音語誤り", "preset=2");
}

}  // namespace
