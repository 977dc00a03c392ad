// sysio for Windows, on the C runtime's descriptors; see sysio.h.
#include "sysio.h"

#include <climits>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

const char io_eol[] = "\r\n";
const char io_eofkey[] = "Ctrl-Z, then Enter";

// _isatty is true of every character device, the NUL device too; only a
// console has a console mode.
bool io_isatty(int fd) {
  DWORD mode;
  return GetConsoleMode((HANDLE)_get_osfhandle(fd), &mode) != 0;
}

void io_binary(int fd) { _setmode(fd, _O_BINARY); }

void io_widepipe(int) {}

bool io_stamp(int fd, filestamp *s) {
  struct _stati64 st;
  if (_fstati64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return false;
  *s = filestamp{(long long)st.st_size, (long long)st.st_mtime * 1000000000, 0};  // st_ctime is the creation time
  return true;
}

long io_read(int fd, void *b, size_t n) {
  return _read(fd, b, n > INT_MAX ? INT_MAX : (unsigned)n);
}

long io_write(int fd, const void *b, size_t n) {
  return _write(fd, b, n > INT_MAX ? INT_MAX : (unsigned)n);
}

void io_close(int fd) { _close(fd); }
