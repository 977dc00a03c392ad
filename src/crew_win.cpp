// crew for Windows: threads of the Windows API, a slim reader/writer lock
// and a condition variable, and the process's affinity mask; see crew.h.
#include "crew.h"

#include <bit>
#include <windows.h>

// One thread's work.
struct part {
  void (*fn)(void *, int);
  void *arg;
  int k;
};

static SRWLOCK lock = SRWLOCK_INIT;  // guards need, arrived and passed
static CONDITION_VARIABLE cond = CONDITION_VARIABLE_INIT;
static int need;              // threads the barrier waits for; 0 until the crew is known
static int arrived;           // threads at the barrier now
static unsigned long passed;   // barriers passed

void crew_sync() {
  AcquireSRWLockExclusive(&lock);
  const unsigned long now = passed;
  if (++arrived == need) {
    arrived = 0;
    passed++;
    WakeAllConditionVariable(&cond);
  } else {
    while (passed == now) (void)SleepConditionVariableSRW(&cond, &lock, INFINITE, 0);
  }
  ReleaseSRWLockExclusive(&lock);
}

// The body of a thread: waits for the crew to be known, then runs its part.
static DWORD WINAPI body(LPVOID p) {
  const part *x = static_cast<const part *>(p);
  crew_sync();
  x->fn(x->arg, x->k);
  return 0;
}

int crew_cpus() {
  DWORD_PTR mine = 0, all = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &mine, &all) || mine == 0) return 1;
  return std::popcount((unsigned long long)mine);
}

int crew_run(int n, void (*fn)(void *, int), void *arg) {
  HANDLE t[CREW_MAX] = {};
  part parts[CREW_MAX];
  AcquireSRWLockExclusive(&lock);
  need = arrived = 0;
  ReleaseSRWLockExclusive(&lock);
  int ran = 1;
  for (int k = 1; k < n && k < CREW_MAX; k++) {
    parts[ran] = part{fn, arg, ran};
    t[ran] = CreateThread(nullptr, CREW_STACK, body, &parts[ran], STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (t[ran]) ran++;
  }
  AcquireSRWLockExclusive(&lock);
  need = ran;  // those that came before wait: the last to come, this thread at the latest, lets all go
  ReleaseSRWLockExclusive(&lock);
  crew_sync();
  fn(arg, 0);
  for (int k = 1; k < ran; k++) {
    (void)WaitForSingleObject(t[k], INFINITE);
    CloseHandle(t[k]);
  }
  return ran;
}
