/*
 * Picks the message for the check's outcome and, when a path was given, writes it as little-endian
 * UTF-16 built unit by unit, so the bytes do not depend on the machine's own byte order.
 */
#include "setupcheck/result_file.h"

#include <filesystem>

#include "platform/codec.h"
#include "platform/fs.h"

namespace ferro::setupcheck {

std::u16string_view CheckResultMessage(bool busy) {
  if (busy) {
    return u"次のアプリケーションが起動中です。\n\n・ベルモラ製アプリケーション\n・ベルモラ製品の文書が表示されたWebブ"
           u"ラウザ\n\n"
           u"これらのアプリケーションを終了してください。";
  }
  return u"アップデートの実行が完了するまで、以下の操作を行わないでください。\n\n・ベルモラ製アプリケーションの実行\n"
         u"・Webブラウザでのベルモラ製アプリケーションの表示";
}

std::string ResultFileBytes(std::u16string_view message) {
  std::string bytes = "\xFF\xFE";
  auto put = [&bytes](char16_t unit) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  };
  for (char16_t unit : message) {
    // A line feed becomes the bytes 0D 00 0A 00; a message already holding CR LF would get a
    // second CR.
    if (unit == u'\n') put(u'\r');
    put(unit);
  }
  return bytes;
}

bool WriteResultFile(std::u16string_view path, std::u16string_view message, std::string* error) {
  if (path.empty()) return true;
  platform::FileResult written =
      platform::writeFileAtomic(std::filesystem::path(platform::toUtf8(path)), ResultFileBytes(message), 0644);
  if (!written && error) *error = written.errorText;
  return written.ok;
}

}  // namespace ferro::setupcheck
