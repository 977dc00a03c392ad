// crew: one function run on several threads at once (crew.h), over the
// system's lock, conditions and threads (crew_os.h).
#include "crew.h"

#include "crew_os.h"

// All guarded by the lock.
static int threads;              // threads started, parked between runs: parts 1 to threads
static unsigned long runs;       // runs started
static void (*work)(void *, int);  // the run's function, its argument, and how many run it
static void *workarg;
static int crew;
static int need;                 // threads the barrier waits for
static int arrived;              // threads at the barrier now
static unsigned long passed;     // barriers passed
static bool ending;              // crew_end: the threads are to return
static unsigned long born[CREW_MAX];  // runs started before thread k was: it takes part in those after
static int part[CREW_MAX];       // part[k] is k: what thread k is started with

// With the lock held: the barrier.
static void meet() {
  const unsigned long now = passed;
  if (++arrived == need) {
    arrived = 0;
    passed++;
    os_wake(RUN);
  } else {
    while (passed == now) os_wait(RUN);
  }
}

void crew_sync() {
  os_lock();
  meet();
  os_unlock();
}

void crew_hold() { os_lock(); }
void crew_free() { os_unlock(); }
void crew_await() { os_wait(TOLD); }
void crew_tell() { os_wake(TOLD); }

// The body of thread k: waits for each run, and takes part in those
// that ask for it, between a barrier at the start and one at the end.
void crew_body(int k) {
  os_lock();
  for (unsigned long seen = born[k];;) {
    while (runs == seen && !ending) os_wait(RUN);
    if (ending) break;
    seen = runs;
    if (k >= crew) continue;
    void (*fn)(void *, int) = work;
    void *arg = workarg;
    meet();
    os_unlock();
    fn(arg, k);
    os_lock();
    meet();
  }
  os_unlock();
}

int crew_cpus() { return os_cpus(); }
void crew_yield() { os_yield(); }

int crew_start(int n) {
  os_lock();
  while (threads + 1 < n && threads + 1 < CREW_MAX) {
    born[threads + 1] = runs;
    part[threads + 1] = threads + 1;
    if (!os_start(&part[threads + 1])) break;
    threads++;
  }
  const int have = threads + 1;
  os_unlock();
  return have < n ? have : n;
}

void crew_end() {
  os_lock();
  ending = true;
  os_wake(RUN);
  const int n = threads;
  threads = 0;
  os_unlock();
  for (int k = 1; k <= n; k++) os_join(k);
  os_lock();
  ending = false;
  os_unlock();
}

int crew_run(int n, void (*fn)(void *, int), void *arg) {
  const int ran = crew_start(n);
  os_lock();
  work = fn, workarg = arg, crew = ran, need = ran, arrived = 0;
  runs++;
  os_wake(RUN);
  meet();
  os_unlock();
  fn(arg, 0);
  crew_sync();  // the others done
  return ran;
}
