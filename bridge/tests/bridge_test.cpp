// The bridge library through its exported class, with the real JSON component underneath.
#include "bridge/pellisto.h"
#include "platform/sanitizers.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <malloc.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// What the request callback received, copied during the call.
struct Received {
  int calls = 0;
  std::intptr_t target = 0;
  std::optional<std::u16string> text;
  std::optional<std::u16string> function;
  int presetID = 0;
  int optArraySize = 0;
  std::vector<std::pair<int, int>> options;
  std::uint32_t ignoreKey = 0;
};

bool recordRequest(std::intptr_t target, const char16_t* pwText, const char16_t* pwFunction, int presetID,
                   OPTDATABASE* pOptArray, int optArraySize, std::uint32_t ignoreKey) {
  auto* received = reinterpret_cast<Received*>(target);
  ++received->calls;
  received->target = target;
  received->text = pwText ? std::optional<std::u16string>(pwText) : std::nullopt;
  received->function = pwFunction ? std::optional<std::u16string>(pwFunction) : std::nullopt;
  received->presetID = presetID;
  received->optArraySize = optArraySize;
  received->options.clear();
  for (int i = 0; i < optArraySize; ++i) received->options.emplace_back(pOptArray[i].number, pOptArray[i].value);
  received->ignoreKey = ignoreKey;
  return true;
}

Received parse(const std::string& request) {
  Received received;
  JSONParserWrapper wrapper;
  EXPECT_EQ(wrapper.parseBytes(request.data(), static_cast<int>(request.size()), &received, &recordRequest), nullptr);
  return received;
}

// An answer buffer as the host holds it; checks the length and the terminating zero on every read.
struct AnswerBuffer {
  char* data = nullptr;
  unsigned int length = 0;
  AnswerBuffer() = default;
  AnswerBuffer(const AnswerBuffer&) = delete;
  ~AnswerBuffer() { JSONParserWrapper::ReleaseResponseString(data); }
  json parsed() const {
    EXPECT_NE(data, nullptr);
    if (data == nullptr) return json();
    EXPECT_EQ(std::strlen(data), length);
    return json::parse(std::string(data, length));
  }
};

