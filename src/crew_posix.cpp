// crew_os for POSIX systems: pthreads, a mutex and condition variables,
// and the process's affinity where the system has one (Linux).
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include "crew.h"
#include "crew_os.h"

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;  // a default mutex, used in turn: its calls cannot fail
static pthread_cond_t cond[2] = {PTHREAD_COND_INITIALIZER, PTHREAD_COND_INITIALIZER};  // by crewcond
static pthread_t tid[CREW_MAX];  // thread k

void os_lock() { (void)pthread_mutex_lock(&lock); }
void os_unlock() { (void)pthread_mutex_unlock(&lock); }
void os_wait(crewcond c) { (void)pthread_cond_wait(&cond[c], &lock); }
void os_wake(crewcond c) { (void)pthread_cond_broadcast(&cond[c]); }

// A thread's start: the crew's body, for the part p points to.
static void *start(void *p) {
  crew_body(*static_cast<const int *>(p));
  return nullptr;
}

bool os_start(int *k) {
  pthread_attr_t at;
  const bool sized = pthread_attr_init(&at) == 0;
  if (sized) (void)pthread_attr_setstacksize(&at, CREW_STACK);  // else the default: the stack limit's size
  const bool ok = pthread_create(&tid[*k], sized ? &at : nullptr, start, k) == 0;
  if (sized) (void)pthread_attr_destroy(&at);
  return ok;
}

void os_join(int k) { (void)pthread_join(tid[k], nullptr); }  // started, joined once: cannot fail

int os_cpus() {
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? (int)n : 1;
}

void os_yield() { (void)sched_yield(); }
