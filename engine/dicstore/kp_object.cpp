/*
 * Backs CKPObject and its descendants with malloc and free, turning a null result into
 * CKPMemException.
 */
#include "engine/dicstore/kp_object.h"

#include <cstdlib>

namespace zmprf {

void* CKPObject::operator new(size_t size) {
    // malloc(0) may return null without any shortage of memory.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw CKPMemException();
    return p;
}

void CKPObject::operator delete(void* p) noexcept { std::free(p); }

}  // namespace zmprf
