// Random small graphs from a fixed seed against an oracle that works
// from the definitions alone: the end node found by following first
// successors, the paths enumerated one by one, a cycle found by asking
// whether a reachable node reaches itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "capacity.h"
#include "run.h"

namespace {

using Graph = std::vector<std::vector<size_t>>;  // 0-based successor lists

// Counts the paths from u to t by walking every one of them.
long long paths(const Graph &g, size_t u, size_t t) {
  if (u == t) return 1;
  long long n = 0;
  for (size_t s : g[u]) n += paths(g, s, t);
  return n;
}

// Marks in seen every node reachable from u.
void reach(const Graph &g, size_t u, std::vector<bool> &seen) {
  for (size_t s : g[u])
    if (!seen[s]) {
      seen[s] = true;
      reach(g, s, seen);
    }
}

// What pathcount must do with g: "refuse" or the printed count.
std::string oracle(const Graph &g) {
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
  for (size_t u = 0; u < n; u++) {
    std::vector<bool> back(n);
    reach(g, u, back);
    if (from[u] && back[u]) return "refuse";
  }
  size_t end = start;
  while (!g[end].empty()) end = g[end][0];
  return std::to_string(paths(g, start, end) % MOD) + "\n";
}

// Writes g in the input format, with CR LF line ends when crlf.
std::string text(const Graph &g, bool crlf) {
  const char *nl = crlf ? "\r\n" : "\n";
  std::string s = std::to_string(g.size()) + nl;
  for (const auto &l : g) {
    s += std::to_string(l.size());
    for (size_t x : l) {
      s += ' ';
      s += std::to_string(x + 1);
    }
    s += nl;
  }
  return s;
}

TEST(Property, RandomGraphsMatchPathEnumeration) {
  SKIP_UNDER_MEMCHECK();
  std::mt19937 rng(20261222);
  int refused = 0;
  for (int round = 0; round < 400; round++) {
    size_t n = 1 + rng() % 10;
    std::vector<size_t> order(n);  // edges go forward in this order
    for (size_t i = 0; i < n; i++) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    Graph g(n);
    for (size_t i = 0; i + 1 < n; i++)
      for (size_t k = rng() % 4; k > 0; k--) g[order[i]].push_back(order[i + 1 + rng() % (n - i - 1)]);
    if (rng() % 6 == 0) {  // now and then an edge backwards: maybe a cycle
      size_t a = rng() % n, b = rng() % n;
      g[order[std::max(a, b)]].push_back(order[std::min(a, b)]);
    }
    std::string want = oracle(g);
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
