// inline_stack: the search-stack and reader-thread interfaces for the
// fuzz target, which runs the search and all reading on its own thread
// so that a refusal can unwind to it.
#include "bigstack.h"
#include "worker.h"

int stack_reserve(size_t) { return 0; }

int stack_run(void (*fn)(void *), void *arg) {
  fn(arg);
  return 0;
}

int worker_start(void (*)(void *), void *) { return -1; }  // no thread: the program reads on its own
void worker_join() {}
void hand_lock() {}
void hand_unlock() {}
void hand_wait() {}
void hand_wake() {}
