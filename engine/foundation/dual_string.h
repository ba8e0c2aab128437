// A string value that carries a CP932 ("ANSI") form and a UTF-16 form, converting each at most once, on
// first request. The usual type of paths and names handed between parts of the engine.
#pragma once

#include <cstddef>
#include <string>

namespace zmprf {

class DualString {
public:
    // Both forms valid and empty.
    DualString();
    // From CP932 bytes (embedded NULs kept with the explicit length).
    DualString(const std::string& narrow);
    DualString(const char* narrow);
    DualString(const char* narrow, size_t length);
    // From UTF-16.
    DualString(const std::u16string& wide);
    DualString(const char16_t* wide);

    // The CP932 form; characters CP932 lacks become '?'. A failed conversion gives an empty form.
    const std::string& narrow() const;
    // The UTF-16 form.
    const std::u16string& wide() const;

    bool hasNarrow() const { return narrowValid_; }
    bool hasWide() const { return wideValid_; }

private:
    mutable bool narrowValid_;
    mutable std::string narrow_;
    mutable bool wideValid_;
    mutable std::u16string wide_;
};

}  // namespace zmprf
