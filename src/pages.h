// pages: the large arrays, reserved at start (so that where the system
// refuses them the program can say so, instead of failing to load),
// and huge pages for them where the system has them: an array
// that is used far faults in 2 MiB at a time, with far fewer page faults
// and TLB misses.
//
// POSIX: one anonymous mapping; on Linux, transparent huge pages, asked
// for with madvise(MADV_HUGEPAGE) on arrays aligned to 2 MiB. Windows:
// one VirtualAlloc; large pages need a privilege, so none are asked for.
// Elsewhere the arrays keep only the 64-byte alignment the token reader
// works in. Under AddressSanitizer, poisoned gaps after the arrays, and
// no huge pages.
// Tested: tests/fault_test.cpp (the arrays refused under an
// address-space limit: one line, status 255), the sanitizer runs (reads
// past an array's ends); the benchmark shows the gain.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define PAGES_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PAGES_ASAN 1
#endif
#endif

#if defined(PAGES_ASAN)
// No huge pages under AddressSanitizer: the arrays need only be whole
// words of its shadow, and the gaps between them stay small.
constexpr size_t PAGES_ALIGN = 32;
#elif defined(__linux__)
constexpr size_t PAGES_ALIGN = (size_t)2 << 20;  // a transparent huge page
#else
constexpr size_t PAGES_ALIGN = 64;  // a cache line, a token window
#endif

// Reserves the k large arrays at once (so that the program can say so
// where the system refuses them, instead of failing to load): array i
// of bytes[i] bytes into at[i], zeroed, aligned to PAGES_ALIGN and paid
// for only as it is used, all in one mapping (one call to the system).
// Returns 0, or -1 (errno set) where the system refuses the memory.
// Under AddressSanitizer each array is followed by a gap it is told to
// guard, so that a read or write past either end of any array is
// reported.
int pages_reserve(const size_t *bytes, void **at, int k);

// Asks for huge pages on the first n bytes of the PAGES_ALIGN-aligned
// array a, rounded up to whole huge pages; silently nothing where the
// system has none or refuses.
void pages_huge(void *a, size_t n);
