// The file mapping: the rest of a file from any offset, on and off page
// boundaries, the zero bytes after it, the offset moved only once told,
// what is not mapped, and a file changed while mapped: the fault of a
// cut (taken once, whichever thread faults) and the changes no page
// faults for; the descriptor it keeps.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "filemap.h"
#include "files.h"
#include "sysio.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The line the fault of a file cut short writes.
const char shrunk[] = "cut short\n";
const size_t nshrunk = sizeof shrunk - 1;

// The n bytes 0, 1, ... 250, 0, 1, ...: no two pages alike.
std::string bytes(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; i++) s[i] = (char)(i % 251);
  return s;
}

TEST(Filemap, RestOfTheFileFromItsOffset) {
  const size_t page = (size_t)sysconf(_SC_PAGESIZE);
  for (size_t n : {(size_t)1, page - 1, page, page + 1, 3 * page - 64, 3 * page})
    for (size_t at : {(size_t)0, (size_t)1, page - 1, page, n - 1}) {
      if (at >= n) continue;
      const std::string data = bytes(n), what = "size " + std::to_string(n) + " offset " + std::to_string(at);
      int fd = memfile(data);
      ASSERT_EQ(lseek(fd, (off_t)at, SEEK_SET), (off_t)at);
      size_t len = 0;
      char *m = fmap(fd, n, &len, shrunk, nshrunk);
      ASSERT_NE(m, nullptr) << what;
      EXPECT_EQ(len, n - at) << what;
      EXPECT_EQ(std::string(m, len), data.substr(at)) << what;
      EXPECT_EQ(std::string(m + len, 64), std::string(64, '\0')) << what;
      m[0] = 'x', m[len + 63] = 'y';  // writable, and private: the file keeps its bytes
      EXPECT_EQ(lseek(fd, 0, SEEK_CUR), (off_t)at) << what;
      fmap_used(fd, len / 2);
      EXPECT_EQ(lseek(fd, 0, SEEK_CUR), (off_t)(at + len / 2)) << what;
      EXPECT_EQ(readall(fd), data) << what;
      fmap_drop();
    }
}

TEST(Filemap, OnlyARegularFileWithSomethingLeftWithinTheLimit) {
  size_t len = 7;
  int p[2];
  ASSERT_EQ(makepipe(p), 0);
  EXPECT_EQ(fmap(p[0], 100, &len, shrunk, nshrunk), nullptr);  // a pipe
  io_close(p[0]), io_close(p[1]);
  EXPECT_EQ(fmap(memfile(""), 100, &len, shrunk, nshrunk), nullptr);  // empty
  int fd = memfile("12345");
  ASSERT_EQ(lseek(fd, 5, SEEK_SET), 5);
  EXPECT_EQ(fmap(fd, 100, &len, shrunk, nshrunk), nullptr);  // nothing left after the offset
  ASSERT_EQ(lseek(fd, 1, SEEK_SET), 1);
  EXPECT_EQ(fmap(fd, 3, &len, shrunk, nshrunk), nullptr);  // 4 left: above the limit
  EXPECT_NE(fmap(fd, 4, &len, shrunk, nshrunk), nullptr);  // at it
  EXPECT_EQ(len, 4u);
  EXPECT_EQ(fmap(fd, 4, &len, shrunk, nshrunk), nullptr);  // one mapping at a time
  fmap_drop();
  EXPECT_EQ(fmap(-1, 100, &len, shrunk, nshrunk), nullptr);
}

// A cut whose new end falls inside a page leaves that page mapped, its
// lost bytes zeros: no fault. A cut grown back drops the pages already
// read, the one the program wrote too (zeros now). A rewrite in place,
// as cp(1) makes it, reads as the new text. Only fmap_same tells, from
// the file's size and times, through a descriptor of its own.
TEST(Filemap, ChangesWithoutAFaultShowInTheStamp) {
  const size_t page = (size_t)sysconf(_SC_PAGESIZE);
  const std::string data = bytes(2 * page + 100);
  struct change {
    const char *what;
    void (*make)(int fd, size_t page);
    char written, last;  // after it, the byte at page + 5, which the program wrote, and the one at 2 * page + 99
  };
  const change changes[] = {
      {"cut inside its last page", [](int fd, size_t pg) { ASSERT_EQ(ftruncate(fd, (off_t)(2 * pg + 99)), 0); }, 'w', 0},
      {"cut and grown back",
       [](int fd, size_t pg) {
         ASSERT_EQ(ftruncate(fd, (off_t)pg), 0);
         ASSERT_EQ(ftruncate(fd, (off_t)(2 * pg + 100)), 0);
       },
       0, 0},
      {"rewritten in place",
       [](int fd, size_t pg) {
         ASSERT_EQ(ftruncate(fd, 0), 0);
         const std::string other(2 * pg + 100, 'z');
         ASSERT_EQ(pwrite(fd, other.data(), other.size(), 0), (ssize_t)other.size());
       },
       'z', 'z'},
  };
  for (const change &c : changes) {
    int fd = memfile(data);
    size_t len = 0;
    char *m = fmap(fd, 3 * page, &len, shrunk, nshrunk);
    ASSERT_NE(m, nullptr) << c.what;
    EXPECT_GE(fd, 3);
    m[page + 5] = 'w';  // a page the program wrote: its own copy
    EXPECT_TRUE(fmap_same()) << c.what;
    c.make(fd, page);
    EXPECT_EQ(m[page + 5], c.written) << c.what;
    EXPECT_EQ(m[2 * page + 99], c.last) << c.what;
    EXPECT_FALSE(fmap_same()) << c.what;
    close(fd);  // fmap_same asks a descriptor of its own
    EXPECT_FALSE(fmap_same()) << c.what;
    fmap_drop();
    EXPECT_TRUE(fmap_same()) << "nothing mapped";
  }
}

