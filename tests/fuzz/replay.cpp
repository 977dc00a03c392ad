// replay: runs the fuzz harness once on every file named, or in a
// directory named, as libFuzzer would on a crash input; exits 0 when
// none broke the oracle (the harness aborts otherwise).
// Usage: pathcount_replay FILE|DIR...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (int i = 1; i < argc; i++) {
    if (fs::is_directory(argv[i]))
      for (const auto &f : fs::directory_iterator(argv[i])) files.push_back(f.path());
    else
      files.emplace_back(argv[i]);
  }
  std::sort(files.begin(), files.end());
  for (const auto &f : files) {
    std::string s;
    if (!readfile(f.string(), s)) {
      fprintf(stderr, "replay: cannot read %s\n", f.c_str());
      return 1;
    }
    LLVMFuzzerTestOneInput((const uint8_t *)s.data(), s.size());
  }
  printf("replay: %zu inputs, no oracle broken\n", files.size());
  return files.empty() ? 1 : 0;
}
