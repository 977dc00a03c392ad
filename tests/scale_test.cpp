// Inputs at the capacities, generated here: the full search depth, the
// full successor array, a line far longer than any buffer of the
// reader, and the text limit on both sides.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "capacity.h"
#include "depth.h"
#include "large.h"
#include "run.h"

namespace {

using Scale = Large;  // too large for valgrind

long long powmod(long long b, long long x) {
  long long r = 1;
  for (b %= MOD; x > 0; x >>= 1, b = b * b % MOD)
    if (x & 1) r = r * b % MOD;
  return r;
}

// Node 1 lists node 2 `first` times; nodes 2 to n-1 list their next node
// 16 times each; node n lists none.
std::string bundle(int n, int first) {
  std::string s = std::to_string(n) + "\n" + std::to_string(first);
  for (int k = 0; k < first; k++) s += " 2";
  s += "\n";
  for (int i = 2; i < n; i++) {
    std::string next = " ";
    next += std::to_string(i + 1);
    s += "16";
    for (int k = 0; k < 16; k++) s += next;
    s += "\n";
  }
  return s + "0\n";
}

// Returns s n times over.
std::string times(const std::string &s, int n) {
  std::string r;
  r.reserve(s.size() * (size_t)n);
  while (n-- > 0) r += s;
  return r;
}

TEST_F(Scale, ChainAtFullDepth) {
  SKIP_DEEPER_THAN(MAXN);
  outcome r = run(chain(MAXN));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1\n");
}

TEST_F(Scale, FullGraphWithoutStartNode) {
  std::string ring = chain(MAXN);  // its last line, "0", made "1 1": every node a successor
  ring.replace(ring.size() - 2, 2, "1 1\n");
  EXPECT_EQ(run(ring), (outcome{"", "pathcount: line " + std::to_string(MAXN + 1) + " (node " + std::to_string(MAXN) +
                                       "): successor \"1\": every node is some node's successor, as node 1 is here, so "
                                       "there is no start node\n", 1}));
}

TEST_F(Scale, SuccessorArrayFull) {
  // 32 + 16 * (MAXN - 2) = MAXE successors: 32 * 16^(MAXN - 2) paths.
  SKIP_DEEPER_THAN(MAXN);
  outcome r = run(bundle(MAXN, 32));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::to_string(32 * powmod(16, MAXN - 2) % MOD) + "\n");
  static_assert(32 + 16 * (MAXN - 2) == MAXE);
}

TEST_F(Scale, SuccessorArrayOverfull) {
  outcome r = run(bundle(MAXN, 33));
  // Node MAXN - 1, on line MAXN, takes the total past the limit by one.
  EXPECT_REFUSED(r, "line " + std::to_string(MAXN) + " (node " + std::to_string(MAXN - 1) + "): successor count \"16\" "
                    "brings the successors to " + std::to_string(MAXE + 1) + ", past the limit of " +
                    std::to_string(MAXE) + " in all");
}

// Mistakes in graphs of the full node count, warned of with the line
// quoted whole, from a file and through a pipe: where every node is
// searched and so every count stored, a line's start or end read from
// the wrong place (before the first line's, past the marks) shows; a
// node count far above the lines given, read on beside the build to
// the end of the input.
TEST_F(Scale, MistakesAtFullSizeQuoteTheirLines) {
  const std::string n = std::to_string(MAXN), zeros = times("0\n", MAXN - 1), warning = "pathcount: warning: ";
  const struct {
    const char *what;
    std::string in, err;
  } rows[] = {
      {"the first line one number too many", n + "\n0 0\n" + zeros,
       warning + "line 2 \"0 0\" holds more numbers than its count \"0\" says, so the nodes after it are read from the"
                 " wrong lines\n"},
      {"the last line one number too many, past 16 MiB of text", n + "\n" + times(std::string(32, '0') + "\n", MAXN - 1) + "0 7\n",
       warning + "line " + std::to_string(MAXN + 1) + " \"0 7\" holds more numbers than its count \"0\" says, and the"
                 " rest of the line is not read\n"},  // where its end's top byte is not 0
      {"the last line one number too many", n + "\n" + zeros + "0 7\n",
       warning + "line " + std::to_string(MAXN + 1) + " \"0 7\" holds more numbers than its count \"0\" says, and the"
                 " rest of the line is not read\n"},
      {"400,000 of the lines", n + "\n" + times("1 " + n + "\n", 400000),
       warning + "line 400002: the input ends after 400000 of the " + n + " node lines, and the missing ones read as"
                 " nodes without successors\n"},
  };
  for (const auto &x : rows) {
    const outcome want{"1\n", x.err, 0};
    EXPECT_EQ(run(x.in), want) << x.what;
    EXPECT_EQ(run_pieces({x.in.substr(0, 1 << 20), x.in.substr(1 << 20)}, 1000), want) << x.what << ", through a pipe";
  }
}

TEST_F(Scale, LongLineIsOneLine) {
  // 8,000,000 successors on one 56 MB line, each padded to six digits.
  const int k = 8000000;
  std::string s = "3\n" + std::to_string(k);
  s.reserve((size_t)k * 7 + 16);
  for (int i = 0; i < k; i++) s += " 000002";
  s += "\n1 3\n0\n";
  outcome r = run(s);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::to_string(k) + "\n");
}

