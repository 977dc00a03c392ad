// The reader-thread layer: a hand-over of many small steps between the
// two threads, each side waiting for the other, as the program's reader
// and build do.
#include <gtest/gtest.h>

#include "worker.h"

namespace {

// Shared under the hand-over lock.
int handed;  // steps the worker has handed over
int taken;   // steps the main thread has taken
const int steps = 20000;

// The worker: hands over a step, then waits until it is taken.
void producer(void *arg) {
  *(int *)arg = 1;  // the argument arrives
  for (int i = 1; i <= steps; i++) {
    hand_lock();
    handed = i;
    hand_wake();
    while (taken < i) hand_wait();
    hand_unlock();
  }
}

TEST(Worker, HandsOverEachStepInTurn) {
  int started = 0;
  ASSERT_EQ(worker_start(producer, &started), 0);
  for (int i = 1; i <= steps; i++) {
    hand_lock();
    while (handed < i) hand_wait();
    EXPECT_EQ(handed, i);  // the worker waits for each step to be taken
    taken = i;
    hand_wake();
    hand_unlock();
  }
  worker_join();
  EXPECT_EQ(started, 1);
  EXPECT_EQ(handed, steps);
}

// A thread that has ended is joined all the same, and a second one can
// be started after it.
void nothing(void *arg) { ++*(int *)arg; }

TEST(Worker, JoinsAThreadThatHasEnded) {
  int runs = 0;
  for (int i = 0; i < 2; i++) {
    ASSERT_EQ(worker_start(nothing, &runs), 0);
    worker_join();
  }
  EXPECT_EQ(runs, 2);
}

}  // namespace
