// fuzz: the harness for the whole program, from the bytes on standard
// input to the printed count or the refusal; driven by libFuzzer
// (pathcount_fuzz) or by replay.cpp over a corpus (pathcount_replay).
//
// The program's state is static and zero at start, so each input runs
// pathcount's own main in this process, with standard input and output
// on memory files and stderr's stream on a memory buffer (file descriptor
// 2 stays the fuzzer's, for its reports and the sanitizers'); the
// program clears what it touched afterwards (pathcount_reset).
// A refusal comes back here instead of exiting, and the search runs on
// this thread (inline_stack.cpp): inputs are small.
// Oracle, beyond no crash and no sanitizer report: status 0 with one
// count line and nothing or one warning on stderr, or a refusal
// (tests/run.h); and an
// input without CR prints the same with its line feeds made CR LF.
#define main pathcount_main
#include "../../src/c.cpp"  // NOLINT(bugprone-suspicious-include): the whole program, state and all
#undef main

#include <csetjmp>
#include <string>
#include <unistd.h>

#include "../files.h"
#include "../run.h"

static jmp_buf back;  // where a refusal returns to
void pathcount_unwind() { longjmp(back, 1); }  // NOLINT(cert-err52-cpp): the program's exit, taken back here

// Runs pathcount's main on the n bytes at data, then clears its state.
outcome pathcount_once(const uint8_t *data, size_t n) {
  static int out0 = dup(1);    // the fuzzer's own stdout
  static FILE *err0 = stderr;  // and stderr stream
  int in = memfile(std::string((const char *)data, n)), out = memfile("");
  if (in != 0) {  // fd 0 is free when the last run closed its input
    dup2(in, 0);
    close(in);
  }
  if (dup2(out, 1) < 0) abort();
  char *eb = nullptr;
  size_t en = 0;
  stderr = open_memstream(&eb, &en);
  int status = 1;
  static char name[] = "pathcount", *argv[] = {name, nullptr};
  if (setjmp(back) == 0) status = pathcount_main(1, argv);  // NOLINT(cert-err52-cpp): see pathcount_unwind
  (void)fclose(stderr);  // a memory stream: nothing to lose
  stderr = err0;
  if (dup2(out0, 1) < 0) abort();
  close(0);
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  outcome r = pathcount_once(data, size);
  if (!(r.status == 0 && count_line(r.out) && (r.err.empty() || warning_line(r.err))) && !not_refused(r).empty())
    broken("output", r);
  // Without a CR in the input, CR LF line ends must read exactly as LF.
  std::string crlf;
  for (size_t i = 0; i < size; i++) {
    if (data[i] == '\r') return 0;
    if (data[i] == '\n') crlf += '\r';
    crlf += (char)data[i];
  }
  if (crlf.size() != size && !(pathcount_once((const uint8_t *)crlf.data(), crlf.size()) == r)) broken("CR LF differs", r);
  return 0;
}
