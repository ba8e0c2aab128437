// Answers grow in place: the bytes are exactly those of an answer built whole, and running out of memory while
// an answer grows is the operation's failure, never an exception that ends the host.
#include "bridge/pellisto.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

// Allocations through operator new of at least this many bytes fail while it is nonzero (the bridge and the
// JSON component allocate through the program's operator new).
std::atomic<std::size_t> g_failFrom{0};

}  // namespace

// The replacements below are the program's allocation functions, so GCC's check that a block from operator new
// is not given to free() does not apply to them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  std::size_t limit = g_failFrom.load();
  if (limit != 0 && size >= limit) throw std::bad_alloc();
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop

namespace {

struct Answer {
  char* data = nullptr;
  unsigned int length = 0;
  Answer() = default;
  Answer(const Answer&) = delete;
  ~Answer() { JSONParserWrapper::ReleaseResponseString(data); }
  std::string text() const { return data == nullptr ? std::string("(null)") : std::string(data, length); }
};

struct FailLargeAllocations {
  explicit FailLargeAllocations(std::size_t from) { g_failFrom = from; }
  ~FailLargeAllocations() { g_failFrom = 0; }
};

const char16_t* kCandidates[] = {u"候補", u"𠮷"};

void addFinding(JSONParserWrapper& wrapper, int line, Answer& answer) {
  ASSERT_TRUE(wrapper.addProofreadResultString(line, 1, line, 2, u"誤字脱字", u"「\"」\\\n", 2, kCandidates, 1,
                                               4294967295u, &answer.data, &answer.length));
}

bool describe(std::intptr_t, int index, OPTDATA* record) {
  record->id = 40 + index;
  record->name = u"長さ";
  record->type = u"number";
  record->value = 60;
  record->minValue = 1;
  record->maxValue = 999;
  record->choices = u"";
  record->group = u"";
  record->parentId = -1;
  return true;
}

TEST(AnswerGrowth, BytesEqualThoseOfAnAnswerBuiltWhole) {
  JSONParserWrapper wrapper;
  const std::string finding =
      R"({"startLine":0,"startPos":1,"endLine":0,"endPos":2,"reason":"誤字脱字","detail":"「\"」\\\n",)"
      R"("candidates":["候補","𠮷"],"level":1,"ignoreKey":4294967295})";
  Answer proofread;
  ASSERT_TRUE(wrapper.GenerateProofreadResultString(u"1.0", &proofread.data, &proofread.length));
  addFinding(wrapper, 0, proofread);
  addFinding(wrapper, 0, proofread);
  ASSERT_TRUE(wrapper.addStatus(400, u"WARNING", u"", &proofread.data, &proofread.length));
  EXPECT_EQ(proofread.text(), R"({"version":"1.0","findings":[)" + finding + "," + finding +
                                  R"(],"statusCode":400,"statusType":"WARNING","reason":""})");
  EXPECT_EQ(std::strlen(proofread.data), proofread.length);

  // A status given twice replaces the first; an item after the status still goes into its array.
  Answer presets;
  ASSERT_TRUE(wrapper.GeneratePresetResultString(u"1.0", &presets.data, &presets.length));
  ASSERT_TRUE(wrapper.addStatus(305, u"ERROR", u"10000", &presets.data, &presets.length));
  ASSERT_TRUE(wrapper.addPreset(0, u"標準", &presets.data, &presets.length));
  ASSERT_TRUE(wrapper.addStatus(200, u"SUCCESS", u"", &presets.data, &presets.length));
  EXPECT_EQ(presets.text(), R"({"version":"1.0","presets":[{"id":0,"name":"標準"}],)"
                            R"("statusCode":200,"statusType":"SUCCESS","reason":""})");

  Answer sections;
  ASSERT_TRUE(wrapper.GeneratePresetByIDResultString(6, u"論文", u"1.0", &sections.data, &sections.length));
  ASSERT_TRUE(wrapper.addSection(u"文", 1, nullptr, describe, &sections.data, &sections.length));
  ASSERT_TRUE(wrapper.addStatus(200, u"SUCCESS", u"", &sections.data, &sections.length));
  EXPECT_EQ(sections.text(),
            R"({"version":"1.0","presetID":6,"presetName":"論文","sections":[{"name":"文","options":[{"id":40,)"
            R"("name":"長さ","type":"number","value":60,"minValue":1,"maxValue":999,"choices":"","group":"",)"
            R"("parentId":-1}]}],"statusCode":200,"statusType":"SUCCESS","reason":""})");

  Answer version;
  wrapper.GenerateVersionResultString(u"1.0", u"12.34", &version.data, &version.length);
  ASSERT_TRUE(wrapper.addStatus(200, u"SUCCESS", u"", &version.data, &version.length));
  EXPECT_EQ(version.text(),
            R"({"version":"1.0","clientID":"12.34","statusCode":200,"statusType":"SUCCESS","reason":""})");

  Answer result;
  ASSERT_TRUE(wrapper.GenerateResultString(302, u"ERROR", u"", u"1.0", &result.data, &result.length));
  ASSERT_TRUE(wrapper.addStatus(200, u"SUCCESS", u"x", &result.data, &result.length));
  EXPECT_EQ(result.text(), R"({"version":"1.0","statusCode":200,"statusType":"SUCCESS","reason":"x"})");
}

