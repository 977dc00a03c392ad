// pathcount: counts the paths from the start node to the end node of a
// directed acyclic graph read from standard input, and prints the count
// modulo 987654321 as one decimal line.
//
// Input: a node count N, then one line per node: its successor count
// and its successors, node numbers from 1 to N. The start node is the
// lowest-numbered node that no node lists as a successor; the end node
// is the first node a depth-first search from it finishes, the sink
// reached by following first-listed successors. Standard input is read
// as a DOS text stream (textin.h); only the N node lines are read.
//
// Cost: time linear in the input's bytes plus nodes plus successors; the
// text is read with read(2) straight into one buffer, its numbers found
// 64 bytes at a time. Memory: 106 MiB of static arrays, paid for only as
// they are touched (in huge pages where the input is large), and a
// 64 MiB search stack mapped at start.
// Exit: 0 with the count; 1 with one "pathcount: " line on stderr for
// input it cannot count or a failed read or write; 255, before reading,
// when the search stack cannot be had.
// Tested: tests/cli_test.cpp (reading rules, refusals),
// property_test.cpp (random DAGs against path enumeration), scale_test.cpp
// (full depth and capacities), fault_test.cpp (endless and hostile input,
// failed writes, stack and address-space limits); fuzzed by tests/fuzz.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <sys/mman.h>
#include <unistd.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "bigstack.h"
#include "textin.h"

enum : int {
  MAXN = 1 << 19,       // nodes
  MAXE = 1 << 23,       // successor entries in all
  MAXT = 1 << 26,       // bytes of node-line text
  MOD = 987654321,      // the count is printed modulo this
  BLOCK = 1 << 20,      // bytes asked of one read
};
static const size_t STACK = (size_t)64 << 20;  // the search stack
static const size_t HUGEPAGE = (size_t)2 << 20;    // a transparent huge page

// The input reader.
static textin fn;            // the input stream: standard input
alignas(HUGEPAGE) static char input[MAXT + 64]; // node-line text, line feeds made spaces; the sentinel, room for whole windows
static int have;             // bytes of input filled by reads
static int end;              // bytes of input that hold node-line text
static int p;                // the token reader's position in input, always forward

// The driver's scalars, shared by the phases.
static int c;           // node count
static int q1, q2;      // loop counters: node or position, successor
static int c1, c2, c3;  // scratch: successor count or start node; successor; node

// The graph store, indexed by 0-based node.
alignas(HUGEPAGE) static int ns[MAXN];   // successor count
alignas(HUGEPAGE) static int nei[MAXN];  // where the node's successor run begins in e
alignas(HUGEPAGE) static int e[MAXE];    // all successor runs, in node order
static int m;          // entries used in e
alignas(HUGEPAGE) static unsigned char v[MAXN];  // has-incoming mark; then 1 on the search path, 2 done
alignas(HUGEPAGE) static int top[MAXN];  // finishing order of the search
static int tc;         // entries used in top
alignas(HUGEPAGE) static int res[MAXN];  // paths from the node to top[0], modulo MOD

#ifdef PATHCOUNT_FUZZ
// The fuzz target runs many inputs in one process: it takes a refusal
// back to its own loop instead of the exit.
[[noreturn]] void pathcount_unwind();
#endif

// Prints "pathcount: " and the message on stderr and exits with status 1.
[[noreturn]] __attribute__((format(printf, 1, 2))) static void fail(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  fputs("pathcount: ", stderr);
  vfprintf(stderr, fmt, ap);
  fputc('\n', stderr);
  va_end(ap);
#ifdef PATHCOUNT_FUZZ
  pathcount_unwind();
#endif
  exit(1);
}

// Asks for huge pages on the first n bytes (rounded up to whole huge
// pages) of the 2 MiB-aligned array a, which the input says will be used:
// large arrays then fault in 2 MiB at a time, with far fewer faults and
// TLB misses. Callers ask only for large inputs. Systems without it, or
// that refuse, keep small pages.
static void bigpages(void *a, size_t n) {
#ifdef MADV_HUGEPAGE
  madvise(a, (n + HUGEPAGE - 1) / HUGEPAGE * HUGEPAGE, MADV_HUGEPAGE);
#else
  (void)a, (void)n;
#endif
}

