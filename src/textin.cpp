// textin: DOS text-mode translation of raw blocks; see textin.h.
#include "textin.h"

#include <cstring>

#include "bytes.h"
#include "filemap.h"
#include "sysio.h"

enum { CR = '\r', EOFCH = 0x1a };

void tin_open(textin *t, int fd) {
  io_binary(fd);
  *t = textin{};
  t->fd = fd;
  t->lone = -1;
  t->tty = io_isatty(fd);
  t->stamped = io_stamp(fd, &t->st);
  if (!t->stamped && !t->tty) io_widepipe(fd);
}

long long tin_size(const textin *t) { return t->stamped ? t->st.size : -1; }

char *tin_map(textin *t, size_t most, const char *cut, size_t n) {
  if (t->end || t->map) return nullptr;
  return t->map = fmap(t->fd, most, &t->len, cut, n);
}

char *tin_rest(const textin *t, size_t *n) {
  if (!t->map || t->end || t->cr || t->out != (long long)t->pos) return nullptr;
  *n = t->len - t->pos;
  return t->map + t->pos;
}

void tin_take(textin *t, size_t n) {
  t->pos += n;
  t->out += (long long)n;
}

bool tin_same(const textin *t) {
  if (t->map) return fmap_same();
  if (!t->stamped) return true;  // a pipe or a terminal: nothing to compare
  return t->fd >= 0 ? io_same(t->fd, t->st) : !t->changed;
}

void tin_drop(textin *t) {
  if (t->map) fmap_drop();
  t->map = nullptr;
}

void tin_close(textin *t) {
  if (t->map) fmap_used(t->fd, t->pos);
  else if (t->stamped && t->fd >= 0) t->changed = !io_same(t->fd, t->st);
  if (t->fd >= 0) io_close(t->fd);
  t->fd = -1;
  t->end = true;
}

// Returns the first CR or 0x1A in b[i, k), or k when there is none,
// with memchr for each.
static size_t special2(const char *b, size_t i, size_t k) {
  const void *r = memchr(b + i, CR, k - i);
  size_t j = r ? (size_t)((const char *)r - b) : k;
  const void *z = memchr(b + i, EOFCH, j - i);
  return z ? (size_t)((const char *)z - b) : j;
}

// special2 in one pass with AVX2, where the program takes it.
static size_t special(const char *b, size_t i, size_t k) {
  return AVX2_OR(i + find2_avx2(b + i, k - i, CR, EOFCH), special2(b, i, k));
}

// Tells whether the byte x after a dropped CR shows a lone CR that
// stood as a line end (old Mac text): a digit or a space, where CR LF,
// CR CR and the CR of UTF-16 text show none.
static bool joins(char x) { return is_digit(x) || x == ' '; }

// Notes a lone CR where x, after a dropped CR, shows one and none was
// noted before; w is where x is kept in the block.
static void note(textin *t, char x, size_t w) {
  if (t->lone < 0 && joins(x)) t->lone = t->out + (long long)w;
}

// Translates the k raw bytes at b in place; returns the bytes kept.
static size_t translate(textin *t, char *b, size_t k) {
  size_t r = 0;  // next raw byte
  if (t->cr) {   // escaped by a CR at the end of the last block
    t->cr = false;
    note(t, b[0], 0);
    r = 1;
  }
  size_t w = r;  // next byte to keep
  for (;;) {
    size_t s = special(b, r, k);
    if (w != r) memmove(b + w, b + r, s - r);
    w += s - r;
    if (s == k) return w;
    if (b[s] == EOFCH) {
      t->end = true;
      return w;
    }
    if (s + 1 == k) {  // CR last in the block: escape the next one
      t->cr = true;
      return w;
    }
    note(t, b[s + 1], w);
    b[w++] = b[s + 1];
    r = s + 2;
  }
}

// Hands out the next block of up to n bytes of the mapping at dst: in
// place where dst is where it lies, else moved there. Returns the count.
static long view(textin *t, char *dst, size_t n) {
  size_t k = t->len - t->pos < n ? t->len - t->pos : n;
  if (dst != t->map + t->pos) memmove(dst, t->map + t->pos, k);
  t->pos += k;
  return (long)k;
}

long tin_read(textin *t, char *dst, size_t n) {
  while (!t->end) {
    long k = t->map ? view(t, dst, n) : io_read(t->fd, dst, n);
    if (k < 0) return -1;
    if (k == 0) {
      t->end = true;
      break;
    }
    size_t w = translate(t, dst, (size_t)k);
    t->out += (long long)w;
    if (w > 0) return (long)w;
  }
  return 0;
}
