// The part of the dictionary manager that the proofreading core calls: dictionary paths for the facade and
// engines handed to commands. The dictionary manager implements it; tests use a double.
#pragma once

#include <string>

namespace zmprf {

// A dictionary engine as the core sees it: borrowed by one command for one run and given back.
class DictionaryEngine {
public:
    virtual ~DictionaryEngine() = default;
    // Gives the engine back to its container; true when a container took it back.
    virtual bool release() = 0;
};

class DictionaryService {
public:
    virtual ~DictionaryService() = default;
    // Raises zmprf::Exception (code 3, "不適切な辞書ファイルID…") for an identifier no engine owns.
    virtual void setPath(int id, const std::u16string& path) = 0;
    virtual void getPath(int id, std::u16string& path) = 0;
    virtual void clearPath() = 0;
    // The engine of that name, acquired for the command; an unknown name raises zmprf::Exception (code 3).
    virtual DictionaryEngine* getDictionary(const std::u16string& engineName, const std::u16string& commandName) = 0;
};

}  // namespace zmprf
