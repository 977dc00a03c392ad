// pathcount: counts the paths from the start node to the end node of a
// directed acyclic graph read from standard input, and prints the count
// modulo 987654321 as one decimal line.
//
// Input: a node count N, then one line per node: its successor count
// and its successors, node numbers from 1 to N. The start node is the
// lowest-numbered node that no node lists as a successor; the end node
// is the first node a depth-first search from it finishes, the sink
// reached by following first-listed successors. Standard input is read
// as a DOS text stream (textin.h); only the N node lines are read. A
// cycle anywhere is refused, also where the start node does not reach.
// Where the text shows a likely mistake in a graph it counts (no count
// at all, a line whose numbers do not match its count, missing lines,
// text after the node lines), one warning line follows the count. The
// operands are not read (and warned of); --help, --version and --strict
// are taken, any other option refused. A file changed by another
// program while it is read is refused. The words of each refusal and
// warning are found and written by explain.cpp, which runs only then.
//
// Cost: time linear in the input's bytes plus nodes plus successors; on
// a large input the work on the text (the line ends of a mapped file,
// the build) is shared among up to 8 threads, one for each MiB of text
// and CPU the process may use; the paths of a graph that numbers every
// successor after its node, or every one before it, are counted by one
// sweep instead of the search (through a pipe, the first kind by flow as
// its lines come, met by a sweep down from the last once they are in),
// and on a large graph numbered far from its order the search is shared
// among the same CPUs. Memory: 108 MiB of arrays (the graph and the
// text, 512 KiB of marks for the threads, 2 MiB of counts for the sweep
// that meets the flow) and a 64 MiB search stack, reserved at start and
// paid for only as they are touched, and for a shared search 6 MiB of
// search path a thread, reserved when first needed and paid for as the
// paths grow. It reads at most 64 MiB before the node lines and 64 MiB
// of them.
// Exit: 0 with the count (and perhaps one "pathcount: warning: " line
// on stderr); 1 with one "pathcount: " line on stderr for input it
// cannot count or a failed read or write; 2 with one for an unknown
// option; 255 with one such line when the arrays or the search stack
// cannot be allocated (before reading; where the system refuses the
// stack's thread, after).
// Tests: CONTRIBUTING.md, under "Tests", says what each one covers.
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "bigstack.h"
#include "bytes.h"
#include "capacity.h"
#include "crew.h"
#include "explain.h"
#include "pages.h"
#include "sysio.h"
#include "textin.h"

#ifndef PATHCOUNT_FUZZ
enum : int {
  BLOCK = 1 << 20,      // bytes asked of one read
  PIECE = 1 << 20,      // bytes of node-line text worth a thread of the split build
  SHARED = 1 << 16,     // nodes past which the search is worth sharing among the CPUs
};
#else
// The fuzz target's inputs are small: with blocks and pieces as small,
// they are mapped, read in many blocks and built over several threads,
// and searched on several.
enum : int { BLOCK = 16, PIECE = 16, SHARED = 2 };
#endif
enum : int {
  BATCH = 1024,         // numbers the token reader parses at a time
  MAXCREW = 8,          // threads the work on the text is shared among, at most
  MAXPIECE = 64,        // pieces a build is split into, at most
};
static const uint32_t UNCLEAN = 1u << 31;  // in a token reader's seps: the number may hold bytes other than digits
static const size_t STACK = (size_t)64 << 20;  // the search stack
static const int SHALLOW = 1024;  // node counts whose search runs on the main thread, where it has MAINSTACK
static const size_t MAINSTACK = (size_t)1 << 20;  // a main stack limit under which all runs on the search stack
static const size_t HUGEUSE = (size_t)1 << 20;  // use of an array that is worth huge pages
static const int FAR = 1 << 16;  // nodes whose counts (4 bytes each) are more than a core's cache holds
enum { WIDE = 10 };  // separator offsets the wide token reader writes per window, used or not
// What the constants must keep: a window's offsets written ahead stay in
// the room of 63 past a batch; the split build has a thread and a piece
// of at least a byte.
static_assert(WIDE <= 64, "the offsets written ahead fit in a batch's room");
static_assert(MAXCREW >= 1 && PIECE >= 1, "the split build has a thread and a piece");
static_assert(MAXPIECE >= MAXCREW, "a piece for each thread");
static_assert(BLOCK >= 1 && (int)BLOCK <= (int)MAXT, "a read takes at least a byte, into the text");

// A test or sanitizer build checks the invariants it names as it runs,
// and aborts with one line where one does not hold.
#ifdef PATHCOUNT_CHECKED
[[noreturn]] COLD static void broken(const char *what, int line) {
  (void)fprintf(stderr, "pathcount: internal check failed at line %d: %s\n", line, what);
  abort();
}
#define INVARIANT(x) ((x) ? (void)0 : broken(#x, __LINE__))
#else
#define INVARIANT(x) ((void)0)
#endif

// A test build cuts its own input short, or holds a thread back, at a
// chosen point (tests/seam.cpp): where names the point, k how far the run
// has come there. The release build's seams do nothing.
#ifdef PATHCOUNT_SEAM
void seam(const char *where, long long k);
#else
static inline void seam(const char *, long long) {}
#endif

/***
 *** Where the state lives.
 ***/

// All the program keeps is static, zero at start. Each part's state
// stands at the head of its section, or of the stretch of it that uses
// it, and only that part's code writes it (others call its helpers):
//   Reading (three sections)  tin, inbuf, input, ntext, rd: the input and its text;
//                             head, ct: the input's first bytes, the node count's line;
//                             crewwant; spread: the line ends found on several threads
//   The token reader          tk
//   The graph store           m, mismatch
//   The split build           pieces, split; listed (below)
//   The stream                stream; tolast (below)
//   The search and the count  q1, c1, tc, cycle; shared: the search shared among the CPUs
//   Arguments                 opt
//   The phases                deep
// The refusals and warnings (explain.cpp) read it through one view of
// const references (state(), at the end), and write only their own
// message. Two things every part reads stand here: the node count c,
// which the reading of the count sets, and the graph store g (its type
// in explain.h), whose arrays the parts fill in turn (eol the reading;
// ns, nei, e and v the builds; res, and v again, the count); with it,
// the two other large arrays, each written by one part. The large
// arrays (the text, the graph, those two) are reserved at start, in one
// block of address space (reserve), so that where the system refuses
// them the program can say so before reading: as the executable's own,
// it failed to load; nor do they part the small state's pages, which a
// small input then touches fewer of. The fuzz reset, at the end of the
// file, clears each thing named here.

static int c;                // the node count (Reading sets it)
static store *g;             // the graph store (explain.h), reserved at start
static uint64_t (*listed)[MAXN / 64];  // the split build's: for each thread, bit x: a line of its pieces
                                       // lists node x (MAXCREW of them), reserved at start
static int *tolast;          // the stream's: from stream.meet on, each node's paths to node c - 1, plus
                             // DONE (meetpart; MAXN of them), reserved at start

/***
 *** Reading: the input, and the node count.
 ***/

// The input is standard input, read as a DOS text stream (textin.h):
// in blocks straight into inbuf, or, for a file of more than a block,
// mapped and read where it lies (filemap.h), each block's line ends found
// as it comes, until the node lines are in; the build then takes them
// whole (split over the CPUs, or by the token reader). Large arrays get
// huge pages once the input shows that it uses them (pages.h). Only this
// section reads the input or writes the state below; the refusals and
// warnings read on through its helpers (readhead, readpast, textbyte).
static textin tin;           // the input stream: standard input
static char *inbuf;          // the text read (MAXT + 64 bytes): node-line text, its line feeds kept; the
                             // sentinel, room for whole windows
static char *input;          // the text: inbuf, or a file mapped (tin_map), from its node lines on
static int ntext;            // bytes of input that hold node-line text: where the sentinel stands once read
static reading rd;           // the reading of the node lines
static char head[HEAD];      // the first bytes of the input, for the refusals to quote
static countreading ct;      // the reading of the node count, on the main thread before the node lines
static int crewwant;         // threads a test asks the work on the text to be shared among; 0: as it and the CPUs allow

// Reserves the large arrays, once: the text, the graph store, the split
// build's bit sets and the stream's counts.
static void reserve() {
  if (inbuf) return;  // the fuzz target runs main many times
  const size_t bytes[] = {(size_t)MAXT + 64, sizeof *g, MAXCREW * sizeof *listed, MAXN * sizeof *tolast};
  void *at[std::size(bytes)];
  if (pages_reserve(bytes, at, (int)std::size(bytes)) != 0) {
    size_t all = 0;
    for (size_t b : bytes) all += b;
    outofmemory("have the memory for the graph and its text", all);
  }
  inbuf = (char *)at[0], g = (store *)at[1];
  listed = (uint64_t(*)[MAXN / 64])at[2], tolast = (int *)at[3];
  input = inbuf;
}

// The huge-page policy: once the input shows that at least HUGEUSE
// bytes (half a huge page) of array a will be used, huge pages are asked
// for on its first all bytes; below that it keeps small pages, so that
// a small input pays for no 2 MiB of zeroed memory.
static void bigpages(void *a, size_t used, size_t all) {
  if (used >= HUGEUSE) pages_huge(a, all);
}

// Asks huge pages for e over the successors that n bytes of node-line
// text can hold: at most one per 2 bytes.
static void bigsuccessors(long long n) {
  size_t pe = (size_t)(n / 2 < (long long)MAXE ? n / 2 : (long long)MAXE) * sizeof(int);
  bigpages(g->e, pe, pe);
}

// Asks huge pages for inbuf once used bytes of it are in use; a mapped
// file has the system's pages.
static void bigtext(size_t used) {
  if (input == inbuf) bigpages(inbuf, used, MAXT);
}

// Reads the next block of text into input at offset at. Returns the
// count, 0 at the end of the input, -1 when the read fails (errno says
// why). The read that takes the text past HUGEUSE asks huge pages for
// the rest (a file large enough has them from the start, getinput).
static long more(int at) {
  long k = tin_read(&tin, input + at, (size_t)(MAXT - at < BLOCK ? MAXT - at : BLOCK));
  if (k > 0 && (size_t)at < HUGEUSE) bigtext((size_t)at + (size_t)k);
  return k;
}

