// End-to-end cases through the built binary: the answers, the reading
// rules of the text stream and the token reader, and every refusal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "files.h"
#include "run.h"

using namespace std::string_literals;

namespace {

// One run of the program: the text it is given and everything it must write back. The rows sit in
// cases, ValuesIn hands them one at a time to the PrintsCountOrRefuses test, and that test derives
// the exit status from out, so a row doesn't state it. The expected texts are compared whole, so a
// changed word in a message of the program means changing each row that quotes it.
struct Case {
  // Becomes the last part of the test's name, so it must be unique in the table and hold just
  // letters, digits and underscores; gtest stops at registration on a duplicate or another
  // character.
  const char *name;
  // A std::string because some inputs hold NUL bytes. A literal with a NUL needs the s suffix:
  // without it "2\n1 2\0\n0\n" would end at the NUL, as the text "2\n1 2". A hex escape takes in
  // every hex digit after it, so a digit that follows one needs a literal of its own, as in "\x1a"
  // "1 4\n".
  std::string in;
  // Being empty also sets the expected status to 1. A count of zero is still the text "0\n", so an
  // empty input, which is answered 0 with status 0, stays distinct from a refusal.
  std::string out;  // expected stdout: the count line; empty for a refusal
  // The "(read as N)" values follow from value = value * 10 + byte - 48 over the bytes of the
  // number, with signed bytes and wrapping at 32 bits. For "1\t2" the tab is byte 9, so 1 becomes
  // 10 + 9 - 48 = -29, and the 2 makes it -290 + 2 = -288. For "-1" the sign is byte 45, worth -3,
  // which gives -30 + 1 = -29.
  std::string err;  // expected stderr, whole: the refusal, a warning, or nothing
};

// A chain of k diamonds: a -> b, c; b, c -> d; d is the next a.
std::string diamonds(int k) {
  // Each diamond doubles the number of paths, so the graph has 2^k of them on 3k + 1 nodes. With k
  // = 30 that is 1073741824, and the answers are taken modulo 987654321, which leaves the 86087503
  // that the table expects.
  std::string s = std::to_string(3 * k + 1) + "\n";
  for (int i = 0; i < k; i++) {
    // Diamond i owns the nodes a, a + 1 and a + 2; a + 3 is the a of diamond i + 1. For i = 1
    // these are 4, 5 and 6, leading to 7. The lines must be added in this order, since a node's
    // number is nothing but the place of its line.
    int a = 3 * i + 1;
    s += "2 " + std::to_string(a + 1) + " " + std::to_string(a + 2) + "\n";
    s += "1 " + std::to_string(a + 3) + "\n1 " + std::to_string(a + 3) + "\n";
  }
  // The last a has no successors and so is the end node. For k = 0 it is the whole graph,
  // "1\n0\n", which has one path.
  return s + "0\n";
}

// A graph whose start node has exactly n > 0 paths to its end node,
// then the node lines extra, after them: node a_i = 3i + 1 has
// successors b_i and c_i, which both lead to a_(i+1), and the end node
// too where bit i of n is set, so that a_i has twice the paths of
// a_(i+1), plus that one; the last a, the end node, stands for n's top
// bit.
std::string paths(long long n, const std::string &extra = "") {
  int k = 0;
  while (n >> (k + 1)) k++;
  const int end = 3 * k + 1, nextra = (int)std::count(extra.begin(), extra.end(), '\n');
  std::string s = std::to_string(end + nextra) + "\n";
  for (int i = 0; i < k; i++) {
    const int a = 3 * i + 1;
    const bool bit = n >> i & 1;
    // Appended a piece at a time: GCC 12 at -O3 takes "x" + std::string
    // for an overlapping copy (a false -Wrestrict).
    const std::string next = std::to_string(a + 3);
    s.append(bit ? "3 " : "2 ").append(std::to_string(a + 1)).append(" ").append(std::to_string(a + 2));
    if (bit) s.append(" ").append(std::to_string(end));
    s.append("\n1 ").append(next).append("\n1 ").append(next).append("\n");
  }
  return s + "0\n" + extra;
}

// Returns s n times over.
std::string times(const std::string &s, int n) {
  // The parameter n is a copy and serves as the counter; zero or a negative n gives an empty
  // string.
  std::string r;
  while (n-- > 0) r += s;
  return r;
}

// 513 node lines, 1024 numbers on the first 512 (a chain) and then one
// long number alone, without a line feed, that the token reader parses
// in a batch of its own; node 514's line is missing.
std::string alone_after_a_batch() {
  std::string s = "514\n";
  // Node i leads to node i + 1, so these 512 lines form a single path that ends at node 513.
  for (int i = 1; i <= 512; i++) s += "1 " + std::to_string(i + 1) + "\n";
  // A hundred zeros are still the number 0, which makes node 513 a node without successors and the
  // end of the chain. That gives the one path expected, whatever becomes of the missing node.
  return s + std::string(100, '0');
}

// Text as UTF-16LE, as PowerShell's > writes it, with or without its
// byte order mark.
std::string utf16(const std::string &ascii, bool mark) {
  // The mark is the two bytes ff fe, low byte first like the text after it. The rows with and
  // without it end in different refusals: with the mark no count can be read at all, while without
  // it the leading "4" is read as the count and the NUL after it spoils the next number.
  std::string s = mark ? "\xff\xfe" : "";
  // The braces matter: they make a string of the two bytes listed. With parentheses the first
  // argument would be a length, and '4' would turn into 52 NUL bytes. The high byte is 0 for ASCII
  // alone, so the parameter must hold nothing else.
  for (char x : ascii) s += std::string{x, '\0'};
  return s;
}

// Text as UTF-16BE, without a byte order mark.
std::string utf16be(const std::string &ascii) {
  std::string s;
  // The NUL comes first here, so the text does not even begin with a digit. Braces are needed for
  // the same reason as in utf16: with parentheses the length would be 0 and the result empty.
  for (char x : ascii) s += std::string{'\0', x};
  return s;
}

// The warning for an input that holds no node count.
const std::string nocount =
    "pathcount: warning: the input holds no node count (it is empty, or blank space only), and reads as a graph of no"
    " nodes\n";

const Case cases[] = {
    // Answers.
    {"diamond", diamond, "2\n", ""},
    {"single_node", "1\n0\n", "1\n", ""},
    {"other_sinks_count_nothing", "3\n2 2 3\n0\n0\n", "1\n", ""},
    {"repeated_successor_counts_twice", "2\n2 2 2\n0\n", "2\n", ""},
    {"first_successor_picks_end", "5\n2 2 3\n1 4\n2 4 5\n0\n0\n", "2\n", ""},
    {"first_successor_picks_end_swapped", "5\n2 3 2\n1 4\n2 5 4\n0\n0\n", "1\n", ""},
    {"start_is_lowest_without_incoming", "3\n0\n1 3\n1 1\n", "1\n", ""},
    {"thirty_diamonds_wrap_modulus", diamonds(30), "86087503\n", ""},
    {"paths_below_the_modulus", paths(987654320), "987654320\n", ""},
    {"paths_a_multiple_of_the_modulus", paths(987654321), "0\n", ""},
    {"unreached_cycle_refused_where_the_count_is_0", paths(987654321, "1 90\n1 89\n"), "",
     "pathcount: line 91 (node 90): successor \"89\" closes a cycle back to node 89 that the start node, node "
     "1, does not reach\n"},
    {"unreached_nodes_left_out", "5\n2 2 3\n1 4\n1 4\n0\n1 4\n", "2\n", ""},
    {"reached_cycle_refused_before_the_unreached_search", "4\n1 2\n1 3\n1 2\n1 3\n", "",
     "pathcount: line 4 (node 3): successor \"2\" closes a cycle back to node 2\n"},
    {"unreached_cycle_refused", "4\n1 2\n0\n1 4\n1 3\n", "",
     "pathcount: line 5 (node 4): successor \"3\" closes a cycle back to node 3 that the start node, node "
     "1, does not reach\n"},
    // The count read.
    {"empty_input", "", "0\n", nocount},
    {"white_space_only", " \r\n\t\n\v\f", "0\n", nocount},
    {"line_ends_only", "\n\n\r\n", "0\n", nocount},
    {"zero_nodes", "0\n", "0\n", ""},
    {"zero_nodes_then_text", "0\nanything\n", "0\n",
     "pathcount: warning: line 2 \"anything\" follows the 0 node lines and is not read; likely a line too many above"
     " it, or a node count too small\n"},
    {"zero_nodes_then_blank_lines", "0\n\n \n", "0\n", ""},
    {"zero_nodes_then_more_line_ends_than_nodes", "0\n" + std::string(MAXN + 64, '\n'), "0\n", ""},
    {"minus_zero_nodes", "-0\n", "0\n", ""},
    {"plus_sign", "+2\n1 2\n0\n", "1\n", ""},
    {"leading_zeros", "+0000000000000000000000000002\n1 2\n0\n", "1\n", ""},
    {"count_of_many_digits", "12345678901234567890123456789\n", "",
     "pathcount: line 1: node count \"12345678901234567890...\" is above the limit of 524288 nodes\n"},
    {"blank_lines_after_count", "4\n\n \n  2 2 3\n1 4\n1 4\n0\n", "2\n", ""},
    {"count_on_first_node_line", "2 1 2\n0\n", "1\n", ""},
    {"count_on_first_node_line_then_a_mistake", "2 1 2\n0 5\n", "1\n",
     "pathcount: warning: line 2 \"0 5\" holds more numbers than its count \"0\" says, and the rest of the line is"
     " not read\n"},
    {"eof_byte_first", "\x1a" + diamond, "0\n", nocount},
    {"byte_0x0e_is_no_white_space", "2\x0e\n1 2\n0\n", "",
     "pathcount: line 1 (node 1): successor count \"\\x0e\" (read as -34), a negative count; every byte but a space "
     "or a line end is read as a digit, worth its signed byte value minus 48\n"},
    {"byte_0x08_is_no_white_space", "2\x08\n1 2\n0\n", "",
     "pathcount: line 1 (node 1): successor count \"\\x08\" (read as -40), a negative count; every byte but a space "
     "or a line end is read as a digit, worth its signed byte value minus 48\n"},
    {"no_digit_in_the_first_bytes", std::string(30, 'x') + "\n", "",
     "pathcount: line 1: the input begins with \"xxxxxxxxxxxxxxxxxxxx...\", not with a node count\n"},
    {"count_above_limit_old_mac", "600000\r1 2\r", "",
     "pathcount: the input has carriage returns without a line feed after them (old Mac line ends), and "
     "such a carriage return ends no line, so the text on its two sides is read as one: save it with LF or "
     "CR LF line ends; line 1: node count \"6000001\" is above the limit of 524288 nodes\n"},
    {"nine_digits_need_no_reading", "2\n1 123456789\n0\n", "",
     "pathcount: line 2 (node 1): successor \"123456789\" is not a node between 1 and 2\n"},
    {"full_node_count_no_lines", "524288\n", "1\n",
     "pathcount: warning: line 2: the input ends after 0 of the 524288 node lines, and the missing ones "
     "read as nodes without successors\n"},
    // The text stream.
    {"crlf_line_ends", "4\r\n2 2 3\r\n1 4\r\n1 4\r\n0\r\n", "2\n", ""},
    {"lone_cr_joins_digits", "3\n1 1\r2\n0\n0\n", "",
     "pathcount: the input has carriage returns without a line feed after them (old Mac line ends), and "
     "such a carriage return ends no line, so the text on its two sides is read as one: save it with LF or "
     "CR LF line ends; line 2 (node 1): successor \"12\" is not a node between 1 and 3\n"},
    {"lone_cr_first_and_after_the_node_lines", "\r2\n1 5\n0\n\r9\n", "",  // the first is the one told of
     "pathcount: the input has carriage returns without a line feed after them (old Mac line ends), and "
     "such a carriage return ends no line, so the text on its two sides is read as one: save it with LF or "
     "CR LF line ends; line 2 (node 1): successor \"5\" is not a node between 1 and 2; 3 lines follow the "
     "node count 2 on line 1: the node count may be too small\n"},
    {"second_cr_is_data", "2\n1 2\r\r\n0\n", "",
     "pathcount: line 2 (node 1): successor \"2\\r\" (read as -15) is not a node between 1 and 2; of two "
     "carriage returns in a row the second is read, as a digit\n"},
    {"cr_escapes_eof_byte", "2\n1 2\r\x1a\n0\n", "",
     "pathcount: line 2 (node 1): successor \"2\\x1a\" (read as -2) is not a node between 1 and 2; every "
     "byte but a space or a line end is read as a digit, worth its signed byte value minus 48\n"},
    {"eof_byte_ends_lines", "4\n2 2 3\n\x1a" "1 4\n1 4\n0\n", "1\n",
     "pathcount: warning: line 3: the input ends after 1 of the 4 node lines, and the missing ones read "
     "as nodes without successors\n"},
    {"eof_byte_after_count", "4\n\x1a" "2 2 3\n1 4\n1 4\n0\n", "1\n",
     "pathcount: warning: line 2: the input ends after 0 of the 4 node lines, and the missing ones read "
     "as nodes without successors\n"},
    // The token text.
    {"without_trailing_space", "3\n2 2 3\n1 3\n0\n", "2\n", ""},
    {"trailing_space_shifts_numbers", "3\n2 2 3 \n1 3\n0\n", "",
     "pathcount: line 3 (node 3): successor \"3\" closes a cycle back to node 3; line 2 \"2 2 3 \" holds "
     "more numbers than its count \"2\" says, so the nodes after it are read from the wrong lines\n"},
    {"tab_folds_into_number", "2\n1\t2\n0\n", "",
     "pathcount: line 2 (node 1): successor count \"1\\t2\" (read as -288), a negative count; a tab is "
     "read as a digit: numbers are separated by exactly one space or line end\n"},
    {"nul_is_a_byte_of_the_text", "2\n1 2\0\n0\n"s, "",
     "pathcount: line 2 (node 1): successor \"2\\0\" (read as -28) is not a node between 1 and 2; every "
     "byte but a space or a line end is read as a digit, worth its signed byte value minus 48\n"},
    {"unit_separator_quoted", "2\n1 2\x1f\n0\n", "",
     "pathcount: line 2 (node 1): successor \"2\\x1f\" (read as 3) is not a node between 1 and 2; every byte "
     "but a space or a line end is read as a digit, worth its signed byte value minus 48\n"},
    {"nul_before_a_digit", "2\n1 2\0003\n0\n"s, "",  // quoted so that it cannot run into the digit
     "pathcount: line 2 (node 1): successor \"2\\0003\" (read as -277) is not a node between 1 and 2; every "
     "byte but a space or a line end is read as a digit, worth its signed byte value minus 48\n"},
    {"seven_digits", "2\n1 0000002\n0\n", "1\n", ""},
    {"eight_digits", "2\n1 00000002\n0\n", "1\n", ""},
    {"byte_below_digits", "3\n1 2/\n0\n0\n", "",
     "pathcount: line 2 (node 1): successor \"2/\" (read as 19) is not a node between 1 and 3; every byte "
     "but a space or a line end is read as a digit, worth its signed byte value minus 48\n"},
    {"byte_above_digits", "3\n1 2:\n0\n0\n", "",
     "pathcount: line 2 (node 1): successor \"2:\" (read as 30) is not a node between 1 and 3; every byte "
     "but a space or a line end is read as a digit, worth its signed byte value minus 48\n"},
    {"high_byte_is_negative", "3\n1 2\xff\n0\n0\n", "",
     "pathcount: line 2 (node 1): successor \"2\\xff\" (read as -29) is not a node between 1 and 3; every "
     "byte but a space or a line end is read as a digit, worth its signed byte value minus 48\n"},
    {"wrap_around_32_bits", "2\n1 4294967298\n0\n", "1\n", ""},
    {"missing_lines_read_as_zero", "3\n1 2\n", "1\n",
     "pathcount: warning: line 3: the input ends after 1 of the 3 node lines, and the missing ones read "
     "as nodes without successors\n"},
    {"missing_line_after_a_batch", alone_after_a_batch(), "1\n",
     "pathcount: warning: line 515: the input ends after 513 of the 514 node lines, and the missing ones read as "
     "nodes without successors\n"},
    {"last_line_without_line_feed", "2\n1 2", "1\n",
     "pathcount: warning: line 3: the input ends after 1 of the 2 node lines, and the missing ones read "
     "as nodes without successors\n"},
    {"text_after_a_blank_line_after_the_node_lines", "1\n0\n\n5\n", "1\n",
     "pathcount: warning: line 4 \"5\" follows the 1 node line and is not read; likely a line too many above it, or"
     " a node count too small\n"},
    {"text_after_the_node_lines_quoted_whole_to_24_bytes", "1\n0\n123456789012345678901234\n", "1\n",
     "pathcount: warning: line 3 \"123456789012345678901234\" follows the 1 node line and is not read; likely a line "
     "too many above it, or a node count too small\n"},
    {"text_after_the_node_lines_cut_past_24_bytes", "1\n0\n1234567890123456789012345\n", "1\n",
     "pathcount: warning: line 3 \"12345678901234567890...\" follows the 1 node line and is not read; likely a line "
     "too many above it, or a node count too small\n"},
    {"lines_after_last_node_ignored", "2\n1 2\n0 5\n7 7 7\n", "1\n",
     "pathcount: warning: line 3 \"0 5\" holds more numbers than its count \"0\" says, and the rest of "
     "the line is not read\n"},
    {"nine_digit_numbers_on_a_long_line", "3\n20" + times(" 000000002", 10) + " 000000003" + times(" 000000002", 9) +
     "\n1 3\n0\n", "20\n", ""},
    // Refusals.
    {"count_reads_as_minus_one", "4294967295\n", "",
     "pathcount: line 1: node count \"4294967295\" is above the limit of 524288 nodes\n"},
    {"successor_count_reads_as_minus_one", "1\n4294967295\n", "",
     "pathcount: line 2 (node 1): successor count \"4294967295\" (read as -1), a negative count; numbers wrap around "
     "at 32 bits\n"},
    {"backspace_before_count", "\b4\n2 2 3\n1 4\n1 4\n0\n", "",
     "pathcount: line 1: the input begins with \"\\x084\\n2 2 3\\n1 4\\n1 4\\n0\\n\", not with a node count\n"},
    {"quoted_24_bytes_whole", "2\n1 123456789012345678901234\n0\n", "",
     "pathcount: line 2 (node 1): successor \"123456789012345678901234\" (read as 1821814770) is not a node between 1 "
     "and 2; numbers wrap around at 32 bits\n"},
    {"quoted_25_bytes_cut", "2\n1 1234567890123456789012345\n0\n", "",
     "pathcount: line 2 (node 1): successor \"12345678901234567890...\" (read as 1038278521) is not a node between 1 "
     "and 2; numbers wrap around at 32 bits\n"},
    {"quote_and_backslash_escaped", "2\n1 2\"\\\n0\n", "",
     "pathcount: line 2 (node 1): successor \"2\\\"\\\\\" (read as 104) is not a node between 1 and 2; every byte but a "
     "space or a line end is read as a digit, worth its signed byte value minus 48\n"},
    {"shift_on_a_later_line", "4\n1 2\n2 3 4 \n1 4\n0\n", "",
     "pathcount: line 4 (node 4): successor \"4\" closes a cycle back to node 4; line 3 \"2 3 4 \" holds more numbers "
     "than its count \"2\" says, so the nodes after it are read from the wrong lines\n"},
    {"fewer_on_an_earlier_line", "4\n2 2\n3 4\n0\n0\n", "",
     "pathcount: line 4 (node 2): successor \"0\" is not a node between 1 and 4; line 2 \"2 2\" holds fewer numbers "
     "than its count \"2\" says, so the nodes after it are read from the wrong lines\n"},
    // A refused number that ends the text, without a final line feed.
    {"last_successor_out_of_range", "2\n1 3", "", "pathcount: line 2 (node 1): successor \"3\" is not a node between 1 and 2\n"},
    {"last_successor_a_sign", "2\n1 -", "",
     "pathcount: line 2 (node 1): successor \"-\" (read as -3) is not a node between 1 and 2; a sign is read as a "
     "digit, worth its signed byte value minus 48\n"},
    {"last_count_negative", "1\n-1", "",
     "pathcount: line 2 (node 1): successor count \"-1\" (read as -29), a negative count; a sign is read as a digit, "
     "worth its signed byte value minus 48\n"},
    {"last_count_past_the_limit", "1\n8388609", "",
     "pathcount: line 2 (node 1): successor count \"8388609\" brings the successors to 8388609, past the limit of "
     "8388608 in all\n"},
    {"last_successor_leaves_no_start", "2\n1 2\n1 1", "",
     "pathcount: line 3 (node 2): successor \"1\": every node is some node's successor, as node 1 is here, so there "
     "is no start node\n"},
    {"last_successor_closes_a_cycle", "2\n0\n1 2", "",
     "pathcount: line 3 (node 2): successor \"2\" closes a cycle back to node 2 that the start node, node 1, does not "
     "reach\n"},
    {"count_above_limit", "524289\n", "",
     "pathcount: line 1: node count \"524289\" is above the limit of 524288 nodes\n"},
    {"count_negative", "\n-3\n0\n", "", "pathcount: line 2: node count \"-3\" is negative\n"},
    {"count_not_a_number", " \r\n\tabc\n", "",
     "pathcount: line 2: the input begins with \" \\n\\tabc\\n\", not with a node count\n"},
    {"count_sign_alone", "-\n1\n", "",
     "pathcount: line 1: the input begins with \"-\\n1\\n\", not with a node count\n"},
    {"count_nul_bytes", std::string(30, '\0'), "",
     "pathcount: line 1: the input begins with \"" + times("\\0", 20) + "...\", not with a node count\n"},
    {"successor_above_n", "4\n2 2 7\n0\n0\n0\n", "",
     "pathcount: line 2 (node 1): successor \"7\" is not a node between 1 and 4\n"},
    {"successor_most_negative", "2\n1 2147483648\n0\n", "",
     "pathcount: line 2 (node 1): successor \"2147483648\" (read as -2147483648) is not a node between 1 "
     "and 2; numbers wrap around at 32 bits\n"},
    // Runs are checked eight successors at a time where the CPU allows:
    // the one refused is the first bad one, inside a group or after it.
    {"bad_successor_inside_a_group", "3\n9 2 2 2 0 3 2 2 2 2\n0\n0\n", "",
     "pathcount: line 2 (node 1): successor \"0\" is not a node between 1 and 3; nodes are numbered from "
     "1\n"},
    {"bad_successor_after_a_group", "3\n12 2 2 2 2 2 2 2 2 2 4 2 5\n0\n0\n", "",
     "pathcount: line 2 (node 1): successor \"4\" is not a node between 1 and 3\n"},
    {"successor_zero", "3\n0\n1 0\n0\n", "",
     "pathcount: line 3 (node 2): successor \"0\" is not a node between 1 and 3; nodes are numbered from "
     "1\n"},
    {"successors_missing", "2\n3 2\n", "",
     "pathcount: line 2 (node 1): successor is missing: the input ends first, so it reads as 0, which is "
     "not a node between 1 and 2\n"},
    {"successor_count_negative", "2\n-1\n0\n", "",
     "pathcount: line 2 (node 1): successor count \"-1\" (read as -29), a negative count; a sign is read "
     "as a digit, worth its signed byte value minus 48\n"},
    {"no_start_node", "2\n1 2\n1 1\n", "",
     "pathcount: line 3 (node 2): successor \"1\": every node is some node's successor, as node 1 is "
     "here, so there is no start node\n"},
    {"reachable_cycle", "3\n1 2\n1 3\n1 2\n", "",
     "pathcount: line 4 (node 3): successor \"2\" closes a cycle back to node 2\n"},
    {"self_loop", "2\n1 2\n1 2\n", "", "pathcount: line 3 (node 2): successor \"2\" closes a cycle back to node 2\n"},
    // What users wrote by hand or saved from other tools.
    {"sign_read_as_digit", "2\n1 -1\n0\n", "",
     "pathcount: line 2 (node 1): successor \"-1\" (read as -29) is not a node between 1 and 2; a sign is "
     "read as a digit, worth its signed byte value minus 48\n"},
    {"trailing_space_in_diamond", "4\n2 2 3 \n1 4\n1 4\n0\n", "",
     "pathcount: line 4 (node 4): successor \"4\" closes a cycle back to node 4; line 2 \"2 2 3 \" holds "
     "more numbers than its count \"2\" says, so the nodes after it are read from the wrong lines\n"},
    {"count_line_4x", "4x\n2 2 3\n1 4\n1 4\n0\n", "",
     "pathcount: line 4 (node 1): successor is missing: the 4 node lines end first, so it reads as 0, "
     "which is not a node between 1 and 4; line 1 \"4x\" holds more than the node count: the text after "
     "the count begins the first node's line, which holds fewer numbers than its count \"x\" (read as 72) "
     "says, so the rest are read from the lines after it\n"},
    {"two_spaces", "3\n1  2\n0\n0\n", "",
     "pathcount: line 2 (node 1): successor \"\" (read as 0) is not a node between 1 and 3; an empty "
     "number (two spaces, or a space at the start or end of a line) reads as 0\n"},
    {"zero_based_diamond", "4\n2 1 2\n1 3\n1 3\n0\n", "",
     "pathcount: line 2 (node 1): successor \"1\" closes a cycle back to node 1 that the start node, node "
     "4, does not reach; every node but the last is some node's successor, as in a file that numbers its "
     "nodes from 0: nodes are numbered from 1\n"},
    {"blank_line_among_node_lines", "4\n1 2\n\n2 3 4\n1 4\n0\n", "",
     "pathcount: line 4 (node 3): successor \"3\" closes a cycle back to node 3 that the start node, node "
     "1, does not reach; line 3 above is blank, and a blank line reads as a node without successors\n"},
    {"blank_line_still_a_graph", "3\n1 2\n\n0\n1 3\n", "1\n",
     "pathcount: warning: line 5 \"1 3\" follows the 3 node lines and is not read; line 3 above is blank, "
     "and a blank line reads as a node without successors\n"},
    {"blank_line_before_a_cycle", "5\n2 2 3\n\n1 4\n1 4\n0\n", "",
     "pathcount: line 5 (node 4): successor \"4\" closes a cycle back to node 4; line 3 above is blank, "
     "and a blank line reads as a node without successors\n"},
    {"blank_line_read_as_a_successor", "3\n1\n\n0\n", "",
     "pathcount: line 3 (node 1): successor \"\" (read as 0) is not a node between 1 and 3; line 3 is "
     "blank, and a blank line reads as one number, 0; line 2 \"1\" holds fewer numbers than its count "
     "\"1\" says, so the rest are read from the lines after it\n"},
    {"space_at_the_start_of_a_line_read_as_a_successor", "3\n1\n 3\n0\n", "",
     "pathcount: line 3 (node 1): successor \"\" (read as 0) is not a node between 1 and 3; an empty number "
     "(two spaces, or a space at the start or end of a line) reads as 0; line 2 \"1\" holds fewer numbers "
     "than its count \"1\" says, so the rest are read from the lines after it\n"},
    {"trailing_space_on_last_line", "4\n2 2 3\n1 4\n1 4\n0 \n", "2\n",
     "pathcount: warning: line 5 \"0 \" holds more numbers than its count \"0\" says, and the rest of the "
     "line is not read\n"},
    {"trailing_space_on_the_last_but_one_line", "3\n1 2\n1 3 \n0\n", "1\n",
     "pathcount: warning: line 3 \"1 3 \" holds more numbers than its count \"1\" says, so the nodes "
     "after it are read from the wrong lines\n"},
    {"trailing_space_still_a_graph", "3\n1 3 \n0\n0\n", "1\n",
     "pathcount: warning: line 2 \"1 3 \" holds more numbers than its count \"1\" says, so the nodes "
     "after it are read from the wrong lines\n"},
    {"count_alone", "3\n", "1\n",
     "pathcount: warning: line 2: the input ends after 0 of the 3 node lines, and the missing ones read as "
     "nodes without successors\n"},
    {"one_node_line_then_text", "1\n0\n5\n", "1\n",
     "pathcount: warning: line 3 \"5\" follows the 1 node line and is not read; likely a line too many above "
     "it, or a node count too small\n"},
    {"node_1_its_own_first_successor", "2\n1 1\n1 2\n", "",
     "pathcount: line 2 (node 1): successor \"1\": every node is some node's successor, as node 1 is here, so "
     "there is no start node\n"},
    {"header_of_nodes_and_edges", "4 4\n2 2 3\n1 4\n1 4\n0\n", "",
     "pathcount: line 4 (node 2): successor is missing: the 4 node lines end first, so it reads as 0, "
     "which is not a node between 1 and 4; line 1 \"4 4\" holds more than the node count: the text after "
     "the count begins the first node's line, which holds fewer numbers than its count \"4\" says, so the "
     "nodes after it are read from the wrong lines\n"},
    {"header_after_a_blank_line", "\n  4 4\n2 2 3\n1 4\n1 4\n0\n", "",  // the line quoted as written
     "pathcount: line 5 (node 2): successor is missing: the 4 node lines end first, so it reads as 0, "
     "which is not a node between 1 and 4; line 2 \"  4 4\" holds more than the node count: the text after "
     "the count begins the first node's line, which holds fewer numbers than its count \"4\" says, so the "
     "nodes after it are read from the wrong lines\n"},
    {"count_too_small_then_blank_lines", "3\n2 2 3\n1 4\n0\n\n\n", "",  // no line with a number follows
     "pathcount: line 3 (node 2): successor \"4\" is not a node between 1 and 3\n"},
    {"count_too_small_below_blank_lines", "\n\n3\n\n2 2 3\n1 4\n1 4\n0\n", "",
     "pathcount: line 6 (node 2): successor \"4\" is not a node between 1 and 3; 4 lines follow the node "
     "count 3 on line 3: the node count may be too small\n"},
    {"count_too_small", "3\n2 2 3\n1 4\n1 4\n0\n", "",
     "pathcount: line 3 (node 2): successor \"4\" is not a node between 1 and 3; 4 lines follow the node "
     "count 3 on line 1: the node count may be too small\n"},
    {"count_too_small_still_a_graph", "3\n2 2 3\n0\n0\n0\n", "1\n",
     "pathcount: warning: line 5 \"0\" follows the 3 node lines and is not read; likely a line too many "
     "above it, or a node count too small\n"},
    {"node_lines_end_first", "2\n3 2\n2\n0\n0\n", "",
     "pathcount: line 3 (node 1): successor is missing: the 2 node lines end first, so it reads as 0, "
     "which is not a node between 1 and 2; line 2 \"3 2\" holds fewer numbers than its count \"3\" says, "
     "so the rest are read from the lines after it\n"},
    {"one_node_line_ends_first", "1\n2 1\n", "",
     "pathcount: line 2 (node 1): successor is missing: the node line ends first, so it reads as 0, which "
     "is not a node between 1 and 1\n"},
    {"zero_from_lines_out_of_step", "3\n2 2\n0\n0\n", "",
     "pathcount: line 3 (node 1): successor \"0\" is not a node between 1 and 3; line 2 \"2 2\" holds "
     "fewer numbers than its count \"2\" says, so the rest are read from the lines after it\n"},
    {"old_mac_line_ends", "4\r2 2 3\r1 4\r1 4\r0\r", "",
     "pathcount: the input has carriage returns without a line feed after them (old Mac line ends), and "
     "such a carriage return ends no line, so the text on its two sides is read as one: save it with LF or "
     "CR LF line ends; line 1 (node 2): successor is missing: the input ends first, so it reads as 0, "
     "which is not a node between 1 and 42; line 1 \"42 2 31 41 40\" holds more than the node count: the "
     "text after the count begins the first node's line, which holds more numbers than its count \"2\" "
     "says, so the nodes after it are read from the wrong lines\n"},
    {"utf16_big_endian", "\xfe\xff"s + utf16be("4\n2 2 3\n1 4\n1 4\n0\n"), "",
     "pathcount: the input looks like UTF-16 big-endian text: save it as plain text, ASCII or UTF-8; line "
     "1: the input begins with \"\\xfe\\xff\\0004\\0\\n\\0002\\0 \\0002\\0 \\0003\\0\\n\\0001...\", not "
     "with a node count\n"},
    {"utf16_big_endian_without_mark", utf16be("4\n2 2 3\n1 4\n1 4\n0\n"), "",
     "pathcount: the input looks like UTF-16 big-endian text: save it as plain text, ASCII or UTF-8; line "
     "1: the input begins with \"\\0004\\0\\n\\0002\\0 \\0002\\0 \\0003\\0\\n\\0001\\0 ...\", not with a "
     "node count\n"},
    {"byte_order_mark_alone", "\xef\xbb\xbf", "",
     "pathcount: the input begins with a UTF-8 byte order mark: save it as plain text without one (ASCII, "
     "or UTF-8 without BOM); line 1: the input begins with \"\\xef\\xbb\\xbf\", not with a node count\n"},
    {"utf16_mark_alone", "\xff\xfe", "",
     "pathcount: the input looks like UTF-16 text (as PowerShell's > writes it): save it as plain text, "
     "ASCII or UTF-8 (Out-File -Encoding ascii); line 1: the input begins with \"\\xff\\xfe\", not with a "
     "node count\n"},
    {"utf16_big_endian_mark_alone", "\xfe\xff", "",
     "pathcount: the input looks like UTF-16 big-endian text: save it as plain text, ASCII or UTF-8; line "
     "1: the input begins with \"\\xfe\\xff\", not with a node count\n"},
    {"nul_after_the_head_is_no_utf16", std::string(24, ' ') + "1\0"s, "",  // the NUL is the head's 26th byte
     "pathcount: line 1 (node 1): successor count \"\\0\" (read as -48), a negative count; every byte but a space or"
     " a line end is read as a digit, worth its signed byte value minus 48\n"},
    {"utf16_and_lone_carriage_returns", "2\0 1 2\r0\n"s, "",  // both said, "; " between them
     "pathcount: the input looks like UTF-16 text (as PowerShell's > writes it): save it as plain text, ASCII or UTF-8"
     " (Out-File -Encoding ascii); the input has carriage returns without a line feed after them (old Mac line ends),"
     " and such a carriage return ends no line, so the text on its two sides is read as one: save it with LF or CR LF"
     " line ends; line 1 (node 1): successor count \"\\0\" (read as -48), a negative count; every byte but a space or"
     " a line end is read as a digit, worth its signed byte value minus 48\n"},
    {"sign_alone", "+", "", "pathcount: line 1: the input begins with \"+\", not with a node count\n"},
    {"part_of_a_byte_order_mark_is_none", "\xef\xbb" "4\n", "",
     "pathcount: line 1: the input begins with \"\\xef\\xbb4\\n\", not with a node count\n"},
    {"leading_0xff_is_no_mark", "\xff" "4\n", "",
     "pathcount: line 1: the input begins with \"\\xff4\\n\", not with a node count\n"},
    {"count_line_shared_and_long", "4 1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n1 3\n1 4\n0\n", "1\n",
     "pathcount: warning: line 1 \"4 1 2 0 0 0 0 0 0 0 ...\" holds more than the node count: the text after the count"
     " begins the first node's line, which holds more numbers than its count \"1\" says, so the nodes after it are"
     " read from the wrong lines\n"},
    {"leading_0xfe_is_no_mark", "\xfe" "4\n", "",
     "pathcount: line 1: the input begins with \"\\xfe4\\n\", not with a node count\n"},
    {"utf8_byte_order_mark", "\xef\xbb\xbf" + diamond, "",
     "pathcount: the input begins with a UTF-8 byte order mark: save it as plain text without one (ASCII, "
     "or UTF-8 without BOM); line 1: the input begins with \"\\xef\\xbb\\xbf4\\n2 2 3\\n1 4\\n1 "
     "4\\n0\\n\", not with a node count\n"},
    {"utf16_from_powershell", utf16("4\r\n2 2 3\r\n1 4\r\n1 4\r\n0\r\n", true), "",
     "pathcount: the input looks like UTF-16 text (as PowerShell's > writes it): save it as plain text, "
     "ASCII or UTF-8 (Out-File -Encoding ascii); line 1: the input begins with "
     "\"\\xff\\xfe4\\0\\0\\n\\0002\\0 \\0002\\0 \\0003\\0\\0\\n\\000...\", not with a node count\n"},
    {"utf16_without_mark", utf16("4\r\n2 2 3\r\n1 4\r\n1 4\r\n0\r\n", false), "",
     "pathcount: the input looks like UTF-16 text (as PowerShell's > writes it): save it as plain text, "
     "ASCII or UTF-8 (Out-File -Encoding ascii); line 1 (node 1): successor count \"\\0\\0\" (read as "
     "-528), a negative count; every byte but a space or a line end is read as a digit, worth its signed "
     "byte value minus 48\n"},
};

// Names a case by its name alone in test listings.
void PrintTo(const Case &k, std::ostream *os) { *os << k.name; }

// Exists to carry the row as the test parameter. The tests further down that use TEST(Cli, ...)
// derive from gtest's plain Test and not from this class. The two kinds do not clash, since the
// rows are listed under Table/Cli and the others under Cli.
class Cli : public ::testing::TestWithParam<Case> {};

// Runs the program once on the row's text and compares status, stdout and stderr separately, so a
// failure shows each part that differs. The checks after the run are EXPECTs, so a wrong count
// does not hide a wrong message.
TEST_P(Cli, PrintsCountOrRefuses) {
  const Case &k = GetParam();
  // With both texts empty the row would demand status 1 and silence, a refusal that gives no
  // reason. The ASSERT leaves the test before the program is started, as such a row is a slip in
  // the table.
  ASSERT_FALSE(k.out.empty() && k.err.empty()) << "a case expects a count, a message or both";
  outcome r = run(k.in);
  // A warning does not change the status: a row such as blank_line_still_a_graph has both a count
  // and a message and expects 0. An empty out alone stands for a refusal.
  EXPECT_EQ(r.status, k.out.empty() ? 1 : 0);
  EXPECT_EQ(r.out, k.out);
  // An exact match, so for a row whose err is empty this also checks that the program gives no
  // warning.
  EXPECT_EQ(r.err, k.err);
  // Another platform's binary gives this build's answers and refusals
  // byte for byte, but for the line end.
  if (other_binary()) {
    // Compares with the other build's outcome and not with the row, so a difference between the
    // two builds shows up even where the row's own expectation has already failed.
    EXPECT_EQ(r, run_host(k.in));
  }
}

// Each case on 2, 3 and 8 threads (where the build under test takes
// PATHCOUNT_THREADS: split_test.cpp), from a file and through a pipe
// whose first 256 bytes come in pieces of 1 to 7 (cut inside numbers,
// at line feeds, inside CR LF), reads as on one.
TEST_P(Cli, ReadsAlikeOnEveryCountOfThreads) {
  SKIP_UNDER_MEMCHECK();  // the table once is enough there
  const Case &k = GetParam();
  const outcome want{k.out, k.err, k.out.empty() ? 1 : 0};
  std::vector<std::string> pieces;
  size_t at = 0;
  for (size_t len = 1; at < k.in.size() && at < 256; at += len, len = len % 7 + 1) pieces.push_back(k.in.substr(at, len));
  if (at < k.in.size()) pieces.push_back(k.in.substr(at));
  for (int t : {2, 3, 8}) {
    const std::vector<std::string> env{"PATHCOUNT_THREADS=" + std::to_string(t)};
    EXPECT_EQ(run(k.in, {}, env), want) << t << " threads, from a file";
    EXPECT_EQ(run_pieces(pieces, 0, 0, env), want) << t << " threads, through a pipe";
  }
}

// The lambda takes the test name from the row in place of gtest's running number, so a row can be
// selected with a filter on its name, and adding a row in the middle does not rename those after
// it.
INSTANTIATE_TEST_SUITE_P(Table, Cli, ::testing::ValuesIn(cases),
                         [](const auto &c) { return std::string(c.param.name); });

// The usage that --help prints, as the README shows it.
std::string usage() {
  // Takes the text from the README so that the help and the document cannot drift apart: a change
  // to either one alone fails the --help rows.
  std::string readme;
  // A README that cannot be read gives an empty string, the same as one without a usage block; the
  // last check of the options test turns both into a failure.
  if (!readfile(SOURCE_DIR "/README.md", readme)) return "";
  // The block runs from the indented line that begins "usage: " to the next empty line, so the
  // block itself must hold no empty line and must be followed by one. The search starts with the
  // line feed before the block, hence the at + 1 below.
  size_t at = readme.find("\n    usage: "), stop = readme.find("\n\n", at);
  std::string u;
  // Here i is the start of a line, and the step moves it past the next line feed. Four characters
  // of indentation are dropped from each line, so every line of the block needs at least those: "
  // usage: x" becomes "usage: x", and a line indented by six keeps two spaces. If the block was
  // not found, at is npos and the body never runs.
  for (size_t i = at + 1; at != std::string::npos && i < stop; i = readme.find('\n', i) + 1)
    u += readme.substr(i + 4, readme.find('\n', i) - i - 4) + "\n";
  // Each line was given its line feed back, so the result ends in one, as the output compared with
  // it must.
  return u;
}

// The options, and the arguments that are not read. Under --strict
// each warning is a refusal: the same line without "warning: ", status
// 1, nothing on stdout; the arguments not read are refused before any
// reading (here of an input that would be refused otherwise).
TEST(Cli, OptionsAndArgumentsNotRead) {
  const std::string unread = " not read: the graph is read from standard input only (pathcount < graph.txt)\n";
  const std::string spaced = "4 \n2 2 3 \n1 4 \n1 4 \n0 \n";  // print(x, end=" ") on each line
  const std::string spacedwhy = "line 2 \"2 2 3 \" holds more numbers than its count \"2\" says, so the nodes after it are"
                                " read from the wrong lines\n";
  const std::string shortwhy = "line 4: the input ends after 2 of the 4 node lines, and the missing ones read as nodes"
                               " without successors\n";
  const std::string afterwhy =
      "line 6 \"junk\" follows the 4 node lines and is not read; likely a line too many above it, or a node count too"
      " small\n";
  const struct {
    std::vector<std::string> args;
    std::string in;
    outcome want;
  } rows[] = {
      {{"graph.txt"}, diamond, {"2\n", "pathcount: warning: argument \"graph.txt\" is" + unread, 0}},
      {{"graph.txt"}, spaced,  // two warnings, each its own line
       {"1\n", "pathcount: warning: argument \"graph.txt\" is" + unread + "pathcount: warning: " + spacedwhy, 0}},
      {{"7", "--", "-x"}, diamond, {"2\n", "pathcount: warning: arguments \"7\" and 1 more are" + unread, 0}},
      {{"-"}, diamond, {"2\n", "", 0}},  // standard input, as to every filter
      {{"--strict", "-", "--", "-"}, diamond, {"2\n", "", 0}},
      {{"--", "--strict"}, spaced,  // after --, an operand: not strict
       {"1\n", "pathcount: warning: argument \"--strict\" is" + unread + "pathcount: warning: " + spacedwhy, 0}},
      {{"--", "--help"}, diamond, {"2\n", "pathcount: warning: argument \"--help\" is" + unread, 0}},
      {{"\t\"\\"}, diamond, {"2\n", "pathcount: warning: argument \"\\t\\\"\\\\\" is" + unread, 0}},
      {{"--help"}, "x", {usage(), "", 0}},
      {{"-h"}, "x", {usage(), "", 0}},
      {{"graph.txt", "--version", "--help"}, "x", {"pathcount " PROJECT_VERSION "\n", "", 0}},
      {{"--strict", "--help"}, "x", {usage(), "", 0}},
      {{"--strict"}, diamond, {"2\n", "", 0}},
      {{"--strict", "graph.txt"}, "x", {"", "pathcount: argument \"graph.txt\" is" + unread, 1}},
      {{"graph.txt", "--strict", "x"}, "x", {"", "pathcount: arguments \"graph.txt\" and 1 more are" + unread, 1}},
      {{}, spaced, {"1\n", "pathcount: warning: " + spacedwhy, 0}},
      {{"--strict"}, spaced, {"", "pathcount: " + spacedwhy, 1}},
      {{"--strict"}, "4\n2 2 3\n1 4\n", {"", "pathcount: " + shortwhy, 1}},
      {{"--strict"}, diamond + "junk\n", {"", "pathcount: " + afterwhy, 1}},
      {{"--strict"}, "", {"", nocount.substr(0, 11) + nocount.substr(20), 1}},
      {{"--strict"}, " \n\n", {"", nocount.substr(0, 11) + nocount.substr(20), 1}},
      {{"--strict"}, "0\nanything\n",
       {"", "pathcount: line 2 \"anything\" follows the 0 node lines and is not read; likely a line too many above it,"
            " or a node count too small\n", 1}},
  };
  // Unknown options, refused before anything is read: a typo must not
  // pass for an operand (and turn --strict off).
  for (const char *typo : {"--stict", "-V", "--bogus", "--strict=1", "--vers", "--help=yes", "-x", "--\t"}) {
    std::string quoted;
    for (const char *x = typo; *x; x++) quoted += *x == '\t' ? "\\t" : std::string(1, *x);
    const outcome refused{"", "pathcount: unknown option \"" + quoted + "\": pathcount --help lists the options\n", 2};
    EXPECT_EQ(run("x", {typo}), refused) << typo;
    EXPECT_EQ(run(diamond, {typo, "--help"}), refused) << typo << " before --help";
    EXPECT_EQ(run(diamond, {"graph.txt", typo}), refused) << typo << " after an operand";
  }
  EXPECT_EQ(run(diamond, {"--help", "--bogus"}), (outcome{usage(), "", 0})) << "--help first";
  for (const auto &k : rows) {
    std::string name;
    for (const std::string &a : k.args) name += " " + a;
    EXPECT_EQ(run(k.in, k.args, {"POSIXLY_CORRECT=1", "LC_ALL=C"}), k.want) << "pathcount" << name;
  }
  EXPECT_NE(usage(), "");
}

// Text after the node lines that a pipe brings late (the writer pauses
// after the node lines, or inside the text): the same outcome as the same
// bytes at once, with and without --strict, since the warning and the
// line it quotes are decided only once the input has ended or shows them.
TEST(Cli, TextAfterTheNodeLinesComingLateReadsAsAtOnce) {
  const struct {
    const char *first, *later;  // printf formats: what comes at once, and after a pause
  } rows[] = {
      {"2\\n1 2\\n0\\n", "extra\\n"},
      {"2\\n1 2\\n0\\n\\n \\n", "5 6\\n"},
      {"2\\n1 2\\n0\\nex", "tra text of more than a quote shows\\n"},
      {"0\\n", "late\\n"},
      {"2\\n1 2\\n0\\n", "\\n\\n"},  // blank lines only: no warning
  };
  for (const auto &x : rows)
    for (const char *args : {"", " --strict"}) {
      const std::string into = std::string(" | \"$PATHCOUNT\"") + args;
      std::string now = "printf '", late = "(printf '";
      now.append(x.first).append(x.later).append("'").append(into);
      late.append(x.first).append("'; sleep 0.3; printf '").append(x.later).append("')").append(into);
      EXPECT_EQ(shell(late), shell(now)) << x.first << " then " << x.later << args;
    }
}

TEST(Cli, TerminalIsToldHowToEndTheInput) {
  if (crlf_binary()) GTEST_SKIP() << "a Windows binary under wine has no terminal of its own";
  outcome r = run_terminal(diamond);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "2\n");
  EXPECT_EQ(r.err,
            "pathcount: the graph is read from the terminal and counted once its node lines are in (Ctrl-D ends the"
            " input before); to count a file: pathcount < graph.txt\n");
}

