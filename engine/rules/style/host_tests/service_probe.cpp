// service-probe LIBRARY: one check through the checking service itself, for the rules the host program never
// switches on (the missing full stop before a closing bracket, the indentation at line starts). Reads
// {"text": "...", "properties": [[id, value], ...]} from standard input, loads LIBRARY (libquarnel.so) with the
// engine registered in the settings store that FERROLINT_REGISTRY_DIR names, sets the properties, runs the
// check and writes the findings as JSON: [{"start", "length", "rule", "reason", "candidates"}], positions in
// UTF-16 units of the text. Exit status 0 on success, 1 on a bad request, 2 when the service fails (its error
// value is printed on standard error).
#include <dlfcn.h>
#include <nlohmann/json.hpp>

#include <iostream>
#include <iterator>
#include <string>

#include "outside/quarnel/quarnel.h"
#include "platform/codec.h"

namespace {

using nlohmann::json;

template <typename F>
F entry(void* library, const char* name) {
    return reinterpret_cast<F>(dlsym(library, name));
}

// A two-phase text query: the length with a null buffer, then the text.
template <typename Query>
std::string twoPhase(const Query& query) {
    const int length = query(nullptr);
    if (length <= 0) return std::string();
    std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
    query(buffer.data());
    buffer.resize(static_cast<std::size_t>(length));
    return ferro::platform::toUtf8(buffer);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: service-probe LIBRARY < request.json\n";
        return 1;
    }
    const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    const json request = json::parse(input, nullptr, false);
    if (!request.is_object() || !request.contains("text") || !request["text"].is_string()) {
        std::cerr << "the request is not {\"text\": ..., \"properties\": [[id, value], ...]}\n";
        return 1;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::cerr << dlerror() << "\n";
        return 2;
    }
    const auto unload = entry<decltype(&TmLib_Unload)>(library, "TmLib_Unload");
    const auto setProperty = entry<decltype(&TmLib_SetProperty)>(library, "TmLib_SetProperty");
    const auto exec = entry<decltype(&TmLib_ExecProofRead)>(library, "TmLib_ExecProofRead");
    const auto count = entry<decltype(&TmLib_GetResultsProofCount)>(library, "TmLib_GetResultsProofCount");
    const auto range = entry<decltype(&TmLib_GetResultProofRange)>(library, "TmLib_GetResultProofRange");
    const auto rule = entry<decltype(&TmLib_GetResultProofFunctionID)>(library, "TmLib_GetResultProofFunctionID");
    const auto reason = entry<decltype(&TmLib_GetResultProofReason)>(library, "TmLib_GetResultProofReason");
    const auto alternatives =
        entry<decltype(&TmLib_GetResultProofAlternativeCount)>(library, "TmLib_GetResultProofAlternativeCount");
    const auto alternative =
        entry<decltype(&TmLib_GetResultProofAlternativeHyoki)>(library, "TmLib_GetResultProofAlternativeHyoki");
    if (!unload || !setProperty || !exec || !count || !range || !rule || !reason || !alternatives || !alternative) {
        std::cerr << "the library lacks an entry point of the checking service\n";
        return 2;
    }
    for (const json& property : request.value("properties", json::array())) {
        if (!property.is_array() || property.size() != 2 || !property[0].is_number_integer() ||
            !property[1].is_number_integer()) {
            std::cerr << "a property is not [id, value]\n";
            return 1;
        }
        setProperty(property[0].get<int>(), property[1].get<int>());
    }
    const std::u16string text16 = ferro::platform::fromUtf8(request["text"].get<std::string>());
    int error = 0;
    if (exec(text16.c_str(), nullptr, &error) == 0) {
        std::cerr << "the check failed with error value " << error << "\n";
        return 2;
    }
    json findings = json::array();
    for (int i = 0; i < count(); ++i) {
        int start = 0, length = 0;
        range(i, &start, &length);
        json candidates = json::array();
        for (int c = 0; c < alternatives(i); ++c) {
            candidates.push_back(twoPhase([&](char16_t* buffer) { return alternative(i, c, buffer); }));
        }
        findings.push_back({{"start", start},
                            {"length", length},
                            {"rule", rule(i)},
                            {"reason", twoPhase([&](char16_t* buffer) { return reason(i, buffer); })},
                            {"candidates", candidates}});
    }
    // As the host does once it has read the results; the library stays loaded until the process ends.
    unload();
    std::cout << findings.dump() << "\n";
    return 0;
}
