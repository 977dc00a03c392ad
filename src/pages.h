// pages: the large arrays, static or had at start (so that where the
// system refuses them the program can say so, instead of failing to
// load), and huge pages for them where the system has them: an array
// that is used far faults in 2 MiB at a time, with far fewer page faults
// and TLB misses.
//
// POSIX: one anonymous mapping; on Linux, transparent huge pages, asked
// for with madvise(MADV_HUGEPAGE) on arrays aligned to 2 MiB. Windows:
// one VirtualAlloc; large pages need a privilege, so none are asked for.
// Elsewhere the arrays keep only the 64-byte alignment the token reader
// works in. Under AddressSanitizer, redzones after the static arrays
// and poisoned gaps after the others, and no huge pages.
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
// AddressSanitizer puts no redzone after a global aligned to more than
// 32 bytes: so aligned, a read past an array's end is reported.
constexpr size_t PAGES_ALIGN = 32;
#elif defined(__linux__)
constexpr size_t PAGES_ALIGN = (size_t)2 << 20;  // a transparent huge page
#else
constexpr size_t PAGES_ALIGN = 64;  // a cache line, a token window
#endif

// Declares a large static array: aligned to PAGES_ALIGN, and where that
// is a huge page, in a section of its own after the small variables. So
// placed, the small variables share the few pages a small input touches,
// instead of each filling one of the gaps that the alignment leaves
// between two arrays: each page first touched costs a page fault, some
// microseconds on a virtual machine. The graph's arrays are so declared:
// the search reads them at fixed addresses, which keeps several levels
// of its recursion in one frame (reached through pointers, a deep
// search took some 2.4 times the stack and 1.6 times the time).
#if defined(__linux__) && !defined(PAGES_ASAN)
#define PAGES_ARRAY alignas(PAGES_ALIGN) __attribute__((section(".bss.big")))
#else
#define PAGES_ARRAY alignas(PAGES_ALIGN)
#endif

// Reserves the k arrays too large to be the executable's, at once (so
// that the program can say so where the system refuses them, instead of
// failing to load): array i of bytes[i] bytes into at[i], zeroed,
// aligned to PAGES_ALIGN and paid for only as it is used, all in one
// mapping (one call to the system). Returns 0, or -1 (errno set) where
// the system refuses the memory. Under AddressSanitizer each array is
// followed by a gap it is told to guard, so that a read or write past
// either end of any array is reported.
int pages_reserve(const size_t *bytes, void **at, int k);

// Asks for huge pages on the first n bytes of the PAGES_ALIGN-aligned
// array a, rounded up to whole huge pages; silently nothing where the
// system has none or refuses.
void pages_huge(void *a, size_t n);
