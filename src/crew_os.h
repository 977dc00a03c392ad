// crew_os: what the crew (crew.cpp) asks of the system, one form per
// platform (crew_posix.cpp, crew_win.cpp): one lock, two conditions
// waited on under it, threads started and joined, and the CPUs.
#pragma once

enum crewcond { RUN, TOLD };  // the barrier's and a new run's condition; crew_await's

void os_lock();                           // takes the lock
void os_unlock();                         // gives it back
void os_wait(crewcond c);                 // with the lock held: waits on c, the lock given up meanwhile
void os_wake(crewcond c);                 // wakes every thread waiting on c
bool os_start(int *k);                    // starts thread *k (1 to CREW_MAX - 1) on crew_body(*k), with
                                          // CREW_STACK of stack (*k stays put while it runs); false where
                                          // the system refuses it
void os_join(int k);                      // waits for thread k to return, and forgets it
int os_cpus();                            // the CPUs this process may run on, at least 1
void os_yield();                          // lets another thread run on this CPU

void crew_body(int k);                    // what thread k runs (crew.cpp)
