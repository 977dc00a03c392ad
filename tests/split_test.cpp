// The work on the text shared among threads against the whole build on
// one: the line ends of a large mapped file found in stretches, and the
// build split into pieces of whole lines, each read by a token reader of
// its own. With PATHCOUNT_THREADS=1 neither is shared (the definition);
// with 2, 3 and 8 both are, on any input however small (a build that
// checks its invariants takes the variable; another ignores it, and
// these tests then compare the one path with itself). Every input gives
// the same stdout, stderr and status on every count of threads, from a
// file and through a pipe in pieces cut anywhere: inside a number, at a
// line feed, inside a CR LF.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "capacity.h"
#include "depth.h"
#include "large.h"
#include "run.h"

namespace {

using Split = Large;  // too large for valgrind

#ifdef DEPTH_TSAN
// Under ThreadSanitizer each run takes ten times as long: fewer rounds,
// on three threads.
const int threads[] = {3};
const int rounds = 60;
#else
const int threads[] = {2, 3, 8};
const int rounds = 150;
#endif

// The environment that asks for k threads.
std::vector<std::string> on(int k) { return {"PATHCOUNT_THREADS=" + std::to_string(k)}; }

// Cuts s into pieces of 1 to most bytes, drawn from rng.
std::vector<std::string> pieces(const std::string &s, std::mt19937 &rng, size_t most) {
  std::vector<std::string> p;
  for (size_t at = 0; at < s.size();) {
    const size_t len = 1 + rng() % most;
    p.push_back(s.substr(at, len));
    at += len;
  }
  return p;
}

// A random DAG of n nodes in the input format, in which every node but
// the first has a predecessor (the first is the start node, wherever the
// numbering puts it), each node listing up to wide more successors;
// numbered forward (every successor after its node, the numbering the
// sweep counts), backward, or at random (the search counts those); in
// layers, so that no path is longer than depth and the search stays
// within what the build under test holds; with CR LF line ends where
// crlf.
enum numbering { FORWARD, BACKWARD, SHUFFLED };
std::string graph(std::mt19937 &rng, int n, int wide, numbering how, bool crlf, int depth = MAX_DEPTH) {
  const int layer = std::max(1, (n - 1) / std::max(1, std::min(depth - 1, n - 1)));  // nodes a layer, but the first
  auto first = [&](int l) { return l == 0 ? 0 : 1 + (l - 1) * layer; };  // layer l's first node
  auto of = [&](int i) { return i == 0 ? 0 : 1 + (i - 1) / layer; };      // node i's layer
  std::vector<std::vector<int>> g((size_t)n);
  for (int i = 1; i < n; i++) {  // a predecessor in the layer before
    const int from = first(of(i) - 1), to = std::min(first(of(i)), n);
    const int p = from + (int)(rng() % (unsigned)(to - from));
    g[(size_t)p].push_back(i);
  }
  for (int i = 0; i < n; i++) {
    const int next = first(of(i) + 1);
    for (int k = next < n ? (int)(rng() % (unsigned)(wide + 1)) : 0; k > 0; k--)
      g[(size_t)i].push_back(next + (int)(rng() % (unsigned)(n - next)));
    std::shuffle(g[(size_t)i].begin(), g[(size_t)i].end(), rng);
  }
  std::vector<int> label((size_t)n);
  std::iota(label.begin(), label.end(), 0);
  if (how == BACKWARD) std::reverse(label.begin(), label.end());
  if (how == SHUFFLED) std::shuffle(label.begin(), label.end(), rng);
  std::vector<int> node((size_t)n);
  for (int i = 0; i < n; i++) node[(size_t)label[(size_t)i]] = i;
  const char *nl = crlf ? "\r\n" : "\n";
  std::string s = std::to_string(n) + nl;
  for (int j = 0; j < n; j++) {
    const std::vector<int> &l = g[(size_t)node[(size_t)j]];
    s += std::to_string(l.size());
    for (int x : l) s += ' ' + std::to_string(label[(size_t)x] + 1);
    s += nl;
  }
  return s;
}

// Tells whether r is an outcome of a graph read: a count, or a refusal,
// never a crash or a failed check.
bool read(const outcome &r) { return r.status == 0 || r.status == 1; }

// Small graphs in every numbering, some with an edge back (maybe a
// cycle), some edited at random: from a file and through a pipe in
// pieces of 1 to 12 bytes, on each count of threads, as on one.
TEST_F(Split, SmallInputsReadAsOnOneThread) {
  std::mt19937 rng(35);
  const char edit[] = " \n\r0123456789-+\x1a\tx";
  for (int round = 0; round < rounds; round++) {
    std::string s = graph(rng, 1 + (int)(rng() % 40), round % 3 == 2 ? 20 : 3, numbering(round % 3), rng() % 4 == 0);
    if (round % 5 == 4) s += "1 1\n";  // a line too many
    for (unsigned k = round % 2 ? rng() % 4 : 0; k > 0; k--) {
      const size_t at = rng() % s.size();
      const char x = edit[rng() % (sizeof edit - 1)];
      switch (rng() % 3) {
        case 0: s[at] = x; break;
        case 1: s.erase(at, 1); break;
        default: s.insert(at, 1, x);
      }
    }
    const outcome one = run(s, {}, on(1));
    ASSERT_TRUE(read(one)) << one << "\n" << s;
    for (int k : threads) {
      EXPECT_EQ(run(s, {}, on(k)), one) << k << " threads, from a file:\n" << s;
      EXPECT_EQ(run_pieces(pieces(s, rng, 12), 0, 0, on(k)), one) << k << " threads, through a pipe:\n" << s;
    }
  }
}

// Adds successor to to node line from (1-based) of the graph text s.
std::string addsuccessor(const std::string &s, int from, int to) {
  size_t at = 0;
  for (int line = 0; line < from; line++) at = s.find('\n', at) + 1;
  const size_t sp = s.find_first_of(" \r\n", at), eol = s.find_first_of("\r\n", at);
  return s.substr(0, at) + std::to_string(std::stoi(s.substr(at, sp - at)) + 1) + s.substr(sp, eol - sp) + " " +
         std::to_string(to) + s.substr(eol);
}

// A graph the search counts: node 1, the start, lists node 2, a sink
// and so the end node, then node 3 of a ring of the n - 2 nodes from 3
// on, each listing the next and the last node 3; numbered at random
// where shuffled.
std::string ring(std::mt19937 &rng, int n, bool shuffled) {
  std::vector<int> label((size_t)n + 1);
  std::iota(label.begin(), label.end(), 0);
  if (shuffled) std::shuffle(label.begin() + 1, label.end(), rng);
  std::vector<std::string> line((size_t)n + 1);
  line[(size_t)label[1]] = "2 " + std::to_string(label[2]) + " " + std::to_string(label[3]);
  line[(size_t)label[2]] = "0";
  for (int i = 3; i <= n; i++) line[(size_t)label[(size_t)i]] = "1 " + std::to_string(label[(size_t)(i < n ? i + 1 : 3)]);
  std::string s = std::to_string(n) + "\n";
  for (int j = 1; j <= n; j++) s += line[(size_t)j] + "\n";
  return s;
}

// The counts shared among threads against the search alone: graphs
// numbered forward (counted by flow through a pipe), backward or at
// random (the search shared), each with edges added from random nodes to
// random nodes, which may close cycles that the start node reaches or
// that it does not (a node that lists itself among them); and rings that
// no thread sees whole, reached from the start but not by first-listed
// successors. Each is counted, or its cycle named, as on one thread,
// from a file and through a pipe.
TEST_F(Split, SharedCountsMeetCyclesAsAlone) {
  std::mt19937 rng(37);
  for (int round = 0; round < rounds; round++) {
    const int n = 2 + (int)(rng() % 60);
    std::string s = graph(rng, n, round % 2 ? 8 : 2, numbering(round % 3), false);
    for (int k = (int)(rng() % 3); k > 0; k--) {
      const int from = 1 + (int)(rng() % (unsigned)n);
      s = addsuccessor(s, from, rng() % 4 ? 1 + (int)(rng() % (unsigned)n) : from);
    }
    if (round % 10 == 9) s = ring(rng, n + 3, round % 20 == 19);
    const outcome one = run(s, {}, on(1));
    ASSERT_TRUE(read(one)) << one << "\n" << s;
    for (int k : threads) {
      EXPECT_EQ(run(s, {}, on(k)), one) << k << " threads, from a file:\n" << s;
      EXPECT_EQ(run_pieces(pieces(s, rng, 12), 0, 0, on(k)), one) << k << " threads, through a pipe:\n" << s;
    }
  }
}

// One graph numbered forward (a sweep down counts it), backward (a sweep
// up) and at random (the search, alone and shared among threads): the
// same paths, so the same count; small, and large (past the counts a
// core's cache holds, and past the nodes whose search is worth sharing).
TEST_F(Split, EveryNumberingCountsAlike) {
  std::mt19937 rng(38);
  for (int round = 0; round < rounds + 2; round++) {
    const int n = round >= rounds ? 200000 : 2 + (int)(rng() % 60);
    std::mt19937 same[] = {rng, rng, rng};  // the same graph in each numbering
    const std::string forward = graph(same[0], n, 6, FORWARD, false), backward = graph(same[1], n, 6, BACKWARD, false),
                      shuffled = graph(same[2], n, 6, SHUFFLED, false);
    rng = same[2];
    const outcome one = run(forward, {}, on(1));
    ASSERT_EQ(one.status, 0) << one << "\n" << forward;
    EXPECT_EQ(run(backward, {}, on(1)), one) << backward;
    EXPECT_EQ(run(shuffled, {}, on(1)), one) << shuffled;
    EXPECT_EQ(run(shuffled), one) << "as the CPUs allow:\n" << shuffled;
    for (int k : threads) EXPECT_EQ(run(shuffled, {}, on(k)), one) << k << " threads:\n" << shuffled;
  }
}

// Large inputs, mapped past the first block (the line ends found in
// stretches, and on long lines their counts with them) and read through
// a pipe: each numbering, CR LF, a CR LF or
// a 0x1A inside the node lines or just after them, lines missing or too
// many, the last line without its line feed, the count after more than
// a block of blank lines (the text then moved as it was read), a count
// past the limit of successors, a successor that is no node, an edge
// back from the second node to the first (a cycle); a ring of
// nearly all the nodes, which the search shared among threads meets in
// pieces.
TEST_F(Split, LargeInputsReadAsOnOneThread) {
  std::mt19937 rng(36);
  const std::string forward = graph(rng, 200000, 6, FORWARD, false), crlf = graph(rng, 150000, 6, FORWARD, true),
                    shuffled = graph(rng, 200000, 6, SHUFFLED, false, 3),
                    backward = graph(rng, 200000, 6, BACKWARD, false, 3),
                    wide = graph(rng, 100000, 30, FORWARD, false);  // lines of 100 bytes and more
  const size_t half = wide.find('\n', wide.size() / 2) + 1;        // a node line of it in the middle
  std::string many = "4098\n";  // 4,097 nodes that list node 4098 2,048 times each: MAXE and 2,048 more
  for (int i = 0; i < 4097; i++) {
    many += "2048";
    for (int k = 0; k < 2048; k++) many += " 4098";
    many += '\n';
  }
  many += "0\n";
  const size_t last = forward.rfind('\n', forward.size() - 2) + 1;  // the last node line
  const size_t mid = forward.find('\n', forward.size() / 2) + 1;   // a node line in the middle
  const std::string cases[] = {
      forward,
      crlf,
      shuffled,
      backward,
      forward.substr(0, last) + "0\r\n",                          // one CR LF, on the last node line
      forward + "\x1a" + "1 2\n",                                  // a 0x1A after the node lines: the input ends
      forward.substr(0, mid) + "\x1a" + forward.substr(mid),      // one in the middle: lines missing
      forward + "\r\n7 7\n",                                       // a CR LF, then a line, after them
      forward + "1 2\n",                                           // a line too many
      forward.substr(0, mid),                                      // lines missing
      forward.substr(0, forward.size() - 1),                       // the last line without its line feed
      std::string((1 << 20) + 5, '\n') + forward,                  // the text moved as the count is read
      forward.substr(0, mid) + "9000000" + forward.substr(forward.find(' ', mid)),  // a count past MAXE
      forward.substr(0, mid) + "1 300000\n" + forward.substr(forward.find('\n', mid) + 1),  // no node
      forward.substr(0, mid) + "2 4 5\n" + forward.substr(forward.find('\n', mid) + 1),     // too many numbers
      wide,                                                        // each line's count read as its end is found
      wide.substr(0, half) + "0000000" + wide.substr(half),        // one of them zero-padded to 8 digits or more
      addsuccessor(forward, 2, 1),  // an edge back from the second node: the sweep that follows the build meets
                                    // it last, the search its cycle
      many,                                                        // successors past the limit, every line whole
      ring(rng, std::min(200000, MAX_DEPTH), false),               // a cycle of all but two nodes, numbered forward
      ring(rng, std::min(200000, MAX_DEPTH), true),                // and at random
  };
  int i = 0;
  for (const std::string &s : cases) {
    SCOPED_TRACE("case " + std::to_string(i++));
    const outcome one = run(s, {}, on(1));
    ASSERT_TRUE(read(one)) << one;
    for (int k : threads) {
      EXPECT_EQ(run(s, {}, on(k)), one) << k << " threads, from a file";
      EXPECT_EQ(run_pieces(pieces(s, rng, 300000), 0, 0, on(k)), one) << k << " threads, through a pipe";
    }
  }
}

}  // namespace