std::string utf8(const std::u16string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Japanese, a character outside the BMP, quotes, backslash, control characters and U+2028.
const std::u16string kAwkward = u"漢字𠮷と\"引用\"\\\n\t\u0001\u2028。";

TEST(BridgeParse, ReportsEveryRequestFieldAndTheHostTarget) {
  const std::string request = R"({"function":"getPresetByID","text":)" + json(utf8(kAwkward)).dump() +
                              R"(,"presetID":4,"options":[{"id":40,"value":12},{"id":-1,"value":-7}],)"
                              R"("ignoreKey":4294967295,"future":{"x":1}})";
  Received received;
  JSONParserWrapper wrapper;
  EXPECT_EQ(wrapper.parseBytes(request.data(), static_cast<int>(request.size()), &received, &recordRequest), nullptr);
  ASSERT_EQ(received.calls, 1);
  EXPECT_EQ(received.function, u"getPresetByID");
  EXPECT_EQ(received.text, kAwkward);
  EXPECT_EQ(received.presetID, 4);
  EXPECT_EQ(received.optArraySize, 2);
  EXPECT_EQ(received.options, (std::vector<std::pair<int, int>>{{40, 12}, {-1, -7}}));
  EXPECT_EQ(received.ignoreKey, 4294967295u);
  // The target arrives pointer-sized: the full address of the host's object.
  EXPECT_EQ(received.target, reinterpret_cast<std::intptr_t>(&received));
}

TEST(BridgeParse, MissingFieldsArriveAsNullTextsAndDefaults) {
  struct Case {
    const char* request;
    bool hasText, hasFunction;
    int presetID, optArraySize;
  };
  const Case cases[] = {
      {R"({})", false, false, -1, -1},
      {R"({"text":"a"})", true, false, -1, -1},
      {R"({"text":"a","options":[]})", true, false, -1, 0},
      {R"({"text":null,"function":null,"presetID":null,"options":null})", false, false, -1, -1},
      {R"({"function":"getVersion"})", false, true, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    Received received = parse(c.request);
    ASSERT_EQ(received.calls, 1);
    EXPECT_EQ(received.text.has_value(), c.hasText);
    EXPECT_EQ(received.function.has_value(), c.hasFunction);
    EXPECT_EQ(received.presetID, c.presetID);
    EXPECT_EQ(received.optArraySize, c.optArraySize);
    EXPECT_EQ(received.ignoreKey, 0u);
  }
}

TEST(BridgeParse, UnreadableRequestsMakeNoCallback) {
  const char* cases[] = {
      "",
      "{",
      "[]",
      "\"getVersion\"",
      R"({"function":1})",
      R"({"text":["a"]})",
      R"({"presetID":"1"})",
      R"({"presetID":2147483648})",
      R"({"presetID":1.5})",
      R"({"ignoreKey":-1})",
      R"({"ignoreKey":4294967296})",
      R"({"options":{"id":1,"value":1}})",
      R"({"options":[{"id":1}]})",
      R"({"options":[{"id":1,"value":true}]})",
      "{\"text\":\"\xff\"}",  // not UTF-8
      R"({"function":"getVersion"} trailing)",
  };
  for (const char* request : cases) {
    SCOPED_TRACE(request);
    EXPECT_EQ(parse(request).calls, 0);
  }
}

TEST(BridgeParse, EdgesOfTheWireFormat) {
  // A byte-order mark before the JSON is skipped.
  Received bom = parse("\xEF\xBB\xBF{\"function\":\"getVersion\"}");
  ASSERT_EQ(bom.calls, 1);
  EXPECT_EQ(bom.function, u"getVersion");
  // -0 is 0 in every integer field.
  Received zero = parse(R"({"presetID":-0,"ignoreKey":-0,"options":[{"id":-0,"value":-0}]})");
  ASSERT_EQ(zero.calls, 1);
  EXPECT_EQ(zero.presetID, 0);
  EXPECT_EQ(zero.ignoreKey, 0u);
  EXPECT_EQ(zero.options, (std::vector<std::pair<int, int>>{{0, 0}}));
  // A function name with U+0000 inside is no known name: the host answers it as unknown.
  Received named = parse(R"({"function":"getVersion\u0000x"})");
  ASSERT_EQ(named.calls, 1);
  EXPECT_EQ(named.function, u"getVersion\uFFFDx");
  // Escaped surrogates without their partner arrive as U+FFFD, pairs as the character; an escaped backslash
  // before "ud800" is no escape of a surrogate.
  Received lone = parse(R"({"text":"a\ud800b\udc00\ud83d\ude00\\ud800\ud800"})");
  ASSERT_EQ(lone.calls, 1);
  EXPECT_EQ(lone.text, u"a\uFFFDb\uFFFD😀\\ud800\uFFFD");
  Received key = parse(R"({"\ud800":1,"text":"x","presetID":0})");
  EXPECT_EQ(key.calls, 1);
}

TEST(BridgeParse, StringAndFileFormsReturnNullAndReportTheSameRequest) {
  Received received;
  JSONParserWrapper wrapper;
  std::u16string request = u"{\"text\":\"" + kAwkward.substr(0, 4) + u"\",\"presetID\":0}";
  EXPECT_EQ(wrapper.parseString(request.c_str(), &received, &recordRequest), nullptr);
  ASSERT_EQ(received.calls, 1);
  EXPECT_EQ(received.text, kAwkward.substr(0, 4));
  EXPECT_EQ(received.presetID, 0);

  char path[] = "/tmp/bridge-request-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::ofstream(path, std::ios::binary) << R"({"function":"appendIgnoreData","ignoreKey":77})";
  std::u16string widePath(path, path + std::strlen(path));
  EXPECT_EQ(wrapper.parseFile(widePath.c_str(), &received, &recordRequest), nullptr);
  EXPECT_EQ(received.calls, 2);
  EXPECT_EQ(received.function, u"appendIgnoreData");
  EXPECT_EQ(received.ignoreKey, 77u);
  std::remove(path);

  // Null arguments and a missing file: no callback, still null.
  EXPECT_EQ(wrapper.parseString(nullptr, &received, &recordRequest), nullptr);
  EXPECT_EQ(wrapper.parseFile(u"/nonexistent/request.json", &received, &recordRequest), nullptr);
  EXPECT_EQ(wrapper.parseBytes(nullptr, 10, &received, &recordRequest), nullptr);
  EXPECT_EQ(received.calls, 2);
}

TEST(BridgeParse, BytesAreReadExactlyUpToTheGivenLength) {
  // The request ends at the last byte of a readable page; the next page is inaccessible, so a read past the
  // given length would crash the test.
  long page = sysconf(_SC_PAGESIZE);
  auto* pages = static_cast<char*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(pages, MAP_FAILED);
  ASSERT_EQ(mprotect(pages + page, page, PROT_NONE), 0);
  const std::string request = R"({"function":"getVersion"})";
  char* start = pages + page - request.size();
  std::memcpy(start, request.data(), request.size());
  Received received;
  JSONParserWrapper wrapper;
  wrapper.parseBytes(start, static_cast<int>(request.size()), &received, &recordRequest);
  EXPECT_EQ(received.calls, 1);
  EXPECT_EQ(received.function, u"getVersion");
  munmap(pages, 2 * page);

  // Bytes after the given length are not part of the request, a zero byte inside it is.
  std::string padded = request + "garbage";
  EXPECT_EQ(parse(padded.substr(0, request.size())).calls, 1);
  Received withTail;
  wrapper.parseBytes(padded.data(), static_cast<int>(request.size()), &withTail, &recordRequest);
  EXPECT_EQ(withTail.calls, 1);
  std::string withZero = std::string(R"({"function":"getVersion"})") + '\0' + " ";
  EXPECT_EQ(parse(withZero).calls, 0);
}

TEST(BridgeAnswer, GenerateOperationsStartCompleteAnswers) {
  JSONParserWrapper wrapper;
  AnswerBuffer a;
  wrapper.GenerateErrorResponseString(300, u"ERROR", u"", u"1.0", &a.data, &a.length);
  EXPECT_EQ(a.parsed(), json::parse(R"({"version":"1.0","statusCode":300,"statusType":"ERROR","reason":""})"));
  EXPECT_EQ(std::string(a.data), R"({"version":"1.0","statusCode":300,"statusType":"ERROR","reason":""})");

  AnswerBuffer b;
  EXPECT_TRUE(wrapper.GenerateResultString(302, u"ERROR", nullptr, u"1.0", &b.data, &b.length));
  EXPECT_EQ(b.parsed()["reason"], "");

  AnswerBuffer c;
  wrapper.GenerateVersionResultString(u"1.0", kAwkward.c_str(), &c.data, &c.length);
  EXPECT_EQ(c.parsed()["clientID"], utf8(kAwkward));

  AnswerBuffer d;
  EXPECT_TRUE(wrapper.GeneratePresetByIDResultString(4, u"公用文（解説・広報）", u"1.0", &d.data, &d.length));
  EXPECT_EQ(d.parsed(),
            json::parse(R"({"version":"1.0","presetID":4,"presetName":"公用文（解説・広報）","sections":[]})"));

  AnswerBuffer e;
  EXPECT_TRUE(wrapper.GenerateProofreadResultString(nullptr, &e.data, &e.length));
  EXPECT_EQ(e.parsed(), json::parse(R"({"version":"","findings":[]})"));
}

TEST(BridgeAnswer, AddOperationsReplaceTheBufferAndItsLength) {
  JSONParserWrapper wrapper;
  AnswerBuffer a;
  ASSERT_TRUE(wrapper.GenerateProofreadResultString(u"1.0", &a.data, &a.length));
  const char16_t* candidates[] = {u"候補", nullptr, u"𠮷"};
  ASSERT_TRUE(wrapper.addProofreadResultString(0, 2, 1, 3, u"誤字脱字", kAwkward.c_str(), 3, candidates, 2, 0xFFFFFFFFu,
                                               &a.data, &a.length));
  ASSERT_TRUE(wrapper.addProofreadResultString(-1, -1, -1, -1, nullptr, nullptr, 0, nullptr, 0, 0, &a.data, &a.length));
  ASSERT_TRUE(wrapper.addStatus(400, u"WARNING", u"", &a.data, &a.length));
  json answer = a.parsed();
  ASSERT_EQ(answer["findings"].size(), 2u);
  EXPECT_EQ(answer["findings"][0], json::parse(R"({"startLine":0,"startPos":2,"endLine":1,"endPos":3,)"
                                               R"("reason":"誤字脱字","detail":)" +
                                               json(utf8(kAwkward)).dump() +
                                               R"(,"candidates":["候補","","𠮷"],"level":2,"ignoreKey":4294967295})"));
  EXPECT_EQ(answer["findings"][1]["candidates"], json::array());
  EXPECT_EQ(answer["findings"][1]["reason"], "");
  EXPECT_EQ(answer["statusCode"], 400);
  EXPECT_EQ(answer["statusType"], "WARNING");

  // The status replaces that of a plain result answer.
  AnswerBuffer b;
  ASSERT_TRUE(wrapper.GeneratePresetResultString(u"1.0", &b.data, &b.length));
  ASSERT_TRUE(wrapper.addPreset(0, u"カジュアル", &b.data, &b.length));
  ASSERT_TRUE(wrapper.addStatus(305, u"ERROR", u"10000", &b.data, &b.length));
  ASSERT_TRUE(wrapper.addStatus(200, u"SUCCESS", u"", &b.data, &b.length));
  EXPECT_EQ(b.parsed(), json::parse(R"({"version":"1.0","presets":[{"id":0,"name":"カジュアル"}],)"
                                    R"("statusCode":200,"statusType":"SUCCESS","reason":""})"));

  // Findings land in the findings array whatever the answer looks like: a version text with quotes and
  // backslashes, or an answer that another builder started.
  AnswerBuffer v;
  ASSERT_TRUE(wrapper.GenerateProofreadResultString(u"1.0\"]}\\", &v.data, &v.length));
  ASSERT_TRUE(wrapper.addProofreadResultString(0, 0, 0, 0, u"a", u"", 0, nullptr, 0, 0, &v.data, &v.length));
  ASSERT_TRUE(wrapper.addProofreadResultString(0, 0, 0, 0, u"b", u"", 0, nullptr, 0, 0, &v.data, &v.length));
  EXPECT_EQ(v.parsed()["version"], "1.0\"]}\\");
  EXPECT_EQ(v.parsed()["findings"].size(), 2u);
  AnswerBuffer w;
  ASSERT_TRUE(wrapper.GenerateResultString(200, u"SUCCESS", u"", u"1.0", &w.data, &w.length));
  ASSERT_TRUE(wrapper.addProofreadResultString(0, 0, 0, 0, u"a", u"", 0, nullptr, 0, 0, &w.data, &w.length));
  EXPECT_EQ(w.parsed()["findings"][0]["reason"], "a");
  EXPECT_EQ(w.parsed()["statusCode"], 200);

  // An add operation on a null buffer starts from nothing and still answers valid JSON.
  AnswerBuffer c;
  c.length = 5;  // a stale count with no buffer is not read
  ASSERT_TRUE(wrapper.addStatus(200, u"SUCCESS", u"", &c.data, &c.length));
  EXPECT_EQ(c.parsed(), json::parse(R"({"statusCode":200,"statusType":"SUCCESS","reason":""})"));
}

#if !defined(FERRO_ADDRESS_SANITIZER)
TEST(BridgeAnswer, AddOperationsReleaseTheOldBuffer) {
  // Thousands of appends must not keep thousands of old answers alive: the heap in use stays near the size of
  // the last answer (the sanitizer build checks the same through its leak report).
  // As the host program does: keep freed memory in the process (see TuneHeapForAnswers).
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  JSONParserWrapper wrapper;
  AnswerBuffer a;
  ASSERT_TRUE(wrapper.GenerateProofreadResultString(u"1.0", &a.data, &a.length));
  std::size_t before = mallinfo2().uordblks;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_TRUE(wrapper.addProofreadResultString(i, 0, i, 1, u"誤字脱字", u"", 0, nullptr, 0, 0, &a.data, &a.length));
  }
  std::size_t grown = mallinfo2().uordblks - before;
  EXPECT_EQ(a.parsed()["findings"].size(), 1000u);
  EXPECT_GT(a.length, 1000u * 20);
  EXPECT_LT(grown, 4u * a.length);  // 1000 unreleased answers would hold about 500 times the last one
}
#endif

TEST(BridgeAnswer, SurrogatesOutsidePairsBecomeReplacementCharacters) {
  JSONParserWrapper wrapper;
  AnswerBuffer a;
  const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0};
  EXPECT_TRUE(wrapper.GenerateResultString(200, u"SUCCESS", lone, u"1.0", &a.data, &a.length));
  EXPECT_EQ(a.parsed()["reason"],
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
}

// Texts cross between UTF-16 and UTF-8 unchanged both ways, whatever their mix of characters; only a surrogate
// outside a pair becomes U+FFFD. Random texts from a small alphabet of awkward units (fixed seed).
TEST(BridgeAnswer, TextsOfAnyMixConvertExactlyBothWays) {
  const char16_t alphabet[] = {u'a', u'\n', u'"', u'\\', 0x01, 0x7F, u'漢', 0xD842, 0xDFB7, 0xD800, 0xDBFF, 0xDC00,
                               0xFFFD, 0xFEFF, 0x2028, 0x00E9};
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % bound;
  };
  for (int round = 0; round < 300; ++round) {
    std::u16string text;
    for (std::uint32_t n = next(12); n > 0; --n) text.push_back(alphabet[next(std::size(alphabet))]);
    std::u16string mended = text;  // what the answers carry: lone surrogates as U+FFFD
    for (std::size_t i = 0; i < mended.size(); ++i) {
      bool high = mended[i] >= 0xD800 && mended[i] < 0xDC00, low = mended[i] >= 0xDC00 && mended[i] < 0xE000;
      if (high && i + 1 < mended.size() && mended[i + 1] >= 0xDC00 && mended[i + 1] < 0xE000) {
        ++i;
      } else if (high || low) {
        mended[i] = 0xFFFD;
      }
    }
    SCOPED_TRACE(utf8(mended));
    JSONParserWrapper wrapper;
    AnswerBuffer result;
    ASSERT_TRUE(wrapper.GenerateResultString(200, u"SUCCESS", text.c_str(), u"1.0", &result.data, &result.length));
    EXPECT_EQ(result.parsed()["reason"], utf8(mended));
    AnswerBuffer findings;
    ASSERT_TRUE(wrapper.GenerateProofreadResultString(u"1.0", &findings.data, &findings.length));
    const char16_t* candidates[] = {text.c_str()};
    ASSERT_TRUE(wrapper.addProofreadResultString(0, 0, 0, 0, u"r", text.c_str(), 1, candidates, 0, 0, &findings.data,
                                                 &findings.length));
    EXPECT_EQ(findings.parsed()["findings"][0]["detail"], utf8(mended));
    EXPECT_EQ(findings.parsed()["findings"][0]["candidates"][0], utf8(mended));
    Received request = parse(json({{"text", utf8(mended)}, {"presetID", 0}}).dump());
    ASSERT_EQ(request.calls, 1);
    EXPECT_EQ(request.text, mended);
  }
}

