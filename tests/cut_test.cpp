// A file changed while it is mapped and read, by another program, at
// each point of the run: before any text is used, while the reader
// thread reads it, while the build takes it, after all of it is used.
// The run is pathcount_seam, which changes its own input where
// PATHCOUNT_CUT or PATHCOUNT_REWRITE says (seam.cpp): cut to nothing,
// to part of the file, behind what was read and inside the last page
// (where no page faults and the lost bytes read as zeros); cut and
// grown back to its size (the pages read, and those the program wrote,
// dropped: they read as zeros); rewritten in place with another graph,
// as cp(1) does. Whichever thread meets the change first, the outcome
// is one line: the refusal of the read, status 1, nothing on stdout;
// never a count of neither file, a crash, a refusal of text the file
// never held, or two lines. The same seam holds a thread back at a
// chosen point of the hand-over.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <unistd.h>

#include "capacity.h"
#include "run.h"

namespace {

const outcome changed{"", "pathcount: cannot read the input: the file changed while it was read\n", 1};

// Three layers: node 1 to nodes 2 to 1001, each of them to k of the
// other nodes, which have none: about 3.5 MB for k = 400, with a count
// that depends on many lines, searched three deep (a deep search is
// more than ThreadSanitizer's tracer holds).
std::string fan(int k = 400) {
  const int n = 300000, mid = 1000;
  std::string s = std::to_string(n) + "\n" + std::to_string(mid);
  for (int j = 2; j <= mid + 1; j++) s += ' ' + std::to_string(j);
  s += '\n';
  for (int i = 2; i <= mid + 1; i++) {
    s += std::to_string(k);
    for (int j = 0; j < k; j++)
      s += ' ' + std::to_string(mid + 2 + (int)(((long long)i * 7919 + (long long)j * 104729) % (n - mid - 1)));
    s += '\n';
  }
  for (int i = mid + 2; i <= n; i++) s += "0\n";
  return s;
}

// Runs the seam build on input, changed as the seam's variable var asks
// (what) at point where once k is reached there. The fault of a cut
// ends the process from its handler with the other thread still
// running, by design: under ThreadSanitizer that is no thread leak to
// report.
outcome changeat(const std::string &input, const char *var, const std::string &where, long long k,
                 const std::string &what) {
  return run(input, {},
             {std::string(var) + "=" + where + " " + std::to_string(k) + " " + what,
              "TSAN_OPTIONS=halt_on_error=1 report_thread_leaks=0"});
}

// Runs the seam build on input, cut to size at point where once k is
// reached there.
outcome cutat(const std::string &input, const std::string &where, long long k, long long size) {
  return changeat(input, "PATHCOUNT_CUT", where, k, std::to_string(size));
}

// A file of the text given, named for the test's run, removed when the
// test ends.
struct tempfile {
  std::string path;
  explicit tempfile(const std::string &text) {
    char name[] = "/tmp/pathcount-cut-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    path = name;
    if (write(fd, text.data(), text.size()) != (ssize_t)text.size()) throw std::runtime_error("cannot write " + path);
    close(fd);
  }
  ~tempfile() { unlink(path.c_str()); }
  tempfile(const tempfile &) = delete;
  tempfile &operator=(const tempfile &) = delete;
};

// Where a change is made: the point of the run, and how far it has come.
struct Point {
  const char *where;
  long long k;
};

// The points of the run where another program may change the file:
// before any text is used (main thread), after a read (reader thread),
// as the reader fills its last chunk, while the build takes the nodes,
// near their end, and once all the text is used.
const Point points[] = {{"map", 0}, {"read", 2 << 20}, {"fill", 1}, {"node", 1000}, {"node", 299990}, {"end", 0}};

// text with each line end made CR LF.
std::string crlf(const std::string &text) {
  std::string t;
  for (char x : text) {
    if (x == '\n') t += '\r';
    t += x;
  }
  return t;
}

struct Cut {
  const char *where;  // the point of the run
  long long k;        // how far the run has come there
  long long size;     // the size cut to: >= 0 as it stands, < 0 that many bytes short of the file's
};

TEST(Cut, MappedFileCutShortIsRefusedWhereverItIsMet) {
  const std::string big = fan();  // mapped, and read on past the first block
  const long long n = (long long)big.size();
  const outcome whole = run(big);
  ASSERT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(cutat(big, "node", 1000, n), changed) << "a cut to the same size changes the times";
  const Cut cuts[] = {
      {"map", 0, 0},      {"map", 0, -1},         {"map", 0, n / 2},  // before any text is used
      {"read", 2 << 20, 0}, {"read", 2 << 20, -1}, {"read", 2 << 20, n / 2},
      {"read", 2 << 20, 1 << 19},  // behind the reader: text it has read and the build has not taken
      {"node", 1000, 0},  {"node", 1000, -1},     {"node", 1000, n / 2},  // the build, the reader on ahead
      {"node", 299990, -1}, {"node", 299990, 0},  // the build near the end
      {"end", 0, -1},     {"end", 0, 0},          // all the text used: a cut in its last page faults nowhere
  };
  for (const Cut &x : cuts)
    for (int rep = 0; rep < 3; rep++)  // which thread meets the cut first varies from run to run
      EXPECT_EQ(cutat(big, x.where, x.k, x.size < 0 ? n + x.size : x.size), changed)
          << x.where << " " << x.k << " cut to " << x.size;
}

// Cut and grown back to its size, or rewritten with another graph of
// the same size or of another, at each point: with LF line ends, read
// where it lies, and with CR LF, whose text the reader moves in the
// mapping (its own copies of the pages, which the change drops too).
TEST(Cut, MappedFileRegrownOrRewrittenIsRefusedWhereverItIsMet) {
  for (bool cr : {false, true}) {
    const std::string big = cr ? crlf(fan()) : fan();
    const long long n = (long long)big.size();
    const tempfile other(fan(300)), alike((cr ? crlf(fan(401)) : fan(401)).substr(0, (size_t)n));  // as long: its end cut
    const outcome whole = run(big);
    ASSERT_EQ(whole.status, 0) << whole.err;
    ASSERT_NE(run(fan(300)), whole);  // a count of the other graph would show
    for (const Point &x : points)
      for (int rep = 0; rep < 2; rep++) {  // which thread meets the change first varies from run to run
        const std::string at = std::string(x.where) + " " + std::to_string(x.k);
        EXPECT_EQ(changeat(big, "PATHCOUNT_CUT", x.where, x.k, std::to_string(n / 2) + " " + std::to_string(n)), changed)
            << at << ": cut to half and grown back";
        EXPECT_EQ(changeat(big, "PATHCOUNT_CUT", x.where, x.k, std::to_string(n - 1) + " " + std::to_string(n)), changed)
            << at << ": its last byte cut and grown back";
        EXPECT_EQ(changeat(big, "PATHCOUNT_REWRITE", x.where, x.k, other.path), changed) << at << ": rewritten, shorter";
        EXPECT_EQ(changeat(big, "PATHCOUNT_REWRITE", x.where, x.k, alike.path), changed) << at << ": rewritten, as long";
      }
  }
}

// A file of less than a block, read at once, and one of more that is
// read on one thread, changed after its text is read.
TEST(Cut, FileReadChangedIsRefused) {
  const tempfile other(chain(1000));
  EXPECT_EQ(changeat(diamond, "PATHCOUNT_REWRITE", "node", 2, other.path), changed);
  EXPECT_EQ(changeat(diamond, "PATHCOUNT_CUT", "node", 2, "10 100"), changed);
  EXPECT_EQ(changeat(diamond, "PATHCOUNT_REWRITE", "map", 0, other.path), changed);
}

TEST(Cut, MappedFileReadOnOneThreadCutShortIsRefused) {
  // The node lines in the first block, then blank lines: mapped, all
  // read on the main thread, the count taken from the first page.
  const std::string d = diamond + std::string(3 << 20, '\n');
  const long long n = (long long)d.size();
  ASSERT_EQ(run(d), (outcome{"2\n", "", 0}));
  for (const Cut &x : {Cut{"node", 2, 100}, Cut{"node", 2, -1}, Cut{"end", 0, 100}, Cut{"map", 0, 10}})
    EXPECT_EQ(cutat(d, x.where, x.k, x.size < 0 ? n + x.size : x.size), changed)
        << x.where << " " << x.k << " cut to " << x.size;
}

// Once reading has ended, the reader finds the separators of the last
// text read into a chunk while the build, which has taken every chunk
// before, waits for it: however long the reader takes (held back here),
// the build waits for that chunk instead of taking the text for ended,
// or the search from the reader (the seam build checks at each fill
// that the search is still the filler's).
TEST(Handover, BuildWaitsForTheChunkBeingFilledAfterReadingEnds) {
  const std::string big = fan();
  const size_t last = 200000;  // the last piece, after a pause in which the build takes all before it
  const outcome whole = run(big);
  ASSERT_EQ(whole.status, 0) << whole.err;
  for (int rep = 0; rep < 3; rep++)
    EXPECT_EQ(run_pieces({big.substr(0, big.size() - last), big.substr(big.size() - last)}, 50000, 0,
                         {"PATHCOUNT_SLEEP=fill 1 50000"}),
              whole);
}

// Windows that are all separators (runs of blank lines, each a node
// without successors) find 64 separators at once: a chunk, filled by
// the reader or by the build, still holds every one it takes (the seam
// build checks its room at each fill), read from a file or a pipe.
TEST(Handover, ChunksHoldTheirSeparators) {
  std::string s = std::to_string(MAXN) + "\n";
  for (int i = 0; i < MAXN; i++) s += (i / 200) % 2 ? "\n" : "000\n";  // 1.3 MB
  const outcome whole = run(s);
  EXPECT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(run_pieces({s.substr(0, 1 << 20), s.substr(1 << 20)}, 20000), whole);
}

// A chunk stops once it holds so many separators that one more window
// (at most 64) could overfill it. Here the first two windows hold 65,
// every window after them 64: a chunk taken from the start stops at its
// room less 63 exactly (32,705 of 32,768; 4,033 of 4,096 where the
// build fills it), one window short of one too many.
TEST(Handover, ChunkStopsOneWindowShortOfOverfilling) {
  std::string s = std::to_string(MAXN) + "\n";
  int lines = 0;
  auto add = [&](const std::string &line, int k) {
    for (int i = 0; i < k; i++) s += line;
    lines += k;
  };
  add("0\n", 31), add("\n", 2);  // 33 separators in 64 bytes
  add("0\n", 32);                 // 32
  add("\n", 64 * 600);            // 64 in each window
  add("00\n", MAXN - lines);       // 1.5 MB in all: read on beside the build
  const outcome one{"1\n", "", 0};  // node 1 has no successors: it is the start and the end
  EXPECT_EQ(run(s), one);
  EXPECT_EQ(run_pieces({s.substr(0, 1 << 20), s.substr(1 << 20)}, 20000), one);
}

TEST(Cut, FileOfABlockIsReadAndOfMoreMapped) {
  // A file of one block (1 MiB) is read into memory at once: a cut
  // after that changes nothing. One byte more, and it is mapped.
  const std::string block = diamond + std::string((1 << 20) - diamond.size(), '\n');
  EXPECT_EQ(cutat(block, "end", 0, 10), (outcome{"2\n", "", 0}));
  EXPECT_EQ(cutat(block + "\n", "end", 0, 10), changed);
}

}  // namespace
