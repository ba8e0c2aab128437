#include "outside/dunmere/dunmere.h"

#include <new>

namespace dunmere {
namespace {

class UnavailableEngine final : public DaEngine {
public:
    void canDicOpen(const std::u16string&, const int32_t&) override { throw DaException(kErrorCannotOpen); }
    void closeDic() override {}
    int32_t dicSearchLongest(const char16_t*, NameChangeData*, int32_t) override { return 0; }
    bool isDicOpen() const override { return false; }
};

}  // namespace
}  // namespace dunmere

extern "C" {

__attribute__((visibility("default"))) dunmere::DaEngine* createDaEngine() {
    return new (std::nothrow) dunmere::UnavailableEngine();
}

__attribute__((visibility("default"))) void deleteDaEngine(dunmere::DaEngine* engine) {
    delete engine;
}

}  // extern "C"
