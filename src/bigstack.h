// bigstack: runs a function on a large stack of its own, whatever the
// main thread's stack limit, for deep recursion.
//
// The stack is mapped once, untouched (it costs memory only as it is
// used), with a guard page below it so that an overflow faults instead
// of writing over other memory. The function runs on a thread that uses
// that stack; the caller waits for it.
// Tested: tests/bigstack_test.cpp (deep recursion, a refused size).
#pragma once

#include <cstddef>

// Maps a stack of size bytes for stack_run. Returns 0, or -1 when the
// memory cannot be had (errno set).
int stack_reserve(size_t size);

// Runs fn(arg) on the reserved stack and waits for it to return.
// Returns 0, or -1 when no stack is reserved or the thread cannot be
// started.
int stack_run(void (*fn)(void *), void *arg);
