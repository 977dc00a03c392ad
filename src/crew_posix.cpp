// crew for POSIX systems: pthreads, a mutex and a condition variable, and
// the process's affinity where the system has one (Linux); see crew.h.
#include "crew.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;  // guards everything below
static pthread_cond_t cond = PTHREAD_COND_INITIALIZER;    // the barrier's, and a new run's
static pthread_cond_t told = PTHREAD_COND_INITIALIZER;    // crew_await's
static int threads;              // threads started, parked between runs: parts 1 to threads
static unsigned long runs;       // runs started
static void (*work)(void *, int);  // the run's function, its argument, and how many run it
static void *workarg;
static int crew;
static int need;                 // threads the barrier waits for
static int arrived;              // threads at the barrier now
static unsigned long passed;     // barriers passed
static int part[CREW_MAX];       // part[k] is k: what thread k is started with
static pthread_t tid[CREW_MAX];  // thread k
static bool ending;              // crew_end: the threads are to return
static unsigned long born[CREW_MAX];  // runs started before thread k was: it takes part in those after

// With the lock held: the barrier.
static void meet() {
  const unsigned long now = passed;
  if (++arrived == need) {
    arrived = 0;
    passed++;
    (void)pthread_cond_broadcast(&cond);
  } else {
    while (passed == now) (void)pthread_cond_wait(&cond, &lock);
  }
}

void crew_sync() {
  (void)pthread_mutex_lock(&lock);  // a default mutex, used in turn: cannot fail
  meet();
  (void)pthread_mutex_unlock(&lock);
}

void crew_hold() { (void)pthread_mutex_lock(&lock); }
void crew_free() { (void)pthread_mutex_unlock(&lock); }
void crew_await() { (void)pthread_cond_wait(&told, &lock); }
void crew_tell() { (void)pthread_cond_broadcast(&told); }

// The body of thread k: waits for each run, and takes part in those
// that ask for it, between a barrier at the start and one at the end.
static void *body(void *p) {
  const int k = *static_cast<const int *>(p);
  unsigned long seen = born[k];
  (void)pthread_mutex_lock(&lock);
  for (;;) {
    while (runs == seen && !ending) (void)pthread_cond_wait(&cond, &lock);
    if (ending) break;
    seen = runs;
    if (k >= crew) continue;
    void (*fn)(void *, int) = work;
    void *arg = workarg;
    meet();
    (void)pthread_mutex_unlock(&lock);
    fn(arg, k);
    (void)pthread_mutex_lock(&lock);
    meet();
  }
  (void)pthread_mutex_unlock(&lock);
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

int crew_start(int n) {
  pthread_attr_t at;
  const bool sized = pthread_attr_init(&at) == 0;
  if (sized) (void)pthread_attr_setstacksize(&at, CREW_STACK);  // else the default: the stack limit's size
  (void)pthread_mutex_lock(&lock);
  while (threads + 1 < n && threads + 1 < CREW_MAX) {
    part[threads + 1] = threads + 1;
    born[threads + 1] = runs;
    if (pthread_create(&tid[threads + 1], sized ? &at : nullptr, body, &part[threads + 1]) != 0) break;
    threads++;
  }
  const int have = threads + 1;
  (void)pthread_mutex_unlock(&lock);
  if (sized) (void)pthread_attr_destroy(&at);
  return have < n ? have : n;
}

void crew_end() {
  (void)pthread_mutex_lock(&lock);
  ending = true;
  (void)pthread_cond_broadcast(&cond);
  const int n = threads;
  threads = 0;
  (void)pthread_mutex_unlock(&lock);
  for (int k = 1; k <= n; k++) (void)pthread_join(tid[k], nullptr);  // started, joined once: cannot fail
  (void)pthread_mutex_lock(&lock);
  ending = false;
  (void)pthread_mutex_unlock(&lock);
}

int crew_run(int n, void (*fn)(void *, int), void *arg) {
  const int ran = crew_start(n);
  (void)pthread_mutex_lock(&lock);
  work = fn, workarg = arg, crew = ran, need = ran, arrived = 0;
  runs++;
  (void)pthread_cond_broadcast(&cond);
  meet();
  (void)pthread_mutex_unlock(&lock);
  fn(arg, 0);
  crew_sync();  // the others done
  return ran;
}