TEST(Cli, FailedReadIsReported) {
  // Standard input is the root directory: the shell can open it for reading, but reading from it
  // fails. This reaches the error path of the read itself, which no input text can do. The
  // expected fragment stops after the colon, as the reason that follows is not fixed here.
  EXPECT_REFUSED(shell("\"$PATHCOUNT\" </"), "cannot read the input: ");
}

// Returns the graph text with every successor made one less: the same
// graph numbered from 0. The count is on a line of its own.
std::string from0(const std::string &text) {
  std::string r;
  size_t line = 0, word = 0;  // words on the line so far
  for (size_t i = 0; i < text.size();) {
    // The cast is needed because isdigit is undefined for a negative value, which a byte above 127
    // has where char is signed.
    if (!isdigit((unsigned char)text[i])) {
      if (text[i] == '\n') line++, word = 0;
      // Every byte that is not a digit is copied as it is, so carriage returns survive and
      // crlf.txt keeps its line ends when renumbered.
      r += text[i++];
      continue;
    }
    // From i to j is one whole number, which must be taken together: subtracting 1 digit by digit
    // would go wrong at a number such as 10.
    size_t j = i;
    while (j < text.size() && isdigit((unsigned char)text[j])) j++;
    long n = std::stol(text.substr(i, j - i));
    // The diamond "4\n2 2 3\n1 4\n1 4\n0\n" becomes "4\n2 1 2\n1 3\n1 3\n0\n", the text of the
    // zero_based_diamond row. Successors in the input must be at least 1; a 0 would come out as
    // -1.
    r += std::to_string(line > 0 && word > 0 ? n - 1 : n);
    // Moves past the number; the byte at j, if there is one, is not a digit and is copied in the
    // next round.
    word++, i = j;
  }
  return r;
}

