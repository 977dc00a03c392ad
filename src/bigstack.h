// bigstack: runs a function on a large stack of its own, whatever the
// main thread's stack limit, for deep recursion.
//
// The stack is reserved once, before the caller reads anything, untouched (it
// costs memory only as it is used), and ends in a guard page, so that an
// overflow faults instead of writing over other memory. The function
// runs on a thread that uses that stack; the caller waits for it.
// POSIX: a mapping made by hand and a thread given it as its stack;
// on Linux all but its top 2 MiB asked for transparent huge pages.
// Windows: a thread created with its stack reserved at that size, which
// checks the size it got and waits for stack_run's job.
// Tested: tests/bigstack_test.cpp (deep recursion; sizes of 0, SIZE_MAX
// and beyond any address space refused, and nothing run after; on
// Windows the reserved size as the thread sees it; the main stack's
// limit as set); end to end under a sweep of stack limits
// (tests/fault_test.cpp).
#pragma once

#include <cstddef>

// Reserves a stack of n bytes for stack_run, once. Returns 0, or -1
// when it cannot be reserved (errno set where the system says why).
int stack_reserve(size_t n);

// Returns the bytes the main thread's stack may grow to: the stack limit
// (ulimit -s) on POSIX, SIZE_MAX where there is none; on Windows the
// main thread's reserved stack.
size_t stack_main();

// Runs fn(arg) on the reserved stack and waits for it to return.
// Returns 0, or -1 when no stack is reserved or the thread cannot be
// started (errno says why).
int stack_run(void (*fn)(void *), void *arg);
