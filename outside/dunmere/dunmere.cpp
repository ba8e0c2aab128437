/*
 * Puts one parsed name-change dictionary behind the DaEngine interface and turns its failures into
 * DaException codes. Opening reads the whole file, parses it into a fresh object and keeps that
 * object only once it has parsed, so later searches work from memory alone. An engine made by
 * createDaEngine goes back through deleteDaEngine.
 */
#include "outside/dunmere/dunmere.h"

#include <memory>
#include <new>

#include "outside/dunmere/name_change_dictionary.h"
#include "platform/codec.h"
#include "platform/fs.h"

namespace dunmere {
namespace {

// Dictionaries larger than this are refused before they are read.
constexpr std::size_t kMaxDictionaryBytes = std::size_t(64) << 20;

class DictionaryEngine final : public DaEngine {
public:
    void canDicOpen(const std::u16string& path, const int32_t& mode) override {
        (void)mode;
        // Closing before the first check that can throw is what leaves nothing open after a
        // failure.
        closeDic();
        if (path.empty()) throw DaException(kErrorCannotOpen);
        std::string image;
        if (!ferro::platform::readFile(ferro::platform::toUtf8(path), image, kMaxDictionaryBytes)) {
            throw DaException(kErrorCannotOpen);
        }
        // Parsed in a local object: a refused image dies with the throw, and dictionary_ is either
        // null or fully opened.
        auto dictionary = std::make_unique<NameChangeDictionary>();
        if (dictionary->open(image) != DictionaryStatus::ok) throw DaException(kErrorBadDictionary);
        dictionary_ = std::move(dictionary);
    }

    void closeDic() override { dictionary_.reset(); }

    int32_t dicSearchLongest(const char16_t* text, NameChangeData* result, int32_t mode) override {
        (void)mode;
        if (!dictionary_) return 0;
        const NameChangeEntry* entry = nullptr;
        const std::size_t length = dictionary_->longestMatch(text, &entry);
        if (length == 0 || entry == nullptr) return 0;
        // The names are copied, so the result outlives closeDic.
        if (result != nullptr) result->assign(entry->nowNames, entry->year, entry->month, entry->kind, entry->detail);
        return static_cast<int32_t>(length);
    }

    bool isDicOpen() const override { return dictionary_ != nullptr; }

private:
    std::unique_ptr<NameChangeDictionary> dictionary_;
};

}  // namespace
}  // namespace dunmere

extern "C" {

__attribute__((visibility("default"))) dunmere::DaEngine* createDaEngine() {
    return new (std::nothrow) dunmere::DictionaryEngine();
}

__attribute__((visibility("default"))) void deleteDaEngine(dunmere::DaEngine* engine) { delete engine; }

}  // extern "C"
