// seam: the test build's cut of its own input short (pathcount_seam).
// Where PATHCOUNT_CUT is "WHERE K SIZE", the input file is cut to SIZE
// bytes the first time the run comes to point WHERE (a SEAM of c.cpp)
// with K or more there. The first point every run passes comes before
// its input is read, so the descriptor is taken then: the input is
// closed before the last point.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// The cut asked for.
struct cut {
  char where[16] = "";
  long long at = 0, size = 0;
  int fd = -1;  // the input file, for writing
  std::atomic<bool> done{false};
};

// Reads the cut asked for from PATHCOUNT_CUT, once.
static cut &asked() {
  static cut c;
  static const bool read = [] {
    const char *s = getenv("PATHCOUNT_CUT");
    int n = 0;
    if (s && sscanf(s, "%15s %n", c.where, &n) == 1) {  // NOLINT(cert-err34-c): the numbers are read below
      char *e = nullptr;
      c.at = strtoll(s + n, &e, 10);
      c.size = strtoll(e, nullptr, 10);
    } else {
      c.where[0] = 0;
    }
    c.fd = dup(0);
    return true;
  }();
  (void)read;
  return c;
}

void seam(const char *where, long long k) {
  cut &c = asked();
  if (k < c.at || strcmp(where, c.where) != 0 || c.done.exchange(true)) return;
  if (ftruncate(c.fd, (off_t)c.size) != 0) {
    perror("seam: cannot cut the input");
    _exit(99);
  }
}