// Reads the next block of text into input at offset at; 0 at the end.
// Text beyond the first huge page says the input is large.
static int more(int at) {
  static bool big;
  if (!big && (size_t)at >= HUGEPAGE) {
    big = true;
    bigpages(input + HUGEPAGE, MAXT - HUGEPAGE);
  }
  long k = tin_read(&fn, input + at, (size_t)(MAXT - at < BLOCK ? MAXT - at : BLOCK));
  if (k < 0) fail("cannot read the input: %s", strerror(errno));
  return (int)k;
}

// The count read's cursor: the next byte of input[rp, have), or -1 at
// the end; consumed text is dropped, refilling from offset 0.
static int rp;
static int peekc() {
  if (rp == have) {
    rp = 0;
    have = more(0);
    if (have == 0) return -1;
  }
  return (unsigned char)input[rp];
}

// Tells whether ch is white space to the count read: tab to CR, space.
static bool white(int ch) { return (ch >= 0x09 && ch <= 0x0d) || ch == ' '; }

// Reads the node count into c like scanf("%d\n"): white space, one sign,
// digits, then all the white space after it. Empty input gives 0.
static void getcount() {
  while (white(peekc())) rp++;
  int ch = peekc();
  if (ch == -1) return;
  bool neg = ch == '-';
  if (ch == '-' || ch == '+') {
    rp++;
    ch = peekc();
  }
  if (ch < '0' || ch > '9') fail("the input does not begin with a node count");
  char d[24];     // the significant digits, for the message
  int nd = 0;     // digits kept in d
  int zeros = 0;  // leading zeros passed over
  long long n = 0;
  for (; ch >= '0' && ch <= '9'; rp++, ch = peekc()) {
    if (nd == 0 && ch == '0') {
      if (++zeros > MAXT) fail("node count is longer than %d bytes", MAXT);
      continue;
    }
    if (nd == (int)sizeof d - 4) {  // an endless count: stop here
      memcpy(d + nd, "...", 3);
      nd += 3;
      break;
    }
    d[nd++] = (char)ch;
    if (n <= MAXN) n = n * 10 + (ch - '0');
  }
  d[nd] = 0;
  if (neg && n != 0) fail("node count -%s is negative", d);
  if (n > MAXN) fail("node count %s is above the limit of %d", d, MAXN);
  c = (int)n;
  while (white(peekc())) rp++;
}

// Finds the end of the line that begins at input[from], reading more as
// needed, and makes its line feed a space. Returns the offset after the
// line; have, with the line's bytes all kept, when the input ends first.
static int line(int from, int node) {
  for (int scan = from;;) {
    char *lf = (char *)memchr(input + scan, '\n', (size_t)(have - scan));
    if (lf) {
      *lf = ' ';
      return (int)(lf - input) + 1;
    }
    scan = have;
    if (have == MAXT) {  // full: only the end of the input may follow
      char x;
      long k = tin_read(&fn, &x, 1);
      if (k < 0) fail("cannot read the input: %s", strerror(errno));
      if (k > 0) fail("node %d: the node lines exceed the limit of %d bytes", node, MAXT);
      return have;
    }
    int k = more(have);
    if (k == 0) return have;
    have += k;
  }
}

// Reads the count into c and the c node lines into input, each line
// feed made a space; sets end. Reads no further than those lines need.
static int getinput() {
  getcount();
  size_t pn = (size_t)c * sizeof(int);  // bytes of each per-node array in use
  if (pn >= HUGEPAGE / 2)
    for (int *a : {ns, nei, top, res}) bigpages(a, pn);
  have -= rp;  // the first node line starts the text
  memmove(input, input + rp, (size_t)have);
  int sum = 0;  // bytes of the lines read so far
  for (int i = 0; i < c; i++) sum = line(sum, i + 1);
  end = sum;
  input[end] = ' ';  // the sentinel that ends the last number
  size_t pe = (size_t)(end / 2 < MAXE ? end / 2 : MAXE) * sizeof(int);  // at most one successor per 2 bytes
  if (pe >= HUGEPAGE) bigpages(e, pe);
  return 0;
}

