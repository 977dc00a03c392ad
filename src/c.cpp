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
// text is read in large blocks straight into one buffer, its numbers
// found 64 bytes at a time (bytes.h). Memory: 106 MiB of static arrays,
// paid for only as they are touched (in huge pages where the input is
// large, pages.h), and a 64 MiB search stack had at start (bigstack.h).
// Exit: 0 with the count; 1 with one "pathcount: " line on stderr for
// input it cannot count or a failed read or write; 255, before reading,
// when the search stack cannot be had.
// Tested: tests/cli_test.cpp (reading rules, refusals),
// property_test.cpp (random DAGs against path enumeration), scale_test.cpp
// (full depth and capacities), fault_test.cpp (endless and hostile input,
// failed writes, stack and address-space limits); fuzzed by tests/fuzz.
#include <bit>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "bigstack.h"
#include "bytes.h"
#include "pages.h"
#include "sysio.h"
#include "textin.h"

enum : int {
  MAXN = 1 << 19,       // nodes
  MAXE = 1 << 23,       // successor entries in all
  MAXT = 1 << 26,       // bytes of node-line text
  MOD = 987654321,      // the count is printed modulo this
  BLOCK = 1 << 20,      // bytes asked of one read
};
static const size_t STACK = (size_t)64 << 20;  // the search stack
static const size_t HUGEUSE = (size_t)1 << 20;  // use of an array that is worth huge pages

/***
 *** The program's state: static, zero at start.
 ***/

// The input reader.
static textin fn;            // the input stream: standard input
alignas(PAGES_ALIGN) static char input[MAXT + 64]; // node-line text, line feeds made spaces; the sentinel, room for whole windows
static int have;             // bytes of input filled by reads
static int rp;               // the count read's position in input[0, have)
static int end;              // bytes of input that hold node-line text
static int p;                // the token reader's position in input, always forward
static uint32_t nums[64];    // the numbers that end in the last window, in order
static int wb;               // where the next window starts, a multiple of 64
static bool wclean;          // the last window held only digits and separators

// The driver's scalars, shared by the phases.
static int c;           // node count
static int q1, q2;      // loop counters: node or position, successor
static int c1, c2, c3;  // scratch: successor count or start node; successor or successor count; node

// The graph store, indexed by 0-based node.
alignas(PAGES_ALIGN) static int ns[MAXN];   // successor count
alignas(PAGES_ALIGN) static int nei[MAXN];  // where the node's successor run begins in e
alignas(PAGES_ALIGN) static int e[MAXE];    // all successor runs, in node order
static int m;          // entries used in e
alignas(PAGES_ALIGN) static unsigned char v[MAXN];  // has-incoming mark; then 1 on the search path, 2 done
alignas(PAGES_ALIGN) static int top[MAXN];  // finishing order of the search
static int tc;         // entries used in top
alignas(PAGES_ALIGN) static int res[MAXN];  // paths from the node to top[0], modulo MOD
static int cyclefrom, cycleto;  // the edge that closes a cycle, once dfs has met one

#ifdef PATHCOUNT_FUZZ
// The fuzz target runs many inputs in one process: it takes a refusal
// back to its own loop instead of the exit, and clears what a run touched
// so that the next starts as from exec.
[[noreturn]] void pathcount_unwind();
void pathcount_reset() {
  size_t n = (size_t)c;
  memset(ns, 0, n * sizeof ns[0]);
  memset(nei, 0, n * sizeof nei[0]);
  memset(v, 0, n * sizeof v[0]);
  memset(top, 0, n * sizeof top[0]);
  memset(res, 0, n * sizeof res[0]);
  memset(e, 0, (size_t)m * sizeof e[0]);
  memset(input, 0, (size_t)have + 64);
  memset(nums, 0, sizeof nums);
  fn = textin{};
  have = rp = end = p = wb = 0;
  wclean = false;
  c = q1 = q2 = c1 = c2 = c3 = m = tc = cyclefrom = cycleto = 0;
}
#endif

/***
 *** Refusals and memory.
 ***/

// Prints "pathcount: " and the message on stderr and exits with status 1.
[[noreturn]] __attribute__((format(printf, 1, 2))) static void fail(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  fputs("pathcount: ", stderr);
  vfprintf(stderr, fmt, ap);
  fputs(io_eol, stderr);
  va_end(ap);
#ifdef PATHCOUNT_FUZZ
  pathcount_unwind();
#endif
  exit(1);
}

// The huge-page policy: an array is asked for huge pages on the first
// all bytes once the input shows that at least HUGEUSE bytes of it are
// used (half a huge page); below that, small pages, so that a small
// input pays for no 2 MiB of zeroed memory.
static void bigpages(void *a, size_t used, size_t all) {
  if (used >= HUGEUSE) pages_huge(a, all);
}

/***
 *** Reading: the node count, then the node lines.
 ***/

// Reads up to n bytes of text into input at offset at, refusing a read
// error; returns the count, 0 at the end of the input.
static int readat(int at, int n) {
  long k = tin_read(&fn, input + at, (size_t)n);
  if (k < 0) fail("cannot read the input: %s", strerror(errno));
  return (int)k;
}

