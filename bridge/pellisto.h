// pellisto: the bridge between the host and the JSON component.
//
// The host reads a request with one parse operation of JSONParserWrapper; inside that call the component
// reports the request through the exported RequestCallback, which reaches the host's callback with the host's
// target. Answers are built with one Generate operation and any number of add operations on the same buffer
// pair (char** answer, unsigned* length): UTF-8 JSON followed by one zero byte, the length not counting it.
//
// Buffers come from this library's heap and are released only by it: an add operation takes over the buffer it
// is handed and returns the answer's buffer (the same block grown in place, or a new one), and
// ReleaseResponseString releases a buffer the caller is done with. A buffer that the caller holds before a
// Generate operation is neither read nor released. The answer is built once: an add operation writes only its
// item (or the status) into an answer that this library started, so a run of adds costs time linear in the
// answer's size; an answer that it did not start (or whose length the caller changed) is read in full once.
//
// Callbacks run synchronously on the calling thread inside the operation that caused them. Their routing lives
// in process-wide members without a lock: at most one parse operation and one addSection may run at a time in
// a process. The texts a callback receives are valid only during the call.
//
// Null text arguments count as empty texts. Running out of memory anywhere in an operation is reported as the
// operation's failure (below), never as an exception; the bridge writes nothing itself.
#pragma once

#include <cstdint>

#define PELLISTO_API __attribute__((visibility("default")))

// One option value of a proofreading request (array elements follow each other without gaps).
struct OPTDATABASE {
  int number;  // the option number
  int value;
};

// The description of one option that the host hands over while addSection runs.
struct OPTDATA {
  int id;                   // the option's number
  const char16_t* name;     // label
  const char16_t* type;     // "boolean", "enum" or "number"
  int value;                // the option's value in the preset being described
  int minValue;             // smallest value of a number option; -1 for the other types
  int maxValue;             // largest value of a number option; -1 for the other types
  const char16_t* choices;  // an enum option's labels in value order joined with ","; empty otherwise
  const char16_t* group;    // caption shared by options under one heading; empty when none
  int parentId;             // number of the option that this option refines; -1 when none
};

// Host callbacks. The first argument is the target the host handed to the operation, pointer-sized.
using RequestCallBackProc = bool (*)(std::intptr_t target, const char16_t* pwText, const char16_t* pwFunction,
                                     int presetID, OPTDATABASE* pOptArray, int optArraySize, std::uint32_t ignoreKey);
using GetOptionUIDataProc = bool (*)(std::intptr_t target, int index, OPTDATA* pOptData);

class PELLISTO_API JSONParserWrapper {
 public:
  JSONParserWrapper();
  ~JSONParserWrapper();
  JSONParserWrapper(const JSONParserWrapper&) = delete;
  JSONParserWrapper& operator=(const JSONParserWrapper&) = delete;

  // Parsing. Each returns null. pRequestText need not be zero-terminated: exactly nLength bytes are read.
  char16_t* parseString(const char16_t* request, void* pAddTarget, RequestCallBackProc pRequestCallBack);
  char16_t* parseBytes(const char* pRequestText, int nLength, void* pAddTarget, RequestCallBackProc pRequestCallBack);
  char16_t* parseFile(const char16_t* textFile, void* pAddTarget, RequestCallBackProc pRequestCallBack);

  // Starting an answer. On allocation failure *ppResponseJson is null (and the bool operations return false).
  void GenerateErrorResponseString(int statusCode, const char16_t* statusType, const char16_t* reason,
                                   const char16_t* version, char** ppResponseJson, unsigned int* nLength);
  bool GenerateResultString(int statusCode, const char16_t* statusType, const char16_t* reason, const char16_t* version,
                            char** ppResponseJson, unsigned int* nLength);
  bool GenerateProofreadResultString(const char16_t* version, char** ppResponseJson, unsigned int* nLength);
  void GenerateVersionResultString(const char16_t* version, const char16_t* ga4ClientID, char** ppResponseJson,
                                   unsigned int* nLength);
  bool GeneratePresetResultString(const char16_t* version, char** ppResponseJson, unsigned int* nLength);
  bool GeneratePresetByIDResultString(int presetID, const char16_t* presetName, const char16_t* version,
                                      char** ppResponseJson, unsigned int* nLength);

  // Appending to an answer: takes over *ppResponseJson, stores the answer's buffer and its length. On allocation
  // failure the old buffer is released, both are cleared and the result is false.
  bool addProofreadResultString(int startLine, int startPos, int endLine, int endPos, const char16_t* reason,
                                const char16_t* detail, int candcount, const char16_t* const* candidates, int level,
                                std::uint32_t ignoreKey, char** ppResponseJson, unsigned int* nLength);
  bool addPreset(int id, const char16_t* name, char** ppResponseJson, unsigned int* nLength);
  // Calls pGetOptionUIData(pCmdTarget, index, record) for index 0 .. optionListSize - 1 while it runs.
  bool addSection(const char16_t* name, int optionListSize, void* pCmdTarget, GetOptionUIDataProc pGetOptionUIData,
                  char** ppResponseJson, unsigned int* nLength);
  bool addStatus(int statusCode, const char16_t* statusType, const char16_t* reason, char** ppResponseJson,
                 unsigned int* nLength);

  // Releases an answer buffer of this library's heap (null does nothing). The caller may also leave its last
  // buffer to the end of the process.
  static void ReleaseResponseString(char* pResponseJson);

  // Callback routing, process-wide; each keeps the value of the last operation that set it.
  static RequestCallBackProc m_pRequestCallBack;  // set by every parse operation
  static void* m_pAddTarget;                      // set by every parse operation
  static GetOptionUIDataProc m_pGetOptionUIData;  // set by addSection
  static void* m_pCmdTarget;                      // set by addSection

 private:
  class CImpl;
  CImpl* m_pImpl;
  char16_t* m_pResult;  // never holds a text; released with this library's heap when not null
};

extern "C" {

// Called by the component during a parse: forwards to m_pRequestCallBack with m_pAddTarget and returns its result.
PELLISTO_API bool RequestCallback(const char16_t* pwText, const char16_t* pwFunction, int presetID,
                                  OPTDATABASE* pOptArray, int optArraySize, std::uint32_t ignoreKey);

// Called by the component during addSection: lets the host fill the record, then replaces its four text fields
// (name, type, choices, group) by copies made with std::malloc, which the component releases. A null text
// left by the host is copied as an empty text. Always returns false.
PELLISTO_API bool GetOptionUIData(int index, OPTDATA* pOptData);
}
