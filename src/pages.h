// pages: huge pages for the large static arrays, where the system has
// them: an array that is used far faults in 2 MiB at a time, with far
// fewer page faults and TLB misses.
//
// Linux: transparent huge pages, asked for with madvise(MADV_HUGEPAGE)
// on arrays aligned to 2 MiB. Elsewhere (other POSIX systems, Windows,
// where large pages need a privilege) nothing is asked for and the
// arrays keep only the 64-byte alignment the token reader works in.
// Under AddressSanitizer, 32 bytes and no huge pages, so that it guards
// the arrays' ends.
// Tested: end to end; the benchmark shows the gain.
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
// microseconds on a virtual machine.
#if defined(__linux__) && !defined(PAGES_ASAN)
#define PAGES_ARRAY alignas(PAGES_ALIGN) __attribute__((section(".bss.big")))
#else
#define PAGES_ARRAY alignas(PAGES_ALIGN)
#endif

// Asks for huge pages on the first n bytes of the PAGES_ALIGN-aligned
// array a, rounded up to whole huge pages; silently nothing where the
// system has none or refuses.
void pages_huge(void *a, size_t n);
