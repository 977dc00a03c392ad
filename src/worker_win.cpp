// worker for Windows: a thread, a slim reader/writer lock and a
// condition variable of the Windows API; see worker.h.
#include "worker.h"

#include <windows.h>

static HANDLE thread;  // the started thread
static SRWLOCK lock = SRWLOCK_INIT;
static CONDITION_VARIABLE cond = CONDITION_VARIABLE_INIT;
static void (*job)(void *);  // what the thread runs
static void *jobarg;         // and the argument

// The thread body: runs the caller's function.
static DWORD WINAPI body(LPVOID) {
  job(jobarg);
  return 0;
}

int worker_start(void (*fn)(void *), void *arg) {
  job = fn;
  jobarg = arg;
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
