// crew_os for Windows: threads of the Windows API, a slim reader/writer
// lock and condition variables, and the process's affinity mask.
#include <bit>
#include <windows.h>

#include "crew.h"
#include "crew_os.h"

static SRWLOCK lock = SRWLOCK_INIT;
static CONDITION_VARIABLE cond[2] = {CONDITION_VARIABLE_INIT, CONDITION_VARIABLE_INIT};  // by crewcond
static HANDLE tid[CREW_MAX];  // thread k
struct startup {
  int k;               // the thread's part
  void (*body)(int);   // what it runs
};
static startup part[CREW_MAX];  // what thread k is started with; untouched while it runs

void os_lock() { AcquireSRWLockExclusive(&lock); }
void os_unlock() { ReleaseSRWLockExclusive(&lock); }
void os_wait(crewcond c) { (void)SleepConditionVariableSRW(&cond[c], &lock, INFINITE, 0); }
void os_wake(crewcond c) { WakeAllConditionVariable(&cond[c]); }

// Thread k's start: its body.
static DWORD WINAPI start(LPVOID p) {
  const startup *t = static_cast<const startup *>(p);
  t->body(t->k);
  return 0;
}

bool os_start(int k, void (*body)(int)) {
  part[k] = {k, body};
  tid[k] = CreateThread(nullptr, CREW_STACK, start, &part[k], STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  return tid[k] != nullptr;
}

void os_join(int k) {
  (void)WaitForSingleObject(tid[k], INFINITE);
  CloseHandle(tid[k]);
}

int os_cpus() {
  DWORD_PTR mine = 0, all = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &mine, &all) || mine == 0) return 1;
  return std::popcount((unsigned long long)mine);
}
