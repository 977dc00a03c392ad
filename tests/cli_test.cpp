// End-to-end cases through the built binary: the answers, the reading
// rules of the text stream and the token reader, and every refusal.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "files.h"
#include "run.h"

using namespace std::string_literals;

namespace {

struct Case {
  const char *name;
  std::string in;
  std::string out;                // expected stdout; empty for a refusal
  std::vector<std::string> says;  // a refusal's stderr holds each of these
};

// A chain of k diamonds: a -> b, c; b, c -> d; d is the next a.
std::string diamonds(int k) {
  std::string s = std::to_string(3 * k + 1) + "\n";
  for (int i = 0; i < k; i++) {
    int a = 3 * i + 1;
    s += "2 " + std::to_string(a + 1) + " " + std::to_string(a + 2) + "\n";
    s += "1 " + std::to_string(a + 3) + "\n1 " + std::to_string(a + 3) + "\n";
  }
  return s + "0\n";
}

// Returns s n times over.
std::string times(const std::string &s, int n) {
  std::string r;
  while (n-- > 0) r += s;
  return r;
}

// Text as UTF-16LE, as PowerShell's > writes it, with or without its
// byte order mark.
std::string utf16(const std::string &ascii, bool mark) {
  std::string s = mark ? "\xff\xfe" : "";
  for (char x : ascii) s += std::string{x, '\0'};
  return s;
}

const Case cases[] = {
    // Answers.
    {"diamond", diamond, "2\n", {}},
    {"single_node", "1\n0\n", "1\n", {}},
    {"other_sinks_count_nothing", "3\n2 2 3\n0\n0\n", "1\n", {}},
    {"repeated_successor_counts_twice", "2\n2 2 2\n0\n", "2\n", {}},
    {"first_successor_picks_end", "5\n2 2 3\n1 4\n2 4 5\n0\n0\n", "2\n", {}},
    {"first_successor_picks_end_swapped", "5\n2 3 2\n1 4\n2 5 4\n0\n0\n", "1\n", {}},
    {"start_is_lowest_without_incoming", "3\n0\n1 3\n1 1\n", "1\n", {}},
    {"thirty_diamonds_wrap_modulus", diamonds(30), "86087503\n", {}},
    {"unreached_nodes_left_out", "5\n2 2 3\n1 4\n1 4\n0\n1 4\n", "2\n", {}},
    {"unreached_cycle_ignored", "4\n1 2\n0\n1 4\n1 3\n", "1\n", {}},
    // The count read.
    {"empty_input", "", "0\n", {}},
    {"white_space_only", " \r\n\t\n\v\f", "0\n", {}},
    {"zero_nodes", "0\n", "0\n", {}},
    {"minus_zero_nodes", "-0\n", "0\n", {}},
    {"plus_sign", "+2\n1 2\n0\n", "1\n", {}},
    {"leading_zeros", "+0000000000000000000000000002\n1 2\n0\n", "1\n", {}},
    {"count_of_many_digits", "12345678901234567890123456789\n", "", {"line 1: node count \"12345678901234567890...\" "}},
    {"blank_lines_after_count", "4\n\n \n  2 2 3\n1 4\n1 4\n0\n", "2\n", {}},
    {"count_on_first_node_line", "2 1 2\n0\n", "1\n", {}},
    {"eof_byte_first", "\x1a" + diamond, "0\n", {}},
    {"full_node_count_no_lines", "524288\n", "1\n", {}},
    // The text stream.
    {"crlf_line_ends", "4\r\n2 2 3\r\n1 4\r\n1 4\r\n0\r\n", "2\n", {}},
    {"lone_cr_joins_digits", "3\n1 1\r2\n0\n0\n", "", {"line 2 (node 1): successor \"12\" is not a node between 1 and 3"}},
    {"second_cr_is_data", "2\n1 2\r\r\n0\n", "", {"line 2 (node 1): successor \"2\\r\" (read as -15) ", "carriage returns"}},
    {"cr_escapes_eof_byte", "2\n1 2\r\x1a\n0\n", "", {"line 2 (node 1): successor \"2\\x1a\" (read as -2) "}},
    {"eof_byte_ends_lines", "4\n2 2 3\n\x1a" "1 4\n1 4\n0\n", "1\n", {}},
    {"eof_byte_after_count", "4\n\x1a" "2 2 3\n1 4\n1 4\n0\n", "1\n", {}},
    // The token text.
    {"without_trailing_space", "3\n2 2 3\n1 3\n0\n", "2\n", {}},
    {"trailing_space_shifts_numbers", "3\n2 2 3 \n1 3\n0\n", "",
     {"line 3 (node 3): successor \"3\" closes a cycle", "; line 2 \"2 2 3 \" holds more numbers than its count \"2\""}},
    {"tab_folds_into_number", "2\n1\t2\n0\n", "",
     {"line 2 (node 1): successor count \"1\\t2\" (read as -288), a negative count", "exactly one space or line end"}},
    {"nul_is_a_byte_of_the_text", "2\n1 2\0\n0\n"s, "", {"line 2 (node 1): successor \"2\\x00\" (read as -28) "}},
    {"seven_digits", "2\n1 0000002\n0\n", "1\n", {}},
    {"eight_digits", "2\n1 00000002\n0\n", "1\n", {}},
    {"byte_below_digits", "3\n1 2/\n0\n0\n", "", {"line 2 (node 1): successor \"2/\" (read as 19) "}},
    {"byte_above_digits", "3\n1 2:\n0\n0\n", "", {"line 2 (node 1): successor \"2:\" (read as 30) "}},
    {"high_byte_is_negative", "3\n1 2\xff\n0\n0\n", "", {"line 2 (node 1): successor \"2\\xff\" (read as -29) "}},
    {"wrap_around_32_bits", "2\n1 4294967298\n0\n", "1\n", {}},
    {"missing_lines_read_as_zero", "3\n1 2\n", "1\n", {}},
    {"last_line_without_line_feed", "2\n1 2", "1\n", {}},
    {"lines_after_last_node_ignored", "2\n1 2\n0 5\n7 7 7\n", "1\n", {}},
    // Refusals.
    {"count_above_limit", "524289\n", "", {"line 1: node count \"524289\" is above the limit of 524288 "}},
    {"count_negative", "\n-3\n0\n", "", {"line 2: node count \"-3\" is negative"}},
    {"count_not_a_number", " \r\n\tabc\n", "", {"line 2: the input begins with \" \\n\\tabc\\n\", not with a node count"}},
    {"count_sign_alone", "-\n1\n", "", {"line 1: the input begins with \"-\\n1\\n\", not with a node count"}},
    {"count_nul_bytes", std::string(30, '\0'), "", {"line 1: the input begins with \"" + times("\\x00", 20) + "...\", "}},
    {"successor_above_n", "4\n2 2 7\n0\n0\n0\n", "", {"line 2 (node 1): successor \"7\" is not a node between 1 and 4"}},
    {"successor_most_negative", "2\n1 2147483648\n0\n", "", {"successor \"2147483648\" (read as -2147483648) ", "wrap"}},
    // Runs are checked eight successors at a time where the CPU allows:
    // the one refused is the first bad one, inside a group or after it.
    {"bad_successor_inside_a_group", "3\n9 2 2 2 0 3 2 2 2 2\n0\n0\n", "",
     {"line 2 (node 1): successor \"0\" is not a node between 1 and 3"}},
    {"bad_successor_after_a_group", "3\n12 2 2 2 2 2 2 2 2 2 4 2 5\n0\n0\n", "",
     {"line 2 (node 1): successor \"4\" is not a node between 1 and 3"}},
    {"successor_zero", "3\n0\n1 0\n0\n", "", {"line 3 (node 2): successor \"0\" is not a node between 1 and 3; nodes are numbered from 1"}},
    {"successors_missing", "2\n3 2\n", "", {"line 2 (node 1): successor is missing: the input ends first"}},
    {"successor_count_negative", "2\n-1\n0\n", "", {"line 2 (node 1): successor count \"-1\" (read as -29), a negative count", "a sign is read as a digit"}},
    {"no_start_node", "2\n1 2\n1 1\n", "", {"line 3 (node 2): successor \"1\": every node is some node's successor", "no start node"}},
    {"reachable_cycle", "3\n1 2\n1 3\n1 2\n", "", {"line 4 (node 3): successor \"2\" closes a cycle back to node 2"}},
    {"self_loop", "2\n1 2\n1 2\n", "", {"line 3 (node 2): successor \"2\" closes a cycle back to node 2"}},
    // What users wrote by hand or saved from other tools.
    {"sign_read_as_digit", "2\n1 -1\n0\n", "",
     {"line 2 (node 1): successor \"-1\" (read as -29) is not a node between 1 and 2; a sign is read as a digit"}},
    {"trailing_space_in_diamond", "4\n2 2 3 \n1 4\n1 4\n0\n", "",
     {"line 4 (node 4): successor \"4\" closes a cycle", "; line 2 \"2 2 3 \" holds more numbers than its count \"2\" says"}},
    {"count_line_4x", "4x\n2 2 3\n1 4\n1 4\n0\n", "",
     {"line 4 (node 1): successor is missing", "; line 1 \"x\" (after the node count) holds fewer numbers than its count \"x\" (read as 72)"}},
    {"two_spaces", "3\n1  2\n0\n0\n", "", {"line 2 (node 1): successor \"\" (read as 0) ", "an empty number"}},
    {"zero_based_diamond_is_another_graph", "4\n2 1 2\n1 3\n1 3\n0\n", "1\n", {}},
    {"utf8_byte_order_mark", "\xef\xbb\xbf" + diamond, "",
     {"line 1: the input begins with \"\\xef\\xbb\\xbf4\\n2 2 3", "not with a node count; the input begins with a UTF-8 byte order mark: save it as plain text"}},
    {"utf16_from_powershell", utf16("4\r\n2 2 3\r\n1 4\r\n1 4\r\n0\r\n", true), "", {"line 1: the input begins with \"\\xff\\xfe4\\x00", "looks like UTF-16"}},
    {"utf16_without_mark", utf16("4\r\n2 2 3\r\n1 4\r\n1 4\r\n0\r\n", false), "", {"line 1 (node 1): successor count \"\\x00\\x00\"", "looks like UTF-16"}},
};

// Names a case by its name alone in test listings.
void PrintTo(const Case &k, std::ostream *os) { *os << k.name; }

class Cli : public ::testing::TestWithParam<Case> {};

TEST_P(Cli, PrintsCountOrRefuses) {
  const Case &k = GetParam();
  outcome r = run(k.in);
  if (k.says.empty()) {
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, k.out);
    EXPECT_EQ(r.err, "");
  } else {
    for (const auto &s : k.says) EXPECT_REFUSED(r, s);
  }
  // Another platform's binary gives this build's answers and refusals
  // byte for byte, but for the line end.
  if (other_binary()) {
    EXPECT_EQ(r, run_host(k.in));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Cli, ::testing::ValuesIn(cases),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(Cli, ArgumentsAndEnvironmentChangeNothing) {
  outcome r = run(diamond, {"--help", "-x", "7"}, {"POSIXLY_CORRECT=1", "LC_ALL=C"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "2\n");
  EXPECT_EQ(r.err, "");
}

TEST(Cli, FailedReadIsReported) {
  EXPECT_REFUSED(shell("\"$PATHCOUNT\" </"), "cannot read the input: ");
}

TEST(Examples, GiveTheAnswersTheReadmeStates) {
  const std::pair<const char *, const char *> answers[] = {
      {"diamond.txt", "2\n"}, {"lattice.txt", "777362565\n"}, {"crlf.txt", "10\n"}};
  for (const auto &[name, want] : answers) {
    std::string in;
    ASSERT_TRUE(readfile(std::string(EXAMPLES_DIR "/") + name, in)) << name;
    ASSERT_FALSE(in.empty()) << name;
    outcome r = run(in);
    EXPECT_EQ(r.status, 0) << name;
    EXPECT_EQ(r.out, want) << name;
  }
}

// The token text is read in 64-byte windows; numbers of every length,
// and a stray byte, at every offset around a window boundary.
TEST(Cli, NumbersAtEveryOffsetAcrossWindows) {
  SKIP_UNDER_MEMCHECK();
  for (int pad = 0; pad < 140; pad++) {
    // node 1: "3 <pad zeros>2 2 0000002"; the stray '/' makes the last 19.
    std::string lead = "3 " + std::string((size_t)pad, '0') + "2 2 ";
    outcome ok = run("2\n" + lead + "0000002\n0\n");
    EXPECT_EQ(ok.out, "3\n") << "pad " << pad << ": " << ok.err;
    EXPECT_REFUSED(run("2\n" + lead + "2/\n0\n"), "successor \"2/\" (read as 19) ") << "pad " << pad;
  }
}

}  // namespace
