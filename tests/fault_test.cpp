// Inputs and surroundings that a path counter meets in the field:
// endless streams, floods of junk, a full disk, a closed stdout, a tiny
// stack limit, an address-space limit. Each must end promptly with the
// answer or a one-line refusal, never a crash or a hang.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "capacity.h"
#include "depth.h"
#include "large.h"
#include "pages.h"  // PAGES_ASAN: built under AddressSanitizer
#include "run.h"

namespace {

using Fault = Large;  // too large for valgrind

// The outcomes where the search stack, or the large arrays, cannot be had.
const outcome nostack{"", "pathcount: cannot have the search stack of 64 MiB: Cannot allocate memory\n", 255};
const outcome nomemory{"",
                       "pathcount: cannot have the memory for the graph and its text of 108 MiB: Cannot allocate memory\n",
                       255};

// Endless or flooding input through a pipe: each row's pipeline feeds
// the program ($PATHCOUNT), which must end with the whole outcome given
// well before the timeout: the text after the node lines is never read
// to its end, and the count, the node lines and the blank space before
// them stop at their limits.
TEST_F(Fault, EndlessInputEndsWithItsOutcome) {
  const std::string t = std::to_string(MAXT), line = std::to_string(MAXT + 1);
  const std::string blank = ": more than " + t + " bytes of blank space and zeros around the node count\n";
  std::string nuls;  // how a refusal quotes the first 20 of many NUL bytes
  for (int i = 0; i < 20; i++) nuls += "\\0";
  const std::string pass = "pathcount: line 2 (node 1): the node lines pass the limit of " + t + " bytes\n";
  const struct {
    const char *pipeline;
    outcome want;
  } rows[] = {
      {"(printf '2\\n1 2\\n0\\n'; exec yes 1 2 3)",
       {"1\n",
        "pathcount: warning: line 4 \"1 2 3\" follows the 2 node lines and is not read; likely a line too many above "
        "it, or a node count too small\n",
        0}},
      {"yes 9 | tr -d '\\n'",
       {"",
        "pathcount: line 1: node count \"99999999999999999999...\" is above the limit of " + std::to_string(MAXN) +
            " nodes\n",
        1}},
      {"(echo 1; yes 0 | tr -d '\\n')", {"", pass, 1}},
      {"head -c 200000000 /dev/zero",
       {"", "pathcount: line 1: the input begins with \"" + nuls + "...\", not with a node count\n", 1}},
      {"(echo 1; head -c 200000000 /dev/zero)", {"", pass, 1}},
      {"yes ''", {"", "pathcount: line " + line + blank, 1}},
      {"(echo 2; yes '')", {"", "pathcount: line " + line + blank, 1}},
      {"(printf +; yes 0 | tr -d '\\n')", {"", "pathcount: line 1" + blank, 1}},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.pipeline);
    EXPECT_EQ(shell(std::string(r.pipeline) + " | timeout 60 \"$PATHCOUNT\""), r.want);
  }
}

// The limit is exact: MAXT bytes of blank space and zeros around the
// count (here line ends before it and one after it, and leading zeros)
// are read, one more is refused; the sign and the count's own digits
// are not blank space.
TEST_F(Fault, BlankSpaceLimitIsExact) {
  const std::string more = "pathcount: line " + std::to_string(MAXT + 1) + ": more than " + std::to_string(MAXT) +
                           " bytes of blank space and zeros around the node count\n";
  EXPECT_EQ(run(std::string(MAXT - 1, '\n') + "1\n0\n"), (outcome{"1\n", "", 0}));
  EXPECT_EQ(run(std::string(MAXT, '\n') + "1\n0\n"), (outcome{"", more, 1}));
  EXPECT_EQ(run(std::string(MAXT - 3, '\n') + "+001\n0\n"), (outcome{"1\n", "", 0}));
}

