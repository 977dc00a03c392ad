// worker for Windows: a thread, a slim reader/writer lock and a
// condition variable of the Windows API; see worker.h.
#include "worker.h"
#include "job.h"

#include <windows.h>

static HANDLE thread;  // the started thread
static SRWLOCK lock = SRWLOCK_INIT;
static CONDITION_VARIABLE cond = CONDITION_VARIABLE_INIT;
static job work;      // what it runs

// The thread body: runs the caller's function.
static DWORD WINAPI body(LPVOID) {
  work.run();
  return 0;
}

int worker_start(void (*fn)(void *), void *arg) {
  work = job{fn, arg};
  thread = CreateThread(nullptr, 0, body, nullptr, 0, nullptr);
  return thread ? 0 : -1;
}

void worker_join() {
  (void)WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  thread = nullptr;
}

void hand_lock() { AcquireSRWLockExclusive(&lock); }
void hand_unlock() { ReleaseSRWLockExclusive(&lock); }
void hand_wait() { (void)SleepConditionVariableSRW(&cond, &lock, INFINITE, 0); }
void hand_wake() { WakeConditionVariable(&cond); }
