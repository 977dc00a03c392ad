// run: fork and exec of the binary with files for its three streams.
#include "run.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files.h"

// The binary under test.
static std::string binary() {
  const char *b = getenv("PATHCOUNT_BIN");
  return b && *b ? b : PATHCOUNT_BIN;
}

// The wrapper's words.
static std::vector<std::string> wrapper() {
  std::vector<std::string> w;
  if (const char *s = getenv("PATHCOUNT_WRAPPER"))
    for (std::istringstream words(s); !words.eof();) {
      std::string x;
      if (words >> x) w.push_back(x);
    }
  return w;
}

bool wrapped() { return !wrapper().empty(); }

bool other_binary() { return binary() != PATHCOUNT_BIN; }

bool crlf_binary() {
  const char *eol = getenv("PATHCOUNT_EOL");
  return eol && strcmp(eol, "crlf") == 0;
}

// Returns s with CR LF made LF where crlf says lines end so; a line feed
// without its CR is shown as "<LF without CR>", so that no verdict takes
// it for a line end.
static std::string lines(const std::string &s, bool crlf) {
  if (!crlf) return s;
  std::string t;
  for (size_t i = 0; i < s.size(); i++) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) t += "<LF without CR>";
    else t += s[i];
  }
  return t;
}

// How a test feeds the program's standard input while it runs: pieces
// written in turn to fd, the other end of in, with a pause between them;
// fd closed after them (a pipe's end of input) or after the program
// ends (a terminal, which would hang up).
struct feed {
  int in = -1, fd = -1;
  std::vector<std::string> pieces;
  int pause_us = 0;
  bool close_first = false;
  bool stops = false;  // stop and resume the program between pieces
};

// Runs argv with env added to the environment and input on stdin (or,
// with a feed, its descriptor); its lines end in CR LF where crlf says
// so.
static outcome spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env,
                     const std::string &input, bool crlf, const feed &f = {}) {
  const int in_fd = f.in;
  int in = in_fd >= 0 ? in_fd : memfile(input), out = memfile(""), err = memfile("");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (in_fd >= 0) setsid();
    if (f.fd >= 0) close(f.fd);
    (void)signal(SIGPIPE, SIG_DFL);  // as a shell would start it
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    for (const auto &kv : env) putenv(strdup(kv.c_str()));
    std::vector<char *> a;
    a.reserve(argv.size() + 1);
    for (const auto &s : argv) a.push_back(const_cast<char *>(s.c_str()));
    a.push_back(nullptr);
    execvp(a[0], a.data());
    _exit(127);
  }
  close(in);
  for (size_t i = 0; i < f.pieces.size(); i++) {
    if (i > 0) usleep((useconds_t)f.pause_us);
    if (f.stops && i > 0) {
      kill(pid, SIGSTOP);
      usleep((useconds_t)f.pause_us);
      kill(pid, SIGCONT);
    }
    const std::string &piece = f.pieces[i];
    size_t o = 0;
    while (o < piece.size()) {  // a large piece may take several writes
      ssize_t k = write(f.fd, piece.data() + o, piece.size() - o);
      if (k > 0) o += (size_t)k;
      else if (errno != EINTR) break;
    }
    if (o == piece.size()) continue;
    if (errno == EPIPE) break;  // it read all it wanted
    throw std::runtime_error("cannot feed the input");
  }
  if (f.close_first) close(f.fd);
  int st = 0;
  while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  return outcome{lines(readall(out), crlf), lines(readall(err), crlf),
                 WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st)};
}

// What wine prints when it fails the program rather than the program
// failing: passing faults of the emulator, seen on a loaded machine,
// never the program's own words.
// - in place of the program's output, when it could not start it at
//   all (once in a CI run of some ten thousand starts);
// - on stderr, beside the program's output, when a thread's connection
//   to wineserver failed as the process ended (its ntdll's "wine client
//   error:<thread>: write: Bad file descriptor"; seen once, in a CI
//   run of the whole suite).
static const char *const emulator_faults[] = {
    "Application could not be started, or no application associated with the specified file.",
    "wine client error:",
};

// The emulator's fault that r shows, or nullptr: only a Windows
// binary runs under wine.
static const char *emulator_fault(const outcome &r) {
  if (!crlf_binary()) return nullptr;
  for (const char *f : emulator_faults)
    if (r.out.find(f) != std::string::npos || r.err.find(f) != std::string::npos) return f;
  return nullptr;
}

