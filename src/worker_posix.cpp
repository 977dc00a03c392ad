// worker for POSIX systems: a pthread, a mutex and a condition variable;
// see worker.h.
#include "worker.h"
#include "job.h"

#include <pthread.h>

static pthread_t thread;  // the started thread
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t cond = PTHREAD_COND_INITIALIZER;

static job work;  // what it runs

int worker_start(void (*fn)(void *), void *arg) {
  work = job{fn, arg};
  return pthread_create(&thread, nullptr, job_body, &work) == 0 ? 0 : -1;
}

void worker_join() { (void)pthread_join(thread, nullptr); }  // fails only for a thread never started

void hand_lock() { (void)pthread_mutex_lock(&lock); }  // a default mutex: cannot fail when used in turn
void hand_unlock() { (void)pthread_mutex_unlock(&lock); }
void hand_wait() { (void)pthread_cond_wait(&cond, &lock); }
void hand_wake() { (void)pthread_cond_signal(&cond); }
