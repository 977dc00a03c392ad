// job: what a thread of ours runs, a function and its argument, for
// bigstack and worker on every platform.
// Tested: through bigstack_test.cpp and worker_test.cpp.
#pragma once

struct job {
  void (*fn)(void *);  // the function
  void *arg;           // its argument
  void run() const { fn(arg); }
};

// The body of a POSIX thread that runs the job j points to.
inline void *job_body(void *j) {
  static_cast<const job *>(j)->run();
  return nullptr;
}