// Returns a mask of the spaces among the 64 bytes at b, bit i for b[i],
// and sets odd to a mask of the bytes that are neither space nor digit.
static uint64_t spaces(const char *b, uint64_t &odd) {
  uint64_t sp = 0, dg = 0;
#ifdef __SSE2__
  const __m128i space = _mm_set1_epi8(' '), zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9);
  for (int i = 0; i < 4; i++) {
    __m128i x = _mm_load_si128((const __m128i *)(b + 16 * i));
    __m128i d = _mm_sub_epi8(x, zero);  // a digit's value, unsigned below 10
    sp |= (uint64_t)(uint16_t)_mm_movemask_epi8(_mm_cmpeq_epi8(x, space)) << (16 * i);
    dg |= (uint64_t)(uint16_t)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, nine), d)) << (16 * i);
  }
#else
  for (int i = 0; i < 64; i++) {
    sp |= (uint64_t)(b[i] == ' ') << i;
    dg |= (uint64_t)(b[i] >= '0' && b[i] <= '9') << i;
  }
#endif
  odd = ~(sp | dg);
  return sp;
}

// Returns the 8 bytes at input[at], the low byte first; may read past
// end, where input has room.
static uint64_t word(int at) {
  uint64_t x;
  memcpy(&x, input + at, 8);
  return x;
}

// Returns the value of the len (0 to 8) decimal digits at the low end of
// x, by multiplying digit pairs, then pairs of pairs, together: three
// multiplies instead of a loop over the bytes.
static uint32_t digits(uint64_t x, int len) {
  if (len == 0) return 0;
  x <<= 8 * (8 - len);  // right-align: the bytes below become leading zeros
  x = (x & 0x0f0f0f0f0f0f0f0f) * 2561 >> 8;
  x = (x & 0x00ff00ff00ff00ff) * 6553601 >> 16;
  return (uint32_t)((x & 0x0000ffff0000ffff) * 42949672960001 >> 32);
}

// Tells whether the len (0 to 8) low bytes of x are all '0' to '9'.
static bool alldigits(uint64_t x, int len) {
  uint64_t in = len == 8 ? ~(uint64_t)0 : ((uint64_t)1 << 8 * len) - 1;
  uint64_t hi = 0xf0f0f0f0f0f0f0f0 & in, want = 0x3030303030303030 & in;
  return (x & hi) == want && ((x + 0x0606060606060606) & hi) == want;
}

// Returns the value of the token text in input[from, to): every byte a
// digit worth byte - 48, in 32-bit wrap-around. Up to 8 true digits, the
// common case, are read as one word; anything else byte by byte.
static uint32_t number(int from, int to) {
  int len = to - from;
  if (len <= 8) {
    uint64_t x = word(from);
    if (alldigits(x, len)) return digits(x, len);
  }
  uint32_t val = 0;
  for (int i = from; i < to; i++) val = val * 10 + (uint32_t)(signed char)input[i] - 48;
  return val;
}

// The token reader works a 64-byte window at a time: it finds the window's
// spaces at once, and each ends one number.
static uint32_t nums[64];  // the numbers that end in the last window, in order
static int wb;             // where the next window starts, a multiple of 64
static bool wclean;        // the last window held only digits and spaces

// Reads the numbers that end in the next window into nums, moving p past
// each and the space after it; the space at end is the last one used.
// Returns how many it read. Where this window and the last hold nothing
// but digits and spaces, short numbers skip the digit check.
static int window() {
  uint64_t odd, wm = spaces(input + wb, odd);
  if (end - wb < 64) wm &= ~(uint64_t)0 >> (63 - (end - wb));
  bool clean = wclean && !odd;
  wclean = !odd;
  int n = 0;
  for (; wm; wm &= wm - 1) {
    int q = wb + __builtin_ctzll(wm);
    nums[n++] = clean && q - p <= 8 ? digits(word(p), q - p) : number(p, q);
    p = q + 1;
  }
  wb += 64;
  return n;
}

// Where getnext stands in nums; its caller keeps it in a local, so the
// hot loop holds it in registers.
struct cursor {
  int i, n;  // the next number to hand out; the numbers in nums
};

