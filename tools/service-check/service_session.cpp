/*
 * Runs a text check through a library whose functions are looked up by name at run time.
 * loadService opens the one library object that the whole process shares, and the other functions
 * reach it through entry, which gives null while it is not open. checkText sets the properties,
 * executes, and copies the results into Finding values. lastMessage asks the service about its
 * last check, so it belongs right after the checkText it concerns.
 */
#include "tools/service-check/service_session.h"

#include <algorithm>

#include "outside/quarnel/quarnel.h"
#include "platform/library.h"

namespace ferrolint::service {

namespace {

// Never closed, as the host never closes it.
ferro::platform::Library& library() {
    // The static is a reference to a heap object that is not deleted, so no destructor runs at
    // process exit.
    static ferro::platform::Library& loaded = *new ferro::platform::Library;
    return loaded;
}

// F comes from decltype(&Function), which takes only the type from the header, so the program need
// not link against the library.
template <typename F>
F entry(const char* name) {
    return library().isOpen() ? library().function<F>(name) : nullptr;
}

// A text of the service's two-phase queries: the length first, then the text into a buffer one unit longer.
template <typename Read>
std::u16string textOf(Read read) {
    // A negative length counts as 0. A length of 3 gives a buffer of 4 units, and the second
    // call's return value then cuts it back to the text.
    std::u16string buffer(static_cast<size_t>(std::max(read(nullptr), 0)) + 1, u'\0');
    buffer.resize(static_cast<size_t>(std::max(read(buffer.data()), 0)));
    return buffer;
}

}  // namespace

bool loadService(const std::filesystem::path& folder, std::string& error) {
    // Once a library is open, later calls keep it whatever folder they name, and leave error
    // untouched.
    if (!library().isOpen()) library() = ferro::platform::Library::loadPath(folder / "libquarnel.so", &error);
    return library().isOpen();
}

bool checkText(const std::u16string& text, const std::vector<std::pair<int, int>>& properties,
               std::vector<Finding>& findings, int& error) {
    findings.clear();
    error = -1;
    const auto setProperty = entry<decltype(&TmLib_SetProperty)>("TmLib_SetProperty");
    const auto exec = entry<decltype(&TmLib_ExecProofRead)>("TmLib_ExecProofRead");
    const auto count = entry<decltype(&TmLib_GetResultsProofCount)>("TmLib_GetResultsProofCount");
    const auto range = entry<decltype(&TmLib_GetResultProofRange)>("TmLib_GetResultProofRange");
    const auto rule = entry<decltype(&TmLib_GetResultProofFunctionID)>("TmLib_GetResultProofFunctionID");
    const auto reason = entry<decltype(&TmLib_GetResultProofReason)>("TmLib_GetResultProofReason");
    const auto candidates = entry<decltype(&TmLib_GetResultProofAlternativeCount)>("TmLib_GetResultProofAlternativeCount");
    const auto candidate = entry<decltype(&TmLib_GetResultProofAlternativeHyoki)>("TmLib_GetResultProofAlternativeHyoki");
    // Tested before the first property is set, so a missing function leaves the service unchanged
    // and error at -1.
    if (!setProperty || !exec || !count || !range || !rule || !reason || !candidates || !candidate) return false;
    for (const auto& [id, value] : properties) setProperty(id, value);
    error = 0;
    const int done = exec(text.c_str(), nullptr, &error);
    // Done before the outcome is looked at, so a failed check does not leave its properties behind
    // for the next one.
    for (const auto& [id, value] : properties) setProperty(id, 0);
    if (done == 0) return false;
    for (int i = 0, n = count(); i < n; ++i) {
        Finding f;
        range(i, &f.start, &f.length);
        f.rule = rule(i);
        f.reason = textOf([&](char16_t* b) { return reason(i, b); });
        for (int k = 0, m = candidates(i); k < m; ++k) {
            f.candidates.push_back(textOf([&](char16_t* b) { return candidate(i, k, b); }));
        }
        findings.push_back(std::move(f));
    }
    return true;
}

std::u16string lastMessage() {
    const auto message = entry<decltype(&TmLib_GetLastMessage)>("TmLib_GetLastMessage");
    return message ? textOf([&](char16_t* b) { return message(b); }) : std::u16string();
}

void unloadService() {
    if (const auto unload = entry<decltype(&TmLib_Unload)>("TmLib_Unload")) unload();
}

}  // namespace ferrolint::service