// Starts the program by start, again (at most three times more) while
// wine fails it; says so on the test's stderr each time.
static outcome started(const std::function<outcome()> &start) {
  outcome r = start();
  for (int i = 0; i < 3; i++) {
    const char *f = emulator_fault(r);
    if (f == nullptr) break;
    (void)fprintf(stderr, "note: wine failed the program (\"%.40s\"); starting it again\n", f);
    r = start();
  }
  return r;
}

outcome run(const std::string &input, const std::vector<std::string> &args,
            const std::vector<std::string> &env) {
  std::vector<std::string> argv = wrapper();
  argv.push_back(binary());
  argv.insert(argv.end(), args.begin(), args.end());
  return started([&] { return spawn(argv, env, input, crlf_binary()); });
}

outcome run_terminal(const std::string &input) {
  int tty = posix_openpt(O_RDWR | O_NOCTTY);
  if (tty < 0 || grantpt(tty) != 0 || unlockpt(tty) != 0) throw std::runtime_error("no terminal to be had");
  int in = open(ptsname(tty), O_RDWR | O_NOCTTY);
  if (in < 0) throw std::runtime_error("cannot open the terminal");
  std::vector<std::string> argv = wrapper();
  argv.push_back(binary());
  outcome r = spawn(argv, {}, "", crlf_binary(), feed{in, tty, {input + "\x04"}});  // Ctrl-D ends the input
  close(tty);
  return r;
}

outcome run_pieces(const std::vector<std::string> &pieces, int pause_us, int how,
                   const std::vector<std::string> &env) {
  // A write after the program stopped reading fails with EPIPE instead
  // of ending the test; the program and later tests get SIGPIPE back.
  void (*was)(int) = signal(SIGPIPE, SIG_IGN);
  if (was == SIG_ERR) throw std::runtime_error("cannot ignore SIGPIPE");
  std::vector<std::string> argv = wrapper();
  argv.push_back(binary());
  outcome r = started([&] {
    int p[2];
    if (pipe(p) != 0) throw std::runtime_error("no pipe to be had");
    std::vector<std::string> rest = pieces;
    if ((how & NONBLOCK) && !rest.empty()) {
#ifdef F_SETPIPE_SZ
      if (rest[0].size() > 65536) (void)fcntl(p[1], F_SETPIPE_SZ, (int)rest[0].size());  // room for it all
#endif
      if (fcntl(p[1], F_SETFL, O_NONBLOCK) != 0 || fcntl(p[0], F_SETFL, O_NONBLOCK) != 0 ||
          (!rest[0].empty() && write(p[1], rest[0].data(), rest[0].size()) != (ssize_t)rest[0].size()) ||
          fcntl(p[1], F_SETFL, 0) != 0)
        throw std::runtime_error("cannot put the first piece in a non-blocking pipe");
      rest[0].clear();
    }
    return spawn(argv, env, "", crlf_binary(), feed{p[0], p[1], rest, pause_us, true, (how & STOPS) != 0});
  });
  if (signal(SIGPIPE, was) == SIG_ERR) throw std::runtime_error("cannot restore SIGPIPE");
  return r;
}

outcome run_host(const std::string &input) { return spawn({PATHCOUNT_BIN}, {}, input, false); }

// Returns a command that starts the binary through the wrapper: the
// binary itself, or a script made once that execs the wrapper with it.
static std::string command() {
  static std::string cmd;
  if (!cmd.empty()) return cmd;
  std::vector<std::string> w = wrapper();
  if (w.empty()) return cmd = binary();
  char name[] = "/tmp/pathcount-wrapper-XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  std::string s = "#!/bin/sh\nexec";
  for (const auto &x : w) s += " '" + x + "'";
  s += " '" + binary() + "' \"$@\"\n";
  if (write(fd, s.data(), s.size()) != (ssize_t)s.size() || fchmod(fd, 0700) != 0)
    throw std::runtime_error("cannot write the wrapper script");
  close(fd);
  if (atexit([] { unlink(cmd.c_str()); }) != 0) throw std::runtime_error("cannot remove the wrapper script at exit");
  return cmd = name;
}

outcome shell(const std::string &script, const std::string &input) {
  return started([&] { return spawn({"/bin/sh", "-c", script}, {"PATHCOUNT=" + command()}, input, crlf_binary()); });
}

std::string chain(int n) {
  std::string s = std::to_string(n) + "\n";
  for (int i = 1; i < n; i++) {
    s += "1 ";
    s += std::to_string(i + 1);
    s += '\n';
  }
  return s + "0\n";
}