// Returns the next number of the token text, past the space after it;
// an empty run, or a read past end, gives 0.
static inline int getnext(cursor &k) {
  while (k.i == k.n) {
    if (p > end) return 0;
    k.n = window();
    k.i = 0;
  }
  return (int)nums[k.i++];
}

// Builds the graph store from the token text, refusing what it cannot
// hold. The count of e stays in a local until the end, out of reach of
// the window reads, so the loop keeps it in a register.
static void build() {
  cursor k{0, 0};
  int n = m;  // entries used in e
  for (q1 = 0; q1 < c; q1++) {
    c1 = getnext(k);
    if (c1 < 0) fail("node %d: successor count %d is negative", q1 + 1, c1);
    if (c1 > MAXE - n)
      fail("node %d: successor count %d is above the limit of %d successors in all",
           q1 + 1, c1, MAXE);
    ns[q1] = c1;
    nei[q1] = n;
    for (q2 = 0; q2 < c1; q2++) {
      int s = getnext(k);
      if ((unsigned)s - 1 >= (unsigned)c)  // also s < 1, as a large unsigned
        fail("node %d: successor %d is not between 1 and %d", q1 + 1, s, c);
      c2 = s - 1;
      e[n++] = c2;
      v[c2] = 1;
    }
  }
  m = n;
}

// Picks the start node into c1 and clears v for the search.
static void pickstart() {
  for (q1 = 0; q1 < c && v[q1]; q1++) {
  }
  c1 = q1;
  if (c1 == c) fail("every node has an incoming edge, so there is no start node");
  memset(v, 0, (size_t)c * sizeof v[0]);
}

// The edge that closes a cycle, once dfs has met one: row to successor.
static int cyclefrom, cycleto;

// Searches the successors of row not yet visited, then appends row to
// top. Returns false, unwinding the search, at a successor still on the
// search path: that edge closes a cycle.
static bool dfs(int row) {
  v[row] = 1;
  for (int i = nei[row], k = i + ns[row]; i < k; i++) {
    int s = e[i];
    if (v[s] == 0) {
      if (!dfs(s)) return false;
    } else if (v[s] == 1) {
      cyclefrom = row;
      cycleto = s;
      return false;
    }
  }
  v[row] = 2;
  top[tc++] = row;
  return true;
}

// Runs dfs from the start node; the body of the search-stack thread.
// The start node ends finished (v = 2) unless the search met a cycle.
static void search(void *) { dfs(c1); }

// Counts paths to top[0] for the nodes in finishing order.
static void count() {
  res[top[0]] = 1;
  for (q1 = 1; q1 < tc; q1++) {
    c3 = top[q1];
    c2 = ns[c3];
    const int *s = e + nei[c3];
    int r = 0;  // both terms stay below MOD, so a subtract replaces %
    for (q2 = 0; q2 < c2; q2++) {
      r += res[s[q2]];
      if (r >= MOD) r -= MOD;
    }
    res[c3] = r;
  }
}

// Writes n and a line feed to standard output, refusing a failed write.
static void put(int n) {
  char b[16];
  int len = snprintf(b, sizeof b, "%d\n", n);
  for (int o = 0; o < len;) {
    ssize_t k = write(1, b + o, (size_t)(len - o));
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) fail("cannot write the result: %s", strerror(k < 0 ? errno : EIO));
    o += (int)k;
  }
}

int main() {
  tin_open(&fn, 0);                       // 1. input from standard input
  if (stack_reserve(STACK) != 0) return 255;  // the search stack, before any reading
  getinput();                             // 2. the count and the node lines
  build();                                // 3. the graph store
  tin_close(&fn);                         // 4. done with the input
  if (c == 0) {                           // no nodes, no paths
    put(0);
    return 0;
  }
  pickstart();                            // 5. start node and finishing order
  if (stack_run(search, nullptr) != 0) return 255;
  if (v[c1] != 2) fail("node %d: successor %d closes a cycle", cyclefrom + 1, cycleto + 1);
  count();                                // 6. count and print
  put(res[c1]);
  return 0;                               // 7.
}
