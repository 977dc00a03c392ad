// run: starts the built pathcount as a separate process, for end-to-end tests.
#pragma once

#include <string>
#include <vector>

struct outcome {
  std::string out;  // what it wrote on stdout
  std::string err;  // what it wrote on stderr
  int status;       // exit status, or 128 + signal number
};

// Runs pathcount with input as standard input (a regular file) and the
// given arguments and extra environment entries ("NAME=value"). When
// PATHCOUNT_WRAPPER is set (say to "valgrind -q --error-exitcode=99"),
// its words go before the binary.
outcome run(const std::string &input, const std::vector<std::string> &args = {},
            const std::vector<std::string> &env = {});

// Runs "/bin/sh -c script" with $PATHCOUNT naming the binary and input as
// standard input.
outcome shell(const std::string &script, const std::string &input = "");

// A chain of n nodes, each listing the next: one path, n levels deep.
std::string chain(int n);

// Tells whether s is one line: "pathcount: " then text, a line feed.
bool one_refusal_line(const std::string &s);
