#include "host/ignore_records.h"

#include "platform/codec.h"
#include "platform/crypto.h"
#include "platform/fs.h"
#include "platform/system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ferro::host {
namespace {

void putU32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint32_t getU32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

bool writeAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The digest that closes a record's data field: SHA-256 of the record's bytes from its id to the data's NUL.
constexpr std::size_t kDigestBytes = 32;
platform::Sha256Digest recordDigest(std::string_view recordSoFar) {
  platform::Sha256Digest digest;
  platform::sha256(recordSoFar, digest);  // zeros when it cannot be taken: such a record is never accepted
  return digest;
}

}  // namespace

std::filesystem::path ignoreRecordPath() {
  std::filesystem::path folder = platform::privateTempDirectory();
  return folder.empty() ? std::filesystem::path() : folder / "ZMFIDCD.tmp";
}

std::uint32_t ignoreId(std::u16string_view keyText, std::u16string_view keyPart) {
  std::uint32_t hash = 2166136261u;
  auto add = [&hash](std::u16string_view text) {
    for (char16_t unit : text) {
      hash = (hash ^ (unit & 0xFFu)) * 16777619u;
      hash = (hash ^ ((unit >> 8) & 0xFFu)) * 16777619u;
    }
  };
  add(keyText);
  add(keyPart);
  return hash;
}

std::string encodeIgnoreRecord(std::uint32_t id, std::u16string_view keyText, std::u16string_view data) {
  std::string out;
  putU32(out, id);
  auto length = static_cast<std::uint32_t>(keyText.size());
  do {
    auto byte = static_cast<unsigned char>(length & 0x7F);
    length >>= 7;
    if (length != 0) byte |= 0x80;
    out.push_back(static_cast<char>(byte));
  } while (length != 0);
  for (char16_t unit : keyText) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>((unit >> 8) & 0xFF));
  }
  std::string utf8 = platform::toUtf8(data);
  putU32(out, static_cast<std::uint32_t>(utf8.size() + 1 + kDigestBytes));
  out += utf8;
  out.push_back('\0');
  const platform::Sha256Digest digest = recordDigest(out);
  out.append(reinterpret_cast<const char*>(digest.data()), digest.size());
  out.push_back('\x0A');
  out.push_back('\0');
  return out;
}

bool findIgnoreRecord(std::string_view bytes, std::uint32_t id, std::u16string& keyText, std::u16string& data) {
  std::size_t at = 0;
  while (bytes.size() - at >= 4) {
    const std::size_t start = at;
    bool wanted = getU32(bytes, at) == id;
    at += 4;
    std::uint32_t keyLength = 0;
    bool lengthEnded = false;
    for (int i = 0; i < 5 && at < bytes.size(); ++i) {
      auto byte = static_cast<unsigned char>(bytes[at++]);
      if (i == 4 && byte >= 16) return false;
      keyLength |= static_cast<std::uint32_t>(byte & 0x7F) << (7 * i);
      if ((byte & 0x80) == 0) {
        lengthEnded = true;
        break;
      }
    }
    if (!lengthEnded || keyLength > kMaxIgnoreKeyUnits) return false;
    std::size_t keyBytes = std::size_t{keyLength} * 2;
    if (bytes.size() - at < keyBytes + 4) return false;
    std::string_view keyField = bytes.substr(at, keyBytes);
    at += keyBytes;
    std::uint32_t dataSize = getU32(bytes, at);
    at += 4;
    if (bytes.size() - at < std::size_t{dataSize} + 2) return false;
    const std::size_t dataAt = at;
    std::string_view dataField = bytes.substr(at, dataSize);
    at += std::size_t{dataSize} + 2;
    if (!wanted) continue;
    // A record whose digest does not hold (or that has none: an earlier build's) counts as missing; a later whole
    // record with the id may still be found.
    if (dataField.size() <= kDigestBytes) continue;
    const platform::Sha256Digest digest =
        recordDigest(bytes.substr(start, dataAt + dataField.size() - kDigestBytes - start));
    if (dataField.substr(dataField.size() - kDigestBytes) !=
        std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size())) {
      continue;
    }
    dataField.remove_suffix(kDigestBytes);
    keyText.clear();
    for (std::size_t i = 0; i < keyField.size(); i += 2) {
      keyText.push_back(static_cast<char16_t>(static_cast<unsigned char>(keyField[i]) |
                                              (static_cast<unsigned char>(keyField[i + 1]) << 8)));
    }
    std::size_t nul = dataField.find('\0');
    data = platform::fromUtf8(dataField.substr(0, nul));
    return true;
  }
  return false;
}

