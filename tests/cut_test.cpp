// A file cut short while it is mapped and read, by another program, at
// each point of the run: before any text is used, while the reader
// thread reads it, while the build takes it, after all of it is used.
// The run is pathcount_seam, which cuts its own input where
// PATHCOUNT_CUT says (seam.cpp); each cut is made to nothing, to part
// of the file, behind what was read and inside the last page (where no
// page faults and the lost bytes read as zeros). Whichever thread meets
// the cut first, the outcome is one line: the refusal of the read,
// status 1, nothing on stdout; never a count of other text, a refusal
// of the zeros, or two lines. The same seam holds a thread back at a
// chosen point of the hand-over.
#include <gtest/gtest.h>

#include <string>

#include "capacity.h"
#include "run.h"

namespace {

const outcome cutshort{"", "pathcount: cannot read the input: the file was cut short while it was read\n", 1};

// Three layers: node 1 to nodes 2 to 1001, each of them to 400 of the
// other nodes, which have none: about 3.5 MB, with a count that depends
// on many lines, searched three deep (a deep search is more than
// ThreadSanitizer's tracer holds).
std::string fan() {
  const int n = 300000, mid = 1000, k = 400;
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

// Runs the seam build on input, cut to size at point where once k is
// reached there. The fault of a cut ends the process from its handler
// with the other thread still running, by design: under ThreadSanitizer
// that is no thread leak to report.
outcome cutat(const std::string &input, const std::string &where, long long k, long long size) {
  return run(input, {},
             {"PATHCOUNT_CUT=" + where + " " + std::to_string(k) + " " + std::to_string(size),
              "TSAN_OPTIONS=halt_on_error=1 report_thread_leaks=0"});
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
  EXPECT_EQ(cutat(big, "node", 1000, n), whole) << "a cut to the same size is no cut";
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
      EXPECT_EQ(cutat(big, x.where, x.k, x.size < 0 ? n + x.size : x.size), cutshort)
          << x.where << " " << x.k << " cut to " << x.size;
}

TEST(Cut, MappedFileReadOnOneThreadCutShortIsRefused) {
  // The node lines in the first block, then blank lines: mapped, all
  // read on the main thread, the count taken from the first page.
  const std::string d = diamond + std::string(3 << 20, '\n');
  const long long n = (long long)d.size();
  ASSERT_EQ(run(d), (outcome{"2\n", "", 0}));
  for (const Cut &x : {Cut{"node", 2, 100}, Cut{"node", 2, -1}, Cut{"end", 0, 100}, Cut{"map", 0, 10}})
    EXPECT_EQ(cutat(d, x.where, x.k, x.size < 0 ? n + x.size : x.size), cutshort)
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
  EXPECT_EQ(cutat(block + "\n", "end", 0, 10), cutshort);
}

}  // namespace
