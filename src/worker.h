// worker: one thread beside the main one, and a lock with one condition
// on which either waits for what the other hands over.
//
// The program reads its input on such a thread while the main thread
// builds the graph from what is already read. Everything the two share
// is read and written with the lock held, or before worker_start and
// after worker_join.
// POSIX: a pthread, a mutex and a condition variable.
// Windows: a thread of the Windows API, a slim reader/writer lock and a
// condition variable.
// Tested: tests/worker_test.cpp (a hand-over of many small steps both
// ways; a join after the thread ended), and under ThreadSanitizer with
// the end-to-end suite.
#pragma once

// Starts fn(arg) on a thread of its own. Returns 0, or -1 when no
// thread can be had (then nothing runs).
int worker_start(void (*fn)(void *), void *arg);

// Waits for the started thread to end.
void worker_join();

// Takes and gives back the lock.
void hand_lock();
void hand_unlock();

// With the lock held: gives it back until the other thread calls
// hand_wake (or for no reason: the caller checks again), then takes it.
void hand_wait();

// Wakes the other thread, if it waits.
void hand_wake();
