// The judged corpus: manual pages as text, finding identities, verdict files and the targets.
#include "tools/ferrolint-corpus/judged.h"

#include <gtest/gtest.h>

namespace {

using ferro::corpus::Finding;
using ferro::corpus::Identity;
using ferro::corpus::Verdict;

TEST(ManPages, RequestsEscapesAndParagraphs) {
    // The literals double each backslash, so "\\fB" is \fB in the roff. The comment and .TH at the
    // top must leave no text.
    const std::string roff =
        ".\\\" a comment\n"
        ".TH LS 1 \"2021年5月\"\n"
        ".SH 名前\n"
        "ls \\- ディレクトリの内容を\n"
        "リスト表示する\n"
        ".SH 説明\n"
        ".PP\n"
        "\\fBFILE\\fR に関する情報を\n"
        "一覧表示します。\n"
        ".B \\-\\-sort\n"
        "も指定されていない場合、\n"
        "\\fI\\,要素\\/\\fR はソートされます。\n"
        ".TP\n"
        "\\fB\\-a\\fR, \\fB\\-\\-all\\fR\n"
        "\\&. で始まる要素を無視しない\n"
        ".TP\n"
        ".BR \\-A \", \" \\-\\-almost\\-all\n"
        "\\(lq.\\(rq を一覧表示しない\\c\n"
        "。\n"
        ".nf\n"
        "例 1\n"
        "例 2\n"
        ".fi\n"
        ".IP \\(bu 2\n"
        "項目です。\\s+2大\\s0きい\\*(Tx\n";
    // A line break vanishes between two Japanese characters (を and 一覧), but becomes a space where
    // one side is ASCII, as around --sort. The size changes and \*(Tx near the end print nothing.
    EXPECT_EQ(ferro::corpus::manPageText(roff),
              "名前\n\n"
              "ls - ディレクトリの内容をリスト表示する\n\n"
              "説明\n\n"
              "FILE に関する情報を一覧表示します。 --sort も指定されていない場合、要素 はソートされます。\n\n"
              "-a, --all\n"
              ". で始まる要素を無視しない\n\n"
              "-A, --almost-all\n"
              "“.” を一覧表示しない。\n\n"
              "例 1\n例 2\n\n"
              "•\n"
              "項目です。大きい\n\n");
    EXPECT_EQ(ferro::corpus::manPageText(""), "");
    EXPECT_EQ(ferro::corpus::manPageText("\\"), "");
    // The unclosed quote still yields its heading, and the cut-off \(x adds nothing, not even a
    // further blank line.
    EXPECT_EQ(ferro::corpus::manPageText(".SH \"unclosed\n\\(x"), "unclosed\n\n");
}

// The numbers in a Finding are its line, first and last offset and, at the end, its last line.
// Lines and offsets start at 0, offsets count UTF-16 units, and the last offset is included.
TEST(Identities, FlaggedTextWithContextAcrossLinesAndSurrogates) {
    const std::string text = "前の行です。\n一二三四五六七八九十を見れる\nから𠮟られる話です。\n";
    // Line 1 from 見 (offset 11) to る (13): six characters of context before, the line's end after.
    Identity id = ferro::corpus::identityOf("src", text, Finding{1, 11, 13, "ら抜き表現", {"見られる"}, 1});
    EXPECT_EQ(id.flagged, "見れる");
    EXPECT_EQ(id.before, "六七八九十を");
    EXPECT_EQ(id.after, "");
    EXPECT_EQ(id.candidate, "見られる");
    // Across the break of lines 1 and 2; 𠮟 takes two UTF-16 units, so られる starts at offset 4.
    id = ferro::corpus::identityOf("src", text, Finding{1, 13, 3, "長さ", {}, 2});
    // Offset 3 is the second half of 𠮟 (か 0, ら 1, 𠮟 2 and 3), so the whole character is flagged,
    // together with the line break inside the range.
    EXPECT_EQ(id.flagged, "る\nから𠮟");
    // Six characters of context again, which leaves out the 。 that follows.
    EXPECT_EQ(id.after, "られる話です");
    EXPECT_EQ(id.candidate, "-");
    id = ferro::corpus::identityOf("src", text, Finding{2, 4, 6, "x", {}, -1});  // no end line: one line
    EXPECT_EQ(id.flagged, "られる");
    // Only three characters, since the context stops at the start of the line.
    EXPECT_EQ(id.before, "から𠮟");
    // A finding past the text names no text rather than failing.
    EXPECT_EQ(ferro::corpus::identityOf("src", text, Finding{9, 0, 1, "x", {}, 9}).flagged, "");
}

TEST(Verdicts, LinesReadBackAndErrors) {
    // The flagged text holds a tab, a backslash and a line break, which would split a
    // tab-separated row if written raw. Finding the same identity after parsing shows that
    // verdictLine and parseVerdicts agree on the escapes.
    const Identity id{"maint-guide", "文体の統一", "a\tb\\c\nd", "前", "", "-"};
    const std::string header = "source\trule\tflagged\tbefore\tafter\tcandidate\tverdict\treason\n";
    std::map<Identity, Verdict> verdicts;
    std::string error;
    ASSERT_TRUE(ferro::corpus::parseVerdicts(
        "# note\n" + header + ferro::corpus::verdictLine(id, "false", "a list item in plain form") + "\n", verdicts,
        error))
        << error;
    ASSERT_EQ(verdicts.count(id), 1u);
    EXPECT_FALSE(verdicts[id].defensible);
    // Counted from 1, with the note and the header included.
    EXPECT_EQ(verdicts[id].line, 3);

    const std::string row = ferro::corpus::verdictLine(id, "defensible", "why") + "\n";
    // In turn: no header, the same identity twice, the undecided mark ?, a verdict without a
    // reason, and too few cells.
    for (const std::string& bad :
         {std::string(""), header + row + row, header + ferro::corpus::verdictLine(id, "?", "-") + "\n",
          header + ferro::corpus::verdictLine(id, "defensible", "") + "\n", header + "a\tb\n"}) {
        verdicts.clear();
        EXPECT_FALSE(ferro::corpus::parseVerdicts(bad, verdicts, error)) << bad;
    }
}

TEST(Verdicts, FalseFindingsUnjudgedOnesAndTargets) {
    const std::string text = "あいうえお\n";
    auto finding = [](int start, const std::string& rule) { return Finding{0, start, start, rule, {}, 0}; };
    std::map<Identity, Verdict> verdicts;
    for (int i = 0; i < 5; ++i) {
        // Only position 4 (お) is judged false; the verdicts' lines run from 10 to 14.
        verdicts[ferro::corpus::identityOf("s", text, finding(i, "A"))] = Verdict{i != 4, "r", 10 + i};
    }
    ferro::corpus::JudgedReport report;
    std::map<Identity, bool> seen;
    // A repeated finding, one judged false, and one of rule B, which has no verdict although rule
    // A has one at the same place.
    std::vector<Finding> findings = {finding(0, "A"), finding(0, "A"), finding(4, "A"), finding(1, "B")};
    ferro::corpus::judgeFindings("s", text, findings, verdicts, seen, report);
    ferro::corpus::judgeFindings("s", text, findings, verdicts, seen, report);  // a second preset: counted once
    // Two, not six: repeats within a call and between the calls are counted once, through `seen`.
    EXPECT_EQ(report.perRule["A"].findings, 2u);
    EXPECT_EQ(report.perRule["A"].judged, 2u);
    EXPECT_EQ(report.perRule["A"].defensible, 1u);
    EXPECT_EQ(report.perRule["B"].judged, 0u);
    ASSERT_EQ(report.falseReturned.size(), 1u);
    EXPECT_NE(report.falseReturned[0].find("verdicts line 14: s\tA\tお\tあいうえ\t\t-\tfalse\tr"), std::string::npos);
    ASSERT_EQ(report.unjudged.size(), 1u);
    // Listed in the form of a verdict row, with ? where the verdict goes; parseVerdicts refuses
    // that mark until it is replaced.
    EXPECT_EQ(report.unjudged[0], "s\tB\tい\tあ\tうえお\t-\t?\t-");

    std::string why;
    EXPECT_FALSE(ferro::corpus::meetsTargets(report, why));  // 1 of 2: under 95 % overall
    // Rule A is at 50 % too but gets no line of its own, having fewer than 10 judged.
    EXPECT_EQ(why, "all rules: 50.0 % defensible, under 95 %\n");
    ferro::corpus::JudgedReport big;
    big.perRule["A"] = {12, 12, 10};  // 83 %: under 90 % with 10 judged
    big.perRule["B"] = {200, 200, 200};
    EXPECT_FALSE(ferro::corpus::meetsTargets(big, why));
    // Overall 210 of 212 are defensible, so only rule A is named. The exact match also shows that
    // the earlier text in `why` is gone.
    EXPECT_EQ(why, "A: 83.3 % defensible, under 90 %\n");
    big.perRule["A"] = {9, 9, 5};  // fewer than 10 judged: only the overall figure counts
    EXPECT_TRUE(ferro::corpus::meetsTargets(big, why)) << why;
    // 200 + 5 defensible of 200 + 9 judged is 98.1 %.
    EXPECT_NE(ferro::corpus::formatJudgedReport(big).find("  all\t209\t209\t205\t98.1 %"), std::string::npos);
}

TEST(Excerpts, RowsAndErrors) {
    std::vector<ferro::corpus::Excerpt> excerpts;
    std::string error;
    ASSERT_TRUE(
        ferro::corpus::parseExcerpts("name\tpath\tfirst\tcount\tformat\nref\t/a.gz\t600\t400\ttext\n"
                                     "ls.1\t/b.gz\t1\t0\tman\n",
                                     excerpts, error))
        << error;
    ASSERT_EQ(excerpts.size(), 2u);
    EXPECT_EQ(excerpts[0].first, 600);
    EXPECT_TRUE(excerpts[1].man);
    // In turn: a short header, a first line of 0, a negative count and an unknown format. A count
    // of 0 is accepted above.
    for (const char* bad : {"name\tpath\n", "name\tpath\tfirst\tcount\tformat\nref\t/a\t0\t1\ttext\n",
                            "name\tpath\tfirst\tcount\tformat\nref\t/a\t1\t-1\ttext\n",
                            "name\tpath\tfirst\tcount\tformat\nref\t/a\t1\t1\thtml\n"}) {
        excerpts.clear();
        EXPECT_FALSE(ferro::corpus::parseExcerpts(bad, excerpts, error)) << bad;
    }
    std::string text;
    EXPECT_FALSE(ferro::corpus::loadExcerpt({"x", "/nonexistent/file.gz", 1, 0, false}, text, error));
}

}  // namespace
