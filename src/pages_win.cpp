// pages for Windows: one VirtualAlloc for the arrays; large pages need
// a privilege, so none are asked for; see pages.h.
#include "pages.h"

#include <cerrno>
#include <windows.h>

// n rounded up to whole PAGES_ALIGN.
static size_t whole(size_t n) { return (n + PAGES_ALIGN - 1) / PAGES_ALIGN * PAGES_ALIGN; }

int pages_reserve(const size_t *bytes, void **at, int k) {
  size_t all = 0;
  for (int i = 0; i < k; i++) all += whole(bytes[i]);
  char *p = (char *)VirtualAlloc(nullptr, all, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);  // zeroed, 64 KiB aligned
  if (!p) {
    errno = ENOMEM;
    return -1;
  }
  for (int i = 0; i < k; i++) {
    at[i] = p;
    p += whole(bytes[i]);
  }
  return 0;
}

void pages_huge(void *, size_t) {}
