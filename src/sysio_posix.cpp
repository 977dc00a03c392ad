// sysio for POSIX systems; see sysio.h.
#include "sysio.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Thin wrappers over the POSIX descriptor calls, with no state kept between calls; a short read or
// write goes back to the caller as it is.
const char io_eol[] = "\n";
const char io_eofkey[] = "Ctrl-D";

bool io_isatty(int fd) { return isatty(fd) == 1; }

void io_binary(int) {}

void io_widepipe(int fd) {
#ifdef F_SETPIPE_SZ
  fcntl(fd, F_SETPIPE_SZ, 1 << 20);  // fails harmlessly on anything but a pipe
#else
  (void)fd;
#endif
}

bool io_stamp(int fd, filestamp *s) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const long long ns = 1000000000;
#ifdef __APPLE__
  s->mtime = (long long)st.st_mtimespec.tv_sec * ns + st.st_mtimespec.tv_nsec;
  s->ctime = (long long)st.st_ctimespec.tv_sec * ns + st.st_ctimespec.tv_nsec;
#else
  // The cast comes before the multiplication, which would overflow in a 32-bit time_t: 2 s and 5
  // ns give 2000000005.
  s->mtime = (long long)st.st_mtim.tv_sec * ns + st.st_mtim.tv_nsec;
  s->ctime = (long long)st.st_ctim.tv_sec * ns + st.st_ctim.tv_nsec;
#endif
  s->size = (long long)st.st_size;
  return true;
}

long io_read(int fd, void *b, size_t n) {
  for (;;) {
    ssize_t k = read(fd, b, n);
    // errno is set only by a failure, so k is tested first.
    if (k >= 0 || errno != EINTR) return (long)k;
  }
}

long io_write(int fd, const void *b, size_t n) {
  for (;;) {
    ssize_t k = write(fd, b, n);
    // After a short count the caller must write the rest itself.
    if (k >= 0 || errno != EINTR) return (long)k;
  }
}

void io_close(int fd) { close(fd); }
