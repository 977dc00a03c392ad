// filemap for POSIX systems: mmap over a reservation, and the fault of a
// file cut short caught once; see filemap.h.
#include "filemap.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "sysio.h"

static char *base;             // the reservation the file is mapped over, or null
static size_t all;             // its bytes
static filestamp stamp0;       // the file's size and times when it was mapped
static int keep = -1;          // a descriptor of the file of its own (above the standard three), for fmap_same
static const char *line;       // what the fault of a page the file no longer has writes
static size_t linen;           // its bytes
static std::atomic_flag told;  // a thread has taken the fault path (lock-free: safe in a handler)

// The SIGBUS handler. An access to an address with nothing behind it
// (BUS_ADRERR) is, in a program that maps nothing else from a file, a
// page the mapped file no longer has: the first thread to fault writes
// the line and ends the process; any other waits for that end. The
// address is not compared with the mapping's: s390x reports it to the
// page only, and its emulator garbles it. Any other SIGBUS (sent, a
// misaligned access, a memory error) is none of the mapping's: it is
// raised again with the default action. Only async-signal-safe calls.
static void bus(int, siginfo_t *si, void *) {
  if (si->si_code != BUS_ADRERR || !base) {
    struct sigaction d = {};
    d.sa_handler = SIG_DFL;
    (void)sigaction(SIGBUS, &d, nullptr);
    (void)raise(SIGBUS);  // on the return, where it is no longer blocked
    return;
  }
  if (!told.test_and_set()) {
    const ssize_t w = write(2, line, linen);  // nowhere to tell of a failure: the status says it
    (void)w;
    _exit(1);
  }
  for (;;) pause();
}

char *fmap(int fd, size_t most, size_t *len, const char *cut, size_t n) {
  filestamp st;
  const off_t at = lseek(fd, 0, SEEK_CUR);
  if (base || at < 0 || !io_stamp(fd, &st)) return nullptr;  // a regular file only
  const long long size = st.size;
  if (size <= at || (unsigned long long)(size - at) > most) return nullptr;
  const size_t page = (size_t)sysconf(_SC_PAGESIZE), skip = (size_t)at % page, k = (size_t)(size - at);
  // A reservation one page longer than the file's pages, so that the
  // bytes after the end are zero whether or not the file ends on a page;
  // the file is mapped over its start.
  const size_t filepages = (skip + k + page - 1) / page * page;
  void *r = mmap(nullptr, filepages + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (r == MAP_FAILED) return nullptr;
  // Never 0, 1 or 2: where a standard stream is closed, a write meant
  // for it must fail, not land in the input file.
  const int own = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (own < 0 ||
      mmap(r, filepages, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd, at - (off_t)skip) == MAP_FAILED) {
    if (own >= 0) close(own);
    munmap(r, filepages + page);
    return nullptr;
  }
  base = (char *)r, all = filepages + page, stamp0 = st, keep = own, line = cut, linen = n;
  struct sigaction sa = {};
  sa.sa_sigaction = bus;
  sa.sa_flags = SA_SIGINFO;
  sigemptyset(&sa.sa_mask);
  (void)sigaction(SIGBUS, &sa, nullptr);
  *len = k;
  return base + skip;
}

bool fmap_same() { return keep < 0 || io_same(keep, stamp0); }

void fmap_used(int fd, size_t used) { (void)lseek(fd, (off_t)used, SEEK_CUR); }

void fmap_drop() {
  if (!base) return;
  munmap(base, all);
  close(keep);
  base = nullptr, all = 0, stamp0 = {}, keep = -1;
}
