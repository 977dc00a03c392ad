// Inputs and surroundings that a path counter meets in the field:
// endless streams, floods of junk, a full disk, a closed stdout, a tiny
// stack limit, an address-space limit. Each must end promptly with the
// answer or a one-line refusal, never a crash or a hang.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "depth.h"
#include "large.h"
#include "pages.h"  // PAGES_ASAN: built under AddressSanitizer
#include "run.h"

namespace {

using Fault = Large;  // too large for valgrind

TEST_F(Fault, EndlessInputAfterTheNodeLines) {
  outcome r = shell("(printf '2\\n1 2\\n0\\n'; exec yes 1 2 3) | timeout 60 \"$PATHCOUNT\"");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1\n");
}

TEST_F(Fault, EndlessCountIsRefused) {
  EXPECT_REFUSED(shell("yes 9 | tr -d '\\n' | timeout 60 \"$PATHCOUNT\""), "line 1: node count \"9999");
}

TEST_F(Fault, EndlessNodeLineIsRefusedAtTheTextLimit) {
  EXPECT_REFUSED(shell("(echo 1; yes 0 | tr -d '\\n') | timeout 60 \"$PATHCOUNT\""), "line 2 (node 1): the node lines pass");
}

TEST_F(Fault, FloodOfNulBytesIsRefused) {
  EXPECT_REFUSED(shell("head -c 200000000 /dev/zero | timeout 60 \"$PATHCOUNT\""), "not with a node count");
  EXPECT_REFUSED(shell("(echo 1; head -c 200000000 /dev/zero) | timeout 60 \"$PATHCOUNT\""), "line 2 (node 1): ");
}

// Blank space before the node lines counts against the text limit: no
// input makes the program read without end.
TEST_F(Fault, EndlessBlankSpaceIsRefused) {
  const std::string limit = " 67108864 bytes of blank space";
  EXPECT_REFUSED(shell("yes '' | timeout 60 \"$PATHCOUNT\""), "line 67108865: more than" + limit);
  EXPECT_REFUSED(shell("(echo 2; yes '') | timeout 60 \"$PATHCOUNT\""), "line 67108864: more than" + limit);
  EXPECT_REFUSED(shell("(printf +; yes 0 | tr -d '\\n') | timeout 60 \"$PATHCOUNT\""), "line 1: more than" + limit);
}

TEST_F(Fault, ResultToFullDiskOrClosedStdout) {
  for (const char *to : {">/dev/full", ">&-"}) {
    outcome r = shell(std::string("\"$PATHCOUNT\" ") + to, diamond);
    EXPECT_REFUSED(r, "cannot write the result: ") << to;
  }
}

TEST_F(Fault, FullDepthUnderTinyStackLimit) {
  if (wrapped()) GTEST_SKIP() << "under a wrapper the limit binds the wrapper, not the program's stack";
  SKIP_DEEPER_THAN(1 << 19);
  outcome r = shell("ulimit -s 128 && exec \"$PATHCOUNT\"", chain(1 << 19));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1\n");
}

// Runs the diamond under an address-space limit of mib MiB.
outcome limited(int mib) {
  return shell("ulimit -v " + std::to_string(mib << 10) + " && exec \"$PATHCOUNT\"", diamond);
}

TEST_F(Fault, NoRoomForTheSearchStack) {
#if defined(PAGES_ASAN) || defined(DEPTH_TSAN)
  GTEST_SKIP() << "the sanitizer reserves far more address space than any limit here";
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
