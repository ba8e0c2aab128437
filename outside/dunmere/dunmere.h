// The changed-names engine library (libdunmere.so): the entry points the engine reaches. An engine opens one
// name-change dictionary file (name_change_dictionary.h; built from data/changed-names.tsv) and finds the
// longest old name at the start of a text. Every failure is a DaException; nothing fails silently.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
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

    // Filled by the engine's search.
    void assign(std::vector<std::u16string> nowNames, int32_t year, int32_t month, int32_t kind, int32_t detail) {
        nowNames_ = std::move(nowNames);
        year_ = year;
        month_ = month;
        kind_ = kind;
        detail_ = detail;
    }

protected:
    std::vector<std::u16string> nowNames_;
    int32_t year_ = 0;
    int32_t month_ = 0;
    int32_t kind_ = 0;
    int32_t detail_ = 0;
};

// Every failure of the engine. Codes: 0 none, 4097-4116.
class DaException {
public:
    explicit DaException(int32_t code) : code_(code) {}
    int32_t getErrorCode() const { return code_; }

private:
    int32_t code_;
};

inline constexpr int32_t kErrorNoMemory = 4097;       // memory ran out
inline constexpr int32_t kErrorCannotOpen = 4104;     // the dictionary file cannot be read (missing, empty path)
inline constexpr int32_t kErrorBadDictionary = 4112;  // the file is no name-change dictionary or is damaged

// The engine object; operations in slot order.
class DaEngine {
public:
    virtual ~DaEngine() = default;
    // Opens the dictionary at `path` (mode 1), closing one already open; throws DaException on failure and
    // leaves no dictionary open then.
    virtual void canDicOpen(const std::u16string& path, const int32_t& mode) = 0;
    virtual void closeDic() = 0;
    // The length in UTF-16 units of the longest entry matching the start of `text` (NUL-terminated), with
    // `result` filled; 0 when none matches or no dictionary is open.
    virtual int32_t dicSearchLongest(const char16_t* text, NameChangeData* result, int32_t mode) = 0;
    virtual bool isDicOpen() const = 0;
};

}  // namespace dunmere

extern "C" {
// A new engine owned by the caller (null when memory runs out); deleteDaEngine destroys it.
dunmere::DaEngine* createDaEngine();
void deleteDaEngine(dunmere::DaEngine* engine);
}
