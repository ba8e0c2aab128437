#include <gtest/gtest.h>

#include <thread>

#include "platform/com/dispatch.h"
#include "platform/com/error_info.h"
#include "platform/com/system_messages.h"

namespace ferro::platform::com {
namespace {

ComPtr<IErrorInfo> makeError(const char16_t* description) {
  ComPtr<ICreateErrorInfo> create;
  EXPECT_EQ(createErrorInfo(create.put()), S_OK);
  create->SetGUID(guid("{779F60A6-7495-49FD-A4EB-E636323736E7}"));
  create->SetDescription(description);
  return create.as<IErrorInfo>();
}

std::u16string descriptionOf(IErrorInfo* info) {
  Bstr text;
  EXPECT_EQ(info->GetDescription(text.put()), S_OK);
  return text.str();
}

TEST(ComErrorInfo, CarriesItsFields) {
  ComPtr<IErrorInfo> info = makeError(u"エラーなし");
  Guid g;
  ASSERT_EQ(info->GetGUID(&g), S_OK);
  EXPECT_EQ(g, guid("{779F60A6-7495-49FD-A4EB-E636323736E7}"));
  EXPECT_EQ(descriptionOf(info.get()), u"エラーなし");
  Bstr source;
  ASSERT_EQ(info->GetSource(source.put()), S_OK);
  EXPECT_EQ(source.get(), nullptr);  // left empty
}

TEST(ComErrorInfo, OnePerThreadAndTakenOnce) {
  setErrorInfo(makeError(u"main").get());
  ComPtr<IErrorInfo> seenByOther;
  HRESULT otherResult = E_FAIL;
  std::thread other([&] {
    otherResult = getErrorInfo(seenByOther.put());  // this thread has none of its own
    setErrorInfo(makeError(u"other").get());        // and its own does not reach the main thread
  });
  other.join();
  EXPECT_EQ(otherResult, S_FALSE);
  EXPECT_FALSE(seenByOther);

  ComPtr<IErrorInfo> taken;
  ASSERT_EQ(getErrorInfo(taken.put()), S_OK);
  EXPECT_EQ(descriptionOf(taken.get()), u"main");
  EXPECT_EQ(getErrorInfo(taken.put()), S_FALSE);  // taking it leaves the thread without one
  EXPECT_FALSE(taken);
  EXPECT_EQ(getErrorInfo(nullptr), E_POINTER);

  setErrorInfo(makeError(u"replaced").get());
  setErrorInfo(nullptr);
  EXPECT_EQ(getErrorInfo(taken.put()), S_FALSE);
}

TEST(ComErrorInfo, ExceptionRecords) {
  EXCEPINFO info;
  setErrorInfo(makeError(u"想定外のエラー").get());
  fillExcepInfo(&info, makeHresult(0x80041801));
  EXPECT_EQ(info.scode, makeHresult(0x80041801));
  EXPECT_EQ(bstrView(info.bstrDescription), u"想定外のエラー");
  ComPtr<IErrorInfo> none;
  EXPECT_EQ(getErrorInfo(none.put()), S_FALSE);  // the record took the thread's error object

  ComPtr<IErrorInfo> back;
  ASSERT_EQ(errorInfoFromExcepInfo(info, back.put()), S_OK);
  EXPECT_EQ(descriptionOf(back.get()), u"想定外のエラー");
  clearExcepInfo(&info);
  EXPECT_EQ(info.bstrDescription, nullptr);
  EXPECT_EQ(errorInfoFromExcepInfo(info, back.put()), E_INVALIDARG);  // nothing to carry

  // Without an error object the record gets only the code.
  fillExcepInfo(&info, E_FAIL);
  EXPECT_EQ(info.scode, E_FAIL);
  EXPECT_EQ(info.bstrDescription, nullptr);
}

TEST(ComMessageTable, LookupAndFallback) {
  std::string error;
  auto table = MessageTable::parse(
      u"id\ttext\r\n0x80041000\tエラーなし\r\n\r\n0x80041801\t想定外のエラー\r\n0x80040001\t一行目\r\n", &error);
  ASSERT_TRUE(table) << error;
  EXPECT_EQ(table->size(), 3u);

  // Closing line breaks are dropped, inner ones become blanks.
  EXPECT_EQ(formatMessage(0x80041000, &*table), u"エラーなし");
  EXPECT_EQ(formatMessage(0x80041801, &*table), u"想定外のエラー");
  table->add(0x80040002, u"上の行\r\n下の行\r\n");
  EXPECT_EQ(formatMessage(0x80040002, &*table), u"上の行 下の行");
  // The library's own table comes first; standard codes fall back to the runtime's texts.
  table->add(static_cast<std::uint32_t>(E_FAIL), u"自前の文\r\n");
  EXPECT_EQ(formatMessage(static_cast<std::uint32_t>(E_FAIL), &*table), u"自前の文");
  EXPECT_EQ(formatMessage(static_cast<std::uint32_t>(E_OUTOFMEMORY), &*table),
            std::u16string(systemMessage(static_cast<std::uint32_t>(E_OUTOFMEMORY))));
  EXPECT_FALSE(formatMessage(0x80045000 + 62, &*table));
  // A text that does not fit counts as not found.
  table->add(0x80040003, std::u16string(1024, u'長'));
  EXPECT_FALSE(formatMessage(0x80040003, &*table));
  table->add(0x80040003, std::u16string(1023, u'長'));
  EXPECT_TRUE(formatMessage(0x80040003, &*table));
}

TEST(ComMessageTable, MalformedTables) {
  const struct {
    const char16_t* text;
    const char* reason;
  } cases[] = {
      {u"", "empty"},
      {u"code\ttext\n0x1\ta\n", "wrong header"},
      {u"id\ttext\n0x1 a\n", "no tab"},
      {u"id\ttext\n12\ta\n", "not hex"},
      {u"id\ttext\n0x1G\ta\n", "bad digit"},
      {u"id\ttext\n0x1\ta\n0x01\tb\n", "repeated"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(MessageTable::parse(c.text, &error)) << c.reason;
    EXPECT_FALSE(error.empty()) << c.reason;
  }
}

}  // namespace
}  // namespace ferro::platform::com
