// Whether the test program runs under a sanitizer, which slows every
// thread several times: tests that give a background thread a time of the
// wall clock to act in give it longer there.
#pragma once

namespace testsupport {

// g++ marks a sanitizer build with __SANITIZE_*__, clang with __has_feature.
#if defined(__has_feature)
#define SOLMERION_TEST_HAS_FEATURE(name) __has_feature(name)
#else
#define SOLMERION_TEST_HAS_FEATURE(name) 0
#endif

// ThreadSanitizer alone, which slows threads the most (some ten times):
// tests that count many rounds of threaded work run fewer there.
#if defined(__SANITIZE_THREAD__) || SOLMERION_TEST_HAS_FEATURE(thread_sanitizer)
constexpr bool kThreadSanitized = true;
#else
constexpr bool kThreadSanitized = false;
#endif

#if defined(__SANITIZE_ADDRESS__) || SOLMERION_TEST_HAS_FEATURE(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = kThreadSanitized;
#endif

#undef SOLMERION_TEST_HAS_FEATURE

}  // namespace testsupport
