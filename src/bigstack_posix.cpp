// bigstack for POSIX systems: a thread on a stack mapped by hand; see
// bigstack.h.
#include "bigstack.h"
#include "job.h"

#include <cerrno>
#include <cstdint>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#ifndef MAP_STACK  // a Linux and BSD hint; the mapping works without it
#define MAP_STACK 0
#endif

static char *base;   // lowest usable byte of the reserved stack
static size_t size;  // its size in bytes

int stack_reserve(size_t n) {
  size_t page = (size_t)sysconf(_SC_PAGESIZE);
  n = (n + page - 1) / page * page;
  if (n == 0 || n > SIZE_MAX - page) {
    errno = ENOMEM;
    return -1;
  }
  void *m = mmap(nullptr, n + page, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (m == MAP_FAILED) return -1;
  if (mprotect(m, page, PROT_NONE) != 0) {  // the guard page
    munmap(m, n + page);
    return -1;
  }
  base = (char *)m + page;
  size = n;
#ifdef MADV_HUGEPAGE
  // A deep search faults its stack in far fewer pages as huge ones: all
  // but the top 2 MiB, which a shallow search keeps to small pages.
  const size_t top = (size_t)2 << 20;
  if (n > top) (void)madvise(base, n - top, MADV_HUGEPAGE);  // refused: small pages
#endif
  return 0;
}

size_t stack_main() {
  struct rlimit r;
  if (getrlimit(RLIMIT_STACK, &r) != 0 || r.rlim_cur == RLIM_INFINITY || r.rlim_cur > SIZE_MAX) return SIZE_MAX;
  return (size_t)r.rlim_cur;
}

int stack_run(void (*fn)(void *), void *arg) {
  if (!base) {
    errno = ENOMEM;
    return -1;
  }
  pthread_attr_t a;
  pthread_t t;
  job j{fn, arg};
  int r = pthread_attr_init(&a);
  if (r == 0) {
    r = pthread_attr_setstack(&a, base, size);
    if (r == 0) r = pthread_create(&t, &a, job_body, &j);
    pthread_attr_destroy(&a);
    if (r == 0) r = pthread_join(t, nullptr);
  }
  if (r == 0) return 0;
  errno = r;
  return -1;
}