TEST(Examples, GiveTheAnswersTheReadmeStates) {
  // The answers are written out here and not taken from the README, so a change to an example file
  // or to its stated answer has to be made in this list as well.
  const std::pair<const char *, const char *> answers[] = {
      {"diamond.txt", "2\n"}, {"lattice.txt", "777362565\n"}, {"crlf.txt", "10\n"}};
  for (const auto &[name, want] : answers) {
    std::string in;
    // An ASSERT, so an example that cannot be read ends the test here and is not mistaken for a
    // wrong count; the examples after it are then not tried.
    ASSERT_TRUE(readfile(std::string(EXAMPLES_DIR "/") + name, in)) << name;
    // An empty text is itself a valid input with the answer 0, so an emptied file is reported by
    // name here before its count is compared.
    ASSERT_FALSE(in.empty()) << name;
    // The whole outcome is compared, with an empty stderr, so an example that still gives the
    // right count but starts to draw a warning fails.
    EXPECT_EQ(run(in), (outcome{want, "", 0})) << name;
    // The same graph numbered from 0 is refused, saying so.
    outcome r = run(from0(in));
    // In the renumbered text no line names the last node any more, so that node becomes the start.
    // In the diamond it is node 4, which has no successors, while node 1 now lists itself: a cycle
    // the start does not reach. Only the end of the message is checked, as the line and the
    // successor named before it differ between the examples.
    EXPECT_REFUSED(r, "; every node but the last is some node's successor, as in a file that numbers its nodes "
                      "from 0: nodes are numbered from 1\n") << name;
  }
}

