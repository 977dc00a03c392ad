// bigstack for Windows: a thread whose stack is reserved at the asked
// size; see bigstack.h. (A pthreads layer would take a stack address and
// ignore it.) The thread starts at once, checks that its stack has the
// size asked for, says so, and waits for the job; stack_run hands it
// over and waits for the thread to end.
#include "bigstack.h"
#include "job.h"

#include <cerrno>
#include <cstdint>
#include <windows.h>

static HANDLE thread;        // the waiting thread, until it has run
static HANDLE ready, go;     // events: the thread has checked its stack; the job is set
static size_t want;          // the stack size asked for
static bool fits;            // the thread's stack has that size
static job work;             // what the thread runs

// The thread body: checks its stack, then runs the job when it comes.
static DWORD WINAPI body(LPVOID) {
  ULONG_PTR lo, hi;
  GetCurrentThreadStackLimits(&lo, &hi);
  fits = hi - lo >= want;
  SetEvent(ready);
  if (!fits || WaitForSingleObject(go, INFINITE) != WAIT_OBJECT_0) return 1;
  work.run();
  return 0;
}

int stack_reserve(size_t n) {
  if (thread) return 0;
  if (n == 0 || n > SIZE_MAX / 2) {
    errno = ENOMEM;
    return -1;
  }
  want = n;
  ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (ready && go) thread = CreateThread(nullptr, n, body, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread && WaitForSingleObject(ready, INFINITE) == WAIT_OBJECT_0 && fits) return 0;
  if (thread) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    thread = nullptr;
  }
  errno = ENOMEM;
  return -1;
}

size_t stack_main() {
  ULONG_PTR lo, hi;  // the calling thread's: main calls it
  GetCurrentThreadStackLimits(&lo, &hi);
  return (size_t)(hi - lo);
}

int stack_run(void (*fn)(void *), void *arg) {
  if (!thread) {
    errno = ENOMEM;
    return -1;
  }
  work = job{fn, arg};
  if (!SetEvent(go)) {
    errno = EAGAIN;
    return -1;
  }
  DWORD w = WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  thread = nullptr;
  if (w == WAIT_OBJECT_0) return 0;
  errno = EAGAIN;
  return -1;
}
