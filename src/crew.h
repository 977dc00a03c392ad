// crew: the CPUs the process may run on, and one function run on several
// threads at once, for the build split over the input's pieces.
//
// crew_run starts its threads, runs part 0 on the calling thread and
// waits for all: what the parts write is the caller's to read once it
// returns, and nothing is shared while they run but what each part
// owns. A part whose thread cannot be had runs on the calling thread
// after part 0, so every part runs, whatever the system grants. Each
// thread has a stack of its own size (CREW_STACK), whatever the main
// thread's stack limit.
// POSIX: pthreads; the CPUs from the process's affinity (Linux), else
// those online.
// Windows: threads of the Windows API; the CPUs from the process's
// affinity mask.
// Tested: tests/crew_test.cpp (every part run once, on threads of their
// own, each writing its own slot; the CPU count against the affinity),
// and end to end under ThreadSanitizer.
#pragma once

#include <cstddef>

enum : int { CREW_MAX = 64 };  // parts crew_run runs, at most
enum : size_t { CREW_STACK = (size_t)256 << 10 };  // the stack of each thread it starts

// Returns how many CPUs this process may run on, at least 1.
int crew_cpus();

// Runs fn(arg, k) for each part k from 0 to n - 1 (n from 1 to
// CREW_MAX), part 0 on the calling thread and each other on a thread of
// its own, and returns once all have returned. Returns how many ran on
// threads of their own (n - 1, less those for which no thread could be
// had).
int crew_run(int n, void (*fn)(void *, int), void *arg);
