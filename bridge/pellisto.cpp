#include "bridge/pellisto.h"

#include "bridge/pellisto_adapter.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

static_assert(sizeof(OPTDATABASE) == sizeof(quorrin::OptionValue));
static_assert(offsetof(OPTDATABASE, value) == offsetof(quorrin::OptionValue, value));
static_assert(sizeof(OPTDATA) == sizeof(quorrin::OptionDescription));
static_assert(offsetof(OPTDATA, name) == offsetof(quorrin::OptionDescription, name));
static_assert(offsetof(OPTDATA, type) == offsetof(quorrin::OptionDescription, type));
static_assert(offsetof(OPTDATA, choices) == offsetof(quorrin::OptionDescription, choices));
static_assert(offsetof(OPTDATA, group) == offsetof(quorrin::OptionDescription, group));
static_assert(offsetof(OPTDATA, parentId) == offsetof(quorrin::OptionDescription, parentId));

RequestCallBackProc JSONParserWrapper::m_pRequestCallBack = nullptr;
void* JSONParserWrapper::m_pAddTarget = nullptr;
GetOptionUIDataProc JSONParserWrapper::m_pGetOptionUIData = nullptr;
void* JSONParserWrapper::m_pCmdTarget = nullptr;

class JSONParserWrapper::CImpl {
 public:
  pellisto::Pellisto adapter;
};

namespace {

using quorrin::ByteArray;
using quorrin::ResponseJsonParser;
using quorrin::ZMProofJsonParser;

std::u16string text(const char16_t* value) { return value == nullptr ? std::u16string() : std::u16string(value); }

// What the bridge knows of an answer it handed out, so that it can grow in place: the answers are built once,
// each add operation writes only its own item (cost linear in the answer's size, never reading it again).
struct AnswerShape {
  std::size_t length = 0;         // text bytes (a zero byte follows)
  std::size_t capacity = 0;       // bytes allocated
  std::size_t itemsClose = npos;  // offset of the ']' closing the array the add operations fill; npos: none
  bool itemsEmpty = true;
  std::size_t statusAt = npos;  // offset of the ',' before the status members; npos: no status yet
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
};

// The answers handed out by any wrapper of the process, by buffer. An entry lives from the operation that
// hands the buffer out to the one that releases it; a buffer the bridge does not know (or whose length the
// caller changed) is read in full once by the component instead.
class AnswerRegistry {
 public:
  std::optional<AnswerShape> take(char* buffer, std::size_t length) {
    if (buffer == nullptr) return std::nullopt;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_shapes.find(buffer);
    if (found == m_shapes.end()) return std::nullopt;
    AnswerShape shape = found->second;
    m_shapes.erase(found);
    if (shape.length != length) return std::nullopt;
    return shape;
  }
  void forget(char* buffer) {
    if (buffer == nullptr) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shapes.erase(buffer);
  }
  // The entry is made before the buffer is handed out; failing to make it (no memory) is a failure of the
  // operation.
  void keep(char* buffer, const AnswerShape& shape) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shapes[buffer] = shape;
  }

 private:
  std::mutex m_mutex;
  std::unordered_map<char*, AnswerShape> m_shapes;
};

AnswerRegistry& registry() {
  static AnswerRegistry* shapes = new AnswerRegistry;  // never destroyed: buffers may outlive static objects
  return *shapes;
}

// A new answer: L + 1 zeroed bytes from this library's heap with the L bytes at the start, noted in the
// registry with the shape the caller knows (array answers end with the open array and the object's brace).
bool storeAnswer(const ByteArray& bytes, char** ppResponseJson, unsigned int* nLength, bool remember,
                 bool endsWithItems = false, std::size_t statusAt = AnswerShape::npos) {
  *ppResponseJson = nullptr;
  if (bytes.size() >= std::numeric_limits<unsigned int>::max()) return false;
  char* block = static_cast<char*>(std::calloc(bytes.size() + 1, 1));
  if (block == nullptr) return false;
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  AnswerShape shape;
  shape.length = bytes.size();
  shape.capacity = bytes.size() + 1;
  if (endsWithItems && bytes.size() >= 3 && block[bytes.size() - 2] == ']' && block[bytes.size() - 3] == '[') {
    shape.itemsClose = bytes.size() - 2;
  }
  shape.statusAt = statusAt;
  if (remember) {
    try {
      registry().keep(block, shape);
    } catch (const std::exception&) {
      std::free(block);
      return false;
    }
  }
  *ppResponseJson = block;
  *nLength = static_cast<unsigned int>(bytes.size());
  return true;
}

