/*
 * Holds one text in two encodings and fills in the missing one when it is first asked for. A
 * constructor marks the form it was given as valid, and the getters convert from that form, so at
 * least one form is valid throughout.
 */
#include "engine/foundation/dual_string.h"

#include "platform/codec.h"

namespace zmprf {

DualString::DualString() : narrowValid_(true), wideValid_(true) {}

DualString::DualString(const std::string& narrow) : narrowValid_(true), narrow_(narrow), wideValid_(false) {}

DualString::DualString(const char* narrow)
    : narrowValid_(true), narrow_(narrow != nullptr ? narrow : ""), wideValid_(false) {}

DualString::DualString(const char* narrow, size_t length)
    : narrowValid_(true), narrow_(narrow != nullptr ? std::string(narrow, length) : std::string()), wideValid_(false) {}

DualString::DualString(const std::u16string& wide) : narrowValid_(false), wideValid_(true), wide_(wide) {}

DualString::DualString(const char16_t* wide)
    : narrowValid_(false), wideValid_(true), wide_(wide != nullptr ? wide : u"") {}

const std::string& DualString::narrow() const {
    if (!narrowValid_) {
        // Empty text skips the converter, and the flag is set even when the result is empty, so a
        // conversion is not tried twice. The returned reference points into this object and lasts
        // no longer than it does.
        if (!wide_.empty()) narrow_ = ferro::platform::toCp932(wide_);
        narrowValid_ = true;
    }
    return narrow_;
}

const std::u16string& DualString::wide() const {
    if (!wideValid_) {
        if (!narrow_.empty()) wide_ = ferro::platform::fromCp932(narrow_);
        wideValid_ = true;
    }
    return wide_;
}

}  // namespace zmprf
