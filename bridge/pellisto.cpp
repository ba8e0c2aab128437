#include "bridge/pellisto.h"

#include "bridge/pellisto_adapter.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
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

// Stores a new answer: L + 1 zeroed bytes from this library's heap with the L bytes at the start.
bool storeAnswer(const ByteArray& bytes, char** ppResponseJson) {
  char* block = nullptr;
  if (bytes.size() < std::numeric_limits<unsigned int>::max()) {
    block = static_cast<char*>(std::calloc(bytes.size() + 1, 1));
  }
  if (block != nullptr && !bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  *ppResponseJson = block;
  return block != nullptr;
}

bool startAnswer(const ByteArray& bytes, char** ppResponseJson, unsigned int* nLength) {
  *nLength = static_cast<unsigned int>(bytes.size());
  return storeAnswer(bytes, ppResponseJson);
}

// The current answer as the component receives it: exactly *nLength bytes (a null buffer counts as empty).
ByteArray currentAnswer(char* const* ppResponseJson, const unsigned int* nLength) {
  if (*ppResponseJson == nullptr) return {};
  const auto* begin = reinterpret_cast<const std::uint8_t*>(*ppResponseJson);
  return ByteArray(begin, begin + *nLength);
}

// Releases the old answer, then stores the new one and its length up to the first zero byte.
bool replaceAnswer(const ByteArray& bytes, char** ppResponseJson, unsigned int* nLength) {
  std::free(*ppResponseJson);
  *ppResponseJson = nullptr;
  if (!storeAnswer(bytes, ppResponseJson)) {
    *nLength = 0;
    return false;
  }
  *nLength = static_cast<unsigned int>(std::strlen(*ppResponseJson));
  return true;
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
  m_pImpl->adapter.request(&ZMProofJsonParser::parseString, text(request));
  return m_pResult;
}

char16_t* JSONParserWrapper::parseBytes(const char* pRequestText, int nLength, void* pAddTarget,
                                        RequestCallBackProc pRequestCallBack) {
  m_pAddTarget = pAddTarget;
  m_pRequestCallBack = pRequestCallBack;
  m_pResult = nullptr;
  ByteArray bytes;
  if (pRequestText != nullptr && nLength > 0) {
    const auto* begin = reinterpret_cast<const std::uint8_t*>(pRequestText);
    bytes.assign(begin, begin + nLength);
  }
  m_pImpl->adapter.request(&ZMProofJsonParser::parseBytes, bytes, static_cast<int>(bytes.size()));
  return m_pResult;
}

char16_t* JSONParserWrapper::parseFile(const char16_t* textFile, void* pAddTarget,
                                       RequestCallBackProc pRequestCallBack) {
  m_pAddTarget = pAddTarget;
  m_pRequestCallBack = pRequestCallBack;
  m_pResult = nullptr;
  m_pImpl->adapter.request(&ZMProofJsonParser::parseFile, text(textFile));
  return m_pResult;
}

void JSONParserWrapper::GenerateErrorResponseString(int statusCode, const char16_t* statusType,
                                                    const char16_t* reason, const char16_t* version,
                                                    char** ppResponseJson, unsigned int* nLength) {
  startAnswer(m_pImpl->adapter.request(&ZMProofJsonParser::GenerateErrorResultBytes, statusCode, text(statusType),
                                       text(reason), text(version)),
              ppResponseJson, nLength);
}

bool JSONParserWrapper::GenerateResultString(int statusCode, const char16_t* statusType, const char16_t* reason,
                                             const char16_t* version, char** ppResponseJson, unsigned int* nLength) {
  return startAnswer(m_pImpl->adapter.response(&ResponseJsonParser::GenerateResultString, statusCode,
                                               text(statusType), text(reason), text(version)),
                     ppResponseJson, nLength);
}

bool JSONParserWrapper::GenerateProofreadResultString(const char16_t* version, char** ppResponseJson,
                                                      unsigned int* nLength) {
  return startAnswer(m_pImpl->adapter.response(&ResponseJsonParser::GenerateProofreadResultString, text(version)),
                     ppResponseJson, nLength);
}

void JSONParserWrapper::GenerateVersionResultString(const char16_t* version, const char16_t* ga4ClientID,
                                                    char** ppResponseJson, unsigned int* nLength) {
  startAnswer(m_pImpl->adapter.response(&ResponseJsonParser::GenerateVersionResultString, text(version),
                                        text(ga4ClientID)),
              ppResponseJson, nLength);
}

bool JSONParserWrapper::GeneratePresetResultString(const char16_t* version, char** ppResponseJson,
                                                   unsigned int* nLength) {
  return startAnswer(m_pImpl->adapter.response(&ResponseJsonParser::GeneratePresetResultString, text(version)),
                     ppResponseJson, nLength);
}

bool JSONParserWrapper::GeneratePresetByIDResultString(int presetID, const char16_t* presetName,
                                                       const char16_t* version, char** ppResponseJson,
                                                       unsigned int* nLength) {
  return startAnswer(m_pImpl->adapter.response(&ResponseJsonParser::GeneratePresetByIDResultString, presetID,
                                               text(presetName), text(version)),
                     ppResponseJson, nLength);
}

bool JSONParserWrapper::addProofreadResultString(int startLine, int startPos, int endLine, int endPos,
                                                 const char16_t* reason, const char16_t* detail, int candcount,
                                                 const char16_t* const* candidates, int level,
                                                 std::uint32_t ignoreKey, char** ppResponseJson,
                                                 unsigned int* nLength) {
  std::vector<std::u16string> list;
  if (candidates != nullptr && candcount > 0) {
    list.reserve(static_cast<std::size_t>(candcount));
    for (int k = 0; k < candcount; ++k) list.push_back(text(candidates[k]));
  }
  ByteArray bytes = m_pImpl->adapter.response(&ResponseJsonParser::addProofreadResultString,
                                              currentAnswer(ppResponseJson, nLength), startLine, startPos, endLine,
                                              endPos, text(reason), text(detail), static_cast<int>(list.size()),
                                              list, level, ignoreKey);
  return replaceAnswer(bytes, ppResponseJson, nLength);
}

bool JSONParserWrapper::addPreset(int id, const char16_t* name, char** ppResponseJson, unsigned int* nLength) {
  ByteArray bytes = m_pImpl->adapter.response(&ResponseJsonParser::addPreset, currentAnswer(ppResponseJson, nLength),
                                              id, text(name));
  return replaceAnswer(bytes, ppResponseJson, nLength);
}

bool JSONParserWrapper::addSection(const char16_t* name, int optionListSize, void* pCmdTarget,
                                   GetOptionUIDataProc pGetOptionUIData, char** ppResponseJson,
                                   unsigned int* nLength) {
  m_pCmdTarget = pCmdTarget;
  m_pGetOptionUIData = pGetOptionUIData;
  ByteArray bytes = m_pImpl->adapter.response(&ResponseJsonParser::addSection, currentAnswer(ppResponseJson, nLength),
                                              text(name), optionListSize);
  return replaceAnswer(bytes, ppResponseJson, nLength);
}

bool JSONParserWrapper::addStatus(int statusCode, const char16_t* statusType, const char16_t* reason,
                                  char** ppResponseJson, unsigned int* nLength) {
  ByteArray bytes = m_pImpl->adapter.response(&ResponseJsonParser::addStatus, currentAnswer(ppResponseJson, nLength),
                                              statusCode, text(statusType), text(reason));
  return replaceAnswer(bytes, ppResponseJson, nLength);
}

void JSONParserWrapper::ReleaseResponseString(char* pResponseJson) { std::free(pResponseJson); }

extern "C" bool RequestCallback(const char16_t* pwText, const char16_t* pwFunction, int presetID,
                                OPTDATABASE* pOptArray, int optArraySize, std::uint32_t ignoreKey) {
  if (JSONParserWrapper::m_pRequestCallBack == nullptr) return false;
  return JSONParserWrapper::m_pRequestCallBack(reinterpret_cast<std::intptr_t>(JSONParserWrapper::m_pAddTarget),
                                               pwText, pwFunction, presetID, pOptArray, optArraySize, ignoreKey);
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