// Node lines that arrive over several reads of a pipe give what the
// whole file gives: every split point of a few small inputs (none with
// text after its node lines, which a pipe need not deliver before the
// program is done), and a writer that sends a byte at a time. Refusals
// whose hints read the first bytes of the input (UTF-16, lone carriage
// returns), or that quote the count's line, give them from the same
// bytes, wherever the first read ends.
TEST(Cli, InputInPiecesReadsAsWhole) {
  using namespace std::string_literals;
  const std::string inputs[] = {diamond, "3\n2 2 3 \n1 3\n0\n", "3\n2 2 3\n0\n0\n", "4\r\n2 2 3\r\n1 4\r\n1 4\r\n0\r\n",
                                "3\n1 2\n", "2\n1 2\r\r\n0\n", "4\0\n\0002\0 \0002\0 \0003\0\n\0"s, "3\n1 2\r1 3\r0\r",
                                "4 4\n2 2 3\n1 4\n1 4\n0\n"};
  for (const std::string &in : inputs) {
    outcome whole = run(in);
    for (size_t at = 1; at < in.size(); at++)
      EXPECT_EQ(run_pieces({in.substr(0, at), in.substr(at)}, 2000), whole) << "split at " << at << " of " << in;
  }
  std::vector<std::string> bytes;
  for (char x : diamond) bytes.emplace_back(1, x);
  EXPECT_EQ(run_pieces(bytes, 300), (outcome{"2\n", "", 0}));
  // A quote that ends in a NUL byte, with a digit after it in the
  // buffer (the zeros of a first block of leading zeros, read over by
  // the next): the NUL is "\0", as nothing of the quote follows it.
  const std::string zeros = std::string(3 << 19, '0') + "1\n0\n5" + "\0"s;
  const outcome nul{"1\n", "pathcount: warning: line 3 \"5\\0\" follows the 1 node line and is not read; likely a line"
                           " too many above it, or a node count too small\n", 0};
  EXPECT_EQ(run(zeros), nul);
  EXPECT_EQ(run_pieces({zeros.substr(0, 1 << 20), zeros.substr(1 << 20)}, 100000), nul);
}

