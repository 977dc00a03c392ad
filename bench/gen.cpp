// gen: writes a benchmark graph to stdout, the same for the same seed.
// Usage: gen N SEED. Node i lists i+1 and 15 random later nodes, in
// shuffled order; the last node lists none. At N = 524288 that is
// about 8.39 million successors, 60 MB of text and a search as deep as
// the node count.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: gen N SEED\n");
    return 2;
  }
  long n = atol(argv[1]);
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
  return fwrite(out.data(), 1, out.size(), stdout) == out.size() && fflush(stdout) == 0 ? 0 : 1;
}
