// One session with the checking service called directly, as the host calls it: the service library loaded
// from a folder and kept until the process ends (the service keeps the engine's objects), each check with
// the properties given (the rules' identifiers, also those the host never sets: 640, 641, 2060 …) and its
// findings read back. The engine must be registered in the process's settings store.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ferrolint::service {

struct Finding {
    int start = 0;   // UTF-16 units from the start of the text
    int length = 0;  // UTF-16 units
    unsigned rule = 0;
    std::u16string reason;
    std::vector<std::u16string> candidates;
};

// Loads libquarnel.so from the folder; false, with the loader's message in error, when it cannot.
bool loadService(const std::filesystem::path& folder, std::string& error);

// Checks text with the properties given, each set before the check and set back to 0 after it. False, with
// the service's error value in error (or -1 when the service is not loaded), when the check fails.
bool checkText(const std::u16string& text, const std::vector<std::pair<int, int>>& properties,
               std::vector<Finding>& findings, int& error);

// What the service has to say about its last check (TmLib_GetLastMessage): after a failed check, why it failed
// (the dictionary that cannot be opened, and why); empty when it says nothing.
std::u16string lastMessage();

// Lets the service release the check's results and engine, as the host does once it has read them; the
// library stays loaded.
void unloadService();

}  // namespace ferrolint::service