// Ends an add operation that could not complete: the old buffer is released and both are cleared.
bool failAnswer(char** ppResponseJson, unsigned int* nLength) {
  registry().forget(*ppResponseJson);
  std::free(*ppResponseJson);
  *ppResponseJson = nullptr;
  *nLength = 0;
  return false;
}

// Writes `bytes` (after `prefix`, when given) at `at` of a known answer, moving the rest (and the zero byte)
// behind it; the block grows by doubling, so a run of adds costs time linear in the final size.
bool insertInPlace(char*& block, AnswerShape& shape, std::size_t at, std::string_view prefix, const ByteArray& bytes) {
  std::size_t added = prefix.size() + bytes.size();
  std::size_t needed = shape.length + added + 1;
  if (needed > std::numeric_limits<unsigned int>::max()) return false;
  if (needed > shape.capacity) {
    std::size_t capacity =
        std::max(needed, std::min<std::size_t>(shape.capacity * 2, std::numeric_limits<unsigned int>::max()));
    char* grown = static_cast<char*>(std::realloc(block, capacity));
    if (grown == nullptr) return false;
    block = grown;
    shape.capacity = capacity;
  }
  std::memmove(block + at + added, block + at, shape.length - at + 1);
  std::memcpy(block + at, prefix.data(), prefix.size());
  if (!bytes.empty()) std::memcpy(block + at + prefix.size(), bytes.data(), bytes.size());
  shape.length += added;
  return true;
}

// The current answer as the component receives it: exactly *nLength bytes (a null buffer counts as empty).
ByteArray currentAnswer(char* const* ppResponseJson, const unsigned int* nLength) {
  if (*ppResponseJson == nullptr) return {};
  const auto* begin = reinterpret_cast<const std::uint8_t*>(*ppResponseJson);
  return ByteArray(begin, begin + *nLength);
}

// Replaces an answer the bridge does not know by the component's whole new answer, stored with its length up
// to the first zero byte; its shape stays unknown, so later adds read it again.
bool replaceAnswer(const ByteArray& bytes, char** ppResponseJson, unsigned int* nLength) {
  registry().forget(*ppResponseJson);
  std::free(*ppResponseJson);
  *ppResponseJson = nullptr;
  *nLength = 0;
  ByteArray text(bytes.begin(), std::find(bytes.begin(), bytes.end(), std::uint8_t{0}));
  return storeAnswer(text, ppResponseJson, nLength, /*remember=*/false);
}

// Copies a NUL-terminated text with std::malloc (the task allocator shared with the component).
const char16_t* copyForComponent(const char16_t* value) {
  if (value == nullptr) value = u"";
  std::size_t length = std::char_traits<char16_t>::length(value);
  if (length >= static_cast<std::size_t>(std::numeric_limits<int>::max())) length = std::numeric_limits<int>::max() - 1;
  auto* copy = static_cast<char16_t*>(std::malloc((length + 1) * sizeof(char16_t)));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, value, length * sizeof(char16_t));
  copy[length] = u'\0';
  return copy;
}

// Notes a grown answer again and hands it back.
bool keepAnswer(char* block, const AnswerShape& shape, char** ppResponseJson, unsigned int* nLength) {
  *ppResponseJson = block;
  try {
    registry().keep(block, shape);
  } catch (const std::exception&) {
    return failAnswer(ppResponseJson, nLength);
  }
  *nLength = static_cast<unsigned int>(shape.length);
  return true;
}

// Starts an answer whose items follow: it ends with its empty item array and the object's brace.
template <typename Build>
bool startItems(Build build, char** ppResponseJson, unsigned int* nLength) {
  try {
    return storeAnswer(build(), ppResponseJson, nLength, /*remember=*/true, /*endsWithItems=*/true);
  } catch (const std::bad_alloc&) {
    *ppResponseJson = nullptr;
    return false;
  }
}

