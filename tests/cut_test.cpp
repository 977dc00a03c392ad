// A file changed while it is mapped and read, by another program, at
// each point of the run: before any text is used, while it is read,
// while the build takes it (split over threads), after all of it is used.
// The run is pathcount_seam, which changes its own input where
// PATHCOUNT_CUT or PATHCOUNT_REWRITE says (seam.cpp): cut to nothing,
// to part of the file, behind what was read and inside the last page
// (where no page faults and the lost bytes read as zeros); cut and
// grown back to its size (the pages read, and those the program wrote,
// dropped: they read as zeros); rewritten in place with another graph,
// as cp(1) does. Whichever thread meets the change first, the outcome
// is one line: the refusal of the read, status 1, nothing on stdout;
// never a count of neither file, a crash, a refusal of text the file
// never held, or two lines.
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
// before any text is used, after a read, while the build takes the nodes
// (on the first and on the last of its threads, where it is split), and
// once all the text is used.
const Point points[] = {{"map", 0}, {"read", 2 << 20}, {"node", 1000}, {"node", 299990}, {"end", 0}};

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
      {"read", 2 << 20, 1 << 19},  // behind the reading: text read and not yet taken by the build
      {"node", 1000, 0},  {"node", 1000, -1},     {"node", 1000, n / 2},  // the build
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
// where it lies, and with CR LF, whose text the reading moves in the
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

TEST(Cut, FileOfABlockIsReadAndOfMoreMapped) {
  // A file of one block (1 MiB) is read into memory at once: a cut
  // after that changes nothing. One byte more, and it is mapped.
  const std::string block = diamond + std::string((1 << 20) - diamond.size(), '\n');
  EXPECT_EQ(cutat(block, "end", 0, 10), (outcome{"2\n", "", 0}));
  EXPECT_EQ(cutat(block + "\n", "end", 0, 10), changed);
}

}  // namespace
