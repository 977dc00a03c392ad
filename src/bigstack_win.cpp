// bigstack for Windows: a thread created suspended, its stack reserved
// at the asked size, started by stack_run; see bigstack.h. (A pthreads
// layer would take a stack address and ignore it.)
#include "bigstack.h"

#include <cerrno>
#include <windows.h>

static HANDLE thread;         // the suspended thread, until it has run
static void (*job)(void *);   // what it runs
static void *jobarg;          // and the argument

// The thread body: runs the caller's function.
static DWORD WINAPI body(LPVOID) {
  job(jobarg);
  return 0;
}

int stack_reserve(size_t n) {
  if (thread) return 0;
  thread = CreateThread(nullptr, n, body, nullptr, CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!thread) {
    errno = ENOMEM;
    return -1;
  }
  return 0;
}

int stack_run(void (*fn)(void *), void *arg) {
  if (!thread) return -1;
  job = fn;
  jobarg = arg;
  if (ResumeThread(thread) == (DWORD)-1) return -1;
  DWORD w = WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  thread = nullptr;
  return w == WAIT_OBJECT_0 ? 0 : -1;
}
