// The changed-names engine library (libdunmere.so): the entry points the engine reaches. This build has no
// name-change dictionary: opening any dictionary fails with DaException code 4104 (the dictionary cannot
// be opened), no dictionary is ever open, and a search finds nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dunmere {

// An entry of the name-change dictionary.
class NameChangeData {
public:
    NameChangeData() = default;
    virtual ~NameChangeData() = default;
    const std::vector<std::u16string>& getNowNames() const { return nowNames_; }
    int32_t getYear() const { return year_; }
    int32_t getMonth() const { return month_; }
    int32_t getKind() const { return kind_; }
    int32_t getDetail() const { return detail_; }

protected:
    std::vector<std::u16string> nowNames_;
    int32_t year_ = 0;
    int32_t month_ = 0;
    int32_t kind_ = 0;
    int32_t detail_ = 0;
};

// Every failure of the engine. Codes: 0 none, 4097-4116 (4104: the dictionary cannot be opened).
class DaException {
public:
    explicit DaException(int32_t code) : code_(code) {}
    int32_t getErrorCode() const { return code_; }

private:
    int32_t code_;
};

inline constexpr int32_t kErrorCannotOpen = 4104;

// The engine object; operations in slot order.
class DaEngine {
public:
    virtual ~DaEngine() = default;
    // Opens the dictionary at `path` (mode 1); throws DaException on failure.
    virtual void canDicOpen(const std::u16string& path, const int32_t& mode) = 0;
    virtual void closeDic() = 0;
    // The length in UTF-16 units of the longest entry matching the start of `text`; 0 when none matches.
    virtual int32_t dicSearchLongest(const char16_t* text, NameChangeData* result, int32_t mode) = 0;
    virtual bool isDicOpen() const = 0;
};

}  // namespace dunmere

extern "C" {
// A new engine owned by the caller (null when memory runs out); deleteDaEngine destroys it.
dunmere::DaEngine* createDaEngine();
void deleteDaEngine(dunmere::DaEngine* engine);
}
