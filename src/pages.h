// pages: huge pages for the large static arrays, where the system has
// them: an array that is used far faults in 2 MiB at a time, with far
// fewer page faults and TLB misses.
//
// Linux: transparent huge pages, asked for with madvise(MADV_HUGEPAGE)
// on arrays aligned to 2 MiB. Elsewhere (other POSIX systems, Windows,
// where large pages need a privilege) nothing is asked for and the
// arrays keep only the 64-byte alignment the token reader works in.
// Tested: end to end; the benchmark shows the gain.
#pragma once

#include <cstddef>

#ifdef __linux__
constexpr size_t PAGES_ALIGN = (size_t)2 << 20;  // a transparent huge page
#else
constexpr size_t PAGES_ALIGN = 64;  // a cache line, a token window
#endif

// Asks for huge pages on the first n bytes of the PAGES_ALIGN-aligned
// array a, rounded up to whole huge pages; silently nothing where the
// system has none or refuses.
void pages_huge(void *a, size_t n);
