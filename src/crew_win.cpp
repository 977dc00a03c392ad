// crew for Windows: threads of the Windows API, a slim reader/writer lock
// and a condition variable, and the process's affinity mask; see crew.h.
#include "crew.h"

#include <bit>
#include <windows.h>

static SRWLOCK lock = SRWLOCK_INIT;  // guards everything below
static CONDITION_VARIABLE cond = CONDITION_VARIABLE_INIT;  // the barrier's, and a new run's
static CONDITION_VARIABLE told = CONDITION_VARIABLE_INIT;  // crew_await's
static int threads;              // threads started, parked between runs: parts 1 to threads
static unsigned long runs;       // runs started
static void (*work)(void *, int);  // the run's function, its argument, and how many run it
static void *workarg;
static int crew;
static int need;                 // threads the barrier waits for
static int arrived;              // threads at the barrier now
static unsigned long passed;     // barriers passed
static int part[CREW_MAX];       // part[k] is k: what thread k is started with
static HANDLE tid[CREW_MAX];     // thread k
static bool ending;              // crew_end: the threads are to return
static unsigned long born[CREW_MAX];  // runs started before thread k was: it takes part in those after

// With the lock held: the barrier.
static void meet() {
  const unsigned long now = passed;
  if (++arrived == need) {
    arrived = 0;
    passed++;
    WakeAllConditionVariable(&cond);
  } else {
    while (passed == now) (void)SleepConditionVariableSRW(&cond, &lock, INFINITE, 0);
  }
}

void crew_sync() {
  AcquireSRWLockExclusive(&lock);
  meet();
  ReleaseSRWLockExclusive(&lock);
}

void crew_hold() { AcquireSRWLockExclusive(&lock); }
void crew_free() { ReleaseSRWLockExclusive(&lock); }
void crew_await() { (void)SleepConditionVariableSRW(&told, &lock, INFINITE, 0); }
void crew_tell() { WakeAllConditionVariable(&told); }

// The body of thread k: waits for each run, and takes part in those
// that ask for it, between a barrier at the start and one at the end.
static DWORD WINAPI body(LPVOID p) {
  const int k = *static_cast<const int *>(p);
  unsigned long seen = born[k];
  AcquireSRWLockExclusive(&lock);
  for (;;) {
    while (runs == seen && !ending) (void)SleepConditionVariableSRW(&cond, &lock, INFINITE, 0);
    if (ending) break;
    seen = runs;
    if (k >= crew) continue;
    void (*fn)(void *, int) = work;
    void *arg = workarg;
    meet();
    ReleaseSRWLockExclusive(&lock);
    fn(arg, k);
    AcquireSRWLockExclusive(&lock);
    meet();
  }
  ReleaseSRWLockExclusive(&lock);
  return 0;
}

int crew_cpus() {
  DWORD_PTR mine = 0, all = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &mine, &all) || mine == 0) return 1;
  return std::popcount((unsigned long long)mine);
}

int crew_start(int n) {
  AcquireSRWLockExclusive(&lock);
  while (threads + 1 < n && threads + 1 < CREW_MAX) {
    part[threads + 1] = threads + 1;
    born[threads + 1] = runs;
    tid[threads + 1] = CreateThread(nullptr, CREW_STACK, body, &part[threads + 1],
                                    STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!tid[threads + 1]) break;
    threads++;
  }
  const int have = threads + 1;
  ReleaseSRWLockExclusive(&lock);
  return have < n ? have : n;
}

void crew_end() {
  AcquireSRWLockExclusive(&lock);
  ending = true;
  WakeAllConditionVariable(&cond);
  const int n = threads;
  threads = 0;
  ReleaseSRWLockExclusive(&lock);
  for (int k = 1; k <= n; k++) {
    (void)WaitForSingleObject(tid[k], INFINITE);
    CloseHandle(tid[k]);
  }
  AcquireSRWLockExclusive(&lock);
  ending = false;
  ReleaseSRWLockExclusive(&lock);
}

int crew_run(int n, void (*fn)(void *, int), void *arg) {
  const int ran = crew_start(n);
  AcquireSRWLockExclusive(&lock);
  work = fn, workarg = arg, crew = ran, need = ran, arrived = 0;
  runs++;
  WakeAllConditionVariable(&cond);
  meet();
  ReleaseSRWLockExclusive(&lock);
  fn(arg, 0);
  crew_sync();  // the others done
  return ran;
}
