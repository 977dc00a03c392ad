// replay: runs the fuzz harness once on every file named, or in a
// directory named, as libFuzzer would on a crash input; then runs them
// all again in the opposite order, and requires each to give the same
// outcome both times, so that state one run leaves behind shows. Exits
// 0 when none broke the oracle (the harness aborts otherwise) and none
// changed.
// Usage: pathcount_replay FILE|DIR...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../files.h"
#include "../run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
outcome pathcount_once(const uint8_t *data, size_t n, bool pipe, int threads = 0);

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
  std::vector<std::string> inputs;
  std::vector<outcome> forwards;
  for (const auto &f : files) {
    std::string s;
    if (!readfile(f.string(), s)) {
      (void)fprintf(stderr, "replay: cannot read %s\n", f.c_str());
      return 1;
    }
    LLVMFuzzerTestOneInput((const uint8_t *)s.data(), s.size());
    forwards.push_back(pathcount_once((const uint8_t *)s.data(), s.size(), false));
    inputs.push_back(s);
  }
  for (size_t i = inputs.size(); i-- > 0;)
    if (!(pathcount_once((const uint8_t *)inputs[i].data(), inputs[i].size(), false) == forwards[i])) {
      (void)fprintf(stderr, "replay: %s gives another outcome after the inputs that follow it\n", files[i].c_str());
      return 1;
    }
  printf("replay: %zu inputs, forwards and backwards, no oracle broken\n", files.size());
  return files.empty() ? 1 : 0;
}
