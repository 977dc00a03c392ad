// crew: the CPUs the process may run on, and one function run on several
// threads at once, with a barrier between the stages of its work, for
// the build split over the input's pieces.
//
// The threads are started once (crew_start, or the first crew_run that
// needs them) and wait between runs, until crew_end ends them.
// crew_run runs the function on as many as it asks for and on the
// calling thread (part 0), and waits for all. The function shares its work among the threads
// that run (a thread that cannot be started runs nothing: the others take
// its share), and crew_sync separates its stages: what a thread wrote
// before it is the others' to read after it. Each thread has a stack of
// its own size (CREW_STACK), whatever the main thread's stack limit.
// Between barriers, its threads may hand each other work under the
// crew's lock, waiting for it on its condition (crew_await).
// One crew runs at a time, from one thread.
// The crew itself is crew.cpp; what it asks of the system, crew_os.h.
// POSIX: pthreads, a mutex and condition variables; the CPUs from the
// process's affinity (Linux), else those online.
// Windows: threads of the Windows API, a slim reader/writer lock and
// condition variables; the CPUs from the process's affinity mask.
// Tested: tests/crew_test.cpp (each thread runs once, all at once; stages
// that each read what all wrote in the one before; the CPU count against
// the affinity), and end to end under ThreadSanitizer.
#pragma once

#include <cstddef>

enum : int { CREW_MAX = 64 };  // threads crew_run runs, at most
enum : size_t { CREW_STACK = (size_t)256 << 10 };  // the stack of each thread it starts

// Returns how many CPUs this process may run on, at least 1.
int crew_cpus();

// Starts threads, where fewer run, until n can run at once (the caller
// among them), so that their start costs a run nothing. Returns how
// many can, at least 1: fewer where the system refuses a thread.
int crew_start(int n);

// Runs fn(arg, k) on up to n threads at once (n from 1 to CREW_MAX): k
// is 0 on the calling thread, and from 1 up on each other that could be
// started. Returns how many ran it, at least 1, once all have returned.
int crew_run(int n, void (*fn)(void *, int), void *arg);

// Called by each thread of a running crew: returns once all of them have
// called it as often.
void crew_sync();

// Lets another thread run on this CPU: for a thread that waits, spinning,
// for what another is about to write.
void crew_yield();

// Ends the threads started and waits for them, outside a run: before
// the process exits, so that nothing of theirs is left.
void crew_end();

// The crew's lock, for what its threads hand each other besides: taken
// and given back.
void crew_hold();
void crew_free();

// With the lock held: gives it back until crew_tell is called (or for
// no reason: the caller checks again), then takes it.
void crew_await();

// Wakes every thread that waits in crew_await.
void crew_tell();
