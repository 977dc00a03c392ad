// Random graphs from a fixed seed against oracles that work from the
// definitions alone: the end node found by following first successors,
// the paths enumerated one by one (or, for large graphs, counted by
// memoised recursion), a cycle found by asking whether a node reaches
// itself. Then the mistakes people make in such files, which must never
// give a count that is wrong without a refusal or a warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "capacity.h"
#include "depth.h"
#include "large.h"
#include "run.h"

namespace {

using Property = Large;  // too large for valgrind

using Graph = std::vector<std::vector<size_t>>;  // 0-based successor lists

// Counts the paths from u to t by walking every one of them.
long long paths(const Graph &g, size_t u, size_t t) {
  if (u == t) return 1;
  long long n = 0;
  for (size_t s : g[u]) n += paths(g, s, t);
  return n;
}

// Counts the paths from u to t modulo MOD, each node's count once.
long long count(const Graph &g, size_t u, size_t t, std::vector<long long> &memo) {
  if (u == t) return 1;
  if (memo[u] < 0) {
    memo[u] = 0;
    for (size_t s : g[u]) memo[u] = (memo[u] + count(g, s, t, memo)) % MOD;
  }
  return memo[u];
}

// Marks in seen every node reachable from u.
void reach(const Graph &g, size_t u, std::vector<bool> &seen) {
  for (size_t s : g[u])
    if (!seen[s]) {
      seen[s] = true;
      reach(g, s, seen);
    }
}

// What pathcount must do with g: "refuse" or the printed count, its
// paths enumerated one by one or, for graphs with too many, counted.
std::string oracle(const Graph &g, bool enumerate) {
  size_t n = g.size();
  std::vector<bool> incoming(n);
  for (const auto &l : g)
    for (size_t s : l) incoming[s] = true;
  size_t start = 0;
  while (start < n && incoming[start]) start++;
  if (start == n) return "refuse";
  std::vector<bool> from(n);
  from[start] = true;
  reach(g, start, from);
  for (size_t u = 0; u < n; u++) {  // a cycle anywhere, reached or not
    std::vector<bool> back(n);
    reach(g, u, back);
    if (back[u]) return "refuse";
  }
  size_t end = start;
  while (!g[end].empty()) end = g[end][0];
  std::vector<long long> memo(n, -1);
  return std::to_string(enumerate ? paths(g, start, end) % MOD : count(g, start, end, memo)) + "\n";
}

// Writes g in the input format, with CR LF line ends when crlf, its
// nodes numbered from base.
std::string text(const Graph &g, bool crlf, size_t base = 1) {
  const char *nl = crlf ? "\r\n" : "\n";
  std::string s = std::to_string(g.size()) + nl;
  for (const auto &l : g) {
    s += std::to_string(l.size());
    for (size_t x : l) {
      s += ' ';
      s += std::to_string(x + base);
    }
    s += nl;
  }
  return s;
}

// A random DAG of n nodes numbered in topological order, in which every
// node but the first has a predecessor before it, so that node 1 is the
// start node and reaches every other; each node lists up to wide
// successors, the first often its next node (a deep search).
Graph topological(std::mt19937 &rng, size_t n, size_t wide) {
  Graph g(n);
  for (size_t i = 1; i < n; i++) {
    size_t from = rng() % 3 ? i - 1 : rng() % i;
    g[from].push_back(i);
  }
  for (size_t i = 0; i + 1 < n; i++)
    for (size_t k = rng() % (wide + 1); k > 0; k--) g[i].push_back(i + 1 + rng() % (n - i - 1));
  for (auto &l : g)
    if (!l.empty() && rng() % 2) std::swap(l[0], l[rng() % l.size()]);
  return g;
}

// Returns the lines of s, each with its line feed.
std::vector<std::string> split(const std::string &s) {
  std::vector<std::string> l;
  for (size_t at = 0; at < s.size();) {
    size_t nl = s.find('\n', at);
    l.push_back(s.substr(at, nl - at + 1));
    at = nl + 1;
  }
  return l;
}

// Says what keeps r from being a refusal, a warned count or the count
// want given silently: "" when it is one.
std::string not_sound(const outcome &r, const std::string &want) {
  if (r.status == 1) return not_refused(r);
  if (r.status == 0 && count_line(r.out) && warning_line(r.err)) return "";
  if (r.status == 0 && r.out == want && r.err.empty()) return "";
  return "status " + std::to_string(r.status) + ", stdout " + r.out + ", stderr " + r.err + ", want " + want;
}

TEST_F(Property, RandomGraphsMatchTheDefinitions) {
  std::mt19937 rng(20261222);
  int refused = 0;
  for (int round = 0; round < 900; round++) {
    bool wide = round % 3 == 2;  // up to 24 successors a node: the runs checked eight at a time
    size_t n = 1 + rng() % (wide ? 40 : 10);
    std::vector<size_t> order(n);  // edges go forward in this order
    for (size_t i = 0; i < n; i++) order[i] = i;
    if (round < 600) std::shuffle(order.begin(), order.end(), rng);  // numbered at random: the search
    else if (round % 2) std::reverse(order.begin(), order.end());   // numbered backward: a sweep up
    // (else forward: a sweep down)
    Graph g(n);
    for (size_t i = 0; i + 1 < n; i++)
      for (size_t k = rng() % (wide ? 25 : 4); k > 0; k--) g[order[i]].push_back(order[i + 1 + rng() % (n - i - 1)]);
    if (rng() % 6 == 0) {  // now and then an edge backwards: maybe a cycle
      size_t a = rng() % n, b = rng() % n;
      g[order[std::max(a, b)]].push_back(order[std::min(a, b)]);
    }
    std::string want = oracle(g, !wide);
    outcome r = run(text(g, rng() % 2 == 0));
    if (want == "refuse") {
      refused++;
      EXPECT_REFUSED(r, "") << text(g, false);
    } else {
      EXPECT_EQ(r.status, 0) << text(g, false) << r.err;
      EXPECT_EQ(r.out, want) << text(g, false);
    }
  }
  EXPECT_GT(refused, 0);  // the cycle cases were met
}

}  // namespace

