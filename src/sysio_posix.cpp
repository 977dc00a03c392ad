// sysio for POSIX systems; see sysio.h.
#include "sysio.h"

#include <cerrno>
#include <unistd.h>

const char io_eol[] = "\n";

void io_binary(int) {}

long io_read(int fd, void *b, size_t n) {
  for (;;) {
    ssize_t k = read(fd, b, n);
    if (k >= 0 || errno != EINTR) return (long)k;
  }
}

long io_write(int fd, const void *b, size_t n) {
  for (;;) {
    ssize_t k = write(fd, b, n);
    if (k >= 0 || errno != EINTR) return (long)k;
  }
}

void io_close(int fd) { close(fd); }
