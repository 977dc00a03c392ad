// depth: how deep a search the tests may ask of the build under test.
//
// Under ThreadSanitizer every frame of the recursive search is traced
// on a shadow stack of its own, which at depths between 50,000 and
// 70,000 (a chain, measured with clang 14) crashes inside the sanitizer
// and then hangs the process in pthread_join; the
// tests of deeper searches skip themselves there, and those that only
// want a large input ask for a shallower one. Elsewhere the search
// reaches the full node count.
#pragma once

#include "capacity.h"

#if defined(__SANITIZE_THREAD__)
#define DEPTH_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define DEPTH_TSAN 1
#endif
#endif

#ifdef DEPTH_TSAN
constexpr int MAX_DEPTH = 40000;
#else
constexpr int MAX_DEPTH = MAXN;
#endif

// Skips the calling test where a search depth of d is more than the
// build holds.
#define SKIP_DEEPER_THAN(d) \
  if ((d) > MAX_DEPTH) GTEST_SKIP() << "a search " << (d) << " deep: more than ThreadSanitizer's tracer holds"
