// fuzz: libFuzzer target for the whole program, from the bytes on
// standard input to the printed count or the refusal.
//
// The program's state is static and zero at start, so each input runs
// pathcount's own main in this process, with standard input and output
// on memory files and stderr's stream on a memory buffer (file descriptor
// 2 stays the fuzzer's, for its reports and the sanitizers'), and the
// state it touched is cleared afterwards.
// A refusal comes back here instead of exiting, and the search runs on
// this thread (inline_stack.cpp): inputs are small.
// Oracle, beyond no crash and no sanitizer report: status 0 with one line
// of digits below 987654321 and nothing on stderr, or status 1 with
// nothing on stdout and one "pathcount: " line on stderr; and an input
// without CR prints the same with its line feeds made CR LF.
#define main pathcount_main
#include "../../src/c.cpp"
#undef main

#include <csetjmp>
#include <string>
#include <sys/mman.h>

static jmp_buf back;  // where a refusal returns to
void pathcount_unwind() { longjmp(back, 1); }

// Returns a memory file holding n bytes of data, positioned at 0.
static int memfile(const uint8_t *data, size_t n) {
  int fd = memfd_create("pathcount-fuzz", 0);
  if (fd < 0) abort();
  for (size_t o = 0; o < n;) {
    ssize_t k = write(fd, data + o, n - o);
    if (k <= 0) abort();
    o += (size_t)k;
  }
  lseek(fd, 0, SEEK_SET);
  return fd;
}

// Reads a memory file whole and closes it.
static std::string drain(int fd) {
  std::string s;
  char b[4096];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t k; (k = read(fd, b, sizeof b)) > 0;) s.append(b, (size_t)k);
  close(fd);
  return s;
}

// Clears what a run touched, so that the next starts as from exec.
static void reset() {
  size_t n = (size_t)c;
  memset(ns, 0, n * sizeof ns[0]);
  memset(nei, 0, n * sizeof nei[0]);
  memset(v, 0, n * sizeof v[0]);
  memset(top, 0, n * sizeof top[0]);
  memset(res, 0, n * sizeof res[0]);
  memset(e, 0, (size_t)m * sizeof e[0]);
  memset(input, 0, (size_t)have + 64);
  fn = textin{};
  have = end = p = rp = wb = 0;
  wclean = false;
  c = q1 = q2 = c1 = c2 = c3 = m = tc = cyclefrom = cycleto = 0;
}

// Tells whether s is one line of digits for a number below the modulus.
static bool count_line(const std::string &s) {
  if (s.size() < 2 || s.size() > 10 || s.back() != '\n') return false;
  for (size_t i = 0; i + 1 < s.size(); i++)
    if (s[i] < '0' || s[i] > '9') return false;
  return std::stoll(s) < MOD && (s[0] != '0' || s.size() == 2);
}

// Tells whether s is one refusal line.
static bool refusal_line(const std::string &s) {
  return s.rfind("pathcount: ", 0) == 0 && s.size() > 12 && s.find('\n') == s.size() - 1;
}

// What one run printed and returned.
struct result {
  int status;
  std::string out, err;
  bool operator==(const result &) const = default;
};

// Runs pathcount's main on the n bytes at data, then clears its state.
static result once(const uint8_t *data, size_t n) {
  static int out0 = dup(1);    // the fuzzer's own stdout
  static FILE *err0 = stderr;  // and stderr stream
  int in = memfile(data, n), out = memfile(nullptr, 0);
  if (in != 0) {  // fd 0 is free when the last run closed its input
    dup2(in, 0);
    close(in);
  }
  dup2(out, 1);
  char *eb = nullptr;
  size_t en = 0;
  stderr = open_memstream(&eb, &en);
  int status = 1;
  if (setjmp(back) == 0) status = pathcount_main();
  fclose(stderr);
  stderr = err0;
  dup2(out0, 1);
  close(0);
  result r{status, drain(out), std::string(eb, en)};
  free(eb);
  reset();
  return r;
}

// Stops the fuzzer with what broke the oracle.
[[noreturn]] static void broken(const char *what, const result &r) {
  fprintf(stderr, "fuzz: %s: status %d, stdout \"%s\", stderr \"%s\"\n", what, r.status, r.out.c_str(),
          r.err.c_str());
  abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  result r = once(data, size);
  if (!(r.status == 0 && count_line(r.out) && r.err.empty()) &&
      !(r.status == 1 && r.out.empty() && refusal_line(r.err)))
    broken("output", r);
  // Without a CR in the input, CR LF line ends must read exactly as LF.
  std::string crlf;
  for (size_t i = 0; i < size; i++) {
    if (data[i] == '\r') return 0;
    if (data[i] == '\n') crlf += '\r';
    crlf += (char)data[i];
  }
  if (crlf.size() != size && !(once((const uint8_t *)crlf.data(), crlf.size()) == r)) broken("CR LF differs", r);
  return 0;
}
