// run: fork and exec of the binary with files for its three streams.
#include "run.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>


// Returns an unlinked temporary file holding data, positioned at 0.
static int tempfile(const std::string &data) {
  char name[] = "/tmp/pathcount-test-XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  unlink(name);
  for (size_t o = 0; o < data.size();) {
    ssize_t k = write(fd, data.data() + o, data.size() - o);
    if (k <= 0) throw std::runtime_error("temp write failed");
    o += (size_t)k;
  }
  lseek(fd, 0, SEEK_SET);
  return fd;
}

// Reads all of fd from its start.
static std::string slurp(int fd) {
  std::string s;
  char b[65536];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t k; (k = read(fd, b, sizeof b)) > 0;) s.append(b, (size_t)k);
  close(fd);
  return s;
}

// Runs argv with env added to the environment and input on stdin.
static outcome spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env,
                     const std::string &input) {
  int in = tempfile(input), out = tempfile(""), err = tempfile("");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    for (const auto &kv : env) putenv(strdup(kv.c_str()));
    std::vector<char *> a;
    for (const auto &s : argv) a.push_back(const_cast<char *>(s.c_str()));
    a.push_back(nullptr);
    execvp(a[0], a.data());
    _exit(127);
  }
  close(in);
  int st = 0;
  while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  outcome r{slurp(out), slurp(err), WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st)};
  return r;
}

outcome run(const std::string &input, const std::vector<std::string> &args,
            const std::vector<std::string> &env) {
  std::vector<std::string> argv;
  if (const char *w = getenv("PATHCOUNT_WRAPPER"))
    for (std::istringstream words(w); !words.eof();) {
      std::string x;
      if (words >> x) argv.push_back(x);
    }
  argv.push_back(PATHCOUNT_BIN);
  argv.insert(argv.end(), args.begin(), args.end());
  return spawn(argv, env, input);
}

outcome shell(const std::string &script, const std::string &input) {
  return spawn({"/bin/sh", "-c", script}, {"PATHCOUNT=" PATHCOUNT_BIN}, input);
}

std::string chain(int n) {
  std::string s = std::to_string(n) + "\n";
  for (int i = 1; i < n; i++) s += "1 " + std::to_string(i + 1) + "\n";
  return s + "0\n";
}

bool one_refusal_line(const std::string &s) {
  return s.rfind("pathcount: ", 0) == 0 && s.size() > 12 && s.find('\n') == s.size() - 1;
}
