// The DOS text stream: each input read in blocks of every size from 1
// byte up, so that every rule is met across a block boundary.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "files.h"
#include "sysio.h"
#include "textin.h"

#ifndef _WIN32
#include <unistd.h>
#endif

using namespace std::string_literals;

namespace {

// Reads all of descriptor fd through textin, block bytes at a time.
std::string through(int fd, size_t block) {
  textin t;
  tin_open(&t, fd);
  std::string s, b(block, '\0');
  for (long k; (k = tin_read(&t, b.data(), block)) > 0;) s.append(b, 0, (size_t)k);
  tin_close(&t);
  return s;
}

// Reads all of data through textin, block bytes at a time.
std::string translate(const std::string &data, size_t block) { return through(memfile(data), block); }

struct Case {
  std::string raw, text;
};

const Case cases[] = {
    {"", ""},
    {"plain text\n", "plain text\n"},
    {"a\r\nb\r\n", "a\nb\n"},
    {"a\rb", "ab"},
    {"a\r\r\n", "a\r\n"},
    {"\r\r\r\r\r", "\r\r"},
    {"ab\r", "ab"},
    {"a\r\x1a" "b\x1a" "c", "a\x1a" "b"},
    {"x\x1a\ry\n", "x"},
    {"\x1a", ""},
    {"1\0 2\r\n\0"s, "1\0 2\n\0"s},
};

TEST(Textin, RulesHoldAtEveryBlockSize) {
  for (const Case &k : cases)
    for (size_t block = 1; block <= k.raw.size() + 1; block++)
      EXPECT_EQ(translate(k.raw, block), k.text) << "block " << block << " raw " << testing::PrintToString(k.raw);
}

// The rules byte by byte, as a model: what the stream must deliver.
std::string model(const std::string &raw) {
  std::string s;
  for (size_t i = 0; i < raw.size(); i++) {
    if (raw[i] == '\x1a') break;
    if (raw[i] == '\r') {
      if (++i == raw.size()) break;
    }
    s += raw[i];
  }
  return s;
}

TEST(Textin, SpecialBytesAnywhereInLongBlocks) {
  // Past the widths that are scanned at once: a CR, a 0x1A, CR LF or CR CR
  // at every place of a 400-byte block, read whole and in odd pieces.
  const std::string specials[] = {"\r", "\x1a", "\r\n", "\r\r", "\r\x1a"};
  std::string text;
  for (int i = 0; i < 400; i++) text += "0123456789 \n"[i % 12];
  for (const std::string &sp : specials)
    for (size_t at = 0; at <= text.size(); at++) {
      std::string raw = text.substr(0, at) + sp + text.substr(at);
      for (size_t block : {raw.size(), (size_t)129, (size_t)200})
        ASSERT_EQ(translate(raw, block), model(raw)) << testing::PrintToString(sp) << " at " << at << " block " << block;
    }
}

// Reads all of data through textin, block bytes at a time, and tells
// where it saw the first lone CR (one before a digit or a space): the
// offset of the byte after it in the text; -1 for none.
long long lone(const std::string &data, size_t block) {
  textin t;
  tin_open(&t, memfile(data));
  std::string b(block, '\0');
  while (tin_read(&t, b.data(), block) > 0) {
  }
  tin_close(&t);
  return t.lone;
}

TEST(Textin, LoneCarriageReturnIsNoted) {
  const std::pair<std::string, long long> marks[] = {
      {"4\r2 2 3\r", 1}, {"1\r 2", 1},       {"4\r\n2 2 3\r\n", -1}, {"2\r\r\n", -1},   {"2\r\x1a", -1},
      {"4\r\0\n\0"s, -1}, {"2\r", -1},       {"2 3", -1},            {"1 2\r\n\r3", 4}, {"12\r\r\r4", 3},
  };
  for (const auto &[raw, want] : marks)
    for (size_t block = 1; block <= raw.size() + 1; block++)
      EXPECT_EQ(lone(raw, block), want) << "block " << block << " raw " << testing::PrintToString(raw);
}

// Reads all of data through textin as the program reads a mapped file:
// each block into the text where the last one ended, so that text
// without CR or 0x1A stays where it lies. "(not mapped)" where the
// system maps no file.
std::string inplace(const std::string &data, size_t block) {
  textin t;
  tin_open(&t, memfile(data));
  char *m = tin_map(&t, data.size(), "", 0);
  if (!m) return "(not mapped)";
  size_t have = 0;
  for (long k; (k = tin_read(&t, m + have, block)) > 0;) have += (size_t)k;
  tin_close(&t);
  std::string text(m, have);
  tin_drop(&t);
  return text;
}

TEST(Textin, MappedFileReadInPlaceByTheSameRules) {
  if (inplace("1", 1) == "(not mapped)") GTEST_SKIP() << "no file mapping here";
  for (const Case &k : cases)
    for (size_t block = 1; block <= k.raw.size() + 1 && !k.raw.empty(); block++)
      EXPECT_EQ(inplace(k.raw, block), k.text) << "block " << block << " raw " << testing::PrintToString(k.raw);
  std::string text;  // a CR or 0x1A at every place: the text after it moves
  for (int i = 0; i < 300; i++) text += "0123456789 \n"[i % 12];
  for (const std::string sp : {"\r", "\x1a", "\r\n"})
    for (size_t at = 0; at <= text.size(); at += 7) {
      std::string raw = text.substr(0, at) + sp + text.substr(at);
      for (size_t block : {raw.size(), (size_t)129})
        ASSERT_EQ(inplace(raw, block), model(raw)) << testing::PrintToString(sp) << " at " << at << " block " << block;
    }
  EXPECT_EQ(inplace("", 1), "(not mapped)");  // nothing to map
}

#ifndef _WIN32
TEST(Textin, OffsetIsPastWhatWasReadOnceClosed) {
  // As a program after this one that reads the same descriptor sees it.
  for (bool mapped : {false, true}) {
    int fd = memfile(std::string(3000, '7')), twin = dup(fd);
    textin t;
    tin_open(&t, fd);
    if (mapped) {
      ASSERT_NE(tin_map(&t, 3000, "", 0), nullptr);
    }
    char b[1000];
    EXPECT_EQ(tin_read(&t, b, sizeof b), 1000);
    tin_close(&t);
    EXPECT_EQ(lseek(twin, 0, SEEK_CUR), 1000) << "mapped " << mapped;
    tin_drop(&t);
    close(twin);
  }
}
#endif

TEST(Textin, CrEndingBlockEscapesEofByteInNext) {
  // "1 2\r" fills the first block; the 0x1A that starts the next is data.
  EXPECT_EQ(translate("1 2\r\x1a" "3\n", 4), "1 2\x1a" "3\n");
}

TEST(Textin, NothingIsReadAfterEofByte) {
  int fd[2];
  ASSERT_EQ(makepipe(fd), 0);
  ASSERT_EQ(io_write(fd[1], "ab\x1a" "cd", 5), 5);  // the writer stays open
  textin t;
  tin_open(&t, fd[0]);
  char b[16];
  EXPECT_EQ(tin_read(&t, b, sizeof b), 2);
  EXPECT_EQ(tin_read(&t, b, sizeof b), 0);  // would block if it read again
  tin_close(&t);
  io_close(fd[1]);
}

TEST(Textin, SizeIsKnownForFilesOnly) {
  textin t;
  tin_open(&t, memfile(std::string(5000, '7')));
  EXPECT_EQ(tin_size(&t), 5000);
  tin_close(&t);
  int p[2];
  ASSERT_EQ(makepipe(p), 0);
  tin_open(&t, p[0]);
  EXPECT_EQ(tin_size(&t), -1);
  tin_close(&t);
  io_close(p[1]);
  tin_open(&t, -1);
  EXPECT_EQ(tin_size(&t), -1);
}

TEST(Textin, NothingIsReadAfterClose) {
  textin t;
  tin_open(&t, memfile("1 2\n"));
  tin_close(&t);
  char b[4];
  EXPECT_EQ(tin_read(&t, b, sizeof b), 0);
}

TEST(Textin, ReadErrorIsReturned) {
  textin t;
  tin_open(&t, -1);
  char b[4];
  EXPECT_EQ(tin_read(&t, b, sizeof b), -1);
}

}  // namespace

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

namespace {

// The C runtime opens descriptors in text mode, where it would drop CRs
// and stop at any 0x1A itself; the stream must see the raw bytes.
TEST(Textin, WindowsTextModeDescriptorIsReadRaw) {
  const std::string raw = "a\r\r\nb\r\x1a" "c\x1a" "d", want = "a\r\nb\x1a" "c";
  int fd = memfile(raw);
  _setmode(fd, _O_TEXT);
  EXPECT_EQ(through(fd, 64), want);
}

}  // namespace
#endif
