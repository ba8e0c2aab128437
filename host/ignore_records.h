// The ignore-record file "ZMFIDCD.tmp" in the user's private temporary folder: the proofreading command records the
// ignore data of every ignorable finding there, and appendIgnoreData (a later run) looks a finding's id up.
//
// A record: id (u32 LE), key length in UTF-16 units (unsigned LEB128, 1 to 5 bytes), the key text (UTF-16LE),
// data size (u32 LE, counting the data's NUL and the digest), the data (UTF-8 with one NUL) followed by the
// record's digest (SHA-256 of every byte of the record from its id to the data's NUL, 32 bytes), the separator
// 0x0A 0x00. A reader that takes the data up to its NUL reads the record as before; this reader takes only records
// whose digest holds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace ferro::host {

// In the user's private temporary folder (platform::privateTempDirectory); empty when there is none.
std::filesystem::path ignoreRecordPath();

// The ignore id of a finding: 32-bit FNV-1a over the UTF-16LE bytes of the key text followed by the key part.
std::uint32_t ignoreId(std::u16string_view keyText, std::u16string_view keyPart);

// One record's bytes.
std::string encodeIgnoreRecord(std::uint32_t id, std::u16string_view keyText, std::u16string_view data);

// The largest file and the longest key text that the reader accepts.
inline constexpr std::size_t kMaxIgnoreFileBytes = 16 * 1024 * 1024;
inline constexpr std::uint32_t kMaxIgnoreKeyUnits = 1u << 20;

// Looks the first record with `id` whose digest holds up in the file's bytes: a damaged record (or one without a
// digest, written by an earlier build) counts as missing, and nothing of it is handed out. Reading stops at the
// end of the data or at the first record that does not parse (a length past the end, a key length over the
// bound or of more than five bytes); records before it still count. False when no whole record with the id was
// found.
bool findIgnoreRecord(std::string_view bytes, std::uint32_t id, std::u16string& keyText, std::u16string& data);

// The file written by one proofreading run: the records go to a new file private to the user (mode 0600,
// "ZMFIDCD.tmp.XXXXXX" beside it), which close() renames over the name, replacing any earlier file (a link is
// replaced, not followed). Readers never see a file in the making; of runs that overlap, the last to close wins.
// A run whose writing failed leaves the earlier file.
class IgnoreRecordWriter {
 public:
  IgnoreRecordWriter() = default;
  ~IgnoreRecordWriter() { close(); }
  IgnoreRecordWriter(const IgnoreRecordWriter&) = delete;
  IgnoreRecordWriter& operator=(const IgnoreRecordWriter&) = delete;

  bool create(const std::filesystem::path& path);
  bool isOpen() const { return m_fd >= 0; }
  bool write(std::uint32_t id, std::u16string_view keyText, std::u16string_view data);
  // Records already encoded (those of other runs, gathered: the check command's).
  bool writeEncoded(std::string_view records);
  // Puts the file in place; false when the writing or the renaming failed (the earlier file then stays).
  bool close();
  // The errno value of the last failure to make, write or place the file (0: none).
  int error() const { return m_error; }

 private:
  int m_fd = -1;
  bool m_good = true;
  int m_error = 0;
  std::filesystem::path m_temp;
  std::filesystem::path m_path;
};

// Why a check's findings cannot be ignored by id, for the answer's note: their records could not be kept at
// `path` (empty: there is no private temporary folder, whose problem is named) because of the errno value
// `error`; says what to do ("make room there", "raise the file size limit", "remove the folder in its place").
std::string ignoreRecordsNotKeptText(const std::filesystem::path& path, int error);

// Why appendIgnoreData cannot look a record up, for the 303's reason: no private temporary folder (its problem),
// or something that is no record file at the name ("…/ZMFIDCD.tmp is a FIFO, not the latest check's record
// file"); empty when the file is there or simply missing (no check was made since).
std::string ignoreRecordFileProblem(const std::filesystem::path& path);

// Reads the whole file for appendIgnoreData: only a regular file of the current user, no link, at most
// kMaxIgnoreFileBytes. False when it is missing or unsuitable.
bool readIgnoreRecordFile(const std::filesystem::path& path, std::string& bytes);

}  // namespace ferro::host
