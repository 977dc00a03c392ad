// baseline: a plain standard-library path count, the yardstick for
// pathcount's speed; not part of the program. Same input and answer on
// well-formed input: iostream reading, vector<vector<int>>, an
// iterative topological order, % per edge.
#include <iostream>
#include <vector>

// The int node s as an index.
static size_t at(int s) { return (size_t)s; }

int main() {
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  const int MOD = 987654321;
  int n = 0;
  if (!(std::cin >> n) || n <= 0) {
    std::cout << 0 << "\n";
    return 0;
  }
  std::vector<std::vector<int>> g(at(n));
  std::vector<int> indeg(at(n));
  for (auto &l : g) {
    int k = 0;
    std::cin >> k;
    l.resize(at(k));
    for (int &s : l) {
      std::cin >> s;
      indeg[at(--s)]++;
    }
  }
  int start = 0;
  while (start < n && indeg[at(start)]) start++;
  int end = start;
  while (!g[at(end)].empty()) end = g[at(end)][0];
  std::vector<int> order, left = indeg;  // Kahn's order of all nodes
  order.reserve(at(n));
  for (int i = 0; i < n; i++)
    if (!left[at(i)]) order.push_back(i);
  for (size_t h = 0; h < order.size(); h++)
    for (int s : g[at(order[h])])
      if (--left[at(s)] == 0) order.push_back(s);
  std::vector<int> res(at(n));
  res[at(end)] = 1;
  for (size_t h = order.size(); h-- > 0;) {
    int u = order[h];
    if (u == end) continue;
    long long r = 0;
    for (int s : g[at(u)]) r = (r + res[at(s)]) % MOD;
    res[at(u)] = (int)r;
  }
  std::cout << res[at(start)] << "\n";
  return 0;
}
