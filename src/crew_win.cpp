// crew for Windows: threads of the Windows API, and the process's
// affinity mask; see crew.h.
#include "crew.h"

#include <bit>
#include <windows.h>

// One part and what it runs.
struct part {
  void (*fn)(void *, int);
  void *arg;
  int k;
};

// The body of a thread: runs its part.
static DWORD WINAPI body(LPVOID p) {
  const part *x = static_cast<const part *>(p);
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
  int started = 0;
  for (int k = 1; k < n && k < CREW_MAX; k++) {
    parts[k] = part{fn, arg, k};
    t[k] = CreateThread(nullptr, CREW_STACK, body, &parts[k], STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    started += t[k] != nullptr;
  }
  fn(arg, 0);
  for (int k = 1; k < n && k < CREW_MAX; k++)
    if (t[k]) {
      (void)WaitForSingleObject(t[k], INFINITE);
      CloseHandle(t[k]);
    } else {
      fn(arg, k);
    }
  return started;
}
