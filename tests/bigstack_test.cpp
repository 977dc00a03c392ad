// The search-stack runner: deep recursion on the reserved stack, and a
// size that cannot be had.
#include <gtest/gtest.h>

#include <cstdint>

#include "bigstack.h"
#include "depth.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

namespace {

// Recurses n levels, each frame holding 64 bytes; returns n.
int deep(int n) {
  volatile char pad[64];
  pad[0] = (char)n;
  return n == 0 ? pad[0] : 1 + deep(n - 1) + pad[0] * 0;
}

int reached;  // what the job's recursion returned
#ifdef _WIN32
size_t stack_bytes;  // the job's stack size as its thread sees it
#endif

// The job run on the big stack.
void job(void *n) {
#ifdef _WIN32
  ULONG_PTR lo, hi;
  GetCurrentThreadStackLimits(&lo, &hi);
  stack_bytes = (size_t)(hi - lo);
#endif
  reached = deep(*(int *)n);
}

// Before any reservation has succeeded in this process (each test runs
// in a process of its own, or this one first).
TEST(Bigstack, RefusesSizeThatCannotBeHad) {
  EXPECT_EQ(stack_reserve(0), -1);
  EXPECT_EQ(stack_reserve(SIZE_MAX), -1);  // rounded up to whole pages, it wraps
  EXPECT_EQ(stack_reserve(SIZE_MAX - 4096), -1);
  EXPECT_EQ(stack_reserve(SIZE_MAX - ((size_t)1 << 20)), -1);  // no address space has room
  int n = 1;
  reached = 0;
  EXPECT_EQ(stack_run(job, &n), -1);  // nothing reserved: nothing runs
  EXPECT_EQ(reached, 0);
}

TEST(Bigstack, RunsRecursionDeeperThanTheMainStack) {
#ifdef DEPTH_TSAN
  GTEST_SKIP() << "a recursion deeper than ThreadSanitizer's tracer holds";
#endif
  ASSERT_EQ(stack_reserve((size_t)256 << 20), 0);
  int n = 1 << 20;  // at least 64 MiB of frames: beyond an 8 MiB main stack
  ASSERT_EQ(stack_run(job, &n), 0);
  EXPECT_EQ(reached, n);
#ifdef _WIN32
  EXPECT_GE(stack_bytes, (size_t)256 << 20);  // the reservation, not a default size
#endif
}

#ifndef _WIN32
// The main stack's limit, as ulimit -s sets it: what decides where the
// program runs.
TEST(Bigstack, MainStackIsTheLimitSet) {
  struct rlimit was;
  ASSERT_EQ(getrlimit(RLIMIT_STACK, &was), 0);
  struct rlimit r = was;
  for (rlim_t n : {(rlim_t)16 << 10, (rlim_t)1 << 20, RLIM_INFINITY}) {
    r.rlim_cur = n;
    if (n != RLIM_INFINITY && was.rlim_max != RLIM_INFINITY && n > was.rlim_max) continue;
    if (n == RLIM_INFINITY && was.rlim_max != RLIM_INFINITY) continue;
    ASSERT_EQ(setrlimit(RLIMIT_STACK, &r), 0) << n;
    struct rlimit now;
    if (getrlimit(RLIMIT_STACK, &now) != 0 || now.rlim_cur != n) {
      (void)setrlimit(RLIMIT_STACK, &was);
      GTEST_SKIP() << "an emulator (qemu-user) that keeps the stack limit to itself";
    }
    EXPECT_EQ(stack_main(), n == RLIM_INFINITY ? SIZE_MAX : (size_t)n);
  }
  ASSERT_EQ(setrlimit(RLIMIT_STACK, &was), 0);
}
#else
// The executable's reservation: MinGW-w64's 2 MiB.
TEST(Bigstack, MainStackIsItsReservation) { EXPECT_EQ(stack_main(), (size_t)2 << 20); }
#endif

}  // namespace
