// A file cut short while it is mapped and read, by another program, at
// each point of the run: before any text is used, while the reader
// thread reads it, while the build takes it, after all of it is used.
// The run is pathcount_seam, which cuts its own input where
// PATHCOUNT_CUT says (seam.cpp); each cut is made to nothing, to part
// of the file, behind what was read and inside the last page (where no
// page faults and the lost bytes read as zeros). Whichever thread meets
// the cut first, the outcome is one line: the refusal of the read,
// status 1, nothing on stdout; never a count of other text, a refusal
// of the zeros, or two lines.
#include <gtest/gtest.h>

#include <string>

#include "run.h"

namespace {

const outcome cutshort{"", "pathcount: cannot read the input: the file was cut short while it was read\n", 1};

// Node i to nodes i + 1 and i + 2: n nodes, about 15 bytes a line, a
// count of paths that depends on every line.
std::string ladder(int n) {
  std::string s = std::to_string(n) + "\n";
  for (int i = 1; i <= n; i++) {
    int k = (i < n) + (i + 1 < n);
    s += std::to_string(k);
    for (int j = 1; j <= k; j++) s += " " + std::to_string(i + j);
    s += '\n';
  }
  return s;
}

// Runs the seam build on input, cut to size at point where once k is
// reached there.
outcome cutat(const std::string &input, const std::string &where, long long k, long long size) {
  return run(input, {}, {"PATHCOUNT_CUT=" + where + " " + std::to_string(k) + " " + std::to_string(size)});
}

struct Cut {
  const char *where;  // the point of the run
  long long k;        // how far the run has come there
  long long size;     // the size cut to: >= 0 as it stands, < 0 that many bytes short of the file's
};

TEST(Cut, MappedFileCutShortIsRefusedWhereverItIsMet) {
  const std::string big = ladder(300000);  // about 4.5 MB: mapped, and read on past the first block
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

}  // namespace
