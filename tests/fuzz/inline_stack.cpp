// inline_stack: the search-stack interface for the fuzz target, which
// runs the search on its own thread so that a refusal can unwind to it
// (inputs are small). The reader thread is the program's own.
#include "bigstack.h"

int stack_reserve(size_t) { return 0; }

int stack_run(void (*fn)(void *), void *arg) {
  fn(arg);
  return 0;
}
