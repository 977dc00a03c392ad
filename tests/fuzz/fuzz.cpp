// fuzz: the harness for the whole program, from the bytes on standard
// input to the printed count or the refusal; driven by libFuzzer
// (pathcount_fuzz) or by replay.cpp over a corpus (pathcount_replay).
//
// The program's state is static and zero at start, so each input runs
// pathcount's own main in this process, with standard output on a
// memory file and stderr's stream on a memory buffer (file descriptor
// 2 stays the fuzzer's, for its reports and the sanitizers'); the
// program clears what it touched afterwards (pathcount_reset). Its
// blocks and pieces are small in this build (16 bytes), so each input is
// read as a memory file (mapped past the first block, its line ends
// found in stretches on several threads) and through a pipe that another
// thread writes in pieces of 1 to 64 bytes, the build split over
// several threads either way; and once more from the file on one thread,
// neither shared.
// A refusal comes back here instead of exiting, and the search runs on
// this thread (inline_stack.cpp).
// Oracle, beyond no crash and no sanitizer report: status 0 with one
// count line and nothing or one warning on stderr, or a refusal
// (tests/run.h); the same outcome from the pipe as from the file, and
// on one thread, byte for byte; and an input without CR prints the same
// with its line feeds made CR LF (but for the warning of text after the
// node lines: alike).
#define main pathcount_main
#include "../../src/c.cpp"  // NOLINT(bugprone-suspicious-include): the whole program, state and all
#undef main

#include <csetjmp>
#include <csignal>
#include <string>
#include <thread>
#include <unistd.h>

#include "../files.h"
#include "../run.h"

static jmp_buf back;  // where a refusal returns to
void pathcount_unwind() { longjmp(back, 1); }  // NOLINT(cert-err52-cpp): the program's exit, taken back here

// Writes the n bytes at data to fd in pieces of 1 to 64 bytes, their
// sizes drawn from the bytes themselves, and closes it; stops where the
// reader has closed its end.
static void feed(int fd, const uint8_t *data, size_t n) {
  uint32_t x = 2166136261u;  // FNV-1a of the input: the same pieces each time
  for (size_t i = 0; i < n; i++) x = (x ^ data[i]) * 16777619u;
  for (size_t at = 0; at < n;) {
    x = x * 1103515245u + 12345u;
    size_t len = 1 + (x >> 16) % 64;
    ssize_t k = write(fd, data + at, len < n - at ? len : n - at);
    if (k <= 0) break;
    at += (size_t)k;
    if ((x >> 8) % 4 == 0) std::this_thread::yield();
  }
  close(fd);
}

// Runs pathcount's main on the n bytes at data, from a memory file or
// through a pipe, its work on the text shared among as many threads as
// it takes (threads 0) or as threads says, then clears its state.
outcome pathcount_once(const uint8_t *data, size_t n, bool pipe, int threads = 0) {
  crewwant = threads;
  static int out0 = dup(1);    // the fuzzer's own stdout
  static FILE *err0 = stderr;  // and stderr stream
  static const bool quiet = signal(SIGPIPE, SIG_IGN) != SIG_ERR;  // a write past the reader's end fails instead
  (void)quiet;
  int ends[2] = {-1, -1};
  if (pipe && makepipe(ends) != 0) abort();
  int in = pipe ? ends[0] : memfile(std::string((const char *)data, n)), out = memfile("");
  if (in != 0) {  // fd 0 is free when the last run closed its input
    dup2(in, 0);
    close(in);
  }
  std::thread writer;
  if (pipe) writer = std::thread(feed, ends[1], data, n);
  if (dup2(out, 1) < 0) abort();
  char *eb = nullptr;
  size_t en = 0;
  stderr = open_memstream(&eb, &en);
  volatile int status = 1;  // set between setjmp and a longjmp
  static char name[] = "pathcount", *argv[] = {name, nullptr};
  if (setjmp(back) == 0) status = pathcount_main(1, argv);  // NOLINT(cert-err52-cpp): see pathcount_unwind
  (void)fclose(stderr);  // a memory stream: nothing to lose
  stderr = err0;
  if (dup2(out0, 1) < 0) abort();
  close(0);
  if (pipe) writer.join();
  outcome r{readall(out), std::string(eb, en), status};
  free(eb);
  pathcount_reset();
  return r;
}

// Stops the fuzzer with what broke the oracle.
[[noreturn]] static void broken(const char *what, const outcome &r) {
  (void)fprintf(stderr, "fuzz: %s: status %d, stdout \"%s\", stderr \"%s\"\n", what, r.status, r.out.c_str(),
          r.err.c_str());
  abort();
}

// Tells whether a and b are alike: the same outcome, but for the warning
// of text after the node lines, which only one of them may give. That
// text is looked at as far as the read that ended the node lines
// brought it, which pieces and blocks decide: the program reads no
// further than the node lines need.
static bool alike(outcome a, outcome b) {
  for (outcome *r : {&a, &b})
    if (r->err.find(" node line") != std::string::npos && r->err.find(" and is not read") != std::string::npos &&
        r->err.find(" follows the ") != std::string::npos)
      r->err.clear();
  return a == b;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  outcome r = pathcount_once(data, size, false);
  if (!(r.status == 0 && count_line(r.out) && (r.err.empty() || warning_line(r.err))) && !not_refused(r).empty())
    broken("output", r);
  if (outcome q = pathcount_once(data, size, false, 1); q != r) {
    (void)fprintf(stderr, "fuzz: shared among threads: status %d, stdout \"%s\", stderr \"%s\"\n", r.status,
                  r.out.c_str(), r.err.c_str());
    broken("on one thread, not the same", q);
  }
  if (outcome q = pathcount_once(data, size, true); !alike(q, r)) {
    (void)fprintf(stderr, "fuzz: from a file: status %d, stdout \"%s\", stderr \"%s\"\n", r.status, r.out.c_str(),
                  r.err.c_str());
    broken("through a pipe, not alike", q);
  }
  // Without a CR in the input, CR LF line ends must read exactly as LF.
  std::string crlf;
  for (size_t i = 0; i < size; i++) {
    if (data[i] == '\r') return 0;
    if (data[i] == '\n') crlf += '\r';
    crlf += (char)data[i];
  }
  if (outcome q = crlf.size() != size ? pathcount_once((const uint8_t *)crlf.data(), crlf.size(), false) : r;
      !alike(q, r)) {
    (void)fprintf(stderr, "fuzz: with LF: status %d, stdout \"%s\", stderr \"%s\"\n", r.status, r.out.c_str(),
                  r.err.c_str());
    broken("with CR LF, not alike", q);
  }
  return 0;
}
