// sysio for POSIX systems; see sysio.h.
#include "sysio.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Thin wrappers over the POSIX descriptor calls, keeping no state of their own between calls.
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

long long io_size(int fd) {
  struct stat st;
  // The order matters: st holds nothing usable unless fstat succeeded.
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? (long long)st.st_size : -1;
}

long io_read(int fd, void *b, size_t n) {
  for (;;) {
    ssize_t k = read(fd, b, n);
    // errno means something only after a negative k, so k is tested first.
    if (k >= 0 || errno != EINTR) return (long)k;
  }
}

long io_write(int fd, const void *b, size_t n) {
  for (;;) {
    ssize_t k = write(fd, b, n);
    // A short count returns too; sending the rest is left to the caller.
    if (k >= 0 || errno != EINTR) return (long)k;
  }
}

void io_close(int fd) { close(fd); }