// Reads the next block of text into input at offset at; 0 at the end.
// The read that takes the text past HUGEUSE asks huge pages for the rest.
static int more(int at) {
  int k = readat(at, MAXT - at < BLOCK ? MAXT - at : BLOCK);
  if ((size_t)at < HUGEUSE) bigpages(input, (size_t)at + (size_t)k, MAXT);
  return k;
}

// The next byte for the count read, or -1 at the end; consumed text is
// dropped, refilling from offset 0.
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
  if (!is_digit((char)ch)) fail("the input does not begin with a node count");
  char d[24];     // the significant digits, for the message
  int nd = 0;     // digits kept in d
  int zeros = 0;  // leading zeros passed over
  long long n = 0;
  for (; is_digit((char)ch); rp++, ch = peekc()) {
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
// needed, and makes its line feed a space. Returns the offset after it; have, with the line's
// bytes all kept, when the input ends first.
static int line(int from, int node) {
  for (int scan = from;;) {
    char *lf = (char *)memchr(input + scan, '\n', (size_t)(have - scan));
    if (lf) {
      *lf = ' ';
      return (int)(lf - input) + 1;
    }
    scan = have;
    if (have == MAXT) {  // full: only the end of the input may follow
      if (readat(MAXT, 1) > 0) fail("node %d: the node lines exceed the limit of %d bytes", node, MAXT);
      return have;
    }
    int k = more(have);
    if (k == 0) return have;
    have += k;
  }
}

// Reads the count into c and the c node lines into input; sets end.
// Reads no further than those lines need.
static void getinput() {
  getcount();
  size_t pn = (size_t)c * sizeof(int);  // bytes of each per-node array in use
  for (int *a : {ns, nei, top, res}) bigpages(a, pn, pn);
  have -= rp;  // the first node line starts the text
  memmove(input, input + rp, (size_t)have);
  int sum = 0;  // bytes of the lines read so far
  for (int i = 0; i < c; i++) sum = line(sum, i + 1);
  end = sum;
  input[end] = ' ';  // the sentinel that ends the last number
  size_t pe = (size_t)(end / 2 < MAXE ? end / 2 : MAXE) * sizeof(int);  // at most one successor per 2 bytes
  bigpages(e, pe, pe);
}

/***
 *** The token reader: the numbers of the node lines, in order.
 ***/

// Reads the numbers that end in the next window into nums, moving p past
// each and the separator after it; the sentinel at end is the last one
// used. Returns how many it read. Where this window and the last hold
// nothing but digits and separators, short numbers skip the digit check.
static int window() {
  uint64_t odd, wm = sep_mask(input + wb, odd);
  if (end - wb < 64) wm &= ~(uint64_t)0 >> (63 - (end - wb));
  bool clean = wclean && !odd;
  wclean = !odd;
  int n = 0;
  for (; wm; wm &= wm - 1) {
    int q = wb + std::countr_zero(wm);
    nums[n++] = clean && q - p <= 8 ? digits8(word8(input + p), q - p) : tokval(input + p, q - p);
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

// Returns the next number of the token text, past the separator after
// it; an empty run, or a read past end, gives 0.
static inline int getnext(cursor &k) {
  while (k.i == k.n) {
    if (p > end) return 0;
    k.n = window();
    k.i = 0;
  }
  return (int)nums[k.i++];
}

/***
 *** The graph store.
 ***/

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

/***
 *** The search and the count.
 ***/

// Picks the start node into c1 and clears v for the search.
static void pickstart() {
  for (q1 = 0; q1 < c && v[q1]; q1++) {
  }
  c1 = q1;
  if (c1 == c) fail("every node has an incoming edge, so there is no start node");
  memset(v, 0, (size_t)c * sizeof v[0]);
}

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

/***
 *** Output.
 ***/

// Writes n and a line end to standard output, refusing a failed write.
static void put(int n) {
  char b[16];
  int len = snprintf(b, sizeof b, "%d%s", n, io_eol);
  for (int o = 0; o < len;) {
    long k = io_write(1, b + o, (size_t)(len - o));
    if (k <= 0) fail("cannot write the result: %s", strerror(k < 0 ? errno : EIO));
    o += (int)k;
  }
}

int main() {
  tin_open(&fn, 0);                           // input: standard input, as a DOS text stream
  io_binary(1), io_binary(2);                 // output: lines written as they are
  if (stack_reserve(STACK) != 0) return 255;  // the search stack, before any reading
  getinput();                                 // the count and the node lines
  build();                                    // the graph store
  tin_close(&fn);                             // done with the input
  if (c == 0) {                               // no nodes, no paths
    put(0);
    return 0;
  }
  pickstart();                                // the start node
  if (stack_run(search, nullptr) != 0) return 255;  // the finishing order
  if (v[c1] != 2) fail("node %d: successor %d closes a cycle", cyclefrom + 1, cycleto + 1);
  count();                                    // the count
  put(res[c1]);                               // and its line
  return 0;
}