bool IgnoreRecordWriter::create(const std::filesystem::path& path) {
  close();
  if (path.empty()) return false;
  // The records go to a new file of their own, renamed over the name when the run closes it: a reader (another
  // host's appendIgnoreData) sees the previous run's file or this one whole, and of runs that overlap the last
  // to end wins with all its records.
  // A temporary is locked by its run from its making until it is renamed into place, so temporaries of runs
  // that were killed (their lock went with them) are swept here while those of runs at work are left alone.
  const std::string prefix = path.filename().string() + ".";
  platform::removeAbandonedTemporaryFiles(path.parent_path(), prefix);
  std::string temp;
  if (const int code = platform::makeLockedTemporaryFile(path.parent_path(), prefix, temp, m_fd); code != 0) {
    m_fd = -1;
    m_error = code;
    return false;
  }
  m_error = 0;
  m_temp = temp;
  m_path = path;
  return true;
}

bool IgnoreRecordWriter::write(std::uint32_t id, std::u16string_view keyText, std::u16string_view data) {
  return writeEncoded(encodeIgnoreRecord(id, keyText, data));
}

bool IgnoreRecordWriter::writeEncoded(std::string_view records) {
  if (m_fd < 0) return false;
  if (m_good && !writeAll(m_fd, records)) {
    m_good = false;
    m_error = errno != 0 ? errno : EIO;
  }
  return m_good;
}

bool IgnoreRecordWriter::close() {
  if (m_fd < 0) return false;
  // Renamed while the descriptor (and so the lock) is held: a sweeper never takes a finished file.
  const bool placed = m_good && ::rename(m_temp.c_str(), m_path.c_str()) == 0;
  if (m_good && !placed) m_error = errno;
  if (!placed) ::unlink(m_temp.c_str());
  ::close(m_fd);
  m_fd = -1;
  m_temp.clear();
  m_path.clear();
  m_good = true;
  return placed;
}

std::string ignoreRecordsNotKeptText(const std::filesystem::path& path, int error) {
  const std::string cannot = "the findings of this check cannot be ignored by id this time: ";
  if (path.empty()) return cannot + platform::privateTempDirectoryProblem();
  const std::string folder = path.parent_path().string();
  std::string advice;
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      advice = "make room there";
      break;
    case EFBIG:
      advice = "the file size limit of this process (ulimit -f) is too small for them: raise it";
      break;
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST:
      advice = path.string() + " is a folder: remove it";
      break;
    case EACCES:
    case EPERM:
    case EROFS:
      advice = "make " + folder + " writable";
      break;
    default:
      advice = "fix what keeps them from being written there";
      break;
  }
  return cannot + "their ignore keys cannot be kept in " + folder + " (" +
         (error != 0 ? platform::errnoText(error) : std::string("the file cannot be written")) + "); " + advice +
         " and check again to ignore one";
}

std::string ignoreRecordFileProblem(const std::filesystem::path& path) {
  if (path.empty()) return "the latest check's findings cannot be looked up: " + platform::privateTempDirectoryProblem();
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};
  std::string kind;
  if (S_ISLNK(st.st_mode)) {
    kind = "a symbolic link";
  } else if (!S_ISREG(st.st_mode)) {
    kind = platform::fileKindText(st.st_mode);
  } else if (st.st_uid != ::geteuid()) {
    kind = "a file of " + platform::userText(st.st_uid);
  } else if (static_cast<std::size_t>(st.st_size) > kMaxIgnoreFileBytes) {
    kind = "larger than " + std::to_string(kMaxIgnoreFileBytes >> 20) + " MiB";
  } else {
    return {};
  }
  return path.string() + " is " + kind + ", not the latest check's record file: check the text again (which " +
         (S_ISDIR(st.st_mode) ? std::string("needs the folder removed first") : std::string("replaces it")) +
         ") to ignore one of its findings";
}

bool readIgnoreRecordFile(const std::filesystem::path& path, std::string& bytes) {
  // A FIFO or device planted under the name must not make the read wait: it is opened without blocking and
  // refused unless it is a regular file of the user.
  int fd = -1;
  if (path.empty() || !platform::openRegularFile(path, O_RDONLY, fd)) return false;
  struct stat info {};
  bool suitable = ::fstat(fd, &info) == 0 && static_cast<std::size_t>(info.st_size) <= kMaxIgnoreFileBytes;
  if (suitable) {
    bytes.assign(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
  }
  ::close(fd);
  return suitable;
}

}  // namespace ferro::host
