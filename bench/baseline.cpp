// baseline: a plain standard-library path count, the yardstick for
// pathcount's speed; not part of the program. Same input and answer on
// well-formed input: iostream reading, vector<vector<int>>, an
// iterative topological order, % per edge.
#include <iostream>
#include <vector>

int main() {
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  const int MOD = 987654321;
  int n = 0;
  if (!(std::cin >> n) || n <= 0) {
    std::cout << 0 << "\n";
    return 0;
  }
  std::vector<std::vector<int>> g(n);
  std::vector<int> indeg(n);
  for (int i = 0; i < n; i++) {
    int k = 0;
    std::cin >> k;
    g[i].resize(k);
    for (int &s : g[i]) {
      std::cin >> s;
      indeg[--s]++;
    }
  }
  int start = 0;
  while (start < n && indeg[start]) start++;
  int end = start;
  while (!g[end].empty()) end = g[end][0];
  std::vector<int> order, left = indeg;  // Kahn's order of all nodes
  order.reserve(n);
  for (int i = 0; i < n; i++)
    if (!left[i]) order.push_back(i);
  for (size_t h = 0; h < order.size(); h++)
    for (int s : g[order[h]])
      if (--left[s] == 0) order.push_back(s);
  std::vector<int> res(n);
  res[end] = 1;
  for (size_t h = order.size(); h-- > 0;) {
    int u = order[h];
    if (u == end) continue;
    long long r = 0;
    for (int s : g[u]) r = (r + res[s]) % MOD;
    res[u] = (int)r;
  }
  std::cout << res[start] << "\n";
  return 0;
}
