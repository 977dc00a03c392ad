// Inputs and surroundings that a path counter meets in the field:
// endless streams, floods of junk, a full disk, a closed stdout, a tiny
// stack limit, an address-space limit. Each must end promptly with the
// answer or a one-line refusal, never a crash or a hang.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "run.h"

#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ASAN 1
#endif
#endif

namespace {

TEST(Fault, EndlessInputAfterTheNodeLines) {
  SKIP_UNDER_MEMCHECK();
  outcome r = shell("(printf '2\\n1 2\\n0\\n'; exec yes 1 2 3) | timeout 60 \"$PATHCOUNT\"");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1\n");
}

TEST(Fault, EndlessCountIsRefused) {
  SKIP_UNDER_MEMCHECK();
  EXPECT_REFUSED(shell("yes 9 | tr -d '\\n' | timeout 60 \"$PATHCOUNT\""), "line 1: node count \"9999");
}

TEST(Fault, EndlessNodeLineIsRefusedAtTheTextLimit) {
  SKIP_UNDER_MEMCHECK();
  EXPECT_REFUSED(shell("(echo 1; yes 0 | tr -d '\\n') | timeout 60 \"$PATHCOUNT\""), "line 2 (node 1): the node lines pass");
}

TEST(Fault, FloodOfNulBytesIsRefused) {
  SKIP_UNDER_MEMCHECK();
  EXPECT_REFUSED(shell("head -c 200000000 /dev/zero | timeout 60 \"$PATHCOUNT\""), "not with a node count");
  EXPECT_REFUSED(shell("(echo 1; head -c 200000000 /dev/zero) | timeout 60 \"$PATHCOUNT\""), "line 2 (node 1): ");
}

// Blank space before the node lines counts against the text limit: no
// input makes the program read without end.
TEST(Fault, EndlessBlankSpaceIsRefused) {
  SKIP_UNDER_MEMCHECK();
  const std::string limit = " 67108864 bytes of blank space";
  EXPECT_REFUSED(shell("yes '' | timeout 60 \"$PATHCOUNT\""), "line 67108865: more than" + limit);
  EXPECT_REFUSED(shell("(echo 2; yes '') | timeout 60 \"$PATHCOUNT\""), "line 67108864: more than" + limit);
  EXPECT_REFUSED(shell("(printf +; yes 0 | tr -d '\\n') | timeout 60 \"$PATHCOUNT\""), "line 1: more than" + limit);
}

TEST(Fault, ResultToFullDiskOrClosedStdout) {
  SKIP_UNDER_MEMCHECK();
  for (const char *to : {">/dev/full", ">&-"}) {
    outcome r = shell(std::string("\"$PATHCOUNT\" ") + to, diamond);
    EXPECT_REFUSED(r, "cannot write the result: ") << to;
  }
}

TEST(Fault, FullDepthUnderTinyStackLimit) {
  SKIP_UNDER_MEMCHECK();
  if (wrapped()) GTEST_SKIP() << "under a wrapper the limit binds the wrapper, not the program's stack";
  outcome r = shell("ulimit -s 128 && exec \"$PATHCOUNT\"", chain(1 << 19));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1\n");
}

// Runs the diamond under an address-space limit of mib MiB.
outcome limited(int mib) {
  return shell("ulimit -v " + std::to_string(mib << 10) + " && exec \"$PATHCOUNT\"", diamond);
}

TEST(Fault, NoRoomForTheSearchStack) {
  SKIP_UNDER_MEMCHECK();
#ifdef UNDER_ASAN
  GTEST_SKIP() << "AddressSanitizer reserves far more address space than any limit here";
#endif
  if (wrapped()) GTEST_SKIP() << "a wrapper changes the address space";
  int lo = 1, hi = 4096;  // MiB: lo fails, hi works
  ASSERT_EQ(limited(hi).out, "2\n");
  while (hi - lo > 1) {
    int mid = (lo + hi) / 2;
    (limited(mid).status == 0 ? hi : lo) = mid;
  }
  // Just below the least limit that works, the program itself still
  // fits but its 64 MiB stack does not.
  outcome r = limited(hi - 8);
  EXPECT_EQ(r.status, 255) << "limit " << hi - 8 << " MiB: " << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

}  // namespace
