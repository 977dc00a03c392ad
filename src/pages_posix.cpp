// pages for POSIX systems: madvise where MADV_HUGEPAGE exists; see pages.h.
#include "pages.h"

#include <sys/mman.h>

void pages_huge(void *a, size_t n) {
#ifdef MADV_HUGEPAGE
  madvise(a, (n + PAGES_ALIGN - 1) / PAGES_ALIGN * PAGES_ALIGN, MADV_HUGEPAGE);
#else
  (void)a, (void)n;
#endif
}
