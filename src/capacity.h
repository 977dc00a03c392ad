// capacity: the program's capacities and its modulus, written once for
// the program and its tests.
#pragma once

enum : int {
  MAXN = 1 << 19,   // nodes
  MAXE = 1 << 23,   // successor entries in all
  MAXT = 1 << 26,   // bytes of node-line text
  MOD = 987654321,  // the count is printed modulo this
};