// Starts a result answer: the version, then the three status members, which a later addStatus replaces.
bool startResult(const pellisto::Pellisto& adapter, const ByteArray& bytes, int statusCode, const char16_t* statusType,
                 const char16_t* reason, char** ppResponseJson, unsigned int* nLength) {
  ByteArray members = adapter.response(&ResponseJsonParser::statusMembers, statusCode, text(statusType), text(reason));
  std::size_t statusAt = AnswerShape::npos;
  if (bytes.size() >= members.size() + 3 && bytes.back() == '}' &&
      std::equal(members.begin(), members.end(), bytes.end() - 1 - static_cast<std::ptrdiff_t>(members.size())) &&
      bytes[bytes.size() - 2 - members.size()] == ',') {
    statusAt = bytes.size() - 2 - members.size();
  }
  return storeAnswer(bytes, ppResponseJson, nLength, /*remember=*/statusAt != AnswerShape::npos,
                     /*endsWithItems=*/false, statusAt);
}

// Adds one item to the array an answer of this bridge ends with, in place; any other answer is handed to the
// component whole (`whole`), which reads it and returns the new one.
template <typename Item, typename Whole>
bool addItem(Item item, Whole whole, char** ppResponseJson, unsigned int* nLength) {
  try {
    std::optional<AnswerShape> shape = registry().take(*ppResponseJson, *nLength);
    if (!shape || shape->itemsClose == AnswerShape::npos || (*ppResponseJson)[shape->itemsClose] != ']') {
      ByteArray bytes = whole(currentAnswer(ppResponseJson, nLength));
      return replaceAnswer(bytes, ppResponseJson, nLength);
    }
    ByteArray bytes = item();
    char* block = *ppResponseJson;
    std::size_t before = shape->length;
    if (!insertInPlace(block, *shape, shape->itemsClose, shape->itemsEmpty ? "" : ",", bytes)) {
      *ppResponseJson = block;
      return failAnswer(ppResponseJson, nLength);
    }
    std::size_t added = shape->length - before;
    shape->itemsClose += added;
    shape->itemsEmpty = false;
    if (shape->statusAt != AnswerShape::npos) shape->statusAt += added;
    return keepAnswer(block, *shape, ppResponseJson, nLength);
  } catch (const std::bad_alloc&) {
    return failAnswer(ppResponseJson, nLength);
  }
}

}  // namespace

JSONParserWrapper::JSONParserWrapper() : m_pImpl(new CImpl), m_pResult(nullptr) {}

JSONParserWrapper::~JSONParserWrapper() {
  delete m_pImpl;
  std::free(m_pResult);
}

char16_t* JSONParserWrapper::parseString(const char16_t* request, void* pAddTarget,
                                         RequestCallBackProc pRequestCallBack) {
  m_pAddTarget = pAddTarget;
  m_pRequestCallBack = pRequestCallBack;
  m_pResult = nullptr;
  try {
    m_pImpl->adapter.request(&ZMProofJsonParser::parseString, text(request));
  } catch (const std::bad_alloc&) {
    // Out of memory: the request counts as unread (no callback, or none after the one made).
  }
  return m_pResult;
}

char16_t* JSONParserWrapper::parseBytes(const char* pRequestText, int nLength, void* pAddTarget,
                                        RequestCallBackProc pRequestCallBack) {
  m_pAddTarget = pAddTarget;
  m_pRequestCallBack = pRequestCallBack;
  m_pResult = nullptr;
  try {
    ByteArray bytes;
    if (pRequestText != nullptr && nLength > 0) {
      const auto* begin = reinterpret_cast<const std::uint8_t*>(pRequestText);
      bytes.assign(begin, begin + nLength);
    }
    m_pImpl->adapter.request(&ZMProofJsonParser::parseBytes, bytes, static_cast<int>(bytes.size()));
  } catch (const std::bad_alloc&) {
    // Out of memory: the request counts as unread (no callback, or none after the one made).
  }
  return m_pResult;
}

char16_t* JSONParserWrapper::parseFile(const char16_t* textFile, void* pAddTarget,
                                       RequestCallBackProc pRequestCallBack) {
  m_pAddTarget = pAddTarget;
  m_pRequestCallBack = pRequestCallBack;
  m_pResult = nullptr;
  try {
    m_pImpl->adapter.request(&ZMProofJsonParser::parseFile, text(textFile));
  } catch (const std::bad_alloc&) {
    // Out of memory: the request counts as unread (no callback, or none after the one made).
  }
  return m_pResult;
}

