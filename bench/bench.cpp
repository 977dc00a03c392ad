// bench: runs programs side by side on one input file and prints, for
// each, the median, minimum and maximum wall time, the peak resident
// memory and MB/s, then the ratio of the first one's median to each
// other's. The runs alternate (A B A B ...) after one warm-up of each,
// so that drift in the machine's speed hits all of them alike; every
// run's output must match the first program's. Also the median of the
// run-by-run ratios.
// Usage: bench [--row NAME] [--pipe] RUNS INPUT PROGRAM...; --pipe gives
// each program its input through `cat INPUT |` instead of as a file;
// --row prints instead one line, named NAME, of the first program's
// figures and its ratios to the second (the table bench/run prints). BENCH_RUNS=K in the environment
// makes it K * RUNS / 11 runs (bench/run sets it to scale both rows).
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Prints "bench: what" (and the name) on stderr and exits with status 1.
[[noreturn]] static void die(const char *what, const char *name = nullptr) {
  fprintf(stderr, name ? "bench: %s: %s\n" : "bench: %s\n", what, name);
  exit(1);
}

struct sample {
  double wall;  // seconds
  long rss;     // peak resident set, KiB
  std::string out;
};

static bool piped;  // each program reads its input from `cat INPUT |`

// Starts cat writing input into a pipe; returns the pipe's reading end
// and sets writer to cat's process.
static int feed(const char *input, pid_t &writer) {
  int fd[2];
  if (pipe(fd) != 0) die("cannot make a pipe");
  writer = fork();
  if (writer < 0) die("cannot fork");
  if (writer == 0) {
    dup2(fd[1], 1);
    close(fd[0]);
    close(fd[1]);
    execlp("cat", "cat", input, (char *)nullptr);
    _exit(127);
  }
  close(fd[1]);
  return fd[0];
}

// Runs prog with input on stdin; returns its time, memory and output.
static sample once(const char *prog, const char *input) {
  char name[] = "/tmp/bench-out-XXXXXX";
  int out = mkstemp(name);
  if (out < 0) die("cannot make a temporary file");
  unlink(name);
  timespec t0, t1;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  pid_t writer = -1;
  int fed = piped ? feed(input, writer) : -1;
  pid_t pid = fork();
  if (pid < 0) die("cannot fork");
  if (pid == 0) {
    int in = piped ? fed : open(input, O_RDONLY);
    if (in < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    execl(prog, prog, (char *)nullptr);
    _exit(127);
  }
  if (piped) close(fed);
  int st;
  rusage ru;
  while (wait4(pid, &st, 0, &ru) < 0)
    if (errno != EINTR) die("wait4 failed");
  clock_gettime(CLOCK_MONOTONIC, &t1);
  if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) die("a program failed on the input", prog);
  if (piped) {
    int ws;
    while (waitpid(writer, &ws, 0) < 0)
      if (errno != EINTR) die("waitpid failed");
  }
  sample s{(double)(t1.tv_sec - t0.tv_sec) + (double)(t1.tv_nsec - t0.tv_nsec) * 1e-9, ru.ru_maxrss, ""};
  char b[256];
  lseek(out, 0, SEEK_SET);
  for (ssize_t k; (k = read(out, b, sizeof b)) > 0;) s.out.append(b, (size_t)k);
  close(out);
  return s;
}

int main(int argc, char **argv) {
  const char *row = nullptr;  // --row NAME: one line of the table
  if (argc > 2 && strcmp(argv[1], "--row") == 0) {
    row = argv[2];
    argv += 2, argc -= 2;
  }
  if (argc > 1 && strcmp(argv[1], "--pipe") == 0) {
    piped = true;
    argv++, argc--;
  }
  if (argc < 4) {
    fprintf(stderr, "usage: bench [--pipe] RUNS INPUT PROGRAM...\n");
    return 2;
  }
  char *rest;
  long runs = strtol(argv[1], &rest, 10);
  if (*argv[1] == 0 || *rest != 0 || runs < 1 || runs > 10000) {
    fprintf(stderr, "bench: RUNS must be a number from 1 to 10000, not %s\n", argv[1]);
    return 2;
  }
  if (const char *k = getenv("BENCH_RUNS")) {
    long scale = strtol(k, &rest, 10);
    if (*k == 0 || *rest != 0 || scale < 1 || scale > 10000) {
      fprintf(stderr, "bench: BENCH_RUNS must be a number from 1 to 10000, not %s\n", k);
      return 2;
    }
    runs = std::max(1L, runs * scale / 11);
  }
  const char *input = argv[2];
  int np = argc - 3;
  struct stat st;
  if (stat(input, &st) != 0) {
    fprintf(stderr, "bench: cannot stat %s\n", input);
    return 1;
  }
  double mb = (double)st.st_size / 1e6;
  std::vector<std::vector<sample>> all((size_t)np);
  for (int p = 0; p < np; p++) once(argv[3 + p], input);  // warm-up
  for (long r = 0; r < runs; r++)
    for (int p = 0; p < np; p++) all[(size_t)p].push_back(once(argv[3 + p], input));
  if (!row) {
    printf("%s%s: %.2f MB, %ld alternating runs each\n", piped ? "cat " : "", input, mb, runs);
    printf("%-28s %10s %10s %10s %12s %10s  %s\n", "program", "median ms", "min ms", "max ms", "peak MiB", "MB/s",
           "output");
  }
  std::vector<double> med((size_t)np);
  for (int p = 0; p < np; p++) {
    auto &v = all[(size_t)p];
    for (const auto &s : v)
      if (s.out != all[0][0].out) {
        fprintf(stderr, "bench: %s printed %s, %s printed %s\n", argv[3 + p], s.out.c_str(), argv[3],
                all[0][0].out.c_str());
        return 1;
      }
    std::vector<double> w;
    long rss = 0;
    for (const auto &s : v) w.push_back(s.wall), rss = std::max(rss, s.rss);
    std::sort(w.begin(), w.end());
    med[(size_t)p] = w[w.size() / 2];
    std::string out = v[0].out;
    if (!out.empty() && out.back() == '\n') out.pop_back();
    if (row && p == 0)
      printf("%-14s %7.2f %6ld %10.3f %10.3f %10.3f %9.1f %8.1f", row, mb, runs, med[0] * 1e3, w.front() * 1e3,
             w.back() * 1e3, (double)rss / 1024.0, mb / med[0]);
    if (!row)
      printf("%-28s %10.3f %10.3f %10.3f %12.1f %10.1f  %s\n", argv[3 + p], med[(size_t)p] * 1e3, w.front() * 1e3,
             w.back() * 1e3, (double)rss / 1024.0, mb / med[(size_t)p], out.c_str());
  }
  for (int p = 1; p < np; p++) {
    std::vector<double> pair;  // run by run: robust to drift in the machine's speed
    for (long r = 0; r < runs; r++) pair.push_back(all[0][(size_t)r].wall / all[(size_t)p][(size_t)r].wall);
    std::sort(pair.begin(), pair.end());
    if (row && p == 1) printf(" %8.3f %8.3f", med[0] / med[1], pair[pair.size() / 2]);
    if (!row)
      printf("ratio of medians %s / %s: %.3f (median of the run-by-run ratios %.3f)\n", argv[3], argv[3 + p],
             med[0] / med[(size_t)p], pair[pair.size() / 2]);
  }
  if (row) printf("\n");
  return 0;
}