// The item written in place and the item the component adds to an answer it reads whole (a buffer the bridge
// did not hand out) are the same bytes, whatever the texts and numbers hold.
TEST(AnswerGrowth, FindingsWrittenInPlaceEqualThoseAddedToAWholeAnswer) {
  const char16_t loneHigh[] = {u'a', 0xD800, 0};
  const char16_t loneLow[] = {0xDC00, u'b', 0};
  const char16_t twoHighs[] = {0xD83D, 0xD83D, 0xDE00, 0};
  const char16_t controls[] = {0x01, 0x08, 0x09, 0x0A, 0x0C, 0x0D, 0x1F, 0x7F, u'/', u'"', u'\\', 0};
  const char16_t* someCandidates[] = {u"候補", nullptr, u"", controls, loneLow};
  struct Case {
    int startLine, startPos, endLine, endPos;
    const char16_t* reason;
    const char16_t* detail;
    int candcount;
    const char16_t* const* candidates;
    int level;
    std::uint32_t ignoreKey;
  };
  const Case cases[] = {
      {0, 1, 0, 2, u"誤字脱字", u"「\"」\\\n", 2, kCandidates, 1, 4294967295u},
      {-1, -1, -1, -1, nullptr, nullptr, 0, nullptr, 0, 0},
      {2147483647, -2147483647 - 1, 7, 0, u"", u"", -3, someCandidates, -1, 1},
      {3, 4, 5, 6, controls, loneHigh, 5, someCandidates, 2, 123456789},
      {1, 0, 1, 0, twoHighs, u"𠮷\u2026\uFFFD\uFEFF", 1, someCandidates + 4, 2, 0},
  };
  for (const Case& c : cases) {
    JSONParserWrapper wrapper;
    Answer inPlace;
    ASSERT_TRUE(wrapper.GenerateProofreadResultString(u"1.0", &inPlace.data, &inPlace.length));
    Answer whole;
    whole.data = static_cast<char*>(std::malloc(inPlace.length + 1));
    std::memcpy(whole.data, inPlace.data, inPlace.length + 1);
    whole.length = inPlace.length;
    for (Answer* answer : {&inPlace, &whole}) {
      for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(wrapper.addProofreadResultString(c.startLine, c.startPos, c.endLine, c.endPos, c.reason,
                                                     c.detail, c.candcount, c.candidates, c.level, c.ignoreKey,
                                                     &answer->data, &answer->length));
      }
    }
    EXPECT_EQ(inPlace.text(), whole.text());
  }
}

TEST(AnswerGrowth, FinishingALargeAnswerNeedsNoCopyOfIt) {
  JSONParserWrapper wrapper;
  Answer answer;
  ASSERT_TRUE(wrapper.GenerateProofreadResultString(u"1.0", &answer.data, &answer.length));
  for (int i = 0; i < 2000; ++i) addFinding(wrapper, i, answer);
  ASSERT_GT(answer.length, 200000u);
  std::string before = answer.text();
  {
    // Nothing of the answer's size may be allocated through operator new while the status is added.
    FailLargeAllocations guard(64 * 1024);
    addFinding(wrapper, 2000, answer);
    ASSERT_TRUE(wrapper.addStatus(200, u"SUCCESS", u"", &answer.data, &answer.length));
  }
  std::string after = answer.text();
  EXPECT_EQ(after.substr(0, before.size() - 2), before.substr(0, before.size() - 2));
  const std::string end = R"(}],"statusCode":200,"statusType":"SUCCESS","reason":""})";
  EXPECT_EQ(after.substr(after.size() - end.size()), end);
}

TEST(AnswerGrowth, RunningOutOfMemoryIsAFailureNotAnException) {
  JSONParserWrapper wrapper;
  Answer answer;
  ASSERT_TRUE(wrapper.GenerateProofreadResultString(u"1.0", &answer.data, &answer.length));
  addFinding(wrapper, 0, answer);
  FailLargeAllocations guard(1);
  bool added = true;
  EXPECT_NO_THROW(
      added = wrapper.addProofreadResultString(0, 0, 0, 0, u"a", u"b", 0, nullptr, 0, 0, &answer.data, &answer.length));
  EXPECT_FALSE(added);
  EXPECT_EQ(answer.data, nullptr);
  EXPECT_EQ(answer.length, 0u);
  Answer status;
  EXPECT_NO_THROW(added = wrapper.GenerateResultString(200, u"SUCCESS", u"", u"1.0", &status.data, &status.length));
  EXPECT_FALSE(added);
  EXPECT_EQ(status.data, nullptr);
  Answer foreign;  // an answer the bridge did not start is read whole, which fails the same way
  foreign.data = static_cast<char*>(std::malloc(3));
  std::memcpy(foreign.data, "{}", 3);
  foreign.length = 2;
  EXPECT_NO_THROW(added = wrapper.addStatus(200, u"SUCCESS", u"", &foreign.data, &foreign.length));
  EXPECT_FALSE(added);
  EXPECT_EQ(foreign.data, nullptr);
}

}  // namespace
