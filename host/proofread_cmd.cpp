#include "host/proofread_cmd.h"

#include "host/long_paragraphs.h"
#include "host/option_properties.h"
#include "host/service_binding.h"
#include "platform/codec.h"
#include "platform/fs.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace ferro::host {
namespace {

inline constexpr std::size_t kMaxKeptFindings = 10000;
inline constexpr unsigned int kMaxAnswerBytes = 1048576;

int progressCallback(int) { return 0; }

// The longest text the host takes from the service for one field; a longer length counts as no text.
inline constexpr int kMaxServiceTextUnits = 1 << 20;

bool acceptableLength(int length) { return length >= 0 && length <= kMaxServiceTextUnits; }

// A two-phase text query: the length first, then the text into a buffer of length + 1 units.
template <typename Query>
std::u16string queryText(Query query) {
  int length = query(nullptr);
  if (length <= 0 || !acceptableLength(length)) return {};
  std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
  query(buffer.data());
  buffer.resize(std::char_traits<char16_t>::length(buffer.c_str()));
  return buffer;
}

}  // namespace

int ConvertEngineError(int kind, int value) {
  if (kind == 0) {
    switch (value) {
      case 255:
        return 311;
      case 256:
        return 305;
      case 1001:
        return 312;
      case 1002:
        return 313;
      case 1010:
        return 314;
      default:
        return 310;
    }
  }
  if (kind == 1) {
    switch (value) {
      case 1:
        return 331;
      case 4:
        return 332;
      case 19:
        return 333;
      case 38:
        return 334;
      default:
        return 330;
    }
  }
  return 309;
}

int answerCodeForServiceError(int errorValue) {
  if (errorValue == 0) return 309;
  if (errorValue < 3000) return ConvertEngineError(0, errorValue);
  return ConvertEngineError(1, errorValue - 3000);
}

CExecProofReadCmd::CExecProofReadCmd(JSONParserWrapper* bridge, int presetNumber, const char16_t* text)
    : CCheckerCmd(bridge, CommandKind::proofread), m_presetNumber(presetNumber), m_text(text ? text : u"") {
  m_options.Clear();
}

CExecProofReadCmd::CExecProofReadCmd(JSONParserWrapper* bridge, std::span<const OPTDATABASE> records, int count,
                                     const char16_t* text)
    : CCheckerCmd(bridge, CommandKind::proofread), m_text(text ? text : u""), m_optionMode(true) {
  m_options.Clear();
  for (const OPTDATABASE& record : records) m_recognisedCount += m_options.SetValue(record.number, record.value);
  m_optionCount = count;
}

bool CExecProofReadCmd::Validate() {
  if (m_optionMode) {
    if (m_optionCount == 0) return true;  // no check runs; answered as a text without findings (Execute)
    if (m_recognisedCount == 0) {
      SetError(302, u"");
      return false;
    }
    if (m_recognisedCount < m_optionCount) SetWarning(400, u"");
    return true;
  }
  if (presetValues(m_presetNumber) == nullptr) {
    SetError(302, u"");
    return false;
  }
  return true;
}

bool CExecProofReadCmd::Prepare() {
  if (m_optionMode && m_optionCount == 0) return true;  // the latest check's ignore records stay
  m_lines = splitLines(m_text);
  m_ignoreFile.create(ignoreRecordPath());
  return true;
}

bool CExecProofReadCmd::Execute() {
  // An empty option list chooses no check: the answer is a proofreading answer all the same, with an empty
  // findings list, as a clean text gets.
  if (m_optionMode && m_optionCount == 0) {
    return m_bridge->GenerateProofreadResultString(kAnswerVersion, &m_answer, &m_answerLength);
  }
  const OPTIONVALUES values = m_optionMode ? m_options : *presetValues(m_presetNumber);
  ApplyOptions(values);

  // A line longer than the analyser takes goes to the service in pieces cut at sentence ends; one that cannot
  // be cut is answered as a text too long, never as a text without findings.
  const PiecedText pieced = cutLongLines(m_text);
  if (pieced.uncuttable) {
    SetError(answerCodeForServiceError(kTmLibErrorTextTooLong), u"");
    return false;
  }
  const std::u16string& sent = pieced.inserted.empty() ? m_text : pieced.text;

  int errorValue = 0;
  if (Lib_ExecProofRead(sent.c_str(), &progressCallback, &errorValue) == 0) {
    // What the service says of the failure (a dictionary it names) goes with the answer as its reason.
    SetError(answerCodeForServiceError(errorValue), queryText([](char16_t* b) { return Lib_GetLastMessage(b); }));
    return false;
  }
  // What the service says of the check beside its results (a user dictionary set aside, for one) goes with the
  // answer as its reason; the answer code stays 200 (or 400).
  std::u16string note = queryText([](char16_t* b) { return Lib_GetLastMessage(b); });

  int count = Lib_GetResultsProofCount();
  if (!m_bridge->GenerateProofreadResultString(kAnswerVersion, &m_answer, &m_answerLength)) return false;

  ResultMerger merger;
  for (int index = 0; index < count; ++index) {
    int start = 0, length = 0;
    Lib_GetResultProofRange(index, &start, &length);
    if (!pieced.inserted.empty()) {
      const int end = originalOffset(pieced.inserted, start + length);
      start = originalOffset(pieced.inserted, start);
      length = end - start;
    }
    unsigned int ruleId = Lib_GetResultProofFunctionID(index);
    int level = answerLevel(ruleId, Lib_GetResultProofReplaceLevel(index));
    int end = length > 0 ? start + length - 1 : start;
    merger.add({index, start, end, length, level, ruleId});
  }
  std::vector<RESULTDATA> kept = merger.finish();
  if (kept.size() >= kMaxKeptFindings) {
    std::string digits = std::to_string(kept.size());
    SetError(305, std::u16string(digits.begin(), digits.end()));
    return false;
  }

  for (const RESULTDATA& result : kept) {
    if (!answerFinding(result, values)) return false;
  }
  // Findings are ignored by their id through this run's records: when they cannot be kept (the temporary
  // folder full or not writable), the answer says so rather than hand out ids that appendIgnoreData refuses.
  if (!m_ignoreFile.close() && !m_writtenIds.empty()) {
    note += std::u16string(note.empty() ? u"" : u"; ") +
            platform::fromUtf8(ignoreRecordsNotKeptText(ignoreRecordPath(), m_ignoreFile.error()));
  }
  Lib_Unload();
  if (!note.empty()) m_message = std::move(note);
  return true;
}

