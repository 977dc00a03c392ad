// pages for POSIX systems: madvise where MADV_HUGEPAGE exists; see pages.h.
#include "pages.h"

#include <sys/mman.h>

void pages_huge(void *a, size_t n) {
#if defined(MADV_HUGEPAGE) && !defined(PAGES_ASAN)
  (void)madvise(a, (n + PAGES_ALIGN - 1) / PAGES_ALIGN * PAGES_ALIGN, MADV_HUGEPAGE);  // refused: small pages
#else
  (void)a, (void)n;
#endif
}