// Standard input a non-blocking pipe whose writer is slow: the read
// that finds nothing yet fails, and that is refused, never taken for
// the end of the input (missing lines). Before the count, in the first
// block's node lines, past the first block, and after the node lines.
TEST_F(Fault, NonBlockingPipeIsRefusedAsAFailedRead) {
  if (crlf_binary()) GTEST_SKIP() << "a POSIX pipe's flag, which the Windows runtime does not see";
  const outcome eagain{"", "pathcount: cannot read the input: Resource temporarily unavailable\n", 1};
  const std::string big = chain(200000);  // 1.5 MB; its first MiB, a whole first block, fits in the pipe
  const std::vector<std::string> cuts[] = {
      {"", diamond}, {"4\n2 2 3\n", "1 4\n1 4\n0\n"}, {big.substr(0, 1 << 20), big.substr(1 << 20)},
      {diamond, "5\n"}};  // after the node lines, read on for what follows them
  for (const auto &pieces : cuts)
    EXPECT_EQ(run_pieces(pieces, 300000, NONBLOCK), eagain) << pieces[0].size() << " bytes at first";
}

// The program stopped and resumed while it reads a pipe, written slowly
// in small pieces or large: each read takes up where it stopped.
TEST_F(Fault, PipeReadThroughStopsAndResumes) {
  const std::string small = chain(40), big = chain(MAX_DEPTH < 200000 ? MAX_DEPTH : 200000);
  std::vector<std::string> bytes, blocks;
  for (size_t at = 0; at < small.size(); at += 1 + at % 4) bytes.push_back(small.substr(at, 1 + at % 4));
  for (size_t at = 0; at < big.size(); at += 300000) blocks.push_back(big.substr(at, 300000));
  EXPECT_EQ(run_pieces(bytes, 50, STOPS), (outcome{"1\n", "", 0}));
  EXPECT_EQ(run_pieces(blocks, 2000, STOPS), (outcome{"1\n", "", 0}));
}

// A refusal reads on only for the bytes it quotes and hints from that
// were not read yet (the input's first 25): through a pipe that its
// writer keeps open, with all of them read (after the count, as node
// lines), it comes at once instead of waiting for the writer. And what
// it reads on for is decided by standard input alone: with standard
// output a terminal, the same line.
TEST_F(Fault, RefusalReadsOnOnlyForWhatItQuotes) {
  if (wrapped()) GTEST_SKIP() << "a wrapper's start takes longer than the bound here";
  const std::string refused = "pathcount: line 2 (node 1): successor \"0\" is not a node between 1 and 2; nodes are"
                              " numbered from 1\n";
  EXPECT_EQ(shell("(printf '2\\n1'; sleep 0.2; printf ' 0\\n0\\n%20s\\n'; exec sleep 3) | timeout 2 \"$PATHCOUNT\""),
            (outcome{"", refused, 1}));
  if (crlf_binary()) return;  // a POSIX terminal
  const outcome begins{"", "pathcount: line 1: the input begins with \"xyz\\n\", not with a node count\n", 1};
  for (const char *to : {">/dev/null", ">/dev/ptmx"})
    EXPECT_EQ(shell(std::string("(printf x; sleep 0.2; printf 'yz\\n') | \"$PATHCOUNT\" ") + to), begins) << to;
}

TEST_F(Fault, ResultToFullDiskOrClosedStdout) {
  for (const char *to : {">/dev/full", ">&-"}) {
    outcome r = shell(std::string("\"$PATHCOUNT\" ") + to, diamond);
    EXPECT_REFUSED(r, "cannot write the result: ") << to;
  }
  // A failed write says nothing of the text, whatever it shows (here a
  // lone carriage return, and a line that a warning would name).
  if (crlf_binary()) return;  // the Windows runtime words the error its own way
  EXPECT_EQ(shell("\"$PATHCOUNT\" >/dev/full", "2\n1 2\n0\r \n"),
            (outcome{"", "pathcount: cannot write the result: No space left on device\n", 1}));
}