// The next byte for the reading of the count, or -1 at the end; consumed text is
// dropped, refilling from offset 0. The first block's start is kept in
// head.
static int peekc() {
  if (ct.rp == rd.have) {
    ct.rp = 0;
    long k = more(0);
    if (k < 0) refuseread(strerror(errno));
    rd.have = (int)k;
    if (rd.have == 0) return -1;
    const int room = (int)sizeof head - ct.nhead, took = rd.have < room ? rd.have : room;  // head takes each block until full
    memcpy(head + ct.nhead, input, (size_t)took);
    ct.nhead += took;
  }
  return (unsigned char)input[ct.rp];
}

// Passes over the next byte of the count's reading, counting its line feeds into
// ct.line0 and keeping the line's first bytes in ct.pre; more than MAXT
// bytes of blank space and zeros (blank: the byte is one of them, not a
// sign or a significant digit) before the first node line are refused.
static void step(bool blank = true) {
  ct.spent++;
  if (blank && ++ct.blank > MAXT)
    fail(TEXT, "line %d: more than %d bytes of blank space and zeros around the node count", ct.line0, MAXT);
  const char x = input[ct.rp++];
  if (x == '\n') ct.line0++, ct.npre = 0;
  else if (ct.npre < (int)sizeof ct.pre) ct.pre[ct.npre++] = x;
}

// Tells whether ch is white space to the reading of the count: tab to
// CR, space.
static bool white(int ch) { return (ch >= 0x09 && ch <= 0x0d) || ch == ' '; }

// Reads the node count into c like scanf("%d\n"): white space, one sign,
// digits, then all the white space after it; ct.line0 ends as the line the
// first node line begins on. Empty input gives 0.
static void getcount() {
  ct.line0 = 1;
  while (white(peekc())) step();
  int ch = peekc();
  if (ch == -1) {
    ct.none = true;
    return;
  }
  bool neg = ch == '-';
  if (ch == '-' || ch == '+') {
    step(false);
    ch = peekc();
  }
  if (!is_digit((char)ch)) refusehead();
  char d[24];  // the count as written, for the messages: sign, significant digits
  const int sign = neg ? 1 : 0;  // bytes of d the sign takes
  int nd = sign;
  d[0] = '-';
  long long n = 0;
  for (; is_digit((char)ch); step(nd == sign && ch == '0'), ch = peekc()) {
    if (nd == sign && ch == '0') continue;  // a leading zero
    if (nd == (int)sizeof d - 4) {  // an endless count: stop here
      memcpy(d + nd, "...", 3);
      nd += 3;
      break;
    }
    d[nd++] = (char)ch;
    if (n <= MAXN) n = n * 10 + (ch - '0');
  }
  if (nd == sign) d[nd++] = '0';
  d[nd] = 0;
  if (neg && n != 0) fail(TEXT, "line %d: node count \"%s\" is negative", ct.line0, d);
  if (n > MAXN) fail(TEXT, "line %d: node count \"%s\" is above the limit of %d nodes", ct.line0, d, MAXN);
  c = (int)n;
  ct.countline = ct.line0;
  while (white(peekc())) step();
  ct.shared = ct.line0 == ct.countline;
}

/***
 *** Reading: the node lines, and where each ends.
 ***/

// Returns where node line i (0-based) begins in input, once the line
// before it has its end in eol.
int linestart(int i) { return i > 0 ? g->eol[i - 1] : 0; }

