// inline_stack: the search-stack interface for the fuzz target, which
// runs the search on its own thread so that a refusal can unwind to it
// (inputs are small). The threads that share the work on the text are
// the program's own (crew).
#include "bigstack.h"

#include <cstdint>

int stack_reserve(size_t) { return 0; }

size_t stack_main() { return SIZE_MAX; }  // every phase on the fuzzer's thread

int stack_run(void (*fn)(void *), void *arg) {
  fn(arg);
  return 0;
}