// Standard input opened for reading and writing on a file mapped (of
// more than a block), and a standard stream closed: no write meant for
// that stream lands in the file (the descriptor the program keeps of
// the file is above the standard three). Each stream closed, with a
// count, a warning and a refusal to write.
TEST_F(Fault, ClosedStandardStreamNeverWritesIntoTheInput) {
  if (crlf_binary()) GTEST_SKIP() << "the Windows runtime words the error its own way, and maps nothing";
  const std::string blank(2 << 20, '\n');
  const std::string counted = diamond + blank, warned = diamond + blank + "5\n", refused = "2\n1 3\n0\n" + blank;
  const std::string unchanged = "input unchanged\n", badfd = "pathcount: cannot write the result: Bad file descriptor\n";
  struct row {
    const std::string &input;
    const char *redirect;
    outcome want;
  };
  const row rows[] = {
      {counted, ">&-", {"status 1, " + unchanged, badfd, 0}},
      {warned, ">&-", {"status 1, " + unchanged, badfd, 0}},
      {counted, "2>&-", {"2\nstatus 0, " + unchanged, "", 0}},
      {warned, "2>&-", {"2\nstatus 0, " + unchanged, "", 0}},
      {refused, "2>&-", {"status 1, " + unchanged, "", 0}},
      {warned, ">&- 2>&-", {"status 1, " + unchanged, "", 0}},
  };
  for (const row &x : rows) {
    const std::string script = std::string("f=$(mktemp) && cat > \"$f\" && cp \"$f\" \"$f.0\" && { \"$PATHCOUNT\" <> \"$f\" ") +
                               x.redirect + "; s=$?; cmp -s \"$f\" \"$f.0\" && r=unchanged || r=changed;" +
                               " echo \"status $s, input $r\"; rm -f \"$f\" \"$f.0\"; }";
    EXPECT_EQ(shell(script, x.input), x.want) << x.redirect << " on " << x.input.size() << " bytes";
  }
}

TEST_F(Fault, FullDepthUnderTinyStackLimit) {
  if (wrapped()) GTEST_SKIP() << "under a wrapper the limit binds the wrapper, not the program's stack";
  SKIP_DEEPER_THAN(1 << 19);
  outcome r = shell("ulimit -s 128 && exec \"$PATHCOUNT\"", chain(1 << 19));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1\n");
}

// Under every stack limit (ulimit -s) at which the program starts
// safely, each input gives what it gives without a limit: the count, or
// its one refusal line; never a signal. A search of up to 1,024 nodes
// runs on the main thread where its stack may grow to 1 MiB, else all of
// the run moves to the search stack. (Below about 16 KiB the loader
// itself faults, as /bin/true does, some runs and not others: where the
// stack starts is random. So the sweep starts at 24 KiB, where 1.3.2
// still died of a chain of 1,024 nodes, and at 48 KiB under the
// sanitizers, whose runtimes start on that stack too.)
TEST_F(Fault, EveryStackLimitCountsOrSaysOneLine) {
  if (wrapped()) GTEST_SKIP() << "under a wrapper the limit binds the wrapper, not the program's stack";
  std::string dag = "1000\n";  // each node to the next two: deep and wide
  for (int i = 1; i <= 1000; i++)
    dag += i < 999 ? "2 " + std::to_string(i + 1) + " " + std::to_string(i + 2) + "\n" : i < 1000 ? "1 1000\n" : "0\n";
  const std::string inputs[] = {chain(600), chain(1024), chain(1025), dag, "3\n1 2\n1 3\n1 2\n", "2\n1 2\n0\n5\n"};
  std::vector<outcome> want;
  for (const std::string &in : inputs) want.push_back(run(in));
  ASSERT_EQ(want[4].status, 1) << want[4].err;  // the cycle's refusal
  ASSERT_EQ(want[5].status, 0) << want[5].err;  // a count with its warning
#if defined(PAGES_ASAN) || defined(DEPTH_TSAN)
  const int least = 48;
#else
  const int least = 24;
#endif
  for (int kib : {24, 28, 32, 48, 64, 128, 512, 1020, 1024, 1028, 4096}) {
    if (kib < least) continue;
    const std::string limit = "ulimit -s " + std::to_string(kib) + " && exec \"$PATHCOUNT\"";
    if (shell(limit + " --version").status != 0) continue;  // the program does not start
    for (size_t i = 0; i < std::size(inputs); i++)
      EXPECT_EQ(shell(limit, inputs[i]), want[i]) << kib << " KiB, input " << i;
  }
}

// Runs input, from a pipe, under an address-space limit of mib MiB.
outcome limited(int mib, const std::string &input = diamond) {
  return shell("cat | (ulimit -v " + std::to_string(mib << 10) + " && exec timeout 60 \"$PATHCOUNT\")", input);
}

