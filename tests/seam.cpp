// seam: what the test build (pathcount_seam) does at the points a SEAM of
// c.cpp marks, once each, the first time the run comes to point WHERE
// with K or more there:
//   PATHCOUNT_CUT="WHERE K SIZE [GROW]": cuts the input file to SIZE
//   bytes, then, where GROW is given, grows it back to GROW bytes (which
//   read as zeros), as truncate(1) twice would;
//   PATHCOUNT_REWRITE="WHERE K PATH": rewrites the input file in place
//   with the bytes of the file PATH, as cp(1) onto it would: cut to
//   nothing, then written from its start;
//   PATHCOUNT_SLEEP="WHERE K US": sleeps US microseconds, holding that
//   thread back while the other runs on.
// The first point every run passes comes before its input is read, so
// the descriptor to cut is taken then: the input is closed before the
// last point.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// One thing to do at a point.
struct act {
  char where[16] = "";  // the point; empty: nothing to do
  long long at = 0;     // how far the run must have come there
  long long n = 0;      // the size to cut to, or the microseconds to sleep
  long long grow = 0;   // the size to grow back to after a cut; 0: none
  const char *path = "";  // the file whose bytes a rewrite writes
  std::atomic<bool> done{false};
};

// Reads what the environment variable name asks into a: the point, how
// far, and then numbers (path false) or a path.
static void asked(act &a, const char *name, bool path = false) {
  const char *s = getenv(name);
  int skip = 0;
  if (!s || sscanf(s, "%15s %n", a.where, &skip) != 1) return;  // NOLINT(cert-err34-c): the numbers are read below
  char *e = nullptr;
  a.at = strtoll(s + skip, &e, 10);
  if (path) {
    a.path = e + strspn(e, " ");
    return;
  }
  a.n = strtoll(e, &e, 10);
  a.grow = strtoll(e, nullptr, 10);
}

// Writes the bytes of the file path over fd from its start, fd already
// cut to nothing; false where that fails.
static bool copyover(int fd, const char *path) {
  FILE *f = fopen(path, "rb");
  if (!f) return false;
  char b[65536];
  off_t at = 0;
  for (size_t k; (k = fread(b, 1, sizeof b, f)) > 0; at += (off_t)k)
    if (pwrite(fd, b, k, at) != (ssize_t)k) break;
  const bool ok = feof(f) != 0;
  (void)fclose(f);
  return ok;
}

// Tells whether a is to be done now, at point where with k: once.
static bool due(act &a, const char *where, long long k) {
  return a.where[0] && k >= a.at && strcmp(where, a.where) == 0 && !a.done.exchange(true);
}

void seam(const char *where, long long k) {
  static act cut, nap, rewrite;
  static int fd = -1;  // the input file, for writing
  static const bool read = [] {
    asked(cut, "PATHCOUNT_CUT");
    asked(nap, "PATHCOUNT_SLEEP");
    asked(rewrite, "PATHCOUNT_REWRITE", true);
    fd = dup(0);
    return true;
  }();
  (void)read;
  if (due(cut, where, k) && (ftruncate(fd, (off_t)cut.n) != 0 || (cut.grow > 0 && ftruncate(fd, (off_t)cut.grow) != 0))) {
    perror("seam: cannot cut the input");
    _exit(99);
  }
  if (due(rewrite, where, k) && (ftruncate(fd, 0) != 0 || !copyover(fd, rewrite.path))) {
    perror("seam: cannot rewrite the input");
    _exit(99);
  }
  if (due(nap, where, k)) usleep((useconds_t)nap.n);
}
