// crew for POSIX systems: pthreads, a mutex and a condition variable, and
// the process's affinity where the system has one (Linux); see crew.h.
#include "crew.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

// One thread's work.
struct part {
  void (*fn)(void *, int);
  void *arg;
  int k;
};

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;  // guards need, arrived and passed
static pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
static int need;              // threads the barrier waits for; 0 until the crew is known
static int arrived;           // threads at the barrier now
static unsigned long passed;   // barriers passed

void crew_sync() {
  (void)pthread_mutex_lock(&lock);  // a default mutex, used in turn: cannot fail
  const unsigned long now = passed;
  if (++arrived == need) {
    arrived = 0;
    passed++;
    (void)pthread_cond_broadcast(&cond);
  } else {
    while (passed == now) (void)pthread_cond_wait(&cond, &lock);
  }
  (void)pthread_mutex_unlock(&lock);
}

// The body of a thread: waits for the crew to be known, then runs its part.
static void *body(void *p) {
  const part *x = static_cast<const part *>(p);
  crew_sync();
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
  pthread_attr_t at;
  const bool sized = pthread_attr_init(&at) == 0;
  if (sized) (void)pthread_attr_setstacksize(&at, CREW_STACK);  // else the default: the stack limit's size
  (void)pthread_mutex_lock(&lock);
  need = arrived = 0;
  (void)pthread_mutex_unlock(&lock);
  int ran = 1;
  for (int k = 1; k < n && k < CREW_MAX; k++) {
    parts[ran] = part{fn, arg, ran};
    if (pthread_create(&t[ran], sized ? &at : nullptr, body, &parts[ran]) == 0) ran++;
  }
  if (sized) (void)pthread_attr_destroy(&at);
  (void)pthread_mutex_lock(&lock);
  need = ran;  // those that came before wait: the last to come, this thread at the latest, lets all go
  (void)pthread_mutex_unlock(&lock);
  crew_sync();
  fn(arg, 0);
  for (int k = 1; k < ran; k++) (void)pthread_join(t[k], nullptr);  // started, joined once: cannot fail
  return ran;
}