// Runs pathcount with args on the diamond, from a pipe, under an
// address-space limit of kib KiB.
outcome limitedkib(int kib, const std::string &args = "") {
  return shell("cat | (ulimit -v " + std::to_string(kib) + " && exec \"$PATHCOUNT\" " + args + ")", diamond);
}

// Tells whether the run ended with the count.
bool counted(const outcome &r) { return r.status == 0; }

// Returns the least address-space limit, in KiB, under which pathcount
// with args on the diamond gets past the point that passed tells of.
int leastkib(bool (*passed)(const outcome &) = counted, const std::string &args = "") {
  int lo = 1, hi = 4 << 20;  // KiB: lo fails, hi works
  while (hi - lo > 1) {
    int mid = (lo + hi) / 2;
    (passed(limitedkib(mid, args)) ? hi : lo) = mid;
  }
  return hi;
}

// Returns the least address-space limit in whole MiB under which the
// diamond is counted: less than a MiB above the least in KiB.
int least() {
  static const int mib = (leastkib() + 1023) / 1024;
  return mib;
}

// Skips the calling test where the limits bind something else.
#if defined(PAGES_ASAN) || defined(DEPTH_TSAN)
#define SKIP_UNLESS_LIMITS_BIND() GTEST_SKIP() << "the sanitizer reserves far more address space than any limit here"
#else
#define SKIP_UNLESS_LIMITS_BIND() \
  if (wrapped()) GTEST_SKIP() << "a wrapper changes the address space"
#endif

TEST_F(Fault, NoRoomForTheSearchStack) {
  SKIP_UNLESS_LIMITS_BIND();
  ASSERT_GT(least(), 0);
  // Just below the least limit that works, the program itself still
  // fits but its 64 MiB stack does not.
  EXPECT_EQ(limited(least() - 8), nostack) << "limit " << least() - 8 << " MiB";
}

// The search stack is 64 MiB: the diamond needs that much more address
// space than it needs to get past the large arrays, which are had just
// before the stack (give or take what other paths map, well under a MiB).
TEST_F(Fault, SearchStackIs64MiB) {
  SKIP_UNLESS_LIMITS_BIND();
  const int more = leastkib() - leastkib([](const outcome &r) { return counted(r) || r == nostack; });
  EXPECT_GT(more, 65536 - 256) << more << " KiB";
  EXPECT_LT(more, 65536 + 256) << more << " KiB";
}

// Under every address-space limit from the least under which the
// program runs at all (--version: its executable and libraries loaded) to
// one that lets it count, it counts, or says in one line which memory
// the system refused it, status 255; it never ends by a signal. The
// program loads under a few MiB: where the large arrays were the
// executable's own (static, 42 MiB), a limit below that let it not even
// be loaded (SIGSEGV before main).
TEST_F(Fault, EveryAddressSpaceLimitCountsOrSaysWhatItLacks) {
  SKIP_UNLESS_LIMITS_BIND();
  const int loads = leastkib(counted, "--version");
  EXPECT_LT(loads, 16 << 10) << loads << " KiB";
  int arrays = 0, stack = 0;
  for (int kib = loads, to = leastkib() + 1024; kib <= to; kib += 2048) {
    const outcome r = limitedkib(kib);
    arrays += r == nomemory, stack += r == nostack;
    if (r != nomemory && r != nostack) {
      EXPECT_EQ(r, (outcome{"2\n", "", 0})) << kib << " KiB";
    }
  }
  EXPECT_GT(arrays, 0);
  EXPECT_GT(stack, 0);
}

// At the least limit no thread stack fits besides: the split build's
// threads cannot start, and each piece is built on the main thread
// instead; the text limit is read exactly too.
TEST_F(Fault, NoThreadToBeHadBuildsOnTheMainThread) {
  SKIP_UNLESS_LIMITS_BIND();
  ASSERT_GT(least(), 0);
  EXPECT_EQ(limited(least(), chain(MAXN)), (outcome{"1\n", "", 0}));
  // The last line at the text limit exactly, without its line feed: the
  // one more read that finds the end finds no error.
  EXPECT_EQ(limited(least(), "1\n" + std::string(MAXT, '0')), (outcome{"1\n", "", 0}));
}

}  // namespace
