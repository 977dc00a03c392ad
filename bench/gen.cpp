// gen: writes a benchmark graph, the same for the same seed, to FILE or
// to stdout. Usage: gen N SEED [FILE]. Node i lists i+1 and 15 random
// later nodes, in shuffled order; the last node lists none. At N = 524288
// that is about 8.39 million successors, 60 MB of text and a search as
// deep as the node count.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

int main(int argc, char **argv) {
  char *rest;
  long n = argc == 3 || argc == 4 ? strtol(argv[1], &rest, 10) : 0;
  if (n < 1 || n > 524288 || *rest != 0) {
    fprintf(stderr, "usage: gen N SEED [FILE], N from 1 to 524288\n");
    return 2;
  }
  std::mt19937_64 rng(strtoull(argv[2], nullptr, 10));
  std::string out = std::to_string(n) + "\n";
  long s[16];
  for (long i = 1; i <= n; i++) {
    if (i == n) {
      out += "0\n";
      break;
    }
    s[0] = i + 1;
    for (int k = 1; k < 16; k++) s[k] = i + 1 + (long)(rng() % (unsigned long)(n - i));
    std::shuffle(s, s + 16, rng);
    out += "16";
    for (long x : s) {
      out += ' ';
      out += std::to_string(x);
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