// Every operation reports running out of memory as its documented failure instead of letting it out.
void JSONParserWrapper::GenerateErrorResponseString(int statusCode, const char16_t* statusType, const char16_t* reason,
                                                    const char16_t* version, char** ppResponseJson,
                                                    unsigned int* nLength) {
  try {
    ByteArray bytes = m_pImpl->adapter.request(&ZMProofJsonParser::GenerateErrorResultBytes, statusCode,
                                               text(statusType), text(reason), text(version));
    startResult(m_pImpl->adapter, bytes, statusCode, statusType, reason, ppResponseJson, nLength);
  } catch (const std::bad_alloc&) {
    *ppResponseJson = nullptr;
  }
}

bool JSONParserWrapper::GenerateResultString(int statusCode, const char16_t* statusType, const char16_t* reason,
                                             const char16_t* version, char** ppResponseJson, unsigned int* nLength) {
  try {
    ByteArray bytes = m_pImpl->adapter.response(&ResponseJsonParser::GenerateResultString, statusCode, text(statusType),
                                                text(reason), text(version));
    return startResult(m_pImpl->adapter, bytes, statusCode, statusType, reason, ppResponseJson, nLength);
  } catch (const std::bad_alloc&) {
    *ppResponseJson = nullptr;
    return false;
  }
}

bool JSONParserWrapper::GenerateProofreadResultString(const char16_t* version, char** ppResponseJson,
                                                      unsigned int* nLength) {
  return startItems(
      [&] { return m_pImpl->adapter.response(&ResponseJsonParser::GenerateProofreadResultString, text(version)); },
      ppResponseJson, nLength);
}

void JSONParserWrapper::GenerateVersionResultString(const char16_t* version, const char16_t* ga4ClientID,
                                                    char** ppResponseJson, unsigned int* nLength) {
  try {
    storeAnswer(
        m_pImpl->adapter.response(&ResponseJsonParser::GenerateVersionResultString, text(version), text(ga4ClientID)),
        ppResponseJson, nLength, /*remember=*/true);
  } catch (const std::bad_alloc&) {
    *ppResponseJson = nullptr;
  }
}

bool JSONParserWrapper::GeneratePresetResultString(const char16_t* version, char** ppResponseJson,
                                                   unsigned int* nLength) {
  return startItems(
      [&] { return m_pImpl->adapter.response(&ResponseJsonParser::GeneratePresetResultString, text(version)); },
      ppResponseJson, nLength);
}

bool JSONParserWrapper::GeneratePresetByIDResultString(int presetID, const char16_t* presetName,
                                                       const char16_t* version, char** ppResponseJson,
                                                       unsigned int* nLength) {
  return startItems(
      [&] {
        return m_pImpl->adapter.response(&ResponseJsonParser::GeneratePresetByIDResultString, presetID,
                                         text(presetName), text(version));
      },
      ppResponseJson, nLength);
}

bool JSONParserWrapper::addProofreadResultString(int startLine, int startPos, int endLine, int endPos,
                                                 const char16_t* reason, const char16_t* detail, int candcount,
                                                 const char16_t* const* candidates, int level, std::uint32_t ignoreKey,
                                                 char** ppResponseJson, unsigned int* nLength) {
  try {
    std::vector<std::u16string> list;
    if (candidates != nullptr && candcount > 0) {
      list.reserve(static_cast<std::size_t>(candcount));
      for (int k = 0; k < candcount; ++k) list.push_back(text(candidates[k]));
    }
    auto count = static_cast<int>(list.size());
    return addItem(
        [&] {
          return m_pImpl->adapter.response(&ResponseJsonParser::findingItem, startLine, startPos, endLine, endPos,
                                           text(reason), text(detail), count, list, level, ignoreKey);
        },
        [&](const ByteArray& current) {
          return m_pImpl->adapter.response(&ResponseJsonParser::addProofreadResultString, current, startLine, startPos,
                                           endLine, endPos, text(reason), text(detail), count, list, level, ignoreKey);
        },
        ppResponseJson, nLength);
  } catch (const std::bad_alloc&) {
    return failAnswer(ppResponseJson, nLength);
  }
}