// Runs of successors are checked eight at a time where the CPU allows:
// a bad one at every place of a run of 20 is the one refused.
TEST(Cli, BadSuccessorAtEveryPlaceOfARun) {
  // The valid successors are 1 to 3, so 0 and 4 are the nearest bad values on either side, and a
  // bound that is off by one shows up at once.
  for (const char *bad : {"0", "4"})
    for (int at = 0; at < 20; at++) {
      // A run of 20 is two groups of eight and four left over, so the bad place passes through the
      // first group, the second and the remainder.
      std::string line = "20";
      // Every other successor is the valid 2. With a single bad value on the line the message is
      // the same at every place, so a place that the check skips shows up as a different stderr.
      for (int i = 0; i < 20; i++) line += i == at ? std::string(" ") + bad : " 2";
      outcome r = run("3\n" + line + "\n0\n0\n");
      // The hint about numbering from 1 belongs to the successor 0 alone, so it is expected for
      // "0" and must be missing for "4".
      EXPECT_EQ(r.err, std::string("pathcount: line 2 (node 1): successor \"") + bad + "\" is not a node between 1 and 3" +
                           (*bad == '0' ? "; nodes are numbered from 1" : "") + "\n")
          << "at " << at;
    }
}

// The token text is read in 64-byte windows; numbers of every length,
// and a stray byte, at every offset around a window boundary.
TEST(Cli, NumbersAtEveryOffsetAcrossWindows) {
  // Stands before the loop because the loop starts the program 280 times, twice for each of 140
  // paddings.
  SKIP_UNDER_MEMCHECK();
  // Each step moves everything after the zeros one byte further. The last number starts 6 to 145
  // bytes after the beginning of the node line, a range longer than two windows, so its start,
  // middle and end each fall on a boundary at some padding.
  for (int pad = 0; pad < 140; pad++) {
    // node 1: "3 <pad zeros>2 2 0000002"; the stray '/' makes the last 19.
    std::string lead = "3 " + std::string((size_t)pad, '0') + "2 2 ";
    // The zeros run into the 2 after them and form one number of 1 to 140 digits that still reads
    // as 2. Node 1 thus has the successor 2 three times, which makes three paths. A digit lost or
    // taken twice at a boundary would change a number and with it the count or the message.
    outcome ok = run("2\n" + lead + "0000002\n0\n");
    // The program's message is added to the failure text, because a number misread at a boundary
    // usually ends in a refusal with an empty stdout.
    EXPECT_EQ(ok.out, "3\n") << "pad " << pad << ": " << ok.err;
    // The slash is byte 47 and so worth -1, which makes "2/" read as 2 * 10 - 1 = 19. The value in
    // the message shows that the stray byte was counted with the right number even where the two
    // fall in different windows.
    EXPECT_REFUSED(run("2\n" + lead + "2/\n0\n"), "successor \"2/\" (read as 19) ") << "pad " << pad;
  }
}

}  // namespace