// Returns the first node line that begins at or after offset at of the
// text, c when none does.
int firstline(long long at) {
  int lo = 0, hi = c;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (linestart(mid) >= at) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

// Finds the ends of node lines i, i + 1, ... in input[from, to), 64
// bytes at a time: stores the offset after each line feed in eol, up to
// line stop - 1; the text is only read. Returns where line stop begins
// once found, else to (all is scanned). mask is lf_mask or a form of it.
// Counting (counts), it also reads the count each next node line begins
// with into its entry of ns, where it is 1 to 7 digits followed by a
// space or a line feed, the plain form: else -1, to be read from the
// text (countsof).
template <uint64_t (*mask)(const char *), bool counts = false>
static inline int scanlines(int from, int to, int &i, int stop) {
  for (int w = from; w < to; w += 64) {  // input has room for a window past its end
    uint64_t lf = mask(input + w);
    if (to - w < 64) lf &= ((uint64_t)1 << (to - w)) - 1;
    for (; lf; lf &= lf - 1) {
      int q = w + std::countr_zero(lf);
      g->eol[i] = q + 1;
      if (counts && i + 1 < c) {  // 8 bytes from q + 1 are in the room of the window
        const uint64_t x = word8(input + q + 1);
        const int len = digitrun8(x);
        const bool plain = ((unsigned)len - 1 < 7) & is_sep(input[q + 1 + len]);  // within the 8 bytes and one on
        g->ns[i + 1] = plain ? (int)digits8(x, len) : -1;
      }
      if (++i == stop) return q + 1;
    }
  }
  return to;
}

// Returns how many line feeds input[from, to) holds, and sets cr where it
// holds a CR or a 0x1A (which the text stream translates). mask is
// lfcr_mask or a form of it.
template <uint64_t (*mask)(const char *, uint64_t &)>
static inline int countlines(int from, int to, bool &cr) {
  int n = 0;
  uint64_t any = 0;
  for (int w = from; w < to; w += 64) {
    uint64_t r, lf = mask(input + w, r);
    const uint64_t in = to - w < 64 ? ((uint64_t)1 << (to - w)) - 1 : ~(uint64_t)0;
    n += std::popcount(lf & in);
    any |= r & in;
  }
  cr = any != 0;
  return n;
}

#ifdef BYTES_AVX2
// scanlines and countlines with AVX2.
template <bool counts>
__attribute__((target("avx2,bmi"), flatten)) static int scanlines_avx2(int from, int to, int &i, int stop) {
  return scanlines<lf_mask_avx2, counts>(from, to, i, stop);
}
__attribute__((target("avx2,popcnt"), flatten)) static int countlines_avx2(int from, int to, bool &cr) {
  return countlines<lfcr_mask_avx2>(from, to, cr);
}
#endif

// scanlines in the fastest form the CPU runs, up to line stop (c unless
// given), counting where it is asked to; nothing to find once line
// stop - 1's end is found (so too where there are no node lines: c is 0).
template <bool counts = false> static int lineends(int from, int to, int &i, int stop = c) {
  if (i >= stop) return from;
  return AVX2_OR(scanlines_avx2<counts>(from, to, i, stop), (scanlines<lf_mask, counts>(from, to, i, stop)));
}

// countlines in the fastest form the CPU runs.
static int linefeeds(int from, int to, bool &cr) {
  return AVX2_OR(countlines_avx2(from, to, cr), countlines<lfcr_mask>(from, to, cr));
}

// Takes the jobs 0 to jobs - 1 that next hands out, one after another,
// with job on thread part, while any are left.
static void take(std::atomic<int> &next, int jobs, int part, void (*job)(int k, int part)) {
  for (int k; (k = next.fetch_add(1, std::memory_order_relaxed)) < jobs;) job(k, part);
}

// Takes jobs as take does, then waits for the other threads of the crew
// to end theirs too.
static void share(std::atomic<int> &next, int jobs, int part, void (*job)(int k, int part)) {
  take(next, jobs, part, job);
  crew_sync();
}

// Takes the threads a test asks the work on the text to be shared among
// (PATHCOUNT_THREADS=N), in a build that checks its invariants; the
// release build shares it as the text and the CPUs allow.
static void askedthreads() {
#ifdef PATHCOUNT_CHECKED
  if (const char *t = getenv("PATHCOUNT_THREADS")) crewwant = (int)strtol(t, nullptr, 10);
#endif
}

// Returns how many threads to share work among: want, or as many as a
// test asks for; at most MAXCREW.
static int crewsize(long long want) {
  const long long t = crewwant > 0 ? crewwant : want;
  return (int)(t < (long long)MAXCREW ? t : (long long)MAXCREW);
}

// Returns how many threads to share the work of bytes of text among: one
// for each PIECE bytes, at most the CPUs the process may use (asked only
// where there is more than one piece), or as many as a test asks for.
static int threadsfor(long long bytes) {
  long long t = bytes / PIECE;
  if (crewwant == 0 && t > 1) t = t < crew_cpus() ? t : crew_cpus();
  return crewsize(t);
}

// The line ends of the rest of a mapped file, found on several threads:
// each takes a stretch of the text, and tells whether it holds a CR or a
// 0x1A and counts its line feeds; then part 0 finds the stretch that
// holds the end of the node lines, and each stretch up to it stores its
// lines' ends in eol. Where a CR or a 0x1A comes first, the stretches
// are left, and the text stream reads them, translated. Shared while the
// crew runs: set before it, and between its stages by part 0 alone.
static struct {
  int t;                     // stretches
  int at[MAXCREW + 1];       // stretch k is input[at[k], at[k + 1])
  int lfs[MAXCREW];          // its line feeds
  bool special[MAXCREW];     // it holds a CR or a 0x1A
  int base[MAXCREW];         // the node line its first line feed ends
  int upto;                  // the stretches up to the one the node lines end in
  bool go;                   // none of those holds a CR or a 0x1A: their lines' ends are stored
  bool counts;               // the counts of the lines are read as their ends are found (endstretch)
  int counted;               // node lines from this one on have their counts in ns, read as their ends were
                             // stored (-1 there: to be read from the text); 0: none
  std::atomic<int> next[2];  // for each stage, the next stretch to take
} spread;

// Stretch k's first look: its CR or 0x1A, its line feeds.
static void lookstretch(int k, int) {
  const int a = spread.at[k], b = spread.at[k + 1];
  spread.lfs[k] = linefeeds(a, b, spread.special[k]);
  seam("read", b);
}

// Stores the ends of stretch k's lines in eol, up to line c - 1: as many
// as the first look counted (a file changed meanwhile may now hold more,
// which are another stretch's to store); and the counts of the lines
// they begin in ns, for the split build's first pass.
static void endstretch(int k, int) {
  int i = spread.base[k];
  const int stop = spread.base[k] + spread.lfs[k];
  if (spread.counts) (void)lineends<true>(spread.at[k], spread.at[k + 1], i, stop < c ? stop : c);
  else (void)lineends(spread.at[k], spread.at[k + 1], i, stop < c ? stop : c);
}

// The body of each thread of the crew that finds the line ends.
static void spreadcrew(void *, int part) {
  share(spread.next[0], spread.t, part, lookstretch);
  if (part == 0) {
    spread.go = true;
    spread.upto = spread.t;
    for (int k = 0, i = rd.found; k < spread.t; i += spread.lfs[k++]) {
      spread.base[k] = i;
      spread.go &= !spread.special[k];
      if (i + spread.lfs[k] >= c) {
        spread.upto = k + 1;
        break;
      }
    }
  }
  crew_sync();
  if (spread.go) share(spread.next[1], spread.upto, part, endstretch);
}

// Where the rest of the input is a mapped file large enough, finds its
// node lines' ends on several threads and takes their text (tin_take),
// as reading and scanning it would: up to line c's end, or all of it
// where fewer lines follow. Leaves it to be read where a CR or a 0x1A
// comes first.
static void spreadlines() {
  size_t n = 0;
  if (rd.found >= c || tin_rest(&tin, &n) != input + rd.have) return;  // null, or moved while the count was read
  const int t = threadsfor((long long)n);
  if (t < 2) return;
  spread.t = t;
  for (int k = 0; k <= t; k++) spread.at[k] = rd.have + (int)((long long)n * k / t);
  spread.counts = (long long)n >= 64LL * (c - rd.found);  // lines a cache line long or more: where the split's
                                                         // first pass would miss the cache at each line start
  for (std::atomic<int> &x : spread.next) x.store(0, std::memory_order_relaxed);
  (void)crew_run(t, spreadcrew, nullptr);
  if (!spread.go) return;
  const int k = spread.upto - 1, found = spread.base[k] + spread.lfs[k];
  if (spread.counts && found >= c) spread.counted = rd.found + 1;  // the lines after the first whose end they found
  const int to = found >= c ? g->eol[c - 1] : spread.at[t];
  tin_take(&tin, (size_t)(to - rd.have));
  rd.have = rd.scan = to;
  rd.found = found < c ? found : c;
}

// Reads the next block of the node lines and finds its line ends; false
// once they are all read: line c's end found, the input ended, or the
// text full (then only the end of the input may follow). Notes a read
// that fails in rd.err and text past MAXT bytes in rd.toolong, which
// endlines refuses.
static bool readblock() {
  if (rd.found >= c) return false;
  if (rd.have == MAXT) {
    long k = tin_read(&tin, input + MAXT, 1);
    if (k < 0) rd.err = errno;
    rd.toolong = k > 0;
    return false;
  }
  long k = more(rd.have);
  if (k <= 0) {
    if (k < 0) rd.err = errno;
    return false;
  }
  rd.have += (int)k;
  seam("read", rd.have);
  rd.scan = lineends(rd.scan, rd.have, rd.found);
  return true;
}

// Ends the reading of the node lines: refuses what readblock noted; sets
// ntext, rd.nlines and rd.tail (a line the input ends in keeps all its
// bytes; missing lines are empty). The sentinel follows (marktext).
static void endlines() {
  if (rd.err != 0) refuseread(strerror(rd.err));
  if (rd.toolong) refuselong();
  int i = rd.found;
  ntext = i == c ? rd.scan : rd.have;
  if (i < c && rd.have > linestart(i)) g->eol[i++] = rd.have + 1;  // the last line, without its line feed
  rd.nlines = i;
  for (; i < c; i++) g->eol[i] = linestart(i);  // missing lines: empty, where the text ends
  for (rd.tail = ntext; rd.tail < rd.have && white((unsigned char)input[rd.tail]);) rd.tail++;
  rd.past = input[ntext];
  rd.ended = true;
}

// Puts the sentinel that ends the last number at ntext, once no thread
// reads the window it lies in, and asks huge pages for the successors
// the text can hold.
static void marktext() {
  input[ntext] = ' ';
  bigsuccessors(ntext);
}

// Reads and scans the node lines on from where getinput left them, to
// line c's end or the end of the input, and ends their reading; nothing
// once that is done.
static void readlines() {
  if (rd.ended) return;
  while (readblock()) {
  }
  endlines();
  marktext();
}

// Reads the count into c and the node lines that come with it into
// input, and where each line ends into eol (one past its line feed); the
// rest of a mapped file's node lines too, where it is large (spreadlines).
// A file of more than a block that fits in inbuf is mapped, and its text
// read in place.
static void getinput() {
  long long size = tin_size(&tin);  // a file shows its size before it is read: huge pages from the first block
  char *map = nullptr;
  if (size > BLOCK) {
    size_t n = 0;
    const char *why = cutrefusal(n);  // the fault handler's refusal, built before any fault
    map = tin_map(&tin, MAXT, why, n);
  }
  seam("map", 0);
  if (map) input = map;
  else if (size > 0) bigtext((size_t)(size < (long long)MAXT ? size : (long long)MAXT));
  getcount();
  size_t pn = (size_t)c * sizeof(int);  // bytes of each per-node array in use
  for (int *a : {g->ns, g->nei, g->res, g->eol}) bigpages(a, pn, pn);
  rd.have -= ct.rp;  // the first node line starts the text
  ct.ended = true;
  if (input == inbuf) memmove(input, input + ct.rp, (size_t)rd.have);
  else input += ct.rp;
  rd.scan = lineends(0, rd.have, rd.found);
  spreadlines();
}

/***
 *** Reading on: past the node lines, and the input's first bytes.
 ***/

// Returns the byte of the text read at i (below rd.have), as the input
// has it: at ntext, the byte the sentinel replaced.
char textbyte(int i) { return i == ntext ? rd.past : input[i]; }

// Reads the next block after all that was read, once the node lines are
// read to their end: the sentinel at ntext taken off where the block
// lands on it, and put back after. Returns what more returns.
static long readafter() {
  const bool atend = rd.have == ntext;
  if (atend) input[ntext] = rd.past;
  const long k = more(rd.have);
  if (atend) rd.past = input[ntext], input[ntext] = ' ';
  if (k > 0) rd.have += (int)k;
  return k;
}

// Tells whether the text after the node lines may still change what the
// warning says of it: nothing but blank space read yet, or the first
// line of text neither ended nor as long as a quote shows (25 bytes).
static bool tailopen() {
  if (rd.tail == rd.have) return true;
  return rd.have - rd.tail < 25 && !memchr(input + rd.tail, '\n', (size_t)(rd.have - rd.tail));
}

// Tells whether more may be read after the node lines: the input has not
// ended, the text is not full, and it is no terminal, where nothing may
// wait.
static bool canreadon() { return !tin.end && rd.have < MAXT && !tin.tty; }

// Reads on after the node lines, while what follows them may change the
// warning (tailopen) and more may be read: so that whether text follows
// them, and the line the warning quotes, are the same however the input
// arrived. A read that fails is refused.
static void readtail() {
  while (tailopen() && canreadon()) {
    const long k = readafter();
    if (k < 0) refuseread(strerror(errno));
    while (rd.tail < rd.have && white((unsigned char)textbyte(rd.tail))) rd.tail++;
  }
}

// Fills head with the input's first bytes, where the count's reads
// brought fewer (a pipe written in small pieces) and the count is
// refused: by reading on into head while the input is open and not a
// terminal, where nothing may wait. So a refusal quotes and hints from
// the same bytes however they arrived. Once the count is read, head
// holds all that a refusal looks at (saytext: the bytes up to the one
// after the count's first digit), and the text after it is the node
// lines': nothing more is taken.
void readhead() {
  while (!ct.ended && ct.nhead < (int)sizeof head && !tin.end && !tin.tty) {
    const long k = tin_read(&tin, head + ct.nhead, sizeof head - (size_t)ct.nhead);
    if (k <= 0) return;
    ct.nhead += (int)k;
  }
}

// Reads on after the node lines, once they are read, until bytes of text
// follow them or no more may be read (canreadon), so that the pieces the
// input came in change nothing. Tells whether all the input is read.
bool readpast(int bytes) {
  while (rd.have - ntext < bytes && canreadon())
    if (readafter() <= 0) break;
  return tin.end;
}

/***
 *** The token reader: the numbers of the node lines, in order.
 ***/

struct sepscan {             // a separator scan, 64 bytes (a window) at a time
  int wb;                    // where the next window starts, a multiple of 64
  int lim;                   // the last byte it may take
  bool clean;                // the last window held only digits and separators
};
struct tokens {              // a token reader: the numbers of a stretch of the node-line text, in order
  int p;                     // where the next number begins, always forward
  int last;                  // the stretch's last byte: a line feed, or the sentinel at ntext
  sepscan scan;              // its separator scan, up to last
  const uint32_t *seps;      // where the numbers parsed end, and UNCLEAN: in sepbuf
  uint32_t sepbuf[BATCH + 64];  // separators found; room for a window past BATCH
  uint32_t nums[BATCH + 64];    // numbers parsed and not yet taken, in order
};
static tokens tk;            // the token reader of the whole text (the build's; each piece of a split has its own)

// Finds the separators of the next windows of w, until out holds cap or
// the window that ends by input[w.lim] is done: into out their offsets,
// with UNCLEAN set where the window or the one before holds a byte that
// is neither digit nor separator. Returns how many; out has room for 63
// more. mask is sep_mask or a form of it; with a hardware popcount
// (wide), the first WIDE offsets of a window are written whether it has
// them or not (those past its count are overwritten by the next
// window's), so that the loop over them has no end to mispredict: a
// window of node numbers of six digits holds about nine.
template <uint64_t (*mask)(const char *, uint64_t &), bool wide>
static inline int separators(sepscan &w, uint32_t *out, int cap) {
  int n = 0, wb = w.wb;
  bool clean = w.clean;
  do {
    uint64_t odd, wm = mask(input + wb, odd);
    if (w.lim - wb < 64) wm &= ~(uint64_t)0 >> (63 - (w.lim - wb));
    uint32_t at = (uint32_t)wb | (clean && !odd ? 0 : UNCLEAN);  // wb's low 6 bits are 0
    clean = !odd;
    int j = 0, k = wide ? std::popcount(wm) : 0;
    if (wide)
      for (; j < WIDE; j++, wm &= wm - 1) out[n + j] = at | (uint32_t)std::countr_zero(wm);
    for (; wm; j++, wm &= wm - 1) out[n + j] = at | (uint32_t)std::countr_zero(wm);
    n += wide ? k : j;
    wb += 64;
  } while (n < cap && wb <= w.lim);
  w.wb = wb;
  w.clean = clean;
  return n;
}

#ifdef BYTES_AVX2
// separators with AVX2.
__attribute__((target("avx2,popcnt,bmi,bmi2"), flatten)) static int separators_avx2(sepscan &w, uint32_t *out, int cap) {
  return separators<sep_mask_avx2, true>(w, out, cap);
}
#endif

// separators in the fastest form the CPU runs.
static int findseps(sepscan &w, uint32_t *out, int cap) {
  return AVX2_OR(separators_avx2(w, out, cap), (separators<sep_mask, false>(w, out, cap)));
}

// Returns the value of the number that ends at separator s and begins
// at at. Numbers of up to 8 digits in clean windows skip the digit check
// and are read from the 8 bytes before their separator (never before
// input: the first window is not clean).
static inline uint32_t number(uint32_t s, int at) {
  int q = (int)(s & ~UNCLEAN), len = q - at;
  return !(s & UNCLEAN) && len <= 8 ? digits8r(word8(input + q - 8), len) : tokval(input + at, len);
}

// Reads numbers i to n - 1 of t.seps into t.nums one at a time, the first
// beginning at at; returns where the next begins.
static inline int numbers(tokens &t, int i, int n, int at) {
  for (; i < n; i++) {
    t.nums[i] = number(t.seps[i], at);
    at = (int)(t.seps[i] & ~UNCLEAN) + 1;
  }
  return at;
}

// Reads the n numbers that end at t.seps[0, n) into t.nums, moving t.p
// past each and the separator after it.
static void convert(tokens &t, int n) { t.p = numbers(t, 0, n, t.p); }

#ifdef BYTES_AVX2
// convert with AVX2: numbers of up to 8 digits in clean windows four at
// a time.
__attribute__((target("avx2,popcnt,bmi,bmi2"), flatten)) static void convert_avx2(tokens &t, int n) {
  int at = t.p, i = 0;
  for (; i + 4 <= n; i += 4)
    at = numbers4(input, t.seps + i, (uint32_t)at, t.nums + i) ? (int)t.seps[i + 3] + 1
                                                             : numbers(t, i, i + 4, at);  // a long or unclean one among them
  t.p = numbers(t, i, n, at);
}
#endif

// Starts t on the text from offset from (a line start) to last.
static void tokens_at(tokens &t, int from, int last) {
  t.p = from;
  t.last = last;
  t.scan = sepscan{from & ~63, last, false};
  t.seps = t.sepbuf;
}

// Parses the next numbers into t.nums with the fastest form the CPU
// runs, at most BATCH. Returns how many. Past the end of its text one
// 0, as a number the input ends before reads, which ends past the text
// too. Separators before t.p, in the first window of a stretch that
// begins inside one, are passed over.
static inline int more_numbers(tokens &t) {
  if (t.p > t.last || t.scan.wb > t.scan.lim) {  // past the text; or a changed file's sentinel gone, for the final check
    t.nums[0] = 0;
    t.sepbuf[0] = (uint32_t)t.last + 1;
    t.seps = t.sepbuf;
    return 1;
  }
  int n = findseps(t.scan, t.sepbuf, BATCH), i = 0;
  while (i < n && (int)(t.sepbuf[i] & ~UNCLEAN) < t.p) i++;
  t.seps = t.sepbuf + i;
  AVX2_OR(convert_avx2(t, n - i), convert(t, n - i));
  return n - i;
}

// Where the build stands in a token reader's numbers.
struct cursor {
  int i, n;  // the next number to take; the numbers there
};

// Parses more numbers into t.nums once k has taken all it held.
static inline void refill(tokens &t, cursor &k) {
  while (k.i == k.n) k = cursor{0, more_numbers(t)};
}

// Returns the next number of t, parsing more as needed; a number the
// input ends before reads as 0.
static inline int getnext(tokens &t, cursor &k) {
  refill(t, k);
  return (int)t.nums[k.i++];
}

/***
 *** The graph store.
 ***/

static int m;                // entries used in e
static int mismatch;         // the first node whose numbers do not end where its line does; c when none

// Has-incoming marks: a byte per node (v), for the build of the whole
// text, or a bit per node, for a piece of a split.
struct bytemarks {
  unsigned char *v;
  void set(uint32_t x) const { v[x] = 1; }
};
struct bitmarks {
  uint64_t *b;
  void set(uint32_t x) const { b[x / 64] |= (uint64_t)1 << (x % 64); }
};

// Copies successors s[0, take) into to as 0-based nodes and marks them,
// up to the first that is not a node below nc (below 1 wraps to a large
// unsigned); returns how many it copied.
template <class marks> static inline int copyrun1(const uint32_t *s, int take, int *to, marks mark, uint32_t nc) {
  for (int j = 0; j < take; j++) {
    uint32_t x = s[j] - 1;
    if (x >= nc) return j;
    to[j] = (int)x;
    mark.set(x);
  }
  return take;
}

#ifdef BYTES_AVX2
// copyrun1 with AVX2: eight successors checked and copied at once.
template <class marks>
__attribute__((target("avx2"))) static int copyrun_avx2(const uint32_t *s, int take, int *to, marks mark, uint32_t nc) {
  const __m256i one = _mm256_set1_epi32(1), top = _mm256_set1_epi32((int)(nc - 1));
  int j = 0;
  for (; j + 8 <= take; j += 8) {
    __m256i x = _mm256_sub_epi32(_mm256_loadu_si256((const __m256i *)(s + j)), one);
    __m256i in = _mm256_cmpeq_epi32(_mm256_min_epu32(x, top), x);  // x <= nc - 1, unsigned
    if (_mm256_movemask_epi8(in) != -1) break;  // one is not a node: the byte loop finds it
    _mm256_storeu_si256((__m256i *)(to + j), x);
    for (int q = 0; q < 8; q++) mark.set(s[j + q] - 1);
  }
  return j + copyrun1(s + j, take - j, to + j, mark, nc);
}
#endif

// copyrun1 in the fastest form the CPU runs; a run shorter than eight
// here, without the call.
template <class marks> static inline int copyrun(const uint32_t *s, int take, int *to, marks mark, uint32_t nc) {
  return AVX2_OR(take >= 8 ? copyrun_avx2(s, take, to, mark, nc) : copyrun1(s, take, to, mark, nc),
                 copyrun1(s, take, to, mark, nc));
}

// Builds nodes [u0, u1) of the graph store from t, their runs from
// entry n of e on, at most lim in all: the counts through getnext, each
// node's successors as runs of t.nums. A node whose last number does
// not end where its line does (one compare a node) is noted in first
// (the first such), or, in a piece (split), ends the piece: false. So
// does a count or a successor that the whole build refuses. The hot loop
// works on locals only (the arrays' addresses too): its byte stores into
// v may alias any global.
template <bool split, class marks>
static inline bool buildnodes(tokens &t, int u0, int u1, int &n, int lim, marks mark, int &first) {
  const uint32_t nc = (uint32_t)c;
  int at = n;
  int *const counts = g->ns, *const starts = g->nei, *const runs = g->e;
  const int *const ends = g->eol;
  cursor k{0, 0};
  for (int u = u0; u < u1; u++) {
    const int x = getnext(t, k);
    starts[u] = at;
    counts[u] = x;
    if (x < 0 || x > lim - at) {
      if (split) return false;
      refusecount(u);
    }
    for (int left = x; left > 0;) {
      refill(t, k);
      int take = left < k.n - k.i ? left : k.n - k.i;
      const uint32_t *s = t.nums + k.i;
      int good = copyrun(s, take, runs + at, mark, nc);
      if (good < take) {
        if (split) return false;
        refusesuccessor(u, at + good, (int)s[good]);
      }
      at += take, k.i += take, left -= take;
    }
    if (__builtin_expect((int)(t.seps[k.i - 1] & ~UNCLEAN) != ends[u] - 1, 0)) {
      if (split) return false;
      if (first == (int)nc) first = u;
    }
    seam("node", u);
  }
  n = at;
  return true;
}

// Builds the graph store from the whole text, refusing what it cannot
// hold, and notes in mismatch the first node whose numbers do not end
// where its line does (c when none). Kept out of line: inlined into
// phases, GCC 12 kept less of it in registers (4 instructions more a node
// on the chain, 2% of the run).
__attribute__((noinline)) static void build() {
  tokens_at(tk, 0, ntext);
  int first = c;
  (void)buildnodes<false>(tk, 0, c, m, MAXE, bytemarks{g->v}, first);
  mismatch = first;
}

// Takes the graph store a split built: n entries of e, and every line's
// numbers end where the line does.
static void takepieces(int n) {
  m = n;
  mismatch = c;
}

/***
 *** The split build: the graph store built on several CPUs at once.
 ***/

// Where the text is large enough, the build is split over the node
// lines: each thread takes a piece of whole lines, found from eol, and
// reads it with a token reader of its own. A first pass reads each
// line's count and sums them, so that each piece knows where its runs
// begin in e; a second builds its nodes as the whole build would
// (buildnodes), and marks the nodes it lists in a bit set of its own,
// merged into v once all are done. Where a piece meets what the whole
// build would refuse or warn of (a count or a successor out of range,
// counts past MAXE in all, a line whose numbers do not match its count)
// the split is given up and the whole build runs from the start, as the
// definition of what the text says: every refusal and warning is its
// own. While the threads run, each writes only its own piece, its nodes'
// entries of ns and nei, its range of e and its bit set; the text and eol
// are only read. (Marks in v itself, shared, cost more than the rest of
// the build: a mark stored to a line that other threads read moves it
// from CPU to CPU, and one loaded first to spare the store misses the
// cache, v being larger than it; a bit set of 64 KiB stays in it.)
static struct piece {
  int n0, n1;                // its nodes, [n0, n1): whole lines
  long long runs;            // successors its lines' counts say (the first pass)
  int e0;                    // where its runs begin in e
  bool built;                // its nodes are built, their runs exactly what the counts say (the second)
  bool ended;                // its build has ended, built or not: set under the crew's lock for a count that
                             // follows the build (only where one does)
} pieces[MAXPIECE];

// The split's state while its crew runs, shared: set before the crew
// starts, and between its stages by part 0 alone.
static struct {
  int t;                     // pieces
  int runs;                  // successors in all
  bool go;                   // the stages so far allow the build: on to the next
  std::atomic<int> next[3];  // for each stage, the next piece (or block of marks) to take
  std::atomic<int> ran;      // threads that run the crew: set once all have begun
  bool streamed;             // the stream (below) handed over pieces: where it gave up, the whole build runs
  bool follow;               // part 1 sweeps the pieces as they are built (followpart), instead of building
  bool swept;                // it swept every node: res holds each one's paths to node c - 1, as the sweep's
  int last;                  // where the sweep follows: the sink node 0's first-listed successors lead to, or
                             // -1 (one of them numbered at or before its node, or a piece not built)
} split;
enum { MARKS = 4096 };  // nodes whose marks a job of the merge sets


// Returns the count node line u begins with, read as the token reader
// reads it: the text up to the line's first space or its end.
static uint32_t linecount(int u) {
  const int at = linestart(u), last = g->eol[u] - 1;
  int q = at;
  while (q < last && input[q] != ' ') q++;
  return tokval(input + at, q - at);
}

// Sums the counts of node lines [n0, n1): as read where their ends were
// found (spread.counted on, where ns holds one), else from the text.
static long long countsof(int n0, int n1) {
  long long sum = 0;  // below 2^32 a line: no overflow
  const int read = spread.counted > 0 ? spread.counted : c;  // the lines whose counts are in ns from here on
  int u = n0;
  for (; u < n1 && u < read; u++) sum += linecount(u);
  for (; u < n1; u++) sum += g->ns[u] >= 0 ? (uint32_t)g->ns[u] : linecount(u);
  return sum;
}

// The first pass over piece k: sums the counts its lines begin with.
static void sumcounts(int k, int) { pieces[k].runs = countsof(pieces[k].n0, pieces[k].n1); }

// Tells whether a crew of t threads has one to spare from the build, for
// a count that follows it (followpart, flowpart): from three threads on;
// with two, the build alone takes the time the count would save.
static bool spare(int t) { return t > 2; }

// Clears the bit set of thread part, before it builds a piece.
static void clearlisted(int part) { memset(listed[part], 0, ((size_t)c + 63) / 64 * sizeof listed[part][0]); }

// The second pass over piece k, on thread part: builds its nodes, with
// their runs where the first pass placed them.
static void buildpiece(int k, int part) {
  piece &pc = pieces[k];
  uint64_t *const bits = listed[part];
  tokens t;
  tokens_at(t, linestart(pc.n0), pc.n1 > pc.n0 ? g->eol[pc.n1 - 1] - 1 : linestart(pc.n0));
  int n = pc.e0, first = c;
  const int lim = pc.e0 + (int)pc.runs;
  pc.built = buildnodes<true>(t, pc.n0, pc.n1, n, lim, bitmarks{bits}, first) && n == lim;
}

// Where each piece's runs begin in e, from the first pass, and how many
// there are in all (into runs); false where they pass MAXE.
static bool placeruns(int t, int &runs) {
  long long n = 0;
  for (int k = 0; k < t; k++) {
    pieces[k].e0 = (int)n;
    if ((n += pieces[k].runs) > MAXE) return false;
  }
  runs = (int)n;
  return true;
}

// Sets the has-incoming marks of block b of nodes (MARKS of them) in v
// from the bit sets of the t threads.
static void mergemarks(int b, int t) {
  for (int x = MARKS * b; x < MARKS * (b + 1) && x < c; x += 64) {
    uint64_t any = 0;
    for (int k = 0; k < t; k++) any |= listed[k][x / 64];
    for (int j = 0; j < 64 && x + j < c; j++) g->v[x + j] = (unsigned char)(any >> j & 1);
  }
}

// The end of a crew's build, on each of its threads once pieces [0, n)
// are done: part 0 tells whether all were built, and if so the threads
// merge the marks.
static void endpieces(int part, int n) {
  if (part == 0)
    for (int k = 0; k < n; k++) split.go &= pieces[k].built;
  crew_sync();
  if (split.go) share(split.next[2], (c + MARKS - 1) / MARKS, part, [](int b, int) { mergemarks(b, split.ran); });
}

static void followpart();

// Waits until piece k's build has ended, where a count follows the build.
static void awaitpiece(int k) {
  crew_hold();
  while (!pieces[k].ended) crew_await();
  crew_free();
}

// Where the sweep follows the build, on part 0 once it has built its
// pieces: walks from node 0 by first-listed successors, each piece once
// it is built, to the sink they lead to (into split.last: the end node,
// node 0 being the start), at the same time as the sweep's last pieces.
static void walkpart() {
  int x = 0, k = -1;  // the node reached, and the piece it is in
  for (;;) {
    while (x >= (k < 0 ? 0 : pieces[k].n1)) awaitpiece(++k);  // the pieces up to x's, built
    if (!pieces[k].built) break;
    if (g->ns[x] == 0) {
      split.last = x;
      return;
    }
    const int s = g->e[g->nei[x]];
    if (s <= x) break;
    x = s;
  }
  split.last = -1;
}

// Job k of the split's second pass, on thread part: builds the pieces
// from the last down, as a sweep that follows them takes them, and tells
// it each one's end.
static void buildfromlast(int k, int part) {
  const int j = split.t - 1 - k;
  buildpiece(j, part);
  if (!split.follow) return;
  crew_hold();
  pieces[j].ended = true;
  crew_tell();
  crew_free();
}

// The body of each thread of the split's crew: the first pass, the
// second, and the marks merged, each stage's jobs shared among the
// threads; part 0 decides between the stages whether to go on. Where the
// sweep follows the build, part 1 sweeps first, then builds what is left
// (all of it where the sweep gave up at once), and part 0 walks to the
// end node once it has built its pieces.
static void splitcrew(void *, int part) {
  clearlisted(part);
  split.ran.fetch_add(1, std::memory_order_relaxed);
  share(split.next[0], split.t, part, sumcounts);
  if (part == 0) split.go = placeruns(split.t, split.runs);
  crew_sync();
  if (!split.go) return;
  if (part == 1 && split.follow) followpart();
  take(split.next[1], split.t, part, buildfromlast);
  if (part == 0 && split.follow) walkpart();
  crew_sync();
  endpieces(part, split.t);
}

// Builds the graph store on several threads where the text allows it;
// false where it does not (the split is not worth it, lines are missing,
// or a piece was given up), and the whole build is to run: it overwrites
// what the pieces wrote, and v is as it was.
static bool splitbuild() {
  if (rd.nlines < c || split.streamed) return false;  // lines missing, or a stream gave up: the whole build
  const int want = threadsfor(ntext), t = want < c ? want : c;
  if (t < 2) return false;
  split.follow = spare(t);
  split.swept = false;
  split.last = -1;
  const int p = !split.follow ? t : c < MAXPIECE ? c : MAXPIECE;  // pieces: many where the sweep follows them,
  for (int k = 0; k < p; k++) {  // so that it starts early; whole lines, each piece after the one before (eol
                                  // may be out of order where the file changed as its line ends were found: then
                                  // it is refused at the end)
    pieces[k] = {};
    pieces[k].n0 = k > 0 ? pieces[k - 1].n1 : 0;
    const int n1 = k + 1 < p ? firstline((long long)ntext * (k + 1) / p) : c;
    pieces[k].n1 = n1 > pieces[k].n0 ? n1 : pieces[k].n0;
  }
  INVARIANT(pieces[p - 1].n1 == c);
  split.t = p;
  split.ran.store(0, std::memory_order_relaxed);
  for (std::atomic<int> &n : split.next) n.store(0, std::memory_order_relaxed);
  (void)crew_run(t, splitcrew, nullptr);
  INVARIANT(split.go || !split.swept);  // the sweep stands only where every piece was built
  if (!split.go) return false;
  takepieces(split.runs);
  return true;
}

/***
 *** The stream: the build split as the node lines come through a pipe.
 ***/

// Where the rest of the node lines comes through a pipe (or is read in
// blocks), the build is split as they come: the main thread reads and
// finds the line ends, sums the counts of the lines read, and hands over
// a piece each time at least PIECE bytes of whole lines are read (at
// most MAXPIECE); the other threads build the pieces as they are handed
// over, and the main thread too once the lines are read. A piece is
// handed over once the text 64 bytes past its end is read, so that no
// window of its token reader reads text still being written. Shared
// under the crew's lock: pieces, taken and done; what a piece covers
// (its lines' text and ends in eol) the main thread no longer writes
// once it is handed over. Where the lines are missing at the end, or the
// counts pass MAXE, the pieces handed over are built and the rest are
// not, and the whole build runs instead. The pieces are built and their
// marks merged as the split builds them (pieces, listed, and split's
// ran, go and next[2]).
static struct {
  int given;                 // pieces handed over
  int taken;                 // of them, taken by a thread
  bool done;                 // no more pieces come
  bool whole;                // the pieces cover every node line
  int from;                  // the first node line in no piece yet
  long long runs;            // successors the lines in pieces so far list
  bool flow;                 // part 1 counts by flow as the pieces are built, instead of building
  int fa;                    // the pieces the flow has taken: [0, fa)
  int fb = MAXPIECE;         // the pieces the sweep that meets it has taken: [fb, given); MAXPIECE: none yet
  bool lost;                 // the flow or that sweep gave up: neither count stands
  bool flowed;               // the flow and the sweep took every piece between them: res holds each node's
                             // paths from node 0, below meet those of every path, from meet on those of the
                             // paths that enter it from below meet; tolast, from meet on, its paths to node c - 1
  int meet;                  // then the first node of the sweep's pieces, or c where it took none
} stream;

// Hands over node lines [stream.from, n1) as the next piece, where it
// fits: false where the counts pass MAXE.
static bool handover(int n1) {
  const long long runs = countsof(stream.from, n1);
  if (stream.runs + runs > MAXE) return false;
  piece &pc = pieces[stream.given];
  pc = piece{stream.from, n1, runs, (int)stream.runs, false, false};
  stream.runs += runs, stream.from = n1;
  crew_hold();
  stream.given++;
  crew_tell();
  crew_free();
  return true;
}

// Part 0 of the stream: reads the node lines block by block, handing
// over a piece where enough of them are read, then the last; ends their
// reading, and says that no more pieces come.
static void streamread() {
  bool fits = true;
  while (readblock()) {
    int n1 = rd.found;  // lines whose text 64 bytes on is read
    while (n1 > stream.from && g->eol[n1 - 1] + 64 > rd.have) n1--;
    if (fits && stream.given + 1 < MAXPIECE && n1 > stream.from && linestart(n1) - linestart(stream.from) >= PIECE)
      fits = handover(n1);
  }
  if (rd.err == 0 && !rd.toolong) {  // else refused once the crew is done
    endlines();  // the sentinel once the crew is done: it may lie in the last window of a piece
    stream.whole = fits && rd.nlines == c && (c == 0 || g->eol[c - 1] <= ntext) && handover(c);  // a line feed ends the last line
  }
  crew_hold();
  stream.done = true;
  crew_tell();
  crew_free();
}

// Gives up the count by flow: tells the flow and the sweep that meets it
// to stop.
static void loseflow() {
  crew_hold();
  stream.lost = true;
  crew_tell();
  crew_free();
}

// The count by flow, on part 1 of the stream's crew, as the pieces are
// built: node after node in node order, each node's paths from node 0
// are added into its successors' (in res, below MOD), where every
// successor is numbered after its node. Node 0 is then the start node,
// and once every node is in, the count is the end node's (sweepcount):
// the count is done as the text comes, instead of by a sweep after it.
// Once the last piece is in, a sweep down from it (meetpart) takes the
// pieces the flow has not yet taken, from the last down, until the two
// meet. Gives up at a successor numbered at or before its node, or a
// piece not built; streamlines then clears res.
static void flowpart() {
  int *const res = g->res;
  res[0] = 1;
  for (int k = 0;; k++) {
    seam("flow", k);
    crew_hold();
    while (k < stream.fb && !stream.lost && !(k < stream.given ? pieces[k].ended : stream.done)) crew_await();
    const bool mine = k < stream.fb && !stream.lost && k < stream.given, built = mine && pieces[k].built;
    if (mine) stream.fa = k + 1;
    crew_free();
    if (!built) {
      if (mine) loseflow();
      else stream.flowed = true;  // the sweep took the rest, or every piece was in (streamlines says whether
                                  // they are all the lines, and whether the sweep gave up)
      return;
    }
    for (int x = pieces[k].n0; x < pieces[k].n1; x++) {
      const uint32_t paths = (uint32_t)res[x];
      for (int i = g->nei[x], end = i + g->ns[x]; i < end; i++) {
        const int to = g->e[i];
        if (to <= x) return loseflow();
        const uint32_t sum = (uint32_t)res[to] + paths;
        res[to] = (int)(sum >= MOD ? sum - MOD : sum);
      }
    }
  }
}

static void meetpart();

// Each thread of the stream's crew: part 0 reads, then all build the
// pieces handed over, in turn, until no more come (but part 1, where
// it counts by flow); then the marks are merged where every piece was
// built.
static void streamcrew(void *, int part) {
  clearlisted(part);
  split.ran.fetch_add(1, std::memory_order_relaxed);
  if (part == 0) streamread();
  if (part == 1 && stream.flow) flowpart();
  else
    for (int k = -1;;) {
      crew_hold();
      if (k >= 0 && stream.flow) pieces[k].ended = true, crew_tell();  // for the flow: woken only where it runs
      while (stream.taken == stream.given && !stream.done) crew_await();
      k = stream.taken < stream.given ? stream.taken++ : -1;
      crew_free();
      if (k < 0) break;
      buildpiece(k, part);
    }
  if (part == 0 && stream.flow && stream.whole) meetpart();
  crew_sync();
  if (part == 0) split.go = stream.whole;
  endpieces(part, stream.given);
}

// Where the rest of the node lines is to be read in blocks and there are
// CPUs to share the build, reads them while building the graph store on
// several threads (streamcrew): true where it is built. Else, or where
// a piece was given up or lines are missing, the lines are read, or left
// to read, and the graph is to be built as the text allows.
static bool streamlines() {
  if (rd.found >= c || tin.map || tin.end) return false;
  const long long size = tin_size(&tin);  // a file read whole already: nothing to come
  if ((size > 0 && ct.spent + rd.have >= size) || tin.tty) return false;
  const int t = crewsize(crewwant > 0 ? crewwant : crew_cpus() - 1);  // one CPU left to what writes the pipe:
  if (t < 2) return false;                                             // on two, sharing cost more than it gained
  stream = {};
  stream.flow = spare(t);
  split.ran.store(0, std::memory_order_relaxed);
  split.next[2].store(0, std::memory_order_relaxed);
  (void)crew_run(t, streamcrew, nullptr);
  split.streamed = stream.given > 0;
  stream.flowed &= split.go && !stream.lost;
  if (!stream.flowed) memset(g->res, 0, (size_t)c * sizeof g->res[0]);  // what the flow wrote
  stream.meet = stream.fb < stream.given ? pieces[stream.fb].n0 : c;
  if (rd.err != 0 || rd.toolong) endlines();  // the refusal
  marktext();
  if (!split.go) return false;
  takepieces((int)stream.runs);
  return true;
}

/***
 *** The search and the count.
 ***/

static int q1;               // loop counter: node
static int c1;               // the start node
static int tc;               // nodes the search has finished
static cyclemet cycle;       // the cycle the search met, if it met one
// Returns where the successor run of node u ends in e: where the next
// node's begins (the runs follow each other in node order), one load
// where the search already has the line of nei it needs.
static inline int runend(int u) { return u + 1 < c ? g->nei[u + 1] : m; }

// Picks the start node into c1 and clears v for the search; refuses a
// graph in which every node is a successor, naming where node 1 is one.
static void pickstart() {
  for (q1 = 0; q1 < c && g->v[q1]; q1++) {
  }
  c1 = q1;
  if (c1 == c) refusestart();
  for (q1 = 0; q1 < c; q1++) g->v[q1] = 0;
}

// Searches the successors of u not yet visited, then finishes u
// and, counting (C), takes its count, the sum of its successors' counts
// in their order, each below MOD, taken modulo MOD (at most MAXE terms
// below 2^30 stay far below 2^64). Every successor has its count when
// its turn comes, already or once searched, as one still on the search
// path closes a cycle. The first node to finish, which has no
// successor, is the end node: one path.
// Across each call down, the recursion keeps only u and its place
// in the run: the sum so far waits in res[u], and the run's end is
// read again after the call. Each level then takes about 20 bytes of
// stack: 10 MiB on a chain of MAXN nodes, against 12 with the sum or
// the end kept in a register. dfs is declared inline, which lets GCC
// take several levels of the recursion into one frame.
// Returns the count (0 when not counting), or -1, unwinding the
// search, at a successor still on the search path: that edge, entry
// cycle.e of e, closes a cycle.
template <bool C> static inline int dfs(int u) {
  uint64_t r = 0;
  g->res[u] = PATH;
  for (int i = g->nei[u], k = runend(u); i < k; i++) {
    int s = g->e[i], x = g->res[s];
    if (__builtin_expect(taken(x), 1)) {  // most successors are done when their turn comes
      r += (uint32_t)(x - DONE);
      continue;
    }
    if (x < 0) {  // on the search path
      cycle.met = true;
      cycle.e = i;
      return -1;
    }
    g->res[u] = PATH | (int)(r % MOD);
    if ((x = dfs<C>(s)) < 0) return -1;
    k = runend(u);
    r = (uint32_t)(g->res[u] & ~PATH) + (uint64_t)(uint32_t)x;
  }
  int x = !C ? 0 : tc == 0 ? 1 : (int)(r % MOD);
  g->res[u] = x + DONE;
  tc++;
  return x;
}

// Returns the sum of res over the successors in runs[i, k), and moves
// edge to the one of them nearest the sweep's end: the lowest, or where
// the sweep goes up (back) the highest. Where res is larger than a core's
// cache (ahead), the count of the successor 64 entries on, in the sweep's
// order, is fetched ahead, as far as the entries built (runs[bound, i),
// or where it goes up runs[k, bound)): a tenth off the capacity graph's
// sweep, but twice the time on the dense graph, whose counts stay in the
// cache.
template <bool ahead, bool back>
static inline uint64_t runsum(const int *res, const int *runs, int i, int k, int bound, int &edge) {
  uint64_t r = 0;
  int at = edge;
  for (; i < k; i++) {
    const int s = runs[i];
    if (ahead && (back ? i + 64 < bound : i - 64 >= bound)) __builtin_prefetch(&res[runs[back ? i + 64 : i - 64]]);
    at = back ? (s > at ? s : at) : (s < at ? s : at);
    r += (uint32_t)res[s];
  }
  edge = at;
  return r;
}

// One step of a sweep down (or up, back): node x's count, the sum of its
// successors', each taken already, into res; the end node's (end) is 1.
// The entries of e that the nodes still to sweep list begin at bound (or
// going up, end there). Returns false, res[x] as it was, where a
// successor is numbered at or before x (back: at or after it). A sum
// below MOD needs no division (on a chain, half the sweep).
template <bool back> static inline bool sweepnode(int *res, int x, bool end, bool far, int bound) {
  const int *const counts = g->ns, *const starts = g->nei, *const runs = g->e;
  int edge = back ? -1 : c;  // the successor nearest the sweep's end
  const int i = starts[x], k = i + counts[x];
  uint64_t r = far ? runsum<true, back>(res, runs, i, k, bound, edge) : runsum<false, back>(res, runs, i, k, bound, edge);
  if (back ? edge >= x : edge <= x) return false;
  r -= (uint64_t)counts[x] * DONE;  // each successor's count is taken: DONE more
  res[x] = (end ? 1 : (int)(r < MOD ? r : r % MOD)) + DONE;
  return true;
}

// The count where the flow and the sweep down met at node stream.meet,
// from node 0 to node c - 1: each such path enters the nodes from meet
// on once, from below, at a node y; the sum over y of the paths that
// enter it so (res, the flow's) times its paths to node c - 1 (tolast).
static int meetcount() {
  uint64_t r = 0;  // below 2^63 before each product (below 2^60) is added
  for (int y = stream.meet; y < c; y++) {
    r += (uint64_t)(uint32_t)g->res[y] * (uint32_t)(tolast[y] - DONE);
    if (r >> 63) r %= MOD;
  }
  return (int)(r % MOD);
}

// Counts the paths by one sweep over the nodes, where every successor is
// numbered after its node (as most files number them: the sweep goes
// from the last node down) or every one before it (back: from the first
// up): each node's successors have their counts before it, and there is
// no cycle. The end node, the search's first finished, is then the sink
// reached from the start node by first-listed successors. Returns false,
// res as it was, at the first successor numbered otherwise: the search
// counts such a graph. Where a count already followed the build, the
// sweep only takes its outcome: the flow's paths from node 0, or the
// sweep down's that followed the build where it counted the paths to the
// end node (else this sweep counts again, over what it wrote).
template <bool back> static bool sweep() {
  if (!back && split.swept && split.last == c - 1) {  // swept as the pieces were built, to the end node
    INVARIANT(c1 == 0);
    return true;
  }
  int last = c1;  // the end node
  while (g->ns[last] > 0) {
    const int s = g->e[g->nei[last]];
    if (back ? s >= last : s <= last) return false;
    last = s;
  }
  if (!back && stream.flowed) {  // counted by flow as the text came: node 0's paths to it
    INVARIANT(c1 == 0);
    if (last < stream.meet || last == c - 1) {
      g->res[c1] = (last < stream.meet ? g->res[last] : meetcount()) + DONE;
      return true;
    }  // else the sweep met counted to another sink: this one counts again, over what the flow wrote
  }
  int *const res = g->res;
  const bool far = c > FAR;
  for (int n = 0; n < c; n++) {
    const int x = back ? n : c - 1 - n;
    if (!sweepnode<back>(res, x, x == last, far, back ? m : 0)) {
      for (int y = back ? 0 : x + 1; y < (back ? x : c); y++) res[y] = 0;
      return false;
    }
  }
  return true;
}

// Sweeps piece pc down into res, where it is built: each node's count
// from its successors' (sweepnode), node c - 1 (the highest numbered
// sink, where every successor is numbered after its node) the end, the
// counts fetched ahead only within the piece, which alone is sure to be
// built. Returns the lowest node swept: pc.n0 where all were, else the
// one above the node whose successor stopped it.
static int sweeppiece(int *res, const piece &pc, bool far) {
  int u = pc.n1;  // the nodes swept: [u, pc.n1)
  while (u > pc.n0 && sweepnode<false>(res, u - 1, u == c, far, pc.e0)) u--;
  return u;
}

// The sweep down, on part 1 of the split's crew, as the pieces are built
// from the last down: each piece once its build has ended, node after
// node, while every successor is numbered after its node. The end node
// is not known until node 0 is built; the sweep counts the paths to node
// c - 1, which is the end node where node 0's first-listed successors
// lead there, as on most files (walkpart walks them meanwhile, and sweep
// takes the count only then). Gives up, res as it was, at a successor
// numbered at or before its node, or at a piece not built.
static void followpart() {
  int *const res = g->res;
  const bool far = c > FAR;
  for (int k = split.t - 1; k >= 0; k--) {
    const piece &pc = pieces[k];
    awaitpiece(k);
    const int u = pc.built ? sweeppiece(res, pc, far) : pc.n1;  // the nodes swept: [u, c)
    if (u > pc.n0 || !pc.built) {  // given up: what it wrote cleared
      memset(res + u, 0, (size_t)(c - u) * sizeof res[0]);
      return;
    }
  }
  split.swept = true;
}

// The sweep down that meets the flow, on part 0 of the stream's crew once
// the last piece is handed over and it has no more to build: from the
// last piece down, each one the flow has not taken, once built, it
// counts each node's paths to node c - 1 into tolast (the sweep's step,
// sweepnode), until it meets the pieces the flow took. The flow, four
// times slower over the same nodes (each count read and written again,
// where the sweep only reads), is then spared what it had left when the
// text ended. Gives up, as the flow does, at a successor numbered at or
// before its node, or a piece not built.
static void meetpart() {
  const bool far = c > FAR;
  for (;;) {
    crew_hold();
    const int k = (stream.fb < stream.given ? stream.fb : stream.given) - 1;
    const bool mine = k >= stream.fa && !stream.lost;
    if (mine) stream.fb = k;  // the flow stops there once it is built
    while (mine && !pieces[k].ended) crew_await();
    crew_free();
    if (!mine) return;
    const piece &pc = pieces[k];
    if (!pc.built || sweeppiece(tolast, pc, far) > pc.n0) return loseflow();
  }
}

// Counts the paths by a sweep, down or up, where the numbering allows.
static bool sweepcount() { return sweep<false>() || sweep<true>(); }

// Runs the counting dfs from the start node; then, so that a cycle
// anywhere is found, the plain one from each node it did not reach, in
// node order. The body of the search-stack thread.
static void search(void *) {
  if (dfs<true>(c1) < 0) return;
  for (int u = 0; tc < c && u < c; u++)
    if (g->res[u] == 0 && dfs<false>(u) < 0) return;
}

// The shared count: where the graph is large, the search is shared among
// the CPUs. Each part searches on a path of its own (frames), from the
// start node (part 0) and from each node in node order that none has
// reached, and all share res: a node's count is the same whoever takes
// it. A part holds each node on its path (HELD plus the part in res); one
// that meets a node another holds goes on with the other successors,
// then waits for that count. A wait can close on itself only through a
// cycle (each part waits for a successor of a node it holds), and so can
// a path: at either, the shared count is given up, res cleared, and the
// search counts the graph alone, naming the cycle's edge as it meets it.
// The end node, the search's first finished, is the sink the start node
// reaches by first-listed successors.
struct frame {
  int u;                     // a node on the path
  int i;                     // the entry of e its search goes on from
  uint32_t r;                // its successors' counts so far, below MOD; plus LATE once one was held
};
static const int HELD = PATH;                // in res, plus a part (below MAXCREW): on that part's path
static const uint32_t LATE = 1u << 31;       // in a frame's r: a successor was held by another part
static const int ROOTS = 64;                 // nodes a part takes at once to search from
static const int SAMPLE = 4096;              // nodes whose successors show how scattered the numbering is
static struct {
  frame *path[MAXCREW];      // each part's path, room for MAXN nodes; reserved at the first shared count
  std::atomic<int> next;     // the next node to search from
  std::atomic<int> waits[MAXCREW];  // the node each part waits for, -1 when none
  std::atomic<bool> stop;    // a cycle is met: the shared count is given up
  int end;                   // the end node
} shared;

// Reads node u's entry of res, which other parts write.
static inline int resof(int u) { return std::atomic_ref<int>(g->res[u]).load(std::memory_order_relaxed); }

// Writes node u's entry of res, which other parts read.
static inline void setres(int u, int x) { std::atomic_ref<int>(g->res[u]).store(x, std::memory_order_relaxed); }

// Holds node u for part k where no part has reached it; else returns
// false with x its entry of res.
static inline bool hold(int u, int k, int &x) {
  x = 0;
  return std::atomic_ref<int>(g->res[u]).compare_exchange_strong(x, HELD | k, std::memory_order_relaxed);
}

// Returns the sink the start node reaches by first-listed successors, or
// -1 where that walk closes a cycle.
static int endnode() {
  int u = c1;
  for (int k = 0; k < c && g->ns[u] > 0; k++) u = g->e[g->nei[u]];
  return g->ns[u] > 0 ? -1 : u;
}

// Tells whether part k's wait for node s closes on itself: s is held by
// a part that waits for a node held by one that waits ... for one k holds.
// The chain is read twice, the same: entries of res only go from 0 to
// held to counted, and a part waits for a node until it is counted, so
// each link held throughout, and all at once.
static bool stuck(int k, int s) {
  int at[MAXCREW], x[MAXCREW], n = 0;  // the chain: the nodes waited for, their entries of res
  for (;; n++) {
    if (n == MAXCREW || (x[n] = resof(at[n] = s)) >= 0) return false;  // too long, or counted meanwhile
    if ((x[n] & ~HELD) == k) break;
    if ((s = shared.waits[x[n] & ~HELD].load(std::memory_order_relaxed)) < 0) return false;
  }
  for (int j = 0; j <= n; j++)
    if (resof(at[j]) != x[j] || (j < n && shared.waits[x[j] & ~HELD].load(std::memory_order_relaxed) != at[j + 1]))
      return false;
  return true;
}

// Waits, as part k, until node s has its count. Returns false where the
// shared count is given up meanwhile, or this wait closes on itself.
static bool await(int k, int s) {
  shared.waits[k].store(s, std::memory_order_relaxed);
  for (long spins = 1; !taken(resof(s)); spins++) {
    if (shared.stop.load(std::memory_order_relaxed)) return false;
    if (spins % 1024 == 0) {
      if (stuck(k, s)) {
        shared.stop.store(true, std::memory_order_relaxed);
        return false;
      }
      crew_yield();
    }
  }
  shared.waits[k].store(-1, std::memory_order_relaxed);
  return true;
}

// Counts node root and what it reaches as part k, where no part has
// reached it: the dfs on the part's own path, a successor another part
// holds taken once it is counted. Returns false where the shared count
// is given up.
static bool searchfrom(int k, int root) {
  const int *const nei = g->nei, *const e = g->e;
  frame *const path = shared.path[k];
  int x;
  if (!hold(root, k, x)) return true;  // another part has it
  path[0] = {root, nei[root], 0};
  for (int d = 0; d >= 0;) {
    frame &f = path[d];
    const int u = f.u, end = runend(u);
    uint64_t r = f.r & ~LATE;
    uint32_t late = f.r & LATE;
    int i = f.i;
    for (; i < end; i++) {
      const int s = e[i];
      if (!taken(x = resof(s))) {
        if (x == 0 && hold(s, k, x)) break;  // to search next
        if (!taken(x)) {
          if (x == (HELD | k)) {  // on this part's path: a cycle
            shared.stop.store(true, std::memory_order_relaxed);
            return false;
          }
          late = LATE;  // on another's: its count is taken below
          continue;
        }
      }
      r += (uint32_t)(x - DONE);
    }
    if (i < end) {  // down to successor e[i]
      if (shared.stop.load(std::memory_order_relaxed)) return false;
      f.i = i, f.r = (uint32_t)(r % MOD) | late;
      path[++d] = {e[i], nei[e[i]], 0};
      continue;
    }
    if (late) {  // all its successors again, each once counted
      r = 0;
      for (int j = nei[u]; j < end; j++) {
        if (!taken(resof(e[j])) && !await(k, e[j])) return false;
        r += (uint32_t)(resof(e[j]) - DONE);
      }
    }
    setres(u, (u == shared.end ? 1 : (int)(r % MOD)) + DONE);
    d--;
  }
  return true;
}

// Part k of the shared count: the start node (part 0), then each node in
// node order that no part has reached.
static void sharepart(void *, int k) {
  if (k == 0 && !searchfrom(0, c1)) return;
  for (;;) {
    const int from = shared.next.fetch_add(ROOTS, std::memory_order_relaxed), to = from < c - ROOTS ? from + ROOTS : c;
    for (int u = from; u < to; u++)
      if (resof(u) == 0 && !searchfrom(k, u)) return;
    if (to == c || shared.stop.load(std::memory_order_relaxed)) return;
  }
}

// Tells whether the numbering is far from an order of the graph's: of
// the successors of SAMPLE nodes spread over it, between an eighth and
// seven eighths are numbered after their node. Where it is near one, the
// search alone walks the arrays nearly in order, and is as fast as the
// shared one, which would pay for its threads; where it is not, the
// search alone waits for memory at each node.
static bool scattered() {
  long long after = 0, all = 0;
  for (int j = 0; j < SAMPLE; j++) {
    const int u = (int)((long long)j * c / SAMPLE), end = runend(u);
    for (int i = g->nei[u]; i < end; i++) after += g->e[i] > u;
    all += end - g->nei[u];
  }
  return after * 8 > all && after * 8 < all * 7;
}

// Counts the paths by the search shared among the CPUs, where there is
// more than one, the graph is large (more nodes than SHARED) and its
// numbering scattered, and no walk by first-listed successors closes a
// cycle. Returns false, res cleared, where it is not shared or is given
// up: the search counts alone.
static bool sharecount() {
  const int t = crewsize(c > SHARED && scattered() ? crew_cpus() : 1);
  if (t < 2 || (shared.end = endnode()) < 0 || crew_start(t) < 2) return false;  // alone, the search is faster
  if (!shared.path[0]) {  // reserved once: the fuzz target runs main many times
    size_t bytes[MAXCREW];
    void *at[MAXCREW];
    for (size_t &b : bytes) b = (size_t)MAXN * sizeof(frame);
    if (pages_reserve(bytes, at, MAXCREW) != 0) return false;
    for (int k = 0; k < MAXCREW; k++) shared.path[k] = (frame *)at[k];
  }
  shared.next.store(0, std::memory_order_relaxed);
  shared.stop.store(false, std::memory_order_relaxed);
  for (std::atomic<int> &w : shared.waits) w.store(-1, std::memory_order_relaxed);
  (void)crew_run(t, sharepart, nullptr);
  if (shared.stop.load(std::memory_order_relaxed)) {
    memset(g->res, 0, (size_t)c * sizeof g->res[0]);
    return false;
  }
  for (int u = 0; u < c; u++) INVARIANT(taken(g->res[u]));
  return true;
}

/***
 *** Output.
 ***/

// Writes the lines of text (each ended by \n, 1 KiB in all at most) to
// standard output at once, each with the platform's line end; what
// names them in the refusal of a failed write.
static void put(const char *text, const char *what) {
  char b[1024];
  size_t len = 0;
  for (const char *x = text; *x && len + 2 < sizeof b; x++)  // a line end takes at most 2 bytes
    if (*x != '\n') b[len++] = *x;
    else
      for (const char *y = io_eol; *y;) b[len++] = *y++;
  for (size_t o = 0; o < len;) {
    long k = io_write(1, b + o, len - o);
    if (k <= 0) fail(IO, "cannot write %s: %s", what, strerror(k < 0 ? errno : EIO));
    o += (size_t)k;
  }
}

// Writes the count n as one line.
static void putcount(int n) {
  char b[16];
  (void)snprintf(b, sizeof b, "%d\n", n);  // at most 10 digits: it fits
  put(b, "the result");
}

/***
 *** Arguments: none is read but --help and --version.
 ***/

static struct {
  bool strict;               // --strict: a warning is a refusal
} opt;                       // the options taken

static const char usage[] =
    "usage: pathcount < graph.txt\n"
    "Counts the paths through a directed acyclic graph read from standard input:\n"
    "a node count N, then one line per node with its successor count and its\n"
    "successors, node numbers from 1 to N. Prints the number of paths from the\n"
    "start node (the lowest-numbered node that no node lists) to the end node\n"
    "(the sink reached by always following the first-listed successor), modulo\n"
    "987654321, as one line.\n"
    "Exit status: 0 with the count; 1 when the input is refused or reading or\n"
    "writing fails, with one \"pathcount: \" line on stderr; 2 for an unknown\n"
    "option; 255 when the memory it needs (its arrays, its 64 MiB search stack)\n"
    "cannot be had, with one line.\n"
    "Options: -h, --help; --version; --strict: each warning is a refusal instead\n"
    "(status 1, nothing on stdout); -- ends the options. The graph is never read\n"
    "from an argument (- is standard input).\n"
    "More: man pathcount, or the README.\n";
static_assert(sizeof usage < 1000, "put writes at most 1 KiB");

// Answers -h, --help or --version, or refuses an option it does not
// know, whichever comes first, and tells whether it answered; else takes
// --strict, and warns of the operands (the arguments that are no option,
// and all after "--"), which are not read. "-" is standard input, as to
// every filter: nothing to warn of.
static bool options(int argc, char **argv) {
  int first = 0, others = 0;  // the first operand, and how many there are
  bool ended = false;         // past "--": operands only
  for (int i = 1; i < argc; i++) {
    const char *a = argv[i];
    if (!ended && a[0] == '-' && a[1] != 0) {
      if (strcmp(a, "--") == 0) ended = true;
      else if (strcmp(a, "-h") == 0 || strcmp(a, "--help") == 0) return put(usage, "the help"), true;
      else if (strcmp(a, "--version") == 0) return put("pathcount " PATHCOUNT_VERSION "\n", "the version"), true;
      else if (strcmp(a, "--strict") == 0) opt.strict = true;
      else refuseoption(a);
    } else if (strcmp(a, "-") != 0 && others++ == 0) {
      first = i;
    }
  }
  if (others > 0) warnargs(argv[first], others);
  return false;
}

/***
 *** The phases.
 ***/

static bool deep;            // the phases run on the search stack (a small main stack): the search too

// Runs phase on the search stack, or says that it cannot be started there.
static void onstack(void (*phase)(void *)) {
  if (stack_run(phase, nullptr) != 0) outofmemory("start the search on its stack", STACK);
}

// Reads, builds, searches and prints: the phases after the start.
static void phases(void *) {
  if (tin.tty) noteterminal();               // a user at a terminal is told how the graph is read there
  getinput();                                 // the count and the node lines that came with it
  if (!streamlines()) {                       // the rest through a pipe: built on several CPUs as it comes;
    readlines();                              // else read to its end (where the stream did not),
    if (!splitbuild()) build();               // and the graph store: on several CPUs, or by the token reader
  }
  if (mismatch == c) readtail();              // and what follows them, as far as a warning of it needs
  tin_close(&tin);                            // done with the input
  if (c > 0) {                                // no nodes, no paths
    pickstart();                              // the start node
    if (!sweepcount() && !sharecount()) {     // the count: by a sweep where the numbering allows, or by the
      if (c <= SHALLOW || deep) search(nullptr);  // search shared among the CPUs; else by the search alone:
      else onstack(search);                   // here, or on its stack
    }
    if (cycle.met) refusecycle();
  }
  const bool mistake = ct.none || mismatch < c || rd.tail < rd.have;  // the text shows a likely mistake:
  if (mistake) saymistake();                  // a warning, built
  seam("end", 0);
  if (!tin_same(&tin)) refusechanged();       // the text used was the file's: no other program changed it meanwhile
  if (mistake) strictly();                    // the warning, under --strict refused
  putcount(c > 0 ? g->res[c1] - DONE : 0);    // the count's line
  if (mistake) warn();                        // then the warning
}

int main(int argc, char **argv) {
  io_binary(1), io_binary(2);                 // output: lines written as they are
  if (options(argc, argv)) return 0;          // -h, --help, --version; --strict taken
  askedthreads();                             // a test's threads
  tin_open(&tin, 0);                          // input: standard input, as a DOS text stream
  reserve();                                  // the large arrays: the text, the graph
  if (stack_reserve(STACK) != 0) outofmemory("have the search stack", STACK);  // before any reading
  deep = stack_main() < MAINSTACK;            // a small stack limit (ulimit -s) holds no phase safely:
  if (deep) onstack(phases);                  // all of them on the search stack,
  else phases(nullptr);                       // else here
  crew_end();                                 // the threads that shared the work ended
  return 0;
}


/***
 *** The view the explanations read (explain.h).
 ***/

// Returns the state as the explanations see it: each member a const
// reference to the thing itself.
const view &state() noexcept {
  static const view v{tin, input, ntext, rd, head, ct, g, c, c1, mismatch, cycle, opt.strict};
  return v;
}

#ifdef PATHCOUNT_FUZZ
// The fuzz target clears what a run touched, so that the next starts as
// from exec.
void pathcount_reset() {
  const size_t n = (size_t)c;  // the arrays, as far as the run touched them
  memset(g->ns, 0, n * sizeof g->ns[0]);
  memset(g->nei, 0, n * sizeof g->nei[0]);
  memset(g->v, 0, n * sizeof g->v[0]);
  memset(g->res, 0, n * sizeof g->res[0]);
  memset(g->eol, 0, n * sizeof g->eol[0]);
  memset(g->e, 0, (size_t)(ntext + 2 < MAXE ? ntext + 2 : MAXE) * sizeof g->e[0]);  // at most one successor a byte
  memset(inbuf, 0, (size_t)(rd.have > BLOCK ? rd.have : BLOCK) + 64);  // the count's reading fills up to a block
  tk = {};
  memset(head, 0, sizeof head);
  tin_drop(&tin);
  tin = {};  // each struct as at start
  ct = {};
  rd = {};
  cycle = {};
  memset(pieces, 0, sizeof pieces);
  split.t = split.runs = 0;
  split.go = split.streamed = split.follow = split.swept = false;
  spread.t = spread.upto = 0;
  spread.go = false;
  spread.counted = 0;
  stream = {};
  explain_reset();
  opt = {};
  input = inbuf;  // the pointer into the arrays
  c = q1 = c1 = m = tc = ntext = mismatch = crewwant = 0;  // the scalars
  deep = false;
}
#endif
