// Whether this unit is built with AddressSanitizer or ThreadSanitizer, for code and tests that behave otherwise
// under them. gcc says so with __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__, clang with __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define FERRO_ADDRESS_SANITIZER 1
#endif
#if defined(__SANITIZE_THREAD__)
#define FERRO_THREAD_SANITIZER 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(FERRO_ADDRESS_SANITIZER)
#define FERRO_ADDRESS_SANITIZER 1
#endif
#if __has_feature(thread_sanitizer) && !defined(FERRO_THREAD_SANITIZER)
#define FERRO_THREAD_SANITIZER 1
#endif
#endif