namespace {

// Graphs from tens to over a thousand nodes, with wide nodes: searches
// deeper than the main thread's share and batches of numbers crossed.
// Each as written must print its count silently; numbered from 0 it
// must be refused as such (with its labels shuffled first, refused or
// counted as the graph it reads as); with a blank line inserted before a node
// line, or a trailing space after one, it must be refused, warned of,
// or (where the mistake changes nothing) counted right.
TEST_F(Property, CommonMistakesNeverGiveASilentWrongCount) {
  std::mt19937 rng(15);
  int warned = 0;
  for (int round = 0; round < 120; round++) {
    size_t n = 2 + rng() % (round % 4 == 0 ? 1500 : 200);
    Graph g = topological(rng, n, round % 3 == 0 ? 12 : 3);
    std::vector<long long> memo(n, -1);
    size_t end = 0;
    while (!g[end].empty()) end = g[end][0];
    std::string want = std::to_string(count(g, 0, end, memo)) + "\n", good = text(g, false);
    EXPECT_EQ(run(good), (outcome{want, "", 0})) << good;

    outcome zero = run(text(g, false, 0));
    EXPECT_REFUSED(zero, "; every node but the last is some node's successor, as in a file that numbers its nodes "
                         "from 0: nodes are numbered from 1\n") << text(g, false, 0);

    std::vector<std::string> lines = split(good);
    size_t at = 1 + rng() % n;  // a node line
    std::string blank, space;
    for (size_t i = 0; i < lines.size(); i++) {
      blank += (i == at ? "\n" : "") + lines[i];
      space += i == at ? lines[i].substr(0, lines[i].size() - 1) + " \n" : lines[i];
    }
    for (const std::string &bad : {blank, space}) {
      outcome r = run(bad);
      EXPECT_EQ(not_sound(r, want), "") << bad;
      warned += warning_line(r.err);
    }
  }
  EXPECT_GT(warned, 0);  // graphs that still read as graphs were met
}

// Graphs with their labels shuffled, then numbered from 0: read from 1,
// each is refused where some node lists node 0 or the graph so read has
// a cycle, and else counted as that graph, without a word (a file
// numbered from 0 is told apart only where its shape shows it).
TEST_F(Property, FilesNumberedFrom0AreRefusedOrReadAsAnotherGraph) {
  std::mt19937 rng(33);
  int silent = 0, refused = 0;
  for (int round = 0; round < 400; round++) {
    const size_t n = 2 + rng() % (round % 8 == 0 ? 300 : 6);
    const Graph g = topological(rng, n, 3);
    std::vector<size_t> label(n);
    for (size_t i = 0; i < n; i++) label[i] = i;
    std::shuffle(label.begin(), label.end(), rng);
    Graph shuffled(n), from1(n);  // the graph relabelled; and as read from 1, less the edges to node 0
    bool lists0 = false;
    for (size_t i = 0; i < n; i++)
      for (size_t x : g[i]) {
        shuffled[label[i]].push_back(label[x]);
        if (label[x] == 0) lists0 = true;
        else from1[label[i]].push_back(label[x] - 1);
      }
    const std::string as0 = text(shuffled, false, 0), want = lists0 ? "refuse" : oracle(from1, false);
    const outcome r = run(as0);
    if (want == "refuse") {
      EXPECT_REFUSED(r, "") << as0;
    } else {
      EXPECT_EQ(r, (outcome{want, "", 0})) << as0;
    }
    silent += r.status == 0, refused += r.status == 1;
  }
  EXPECT_GT(silent, 0);  // both kinds were met
  EXPECT_GT(refused, 0);
}

}  // namespace

namespace {

// Graphs with a few random edits read alike from a file and through a
// pipe in random pieces, byte for byte in status, stdout and stderr.
// Small ones are read whole from the file, in pieces through the pipe;
// large ones, past the first block, are mapped (their line ends found
// in stretches) or read in blocks, and built in pieces on several
// threads either way.
TEST_F(Property, EditedInputsReadAlikeInPieces) {
  std::mt19937 rng(7);
  const char edit[] = " \n\r0123456789-+\x1a\tx";
  for (int round = 0; round < 200; round++) {
    bool large = round % 20 == 19;
    size_t n = large ? 150000 + rng() % 100000 : 2 + rng() % 60;
    if (n > (size_t)MAX_DEPTH) n = MAX_DEPTH;  // searched up to n deep, and still past the first block
    std::string s = text(topological(rng, n, large ? 3 : 6), rng() % 4 == 0);
    for (unsigned k = rng() % 4; k > 0; k--) {
      size_t at = rng() % s.size();
      char x = edit[rng() % (sizeof edit - 1)];
      switch (rng() % 3) {
        case 0: s[at] = x; break;
        case 1: s.erase(at, 1); break;
        default: s.insert(at, 1, x);
      }
    }
    std::vector<std::string> pieces;
    for (size_t at = 0; at < s.size();) {
      size_t len = 1 + rng() % (large ? 400000 : 12);
      pieces.push_back(s.substr(at, len));
      at += len;
    }
    EXPECT_EQ(run_pieces(pieces, 0), run(s)) << (large ? "a large graph, round " + std::to_string(round) : s);
  }
}

}  // namespace