// The host side of addSection: fills records from a small table, keeping its texts alive.
struct SectionHost {
  std::vector<OPTDATA> records;
  int calls = 0;
};

bool describeOption(std::intptr_t target, int index, OPTDATA* record) {
  auto* host = reinterpret_cast<SectionHost*>(target);
  ++host->calls;
  if (index < 0 || index >= static_cast<int>(host->records.size())) return false;
  *record = host->records[static_cast<std::size_t>(index)];
  return true;
}

TEST(BridgeAnswer, AddSectionAsksForEachOptionThroughTheHostCallback) {
  SectionHost host;
  host.records.push_back({9, u"同音語誤り", u"enum", 2, -1, -1, u"チェックしない,少なめ,多め", u"", -1});
  host.records.push_back({46, u"文字", u"number", 60, 1, 999, u"", u"", 45});
  JSONParserWrapper wrapper;
  AnswerBuffer a;
  ASSERT_TRUE(wrapper.GeneratePresetByIDResultString(6, u"Web記事", u"1.0", &a.data, &a.length));
  ASSERT_TRUE(wrapper.addSection(u"誤りチェック", 2, &host, &describeOption, &a.data, &a.length));
  // A section that asks for more options than the host has: the missing ones arrive with empty texts.
  ASSERT_TRUE(wrapper.addSection(u"空", 3, &host, &describeOption, &a.data, &a.length));
  EXPECT_EQ(host.calls, 5);
  json sections = a.parsed()["sections"];
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0]["name"], "誤りチェック");
  EXPECT_EQ(sections[0]["options"][0],
            json::parse(R"({"id":9,"name":"同音語誤り","type":"enum","value":2,"minValue":-1,"maxValue":-1,)"
                        R"("choices":"チェックしない,少なめ,多め","group":"","parentId":-1})"));
  EXPECT_EQ(sections[0]["options"][1]["parentId"], 45);
  EXPECT_EQ(sections[0]["options"][1]["maxValue"], 999);
  EXPECT_EQ(sections[1]["options"][2]["name"], "");
  EXPECT_EQ(JSONParserWrapper::m_pCmdTarget, &host);
}

TEST(BridgeCallback, GetOptionUIDataCopiesTheFourTextsAndReturnsFalse) {
  SectionHost host;
  const char16_t* name = u"括弧内もチェックする";
  host.records.push_back({6, name, u"boolean", 1, -1, -1, u"", u"冗長な表現", 5});
  JSONParserWrapper::m_pCmdTarget = &host;
  JSONParserWrapper::m_pGetOptionUIData = &describeOption;
  OPTDATA record{};
  EXPECT_FALSE(GetOptionUIData(0, &record));  // although the host's callback returned true
  EXPECT_EQ(host.calls, 1);
  const char16_t* texts[] = {record.name, record.type, record.choices, record.group};
  const char16_t* originals[] = {name, u"boolean", u"", u"冗長な表現"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(texts[i], nullptr);
    EXPECT_NE(texts[i], host.records[0].name);
    EXPECT_EQ(std::u16string(texts[i]), std::u16string(originals[i]));
    std::free(const_cast<char16_t*>(texts[i]));  // the caller of GetOptionUIData owns the copies
  }
  EXPECT_EQ(record.id, 6);
  EXPECT_EQ(record.parentId, 5);
}

}  // namespace