// Its line feeds made CR LF.
std::string crlf(const std::string &s) {
  std::string r;
  for (char x : s) r += x == '\n' ? "\r\n" : std::string(1, x);
  return r;
}

TEST_F(Scale, LargeFileReadAsThroughAPipe) {
  // A file of more than a block is mapped and its text read in place
  // (where the system maps files): the text rules, the refusals and the
  // warnings come out byte for byte as when a pipe brings it.
  const int n = 150000;  // node 1 lists all others, which list node n: 2.3 MB, n - 1 paths, searched 2 deep
  std::string g = std::to_string(n) + "\n" + std::to_string(n - 1);
  for (int i = 2; i <= n; i++) g += ' ' + std::to_string(i);  // a char, not " ": GCC 12 sees a false -Wrestrict in that
  g += "\n";
  for (int i = 2; i < n; i++) g += "1 " + std::to_string(n) + "\n";
  g += "0\n";
  std::string bad = g;
  bad.replace(bad.size() - 2, 2, "1 " + std::to_string(n + 1) + "\n");  // the last node's successor is no node
  const std::pair<const char *, std::string> rows[] = {
      {"line feeds", g},
      {"CR LF", crlf(g)},
      {"CR LF from the middle on", g.substr(0, g.size() / 2) + crlf(g.substr(g.size() / 2))},
      {"a 0x1A after the node lines", g + "\x1a" "7 7\n"},
      {"a 0x1A in the middle", g.substr(0, g.size() / 2) + "\x1a" + g.substr(g.size() / 2)},
      {"a successor that is no node, on the last line", bad},
      {"a line after the node lines", g + "5\n"},
      {"the last line without its line feed", g.substr(0, g.size() - 1)},
  };
  for (const auto &[what, text] : rows) EXPECT_EQ(run(text), run_pieces({text}, 0)) << what;
  const outcome right{std::to_string(n - 1) + "\n", "", 0};
  EXPECT_EQ(run(g), right);
  // Standard input starts within the file, off any page boundary.
  EXPECT_EQ(shell("{ read -r skip; $PATHCOUNT; }", "skipped\n" + g), right);
  // And it is left where reading left it, as reads would have left it:
  // past the one block that held all the node lines and the line after
  // them that the warning names.
  const std::string rest = "tail\n" + std::string(3 << 20, '\n');
  if (!crlf_binary()) {  // where the verdict would take cat's line feeds for a wrong line end
    EXPECT_EQ(shell("{ $PATHCOUNT; cat; }", diamond + rest),
              (outcome{"2\n" + (diamond + rest).substr(1 << 20),
                       "pathcount: warning: line 6 \"tail\" follows the 4 node lines and is not read; likely a line too"
                       " many above it, or a node count too small\n", 0}));
  }
}

// Reading across the first block's end: a line feed as the first byte
// after it is one line end, not two; node lines all in the first block
// of a larger file are read there, and the text after them is warned of.
TEST_F(Scale, FirstBlockEnd) {
  std::string sinks = std::to_string(MAXN) + "\n";  // 7 bytes: every line feed at an even offset, 1 MiB one too
  for (int i = 0; i < MAXN; i++) sinks += "0\n";
  EXPECT_EQ(run(sinks), (outcome{"1\n", "", 0}));
  EXPECT_EQ(run_pieces({sinks.substr(0, 1 << 20), sinks.substr(1 << 20)}, 2000), (outcome{"1\n", "", 0}));
  // The count's line padded to 65 bytes: the first block's text ends 63
  // bytes into a window, and the mapped file's next byte is a line feed.
  const std::string padded = std::to_string(MAXN) + std::string(58, ' ') + sinks.substr(6);
  EXPECT_EQ(run(padded), (outcome{"1\n", "", 0}));
  std::string more;
  while (more.size() < (3u << 20)) more += "1 2 3\n";
  EXPECT_EQ(run(diamond + more), (outcome{"2\n",
                                          "pathcount: warning: line 6 \"1 2 3\" follows the 4 node lines and is not "
                                          "read; likely a line too many above it, or a node count too small\n",
                                          0}));
  EXPECT_EQ(run("4\n2 2 3\n1 5\n1 4\n0\n" + more),
            (outcome{"",
                     "pathcount: line 3 (node 2): successor \"5\" is not a node between 1 and 4; at least 687 lines "
                     "follow the node count 4 on line 1: the node count may be too small\n",
                     1}));
}

TEST_F(Scale, TextLimitInclusive) {
  // A line of exactly MAXT bytes fits, with or without its line feed.
  for (bool lf : {true, false}) {
    std::string s = "1\n" + std::string(MAXT - (lf ? 1 : 0), '0') + (lf ? "\n" : "");
    outcome r = run(s);
    EXPECT_EQ(r.status, 0) << "lf " << lf << ": " << r.err;
    EXPECT_EQ(r.out, "1\n");
  }
}

TEST_F(Scale, TextLimitExceeded) {
  outcome r = run("1\n" + std::string(MAXT, '0') + "\n");
  EXPECT_REFUSED(r, "line 2 (node 1): the node lines pass the limit of " + std::to_string(MAXT) + " bytes");
  // A successor refused on the first line waits for reading to end: the
  // limit, met later, is what is refused, as when all is read first.
  r = run("2\n1 5\n" + std::string(MAXT, '0') + "\n");
  EXPECT_REFUSED(r, "line 3 (node 2): the node lines pass the limit of " + std::to_string(MAXT) + " bytes");
}

}  // namespace
