// crew for POSIX systems: pthreads, and the process's affinity where the
// system has one (Linux); see crew.h.
#include "crew.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

// One part and what it runs.
struct part {
  void (*fn)(void *, int);
  void *arg;
  int k;
};

// The body of a thread: runs its part.
static void *body(void *p) {
  const part *x = static_cast<const part *>(p);
  x->fn(x->arg, x->k);
  return nullptr;
}

int crew_cpus() {
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? (int)n : 1;
}

int crew_run(int n, void (*fn)(void *, int), void *arg) {
  pthread_t t[CREW_MAX];
  part parts[CREW_MAX];
  bool up[CREW_MAX] = {};
  pthread_attr_t at;
  const bool sized = pthread_attr_init(&at) == 0;
  if (sized) (void)pthread_attr_setstacksize(&at, CREW_STACK);  // else the default: the stack limit's size
  int started = 0;
  for (int k = 1; k < n && k < CREW_MAX; k++) {
    parts[k] = part{fn, arg, k};
    up[k] = pthread_create(&t[k], sized ? &at : nullptr, body, &parts[k]) == 0;
    started += up[k];
  }
  if (sized) (void)pthread_attr_destroy(&at);
  fn(arg, 0);
  for (int k = 1; k < n && k < CREW_MAX; k++)
    if (up[k]) (void)pthread_join(t[k], nullptr);  // a thread started, joined once: cannot fail
    else fn(arg, k);
  return started;
}
