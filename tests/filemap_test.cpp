// The file mapping: the rest of a file from any offset, on and off page
// boundaries, the zero bytes after it, the offset moved only once told,
// what is not mapped, and a file cut short while mapped.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "filemap.h"
#include "files.h"
#include "sysio.h"

#ifndef _WIN32
#include <unistd.h>

namespace {

// Runs on the fault of a file cut short: says so and exits with 3.
void shrunk() {
  (void)fputs("cut short\n", stderr);
  _exit(3);
}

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
      char *m = fmap(fd, n, &len, shrunk);
      ASSERT_NE(m, nullptr) << what;
      EXPECT_EQ(len, n - at) << what;
      EXPECT_EQ(std::string(m, len), data.substr(at)) << what;
      EXPECT_EQ(std::string(m + len, 64), std::string(64, '\0')) << what;
      m[0] = 'x', m[len + 63] = 'y';  // writable, and private: the file keeps its bytes
      EXPECT_EQ(lseek(fd, 0, SEEK_CUR), (off_t)at) << what;
      fmap_used(fd, len / 2);
      EXPECT_EQ(lseek(fd, 0, SEEK_CUR), (off_t)(at + len / 2)) << what;
      EXPECT_EQ(readall(fd), data) << what;
    }
}

TEST(Filemap, OnlyARegularFileWithSomethingLeftWithinTheLimit) {
  size_t len = 7;
  int p[2];
  ASSERT_EQ(makepipe(p), 0);
  EXPECT_EQ(fmap(p[0], 100, &len, shrunk), nullptr);  // a pipe
  io_close(p[0]), io_close(p[1]);
  EXPECT_EQ(fmap(memfile(""), 100, &len, shrunk), nullptr);  // empty
  int fd = memfile("12345");
  ASSERT_EQ(lseek(fd, 5, SEEK_SET), 5);
  EXPECT_EQ(fmap(fd, 100, &len, shrunk), nullptr);  // nothing left after the offset
  ASSERT_EQ(lseek(fd, 1, SEEK_SET), 1);
  EXPECT_EQ(fmap(fd, 3, &len, shrunk), nullptr);  // 4 left: above the limit
  EXPECT_NE(fmap(fd, 4, &len, shrunk), nullptr);  // at it
  EXPECT_EQ(len, 4u);
  EXPECT_EQ(fmap(-1, 100, &len, shrunk), nullptr);
}

TEST(FilemapDeathTest, FileCutShortCallsTheHandler) {
  const size_t page = (size_t)sysconf(_SC_PAGESIZE);
  EXPECT_EXIT(
      {
        int fd = memfile(bytes(4 * page));
        size_t len = 0;
        volatile char *m = fmap(fd, 4 * page, &len, shrunk);
        if (!m || ftruncate(fd, (off_t)page) != 0) _exit(1);
        (void)m[0];         // still in the file
        (void)m[2 * page];  // no longer
        _exit(0);
      },
      testing::ExitedWithCode(3), "^cut short\n$");
}

}  // namespace
#else

namespace {

TEST(Filemap, WindowsReadsInstead) {
  size_t len = 0;
  EXPECT_EQ(fmap(memfile("12345"), 100, &len, nullptr), nullptr);
}

}  // namespace
#endif
