// The binding of the checking service: the library "libquarnel.so" beside the host program (or in the
// install's library folder), loaded on the first call of a run and kept until the process ends. Each Lib_
// facade loads it on demand and answers 0 (doing nothing) while it cannot be loaded.
#pragma once

#include "outside/quarnel/quarnel.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ferro::host {

// The entry points that the host resolves; AppendIgnoreKey and GetLastMessage are optional.
struct ServiceEntries {
  decltype(&TmLib_Unload) Unload = nullptr;
  decltype(&TmLib_ExecProofRead) ExecProofRead = nullptr;
  decltype(&TmLib_GetResultsProofCount) GetResultsProofCount = nullptr;
  decltype(&TmLib_GetResultProofRange) GetResultProofRange = nullptr;
  decltype(&TmLib_GetResultProofFunctionID) GetResultProofFunctionID = nullptr;
  decltype(&TmLib_GetResultProofReason) GetResultProofReason = nullptr;
  decltype(&TmLib_GetResultProofDetail) GetResultProofDetail = nullptr;
  decltype(&TmLib_GetResultProofComment) GetResultProofComment = nullptr;
  decltype(&TmLib_GetResultProofAlternativeCount) GetResultProofAlternativeCount = nullptr;
  decltype(&TmLib_GetResultProofAlternativeHyoki) GetResultProofAlternativeHyoki = nullptr;
  decltype(&TmLib_GetResultProofIsIgnorable) GetResultProofIsIgnorable = nullptr;
  decltype(&TmLib_GetResultProofIgnoreKeyHandle) GetResultProofIgnoreKeyHandle = nullptr;
  decltype(&TmLib_AppendIgnoreKeyHandle) AppendIgnoreKeyHandle = nullptr;
  decltype(&TmLib_GetResultProofIgnoreKeyData) GetResultProofIgnoreKeyData = nullptr;
  decltype(&TmLib_AppendIgnoreKey) AppendIgnoreKey = nullptr;
  decltype(&TmLib_GetResultProofReplaceLevel) GetResultProofReplaceLevel = nullptr;
  decltype(&TmLib_ConvertQuilloID) ConvertQuilloID = nullptr;
  decltype(&TmLib_EnumPresetFile) EnumPresetFile = nullptr;
  decltype(&TmLib_SetCurrentPresetTitle) SetCurrentPresetTitle = nullptr;
  decltype(&TmLib_GetCurrentPresetFile) GetCurrentPresetFile = nullptr;
  decltype(&TmLib_LoadPresetCashe) LoadPresetCashe = nullptr;
  decltype(&TmLib_GetOptionsPresetCashe) GetOptionsPresetCashe = nullptr;
  decltype(&TmLib_GetCommentPresetCashe) GetCommentPresetCashe = nullptr;
  decltype(&TmLib_SetProperty) SetProperty = nullptr;
  decltype(&TmLib_GetLastMessage) GetLastMessage = nullptr;
};

// The library's file name and the folders searched, in order: the host program's own folder, then the
// install's library folder beside it ("../lib").
inline constexpr const char* kServiceLibraryName = "libquarnel.so";
std::vector<std::filesystem::path> serviceLibraryFolders();

// Loads the library when it is not loaded yet. True when every required entry point was found; a library
// that lacks one is released and tried again by the next call.
bool LoadEngineLibrary();
// Uses the given entry points instead of a library (in-process tests); null entries count as missing.
void InstallServiceEntriesForTesting(const ServiceEntries& entries);
// Forgets the entries installed for a test.
void ResetServiceBindingForTesting();

// Facades (0 / nothing while the library cannot be loaded).
int Lib_Unload();  // 1 without loading when the library was never loaded in this run
int Lib_ExecProofRead(const char16_t* text, TmLibProgressProc callback, int* error);
int Lib_GetResultsProofCount();
int Lib_GetResultProofRange(int index, int* start, int* length);
unsigned int Lib_GetResultProofFunctionID(int index);
int Lib_GetResultProofReason(int index, char16_t* buffer);
int Lib_GetResultProofDetail(int index, char16_t* buffer);
int Lib_GetResultProofComment(int index, char16_t* buffer);
int Lib_GetResultProofAlternativeCount(int index);
int Lib_GetResultProofAlternativeHyoki(int index, int candidate, char16_t* buffer);
int Lib_GetResultProofIsIgnorable(int index);
int Lib_GetResultProofIgnoreKeyData(int index, char16_t* keyText, int* keyLength, char16_t* keyPart, int* keyPartLength,
                                    char16_t* data, int* dataLength);
int Lib_AppendIgnoreKey(std::u16string_view keyText, std::u16string_view data);  // 0 without the entry point
int Lib_GetResultProofReplaceLevel(int index);
void Lib_ConvertQuilloID(unsigned int ruleId, short* category, short* item, const char16_t* name,
                         const char16_t* detail);
void Lib_SetProperty(int id, int value);
int Lib_GetLastMessage(char16_t* buffer);  // 0 (no message) without the entry point

}  // namespace ferro::host