bool JSONParserWrapper::addPreset(int id, const char16_t* name, char** ppResponseJson, unsigned int* nLength) {
  return addItem([&] { return m_pImpl->adapter.response(&ResponseJsonParser::presetItem, id, text(name)); },
                 [&](const ByteArray& current) {
                   return m_pImpl->adapter.response(&ResponseJsonParser::addPreset, current, id, text(name));
                 },
                 ppResponseJson, nLength);
}

bool JSONParserWrapper::addSection(const char16_t* name, int optionListSize, void* pCmdTarget,
                                   GetOptionUIDataProc pGetOptionUIData, char** ppResponseJson, unsigned int* nLength) {
  m_pCmdTarget = pCmdTarget;
  m_pGetOptionUIData = pGetOptionUIData;
  return addItem(
      [&] { return m_pImpl->adapter.response(&ResponseJsonParser::sectionItem, text(name), optionListSize); },
      [&](const ByteArray& current) {
        return m_pImpl->adapter.response(&ResponseJsonParser::addSection, current, text(name), optionListSize);
      },
      ppResponseJson, nLength);
}

bool JSONParserWrapper::addStatus(int statusCode, const char16_t* statusType, const char16_t* reason,
                                  char** ppResponseJson, unsigned int* nLength) {
  try {
    std::optional<AnswerShape> shape = registry().take(*ppResponseJson, *nLength);
    if (!shape || shape->length < 2 || (*ppResponseJson)[shape->length - 1] != '}') {
      ByteArray bytes =
          m_pImpl->adapter.response(&ResponseJsonParser::addStatus, currentAnswer(ppResponseJson, nLength), statusCode,
                                    text(statusType), text(reason));
      return replaceAnswer(bytes, ppResponseJson, nLength);
    }
    char* block = *ppResponseJson;
    if (shape->statusAt != AnswerShape::npos) {
      // A status that is there already is replaced: it is always the answer's last three members.
      block[shape->statusAt] = '}';
      block[shape->statusAt + 1] = '\0';
      shape->length = shape->statusAt + 1;
    }
    ByteArray members =
        m_pImpl->adapter.response(&ResponseJsonParser::statusMembers, statusCode, text(statusType), text(reason));
    std::size_t at = shape->length - 1;
    if (!insertInPlace(block, *shape, at, at > 1 ? "," : "", members)) {
      *ppResponseJson = block;
      return failAnswer(ppResponseJson, nLength);
    }
    shape->statusAt = at > 1 ? at : AnswerShape::npos;
    return keepAnswer(block, *shape, ppResponseJson, nLength);
  } catch (const std::bad_alloc&) {
    return failAnswer(ppResponseJson, nLength);
  }
}

void JSONParserWrapper::ReleaseResponseString(char* pResponseJson) {
  registry().forget(pResponseJson);
  std::free(pResponseJson);
}

extern "C" bool RequestCallback(const char16_t* pwText, const char16_t* pwFunction, int presetID,
                                OPTDATABASE* pOptArray, int optArraySize, std::uint32_t ignoreKey) {
  if (JSONParserWrapper::m_pRequestCallBack == nullptr) return false;
  return JSONParserWrapper::m_pRequestCallBack(reinterpret_cast<std::intptr_t>(JSONParserWrapper::m_pAddTarget), pwText,
                                               pwFunction, presetID, pOptArray, optArraySize, ignoreKey);
}

extern "C" bool GetOptionUIData(int index, OPTDATA* pOptData) {
  if (pOptData == nullptr) return false;
  if (JSONParserWrapper::m_pGetOptionUIData != nullptr) {
    JSONParserWrapper::m_pGetOptionUIData(reinterpret_cast<std::intptr_t>(JSONParserWrapper::m_pCmdTarget), index,
                                          pOptData);
  }
  pOptData->name = copyForComponent(pOptData->name);
  pOptData->type = copyForComponent(pOptData->type);
  pOptData->choices = copyForComponent(pOptData->choices);
  pOptData->group = copyForComponent(pOptData->group);
  return false;
}
