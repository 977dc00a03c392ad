// files: memory files where the system has them, unlinked temporary
// files elsewhere; see files.h.
#include "files.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <cstdlib>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#ifdef _WIN32
// Windows: a temporary file that goes when closed.
static int anonfile() {
  char name[L_tmpnam];
  for (int tries = 0; tries < 100; tries++) {
    if (!tmpnam(name)) break;
    // _O_EXCL fails when another process took the name after tmpnam gave it, so the loop tries a
    // new one.
    int fd = _open(name, _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_TEMPORARY, _S_IREAD | _S_IWRITE);
    if (fd >= 0) return fd;
  }
  abort();
}
static long rawwrite(int fd, const char *b, size_t n) { return _write(fd, b, (unsigned)n); }
static long rawread(int fd, char *b, size_t n) { return _read(fd, b, (unsigned)n); }
static void rewind0(int fd) { _lseek(fd, 0, SEEK_SET); }
static void closefd(int fd) { _close(fd); }
int makepipe(int fd[2]) { return _pipe(fd, 65536, _O_BINARY); }
#else
// POSIX: a memory file on Linux, an unlinked temporary file elsewhere.
static int anonfile() {
#ifdef __linux__
  int fd = memfd_create("pathcount-test", 0);
  // A kernel that refuses memfd_create falls through to the temporary file below.
  if (fd >= 0) return fd;
#endif
  // An array, since mkstemp writes the chosen name over the X's in place.
  char name[] = "/tmp/pathcount-test-XXXXXX";
  int fd2 = mkstemp(name);
  if (fd2 < 0) abort();
  // The name goes at once; the data lives until the last descriptor closes.
  unlink(name);
  return fd2;
}
static long rawwrite(int fd, const char *b, size_t n) { return (long)write(fd, b, n); }
static long rawread(int fd, char *b, size_t n) { return (long)read(fd, b, n); }
static void rewind0(int fd) { lseek(fd, 0, SEEK_SET); }
static void closefd(int fd) { close(fd); }
int makepipe(int fd[2]) { return pipe(fd); }
#endif

int memfile(const std::string &data) {
  int fd = anonfile();
  // A write may take less than asked: of 10 bytes, 6 and then 4. Empty data skips the loop.
  for (size_t o = 0; o < data.size();) {
    long k = rawwrite(fd, data.data() + o, data.size() - o);
    if (k <= 0) abort();
    o += (size_t)k;
  }
  // Writing left the offset at the end, where a reader would get nothing.
  rewind0(fd);
  return fd;
}

bool readfile(const std::string &path, std::string &out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), {});
  return true;
}

std::string readall(int fd) {
  std::string s;
  char b[65536];
  // Duplicated and inherited descriptors share one offset, so whoever wrote through them left it
  // past the data.
  rewind0(fd);
  // k is signed so that -1 ends the loop as 0 does.
  for (long k; (k = rawread(fd, b, sizeof b)) > 0;) s.append(b, (size_t)k);
  closefd(fd);
  return s;
}
