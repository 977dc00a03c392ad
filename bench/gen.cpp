// gen: writes a benchmark graph, the same for the same seed, to FILE or
// to stdout. Usage: gen [--chain | --dense | --shuffled] N SEED [FILE].
//  - by default node i lists i+1 and 15 random later nodes, in shuffled
//    order: at N = 524288 about 8.39 million successors, 60 MB of text
//    and a search as deep as the node count;
//  - --chain: node i lists i+1 alone (4.6 MB at N = 524288, the deepest
//    search with the least text);
//  - --dense: node i lists i+1 and 2047 random later nodes, in shuffled
//    order (at N = 4096, 8.39 million successors on few, long lines);
//  - --shuffled: the default graph with its nodes renumbered at random
//    (the same paths and the same count; its successors no longer
//    numbered after their node, so that the search takes them in an
//    order the numbering does not help).
// The last node lists none; every other graph numbers each successor
// after its node.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <numeric>
#include <vector>

int main(int argc, char **argv) {
  long width = 16;  // successors a node lists
  bool shuffled = false;
  if (argc > 1 && (strcmp(argv[1], "--chain") == 0 || strcmp(argv[1], "--dense") == 0)) {
    width = argv[1][2] == 'c' ? 1 : 2048;
    argv++, argc--;
  } else if (argc > 1 && strcmp(argv[1], "--shuffled") == 0) {
    shuffled = true;
    argv++, argc--;
  }
  char *rest;
  long n = argc == 3 || argc == 4 ? strtol(argv[1], &rest, 10) : 0;
  if (n < 1 || n > 524288 || *rest != 0) {
    fprintf(stderr, "usage: gen [--chain | --dense | --shuffled] N SEED [FILE], N from 1 to 524288\n");
    return 2;
  }
  std::mt19937_64 rng(strtoull(argv[2], nullptr, 10));
  std::vector<std::vector<long>> lines((size_t)n);  // node i's successors, 1-based
  std::vector<long> s((size_t)width);
  for (long i = 1; i < n; i++) {
    s[0] = i + 1;
    for (size_t k = 1; k < s.size(); k++) s[k] = i + 1 + (long)(rng() % (unsigned long)(n - i));
    std::shuffle(s.begin(), s.end(), rng);
    lines[(size_t)i - 1] = s;
  }
  std::vector<long> label((size_t)n + 1);  // the number node i is written as
  std::iota(label.begin(), label.end(), 0);
  if (shuffled) std::shuffle(label.begin() + 1, label.end(), rng);
  std::vector<long> node((size_t)n + 1);  // the node written as number j
  for (long i = 1; i <= n; i++) node[(size_t)label[(size_t)i]] = i;
  std::string out = std::to_string(n) + "\n";
  for (long j = 1; j <= n; j++) {
    const std::vector<long> &line = lines[(size_t)node[(size_t)j] - 1];
    out += std::to_string(line.size());
    for (long x : line) {
      out += ' ';
      out += std::to_string(label[(size_t)x]);
    }
    out += "\n";
  }
  FILE *f = argc == 4 ? fopen(argv[3], "wb") : stdout;
  if (!f || fwrite(out.data(), 1, out.size(), f) != out.size() || fclose(f) != 0) {
    perror("gen");
    return 1;
  }
  return 0;
}
