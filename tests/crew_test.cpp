// The crew layer: every part runs once, each on a thread of its own but
// part 0, which runs on the caller; and the CPU count is the affinity's.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#ifdef __linux__
#include <sched.h>
#endif

#include "crew.h"

namespace {

// What each part saw: how often it ran, and on which thread.
struct seen {
  int runs[CREW_MAX];
  std::thread::id on[CREW_MAX];
  std::atomic<int> together;  // parts running at this moment
  std::atomic<int> most;      // the most that ran at once
};

// A part: notes itself in its own slot, and waits a moment for the
// others, so that parts on threads of their own overlap.
void note(void *arg, int k) {
  seen &s = *static_cast<seen *>(arg);
  s.runs[k]++;
  s.on[k] = std::this_thread::get_id();
  const int now = ++s.together;
  for (int m = s.most.load(); now > m && !s.most.compare_exchange_weak(m, now);) {
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  --s.together;
}

TEST(Crew, EveryPartRunsOnceOnAThreadOfItsOwn) {
  for (int n : {1, 2, 3, 8, (int)CREW_MAX}) {
    SCOPED_TRACE(n);
    seen s{};
    const int started = crew_run(n, note, &s);
    EXPECT_EQ(started, n - 1);
    for (int k = 0; k < CREW_MAX; k++) EXPECT_EQ(s.runs[k], k < n ? 1 : 0) << "part " << k;
    EXPECT_EQ(s.on[0], std::this_thread::get_id());
    for (int k = 1; k < n; k++) EXPECT_NE(s.on[k], std::this_thread::get_id()) << "part " << k;
    EXPECT_EQ(s.most.load(), n);  // all at once: each part waits 20 ms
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
