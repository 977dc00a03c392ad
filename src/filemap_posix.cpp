// filemap for POSIX systems: mmap over a reservation; see filemap.h.
#include "filemap.h"

#include <csignal>
#include <sys/mman.h>
#include <unistd.h>

#include "sysio.h"

static void (*onshrunk)();  // the caller's handler of a file cut short

// The SIGBUS handler: the fault of a mapped page the file no longer has.
static void bus(int) {
  onshrunk();
  _exit(1);
}

char *fmap(int fd, size_t most, size_t *len, void (*shrunk)()) {
  const long long size = io_size(fd);  // -1 for all but a regular file
  const off_t at = lseek(fd, 0, SEEK_CUR);
  if (at < 0 || size <= at || (unsigned long long)(size - at) > most) return nullptr;
  const size_t page = (size_t)sysconf(_SC_PAGESIZE), skip = (size_t)at % page, n = (size_t)(size - at);
  // A reservation one page longer than the file's pages, so that the
  // bytes after the end are zero whether or not the file ends on a page;
  // the file is mapped over its start.
  const size_t filepages = (skip + n + page - 1) / page * page, all = filepages + page;
  void *r = mmap(nullptr, all, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (r == MAP_FAILED) return nullptr;
  if (mmap(r, filepages, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd, at - (off_t)skip) == MAP_FAILED) {
    munmap(r, all);
    return nullptr;
  }
  onshrunk = shrunk;
  struct sigaction sa = {};
  sa.sa_handler = bus;
  sigemptyset(&sa.sa_mask);
  (void)sigaction(SIGBUS, &sa, nullptr);
  *len = n;
  return (char *)r + skip;
}

void fmap_used(int fd, size_t used) { (void)lseek(fd, (off_t)used, SEEK_CUR); }
