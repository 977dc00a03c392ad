// crew_os for Windows: threads of the Windows API, a slim reader/writer
// lock and condition variables, and the process's affinity mask.
#include <bit>
#include <windows.h>

#include "crew.h"
#include "crew_os.h"

static SRWLOCK lock = SRWLOCK_INIT;
static CONDITION_VARIABLE cond[2] = {CONDITION_VARIABLE_INIT, CONDITION_VARIABLE_INIT};  // by crewcond
static HANDLE tid[CREW_MAX];  // thread k

void os_lock() { AcquireSRWLockExclusive(&lock); }
void os_unlock() { ReleaseSRWLockExclusive(&lock); }
void os_wait(crewcond c) { (void)SleepConditionVariableSRW(&cond[c], &lock, INFINITE, 0); }
void os_wake(crewcond c) { WakeAllConditionVariable(&cond[c]); }

// A thread's start: the crew's body, for the part p points to.
static DWORD WINAPI start(LPVOID p) {
  crew_body(*static_cast<const int *>(p));
  return 0;
}

bool os_start(int *k) {
  tid[*k] = CreateThread(nullptr, CREW_STACK, start, k, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  return tid[*k] != nullptr;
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

void os_yield() { (void)SwitchToThread(); }
