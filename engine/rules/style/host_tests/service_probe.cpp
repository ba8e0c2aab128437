// service-probe LIBRARY_FOLDER: one check through the checking service itself, for the rules the host program
// never switches on (the missing full stop before a closing bracket, the indentation at line starts). Reads
// {"text": "...", "properties": [[id, value], ...]} from standard input, loads libquarnel.so from the folder
// with the engine registered in the settings store that FERROLINT_REGISTRY_DIR names, sets the properties, runs
// the check and writes the findings as JSON: [{"start", "length", "rule", "reason", "candidates"}], positions in
// UTF-16 units of the text. Exit status 0 on success, 1 on a bad request, 2 when the service fails (its error
// value is printed on standard error).
#include <nlohmann/json.hpp>

#include <iostream>
#include <iterator>
#include <string>

#include "platform/codec.h"
#include "tools/service-check/service_session.h"

int main(int argc, char** argv) {
    using nlohmann::json;
    using ferro::platform::toUtf8;
    if (argc != 2) {
        std::cerr << "usage: service-probe LIBRARY_FOLDER < request.json\n";
        return 1;
    }
    const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    const json request = json::parse(input, nullptr, false);
    if (!request.is_object() || !request.contains("text") || !request["text"].is_string()) {
        std::cerr << "the request is not {\"text\": ..., \"properties\": [[id, value], ...]}\n";
        return 1;
    }
    std::vector<std::pair<int, int>> properties;
    for (const json& property : request.value("properties", json::array())) {
        if (!property.is_array() || property.size() != 2 || !property[0].is_number_integer() ||
            !property[1].is_number_integer()) {
            std::cerr << "a property is not [id, value]\n";
            return 1;
        }
        properties.emplace_back(property[0].get<int>(), property[1].get<int>());
    }
    std::string problem;
    if (!ferrolint::service::loadService(argv[1], problem)) {
        std::cerr << problem << "\n";
        return 2;
    }
    std::vector<ferrolint::service::Finding> found;
    int error = 0;
    if (!ferrolint::service::checkText(ferro::platform::fromUtf8(request["text"].get<std::string>()), properties,
                                       found, error)) {
        std::cerr << "the check failed with error value " << error << "\n";
        return 2;
    }
    json findings = json::array();
    for (const auto& f : found) {
        json candidates = json::array();
        for (const std::u16string& c : f.candidates) candidates.push_back(toUtf8(c));
        findings.push_back({{"start", f.start},
                            {"length", f.length},
                            {"rule", f.rule},
                            {"reason", toUtf8(f.reason)},
                            {"candidates", candidates}});
    }
    // As the host does once it has read the results; the library stays loaded until the process ends.
    ferrolint::service::unloadService();
    std::cout << findings.dump() << "\n";
    return 0;
}
