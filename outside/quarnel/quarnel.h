// quarnel: the checking service. The host loads it at run time and calls its 24 TmLib_ entry points by name.
//
// Texts are NUL-terminated UTF-16; lengths count UTF-16 units without the terminator. Text queries are
// two-phase: called with a null buffer they return the text's length (0 when there is none); called again
// with a buffer of length + 1 units they write the text and its terminator and return the length.
// Results of a check stay readable until TmLib_Unload or the next check. One caller at a time: the service
// keeps one state per process and has no lock.
//
// See docs/CHECKING-SERVICE.md for the properties, the error values and the recording build.
#pragma once

#include <cstdint>

#define QUARNEL_API extern "C" __attribute__((visibility("default")))

// Progress callback of a check: the percentage done; the service ignores its result.
using TmLibProgressProc = int (*)(int percent);

// Error values that TmLib_ExecProofRead stores when it returns 0.
enum TmLibError : int {
  kTmLibErrorUnknown = 0,               // a failure with no more precise value
  kTmLibErrorNoMemory = 255,            // memory ran out
  kTmLibErrorTooManyFindings = 256,     // the check found more than the service keeps
  kTmLibErrorNoText = 1001,             // no text was given
  kTmLibErrorTextTooLong = 1002,        // the text is longer than the service checks (1,000,000 units)
  kTmLibErrorBadProperty = 1010,        // a property value that the engine refused
  kTmLibErrorEngineUnavailable = 3001,  // the proofreading engine is not available
  kTmLibErrorDictionary = 3004,         // a dictionary could not be opened
  kTmLibErrorAnalyser = 3019,           // the morphological analyser failed
  kTmLibErrorCancelled = 3038,          // the check was stopped by its caller
};

// A length-prefixed text: the 32-bit byte length of the text stands in the four bytes before the first unit,
// and a NUL unit follows the text. TmLib_AppendIgnoreKey takes its texts in this form.
using TmLibPrefixedText = const char16_t*;

QUARNEL_API int TmLib_Unload();
QUARNEL_API int TmLib_ExecProofRead(const char16_t* text, TmLibProgressProc callback, int* error);
QUARNEL_API int TmLib_GetResultsProofCount();
QUARNEL_API int TmLib_GetResultProofRange(int index, int* start, int* length);
QUARNEL_API unsigned int TmLib_GetResultProofFunctionID(int index);
QUARNEL_API int TmLib_GetResultProofReason(int index, char16_t* buffer);
QUARNEL_API int TmLib_GetResultProofDetail(int index, char16_t* buffer);
QUARNEL_API int TmLib_GetResultProofComment(int index, char16_t* buffer);
QUARNEL_API int TmLib_GetResultProofAlternativeCount(int index);
QUARNEL_API int TmLib_GetResultProofAlternativeHyoki(int index, int candidate, char16_t* buffer);
QUARNEL_API int TmLib_GetResultProofIsIgnorable(int index);
// An opaque handle of a result's ignore key (0 when there is none), and appending a key by that handle.
QUARNEL_API std::intptr_t TmLib_GetResultProofIgnoreKeyHandle(int index);
QUARNEL_API int TmLib_AppendIgnoreKeyHandle(std::intptr_t handle);
// Two phases: with three null buffers, the three lengths (nonzero on success). With buffers, each length
// argument holds its buffer's capacity in units (length + 1); a text that does not fit makes the call fail.
QUARNEL_API int TmLib_GetResultProofIgnoreKeyData(int index, char16_t* keyText, int* keyLength, char16_t* keyPart,
                                                  int* keyPartLength, char16_t* data, int* dataLength);
QUARNEL_API int TmLib_AppendIgnoreKey(TmLibPrefixedText keyText, TmLibPrefixedText data);
QUARNEL_API int TmLib_GetResultProofReplaceLevel(int index);
QUARNEL_API int TmLib_ConvertQuilloID(unsigned int ruleId, short* category, short* item, const char16_t* name,
                                      const char16_t* detail);
// Preset files of the service: enumeration (two-phase name query by index; -1 past the end), the current
// preset's title and file, loading one into the cache and reading its options and comment.
QUARNEL_API int TmLib_EnumPresetFile(int index, char16_t* buffer);
QUARNEL_API int TmLib_SetCurrentPresetTitle(const char16_t* title);
QUARNEL_API int TmLib_GetCurrentPresetFile(char16_t* buffer);
QUARNEL_API int TmLib_LoadPresetCashe(const char16_t* file);
// Copies up to `capacity` property ids and values of the cached preset; returns how many it holds.
QUARNEL_API int TmLib_GetOptionsPresetCashe(int* ids, int* values, int capacity);
QUARNEL_API int TmLib_GetCommentPresetCashe(char16_t* buffer);
QUARNEL_API int TmLib_SetProperty(int id, int value);

// Beyond the 24: what the service has to say about its last check or its last refused ignore key, in one
// sentence naming the file concerned (two-phase; 0 when there is nothing to say). After a check that succeeded
// it is a warning (the user dictionary was damaged and set aside, so the check ran without the stored
// ignores); after TmLib_AppendIgnoreKey returned 0, why the key was refused (a full disk, for one). A caller
// that does not look it up loses nothing else.
QUARNEL_API int TmLib_GetLastMessage(char16_t* buffer);