// The descriptor the mapping keeps for itself is never a standard
// stream's, even with all three closed: a write meant for one of them
// must fail, not land in the file.
TEST(Filemap, OwnDescriptorAboveTheStandardThree) {
  int fd = memfile(bytes(10000));
  const int saved[] = {dup(0), dup(1), dup(2)};
  for (int i = 0; i < 3; i++) close(i);
  size_t len = 0;
  char *m = fmap(fd, 20000, &len, shrunk, nshrunk);
  const bool none = fcntl(0, F_GETFD) < 0 && fcntl(1, F_GETFD) < 0 && fcntl(2, F_GETFD) < 0;
  for (int i = 0; i < 3; i++) dup2(saved[i], i), close(saved[i]);
  EXPECT_NE(m, nullptr);
  EXPECT_TRUE(none) << "a standard descriptor was taken";
  fmap_drop();
  close(fd);
}

// Touches page k of the mapping at m, cut short before it.
void touch(const volatile char *m, size_t page, size_t k) { (void)m[k * page]; }

TEST(FilemapDeathTest, FileCutShortWritesTheLineAndExits) {
  const size_t page = (size_t)sysconf(_SC_PAGESIZE);
  EXPECT_EXIT(
      {
        int fd = memfile(bytes(4 * page));
        size_t len = 0;
        volatile char *m = fmap(fd, 4 * page, &len, shrunk, nshrunk);
        if (!m || ftruncate(fd, (off_t)page) != 0) _exit(2);
        touch(m, page, 0);  // still in the file
        touch(m, page, 2);  // no longer
        _exit(0);
      },
      testing::ExitedWithCode(1), "^cut short\n$");
}

// Two threads fault at once: while the first writes the line (held up
// by a full stderr pipe), the second faults too and must write nothing.
TEST(Filemap, TwoThreadsFaultingWriteOneLine) {
  const size_t page = (size_t)sysconf(_SC_PAGESIZE);
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(p[0]);
    (void)fcntl(p[1], F_SETFL, O_NONBLOCK);
    while (write(p[1], "f", 1) == 1) {  // full: the line waits for the reader below
    }
    (void)fcntl(p[1], F_SETFL, 0);
    dup2(p[1], 2);
    int fd = memfile(bytes(64 * page));
    size_t len = 0;
    volatile char *m = fmap(fd, 64 * page, &len, shrunk, nshrunk);
    if (!m || ftruncate(fd, 0) != 0) _exit(2);
    std::thread other([&] {
      for (;;) touch(m, page, 1);
    });
    for (;;) touch(m, page, 2);
  }
  close(p[1]);
  usleep(300000);  // both threads have faulted by now
  std::string err;
  char b[65536];
  for (ssize_t k; (k = read(p[0], b, sizeof b)) > 0;) err.append(b, (size_t)k);
  close(p[0]);
  int st = 0;
  ASSERT_EQ(waitpid(pid, &st, 0), pid);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 1) << st;
  EXPECT_EQ(err.substr(err.find_first_not_of('f')), "cut short\n");
}

TEST(FilemapDeathTest, SigbusSentIsNotTakenForACut) {
  EXPECT_EXIT(
      {
        size_t len = 0;
        if (!fmap(memfile("12345"), 100, &len, shrunk, nshrunk)) _exit(2);
        (void)raise(SIGBUS);  // no address in the mapping: the default action
        _exit(0);
      },
      testing::KilledBySignal(SIGBUS), "");  // what an emulator says of it aside
}

}  // namespace
#else

namespace {

TEST(Filemap, WindowsReadsInstead) {
  size_t len = 0;
  EXPECT_EQ(fmap(memfile("12345"), 100, &len, "", 0), nullptr);
  EXPECT_TRUE(fmap_same());
}

}  // namespace
#endif
