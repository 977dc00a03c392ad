// pages for POSIX systems: one anonymous mapping for the arrays, and
// madvise where MADV_HUGEPAGE exists; see pages.h.
#include "pages.h"

#include <cstdint>
#include <sys/mman.h>

#ifdef PAGES_ASAN
#include <sanitizer/asan_interface.h>
static const size_t GAP = 4096;  // bytes after each array that AddressSanitizer guards
#else
static const size_t GAP = 0;
#define ASAN_POISON_MEMORY_REGION(a, n) ((void)(a), (void)(n))
#endif

// n rounded up to whole PAGES_ALIGN.
static size_t whole(size_t n) { return (n + PAGES_ALIGN - 1) / PAGES_ALIGN * PAGES_ALIGN; }

int pages_reserve(const size_t *bytes, void **at, int k) {
  size_t all = PAGES_ALIGN;  // room to align the first array
  for (int i = 0; i < k; i++) all += whole(bytes[i] + GAP);
  void *m = mmap(nullptr, all, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) return -1;
  char *p = (char *)m + (whole((uintptr_t)m) - (uintptr_t)m);
  ASAN_POISON_MEMORY_REGION(m, (size_t)(p - (char *)m));
  for (int i = 0; i < k; i++) {
    at[i] = p;
    const size_t share = whole(bytes[i] + GAP);
    ASAN_POISON_MEMORY_REGION(p + bytes[i], share - bytes[i]);
    p += share;
  }
  return 0;
}

void pages_huge(void *a, size_t n) {
#if defined(MADV_HUGEPAGE) && !defined(PAGES_ASAN)
  (void)madvise(a, whole(n), MADV_HUGEPAGE);  // refused: small pages
#else
  (void)a, (void)n;
#endif
}
