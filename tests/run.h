// run: starts the built pathcount as a separate process, for end-to-end
// tests, and the verdicts on what it printed.
//
// The binary is PATHCOUNT_BIN from the environment, else the one this
// build made; PATHCOUNT_WRAPPER (say "valgrind -q --error-exitcode=99",
// or an emulator) puts its words before it, in every way a test starts
// it; PATHCOUNT_EOL=crlf says the binary ends its lines in CR LF, which
// the verdicts then require and read as LF.
#pragma once

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "capacity.h"

struct outcome {
  std::string out;  // what it wrote on stdout, line ends made LF
  std::string err;  // what it wrote on stderr, likewise
  int status;       // exit status, or 128 + signal number
  bool operator==(const outcome &) const = default;
  // How a failed expectation shows it.
  friend std::ostream &operator<<(std::ostream &os, const outcome &r) {
    return os << "{status " << r.status << ", stdout \"" << r.out << "\", stderr \"" << r.err << "\"}";
  }
};

// Runs pathcount with input as standard input (a regular file) and the
// given arguments and extra environment entries ("NAME=value").
outcome run(const std::string &input, const std::vector<std::string> &args = {},
            const std::vector<std::string> &env = {});

// Runs pathcount with a terminal as standard input, on which input is
// typed and then the end of input (Ctrl-D).
outcome run_terminal(const std::string &input);

// How run_pieces feeds the pipe, besides: its read end non-blocking,
// with the first piece in it before the program starts (as a shell that
// hands such a descriptor on would; a piece of more than 64 KiB needs a
// pipe made larger, up to 1 MiB on Linux); the program stopped
// (SIGSTOP) and resumed (SIGCONT) between pieces.
enum { NONBLOCK = 1, STOPS = 2 };

// Runs pathcount with a pipe as standard input, written in the pieces
// given, with a pause of pause_us microseconds between them; how is 0
// or NONBLOCK and STOPS.
outcome run_pieces(const std::vector<std::string> &pieces, int pause_us, int how = 0,
                   const std::vector<std::string> &env = {});

// Tells whether the binary under test ends its lines in CR LF, as
// Windows does (PATHCOUNT_EOL=crlf).
bool crlf_binary();

// Runs "/bin/sh -c script" with input as standard input and $PATHCOUNT
// naming a command that starts pathcount (through the wrapper, if any).
outcome shell(const std::string &script, const std::string &input = "");

// Tells whether the tests start pathcount through a wrapper.
bool wrapped();

// Tells whether the binary under test is another build's (PATHCOUNT_BIN),
// and runs the binary this build made on input, without the wrapper: the
// answers and refusals the other must give byte for byte.
bool other_binary();
outcome run_host(const std::string &input);

// The diamond: node 1 to nodes 2 and 3, both to node 4; two paths.
inline const std::string diamond = "4\n2 2 3\n1 4\n1 4\n0\n";

// A chain of n nodes, each listing the next: one path, n levels deep.
std::string chain(int n);

// Skips the calling test under valgrind memcheck (PATHCOUNT_MEMCHECK
// set, by the memcheck tests): its inputs would take it far too long.
#define SKIP_UNDER_MEMCHECK() \
  if (getenv("PATHCOUNT_MEMCHECK")) GTEST_SKIP() << "too large for memcheck"

// Tells whether s is one refusal line: "pathcount: ", text, a line feed.
inline bool refusal_line(const std::string &s) {
  return s.rfind("pathcount: ", 0) == 0 && s.size() > 12 && s.find('\n') == s.size() - 1;
}

// Tells whether s is one warning line: "pathcount: warning: ", text, a
// line feed.
inline bool warning_line(const std::string &s) {
  return s.rfind("pathcount: warning: ", 0) == 0 && s.size() > 21 && s.find('\n') == s.size() - 1;
}

// Tells whether s is one line of digits, a count below the modulus
// without leading zeros.
inline bool count_line(const std::string &s) {
  if (s.size() < 2 || s.size() > 10 || s.back() != '\n' || (s[0] == '0' && s.size() > 2)) return false;
  long long n = 0;
  for (size_t i = 0; i + 1 < s.size(); i++) {
    if (s[i] < '0' || s[i] > '9') return false;
    n = n * 10 + (s[i] - '0');
  }
  return n < MOD;
}

// Says what keeps r from being a refusal that names what: status 1,
// nothing on stdout, one refusal line on stderr holding what; "" when r
// is one.
inline std::string not_refused(const outcome &r, const std::string &what = "") {
  if (r.status != 1) return "status " + std::to_string(r.status) + ", stderr: " + r.err;
  if (!r.out.empty()) return "stdout: " + r.out;
  if (!refusal_line(r.err)) return "not one refusal line: " + r.err;
  if (r.err.find(what) == std::string::npos) return "no \"" + what + "\" in: " + r.err;
  return "";
}

// Expects r to be a refusal naming what.
#define EXPECT_REFUSED(r, what) EXPECT_EQ(not_refused((r), (what)), "")
