// The crew layer: every thread runs the function once, all at once, part
// 0 on the caller; a stage's writes are every thread's to read after
// crew_sync; and the CPU count is the affinity's.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#ifdef __linux__
#include <sched.h>
#endif

#include "crew.h"

namespace {

// What each thread saw: how often it ran, on which thread, and what the
// stages left.
struct seen {
  int runs[CREW_MAX];
  std::thread::id on[CREW_MAX];
  std::atomic<int> together;  // threads running at this moment
  std::atomic<int> most;      // the most that ran at once
  int wrote[CREW_MAX];        // stage 1: each thread's own slot
  long long sums[CREW_MAX];   // stage 2: each thread's sum of all slots of stage 1
  int threads;                // how many ran: set by part 0 after the first barrier
};

// A thread's work: notes itself, waits a moment for the others so that
// they overlap, then two stages: each writes its slot; after the barrier
// each sums every slot, which must all be written.
void work(void *arg, int k) {
  seen &s = *static_cast<seen *>(arg);
  s.runs[k]++;
  s.on[k] = std::this_thread::get_id();
  const int now = ++s.together;
  for (int m = s.most.load(); now > m && !s.most.compare_exchange_weak(m, now);) {
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  s.wrote[k] = k + 1;
  crew_sync();
  if (k == 0) s.threads = s.together.load();
  crew_sync();
  long long sum = 0;
  for (int j = 0; j < s.threads; j++) sum += s.wrote[j];
  s.sums[k] = sum;
  --s.together;
}

TEST(Crew, EveryThreadRunsOnceAndEachStageSeesTheOnesBefore) {
  for (int n : {1, 2, 3, 8, (int)CREW_MAX}) {
    SCOPED_TRACE(n);
    seen s{};
    EXPECT_EQ(crew_run(n, work, &s), n);
    EXPECT_EQ(s.threads, n);
    for (int k = 0; k < CREW_MAX; k++) EXPECT_EQ(s.runs[k], k < n ? 1 : 0) << "part " << k;
    EXPECT_EQ(s.on[0], std::this_thread::get_id());
    for (int k = 1; k < n; k++) EXPECT_NE(s.on[k], std::this_thread::get_id()) << "part " << k;
    EXPECT_EQ(s.most.load(), n);  // all at once: each waits 20 ms before the first barrier
    for (int k = 0; k < n; k++) EXPECT_EQ(s.sums[k], (long long)n * (n + 1) / 2) << "part " << k;
  }
}

// Threads ended and started again take part in the runs after, and in
// no run before them (a thread started late once took the last run's
// function and met the others at the wrong barrier).
TEST(Crew, RunsAgainOnceItsThreadsAreEnded) {
  for (int round = 0; round < 3; round++) {
    for (int n : {8, 3, 8}) {
      SCOPED_TRACE(std::to_string(round) + ": " + std::to_string(n));
      seen s{};
      EXPECT_EQ(crew_run(n, work, &s), n);
      for (int k = 0; k < CREW_MAX; k++) EXPECT_EQ(s.runs[k], k < n ? 1 : 0) << "part " << k;
      for (int k = 0; k < n; k++) EXPECT_EQ(s.sums[k], (long long)n * (n + 1) / 2) << "part " << k;
    }
    crew_end();
  }
}

TEST(Crew, CountsTheCpusTheProcessMayRunOn) {
  const int n = crew_cpus();
  EXPECT_GE(n, 1);
#ifdef __linux__
  cpu_set_t set;
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  EXPECT_EQ(n, CPU_COUNT(&set));
  if (CPU_COUNT(&set) > 1) {  // narrowed to one CPU, it says one
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; c++)
      if (CPU_ISSET(c, &set)) {
        CPU_SET(c, &one);
        break;
      }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(crew_cpus(), 1);
    ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
  }
#endif
}

}  // namespace