// Adds one kept result to the answer; false when the answer has reached its size limit or cannot grow.
bool CExecProofReadCmd::answerFinding(const RESULTDATA& result, const OPTIONVALUES& values) {
  const int index = result.index;
  const unsigned int ruleId = result.ruleId;
  const bool spelling = (ruleId & kSpellingRuleBit) != 0;

  std::u16string displayName = GetFunctionName(ruleId, values);
  std::u16string detail = queryText([index](char16_t* b) { return Lib_GetResultProofDetail(index, b); });
  short category = 0, item = 0;
  Lib_ConvertQuilloID(ruleId, &category, &item, displayName.c_str(), detail.empty() ? nullptr : detail.c_str());
  int candidateCount = static_cast<std::int16_t>(Lib_GetResultProofAlternativeCount(index) & 0xFFFF);
  std::u16string comment = queryText([index](char16_t* b) { return Lib_GetResultProofComment(index, b); });

  std::u16string reason;
  bool needsReason = detailNeedsReason(ruleId, !comment.empty());
  if (needsReason) reason = queryText([index](char16_t* b) { return Lib_GetResultProofReason(index, b); });
  if (spelling && comment.empty() && reason == kNotInDictionary) return true;  // dropped
  std::u16string composed = composeDetail(ruleId, detail, comment, reason);
  if (!composed.empty()) detail = std::move(composed);

  std::uint32_t id = 0;
  if (!spelling && Lib_GetResultProofIsIgnorable(index) != 0) {
    int keyLength = 0, partLength = 0, dataLength = 0;
    if (Lib_GetResultProofIgnoreKeyData(index, nullptr, &keyLength, nullptr, &partLength, nullptr, &dataLength) != 0 &&
        acceptableLength(keyLength) && acceptableLength(partLength) && acceptableLength(dataLength)) {
      std::u16string key(static_cast<std::size_t>(keyLength) + 1, u'\0');
      std::u16string part(static_cast<std::size_t>(partLength) + 1, u'\0');
      std::u16string data(static_cast<std::size_t>(dataLength) + 1, u'\0');
      int keyCapacity = keyLength + 1, partCapacity = partLength + 1, dataCapacity = dataLength + 1;
      if (Lib_GetResultProofIgnoreKeyData(index, key.data(), &keyCapacity, part.data(), &partCapacity, data.data(),
                                          &dataCapacity) != 0) {
        key.resize(std::char_traits<char16_t>::length(key.c_str()));
        part.resize(std::char_traits<char16_t>::length(part.c_str()));
        data.resize(std::char_traits<char16_t>::length(data.c_str()));
        id = ignoreId(key, part);
        if (m_writtenIds.find(id) == m_writtenIds.end()) {
          m_writtenIds.emplace(id, key + u"," + data);
          m_ignoreFile.write(id, key, data);
        }
      }
    }
  }

  std::vector<std::u16string> candidates;
  std::vector<const char16_t*> candidatePointers;
  for (int k = 0; k < candidateCount; ++k) {
    candidates.push_back(
        queryText([index, k](char16_t* b) { return Lib_GetResultProofAlternativeHyoki(index, k, b); }));
  }
  for (const std::u16string& candidate : candidates) {
    candidatePointers.push_back(candidate.empty() ? nullptr : candidate.c_str());
  }

  Position position = locate(m_lines, result.start, result.length);
  if (!m_bridge->addProofreadResultString(position.startLine, position.startPos, position.endLine, position.endPos,
                                          displayName.c_str(), detail.c_str(), candidateCount < 0 ? 0 : candidateCount,
                                          candidatePointers.data(), result.level, id, &m_answer, &m_answerLength)) {
    return false;
  }
  if (m_answerLength >= kMaxAnswerBytes) {
    SetError(301, u"");
    return false;
  }
  return true;
}

}  // namespace ferro::host
