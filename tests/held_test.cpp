// Through a pipe, the count by flow held back at a chosen piece, so that
// the sweep down from the last piece takes the pieces above it and the
// two meet there: the same stdout, stderr and status as on one thread,
// wherever they meet (before the first piece, or higher), wherever the
// end node lies (below the meet, above it, or the last node) and
// wherever an edge back stops one of them. The run is pathcount_seam,
// which sleeps at the point PATHCOUNT_SLEEP names (seam.cpp).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "large.h"
#include "run.h"

namespace {

using Held = Large;

const int n = 200000;  // nodes: about 5 MB of text, five pieces or more

// The line of node i (1-based) of a graph in which node i lists i + 1
// first, then up to 5 later nodes at random, and node n none: numbered
// forward, every node's paths ending at node n.
std::string line(std::mt19937 &rng, int i) {
  if (i == n) return "0\n";
  const int k = 1 + (int)(rng() % 6u);
  std::string s = std::to_string(k) + ' ' + std::to_string(i + 1);
  for (int j = 1; j < k; j++) s += ' ' + std::to_string(i + 1 + (int)(rng() % (unsigned)(n - i)));
  return s + '\n';
}

// That graph, with node i's line replaced by edits[i] where it has one.
std::string graph(const std::vector<std::pair<int, std::string>> &edits) {
  std::mt19937 rng(41);
  std::string s = std::to_string(n) + '\n';
  for (int i = 1; i <= n; i++) {
    std::string l = line(rng, i);
    for (const auto &[at, to] : edits)
      if (at == i) l = to;
    s += l;
  }
  return s;
}

TEST_F(Held, FlowHeldBackMeetsTheSweepDownAsOnOneThread) {
  const std::string cases[] = {
      graph({}),                                     // the end node is the last
      graph({{2, "0\n"}}),                           // node 1's first successor is a sink: the end node, in
                                                     // the flow's pieces
      graph({{n - 3, "0\n"}}),                       // another sink, which the walk by first successors
                                                     // meets first: the end node, in the sweep's
      graph({{n - 3, "2 " + std::to_string(n - 2) + " 1\n"}}),  // an edge back in the sweep's pieces: a cycle
      graph({{3, "2 4 1\n"}}),                       // and in the flow's
  };
  const std::string sleep = "PATHCOUNT_SLEEP=flow ";
  int i = 0;
  for (const std::string &s : cases) {
    SCOPED_TRACE("case " + std::to_string(i++));
    const outcome one = run(s, {}, {"PATHCOUNT_THREADS=1"});
    ASSERT_TRUE(one.status == 0 || one.status == 1) << one;
    for (int k : {3, 8})
      for (int at : {0, 1, 3}) {  // the pieces the flow takes before it is held back, for 0.2 s
        const std::vector<std::string> env = {"PATHCOUNT_THREADS=" + std::to_string(k),
                                              sleep + std::to_string(at) + " 200000"};
        EXPECT_EQ(run_pieces({s}, 0, 0, env), one) << k << " threads, the flow held back at piece " << at;
      }
  }
}

}  // namespace
