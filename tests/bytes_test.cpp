// The reader's byte helpers: the separator and line-feed masks (SSE2
// and AVX2 against the scalar form against a plain byte loop) on
// hand-picked and random 64-byte windows, the two-byte search at every
// place, and the word conversion of every length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "bytes.h"

namespace {

// The masks by the definition: bit i set for a separator (a space or a
// line feed), odd for a byte that is neither separator nor digit.
uint64_t plain(const std::string &b, uint64_t &odd) {
  uint64_t sp = 0;
  odd = 0;
  for (int i = 0; i < 64; i++) {
    unsigned char x = (unsigned char)b[(size_t)i];
    if (x == ' ' || x == '\n') sp |= (uint64_t)1 << i;
    else if (x < '0' || x > '9') odd |= (uint64_t)1 << i;
  }
  return sp;
}

// The line-feed mask by the definition.
uint64_t plainlf(const std::string &b) {
  uint64_t lf = 0;
  for (int i = 0; i < 64; i++) lf |= (uint64_t)(b[(size_t)i] == '\n') << i;
  return lf;
}

// The mask of carriage returns and 0x1A bytes by the definition.
uint64_t plaincr(const std::string &b) {
  uint64_t cr = 0;
  for (int i = 0; i < 64; i++) cr |= (uint64_t)(b[(size_t)i] == '\r' || b[(size_t)i] == 0x1a) << i;
  return cr;
}

// Checks every form of the masks against the definition on window b,
// which stands inside a longer buffer whose bytes on either side (each
// of a space, a digit, a line feed and another byte) would change the
// answer of a form that reads past the window.
void check(const std::string &b) {
  ASSERT_EQ(b.size(), 64u);
  uint64_t odd0;
  const uint64_t want = plain(b, odd0), wantlf = plainlf(b), wantcr = plaincr(b);
  for (char fill : {' ', '5', '\n', 'x', '\r', '\x1a'}) {
    // 65 bytes before: the window also starts at an address that is not 16-byte aligned.
    const std::string buf = std::string(65, fill) + b + std::string(64, fill);
    const char *w = buf.data() + 65;
    const std::string what = testing::PrintToString(b) + " amid " + testing::PrintToString(std::string(1, fill));
    EXPECT_EQ(lf_mask(w), wantlf) << what;
    uint64_t cr1 = 0;
    EXPECT_EQ(lfcr_mask(w, cr1), wantlf) << what;
    EXPECT_EQ(cr1, wantcr) << what;
    uint64_t odd1;
    EXPECT_EQ(sep_mask_scalar(w, odd1), want) << what;
    EXPECT_EQ(odd1, odd0) << what;
#ifdef __SSE2__
    uint64_t odd2;
    EXPECT_EQ(sep_mask_sse2(w, odd2), want) << what;
    EXPECT_EQ(odd2, odd0) << what;
#endif
#ifdef BYTES_AVX2
    if (have_avx2()) {
      uint64_t odd3;
      EXPECT_EQ(lf_mask_avx2(w), wantlf) << what;
      uint64_t cr3 = 0;
      EXPECT_EQ(lfcr_mask_avx2(w, cr3), wantlf) << what;
      EXPECT_EQ(cr3, wantcr) << what;
      EXPECT_EQ(sep_mask_avx2(w, odd3), want) << what;
      EXPECT_EQ(odd3, odd0) << what;
    }
#endif
  }
}

TEST(Bytes, MasksOnHandPickedWindows) {
  std::string odd;  // every byte that is neither separator nor digit, cycled
  for (int x = 0; x < 256; x++)
    if (x != ' ' && x != '\n' && (x < '0' || x > '9')) odd += (char)x;
  std::string high;
  for (int i = 0; i < 64; i++) high += (char)(0x80 + i);
  const std::string windows[] = {
      std::string(64, '7'), std::string(64, ' '), std::string(64, '\n'), high,
      std::string(64, '\0'), std::string(64, '/'), std::string(64, ':'),
      std::string(64, '\xff'), odd.substr(0, 64), odd.substr(64, 64), odd.substr(128, 64),
      odd.substr(odd.size() - 64),
      "12 345 6789 0 1\n22 333 4444 55555 666666 7777777 88888888 999 99",
  };
  for (const auto &w : windows) check(w);
}

TEST(Bytes, MasksOnRandomWindows) {
  std::mt19937 rng(64);
  const char pool[] = "0123456789  \n\t\r\x1a-+/:\x80\xff";
  for (int round = 0; round < 5000; round++) {
    std::string w(64, ' ');
    for (auto &x : w) x = round % 2 ? (char)(rng() & 0xff) : pool[rng() % (sizeof pool - 1)];
    check(w);
  }
}

#ifdef BYTES_AVX2
TEST(Bytes, FindTwoAtEveryPlace) {
  if (!have_avx2()) GTEST_SKIP() << "this CPU has no AVX2";
  // x alone, y alone, both, neither, at every place of texts up to 300
  // bytes: the first of them, as a byte loop finds it.
  for (size_t n = 0; n <= 300; n += 1 + n / 16)
    for (size_t at = 0; at <= n; at++)
      for (const char *put : {"x", "y", "yx", ""}) {
        std::string b(n, 'a');
        for (size_t j = 0; put[j] && at + j < n; j++) b[at + j] = put[j];
        EXPECT_EQ(find2_avx2(b.data(), n, 'x', 'y'), std::min(b.find_first_of("xy"), n)) << n << " " << at << " " << put;
      }
}
#endif

TEST(Bytes, WordConversionOfEveryLength) {
  const std::string d = "9081726354";
  for (int len = 0; len <= 8; len++) {
    std::string b = d.substr(0, (size_t)len) + std::string(8, 'x');  // junk after the digits
    uint32_t want = len == 0 ? 0 : (uint32_t)std::stoul(d.substr(0, (size_t)len));
    EXPECT_TRUE(alldigits8(word8(b.data()), len)) << len;
    EXPECT_EQ(digits8(word8(b.data()), len), want) << len;
    EXPECT_EQ(tokval(b.data(), len), want) << len;
  }
  EXPECT_FALSE(alldigits8(word8("12/45678"), 8));
  EXPECT_FALSE(alldigits8(word8("1234567:"), 8));
  EXPECT_TRUE(alldigits8(word8("1234567:"), 7));
}

// The 8 bytes that end where a number of the given digits does, with
// junk before it: how the clean-window path reads it.
uint64_t ending(const std::string &digits) {
  std::string b = std::string(8, '\xff') + digits;
  return word8(b.data() + b.size() - 8);
}

TEST(Bytes, RightAlignedConversionOfEveryLength) {
  const std::string d = "90817263";
  for (int len = 0; len <= 8; len++) {
    std::string t = d.substr(0, (size_t)len);
    EXPECT_EQ(digits8r(ending(t), len), len == 0 ? 0u : (uint32_t)std::stoul(t)) << len;
  }
}

#ifdef BYTES_AVX2
// Both ways of asking for the four features the AVX2 forms use, the
// program's own probe and the C library's answer, say what the
// compiler's general probe says; the program takes the one it picks.
TEST(Bytes, CpuProbeAgreesWithTheCompilers) {
  __builtin_cpu_init();
  const bool compiler = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                        __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
  EXPECT_EQ(have_avx2_cpuid(), compiler);
#ifdef BYTES_GLIBC_CPU
  EXPECT_EQ(have_avx2_glibc(), compiler);
#endif
  EXPECT_EQ(cpu_avx2, have_avx2());
}

// Four numbers at once against one at a time: random texts of numbers of
// 0 to 10 digits, some marked unclean; numbers4 must convert the clean
// groups of short numbers exactly and refuse every other group.
TEST(Bytes, FourAtOnceMatchesOneAtATime) {
  if (!have_avx2()) GTEST_SKIP() << "this CPU has no AVX2";
  std::mt19937 rng(4);
  for (int round = 0; round < 20000; round++) {
    std::string text(8, '7');  // what stands before the first number
    uint32_t s[4], want[4], got[4] = {};
    uint32_t at = (uint32_t)text.size();
    bool fits = true;
    int len[4];
    for (int k = 0; k < 4; k++) {
      len[k] = (int)(rng() % (round % 4 == 0 ? 11 : 9));
      for (int d = 0; d < len[k]; d++) text += (char)('0' + rng() % 10);
      s[k] = (uint32_t)text.size();
      text += ' ';
      fits &= len[k] <= 8;
    }
    text += std::string(8, ' ');  // room for tokval's word
    for (int k = 0; k < 4; k++) want[k] = tokval(text.data() + s[k] - len[k], len[k]);
    bool unclean = round % 7 == 0;
    if (unclean) s[rng() % 4] |= 1u << 31;
    bool done = numbers4(text.data(), s, at, got);
    EXPECT_EQ(done, fits && !unclean) << round;
    for (int k = 0; done && k < 4; k++) EXPECT_EQ(got[k], want[k]) << round << " " << k;
  }
}
#endif

TEST(Bytes, OtherBytesFoldAsSignedByteMinus48) {
  struct {
    const char *text;
    uint32_t value;
  } cases[] = {
      {"-1", (uint32_t)-29},            // '-' is 45: -3 * 10 + 1
      {"1\t2", (uint32_t)-288},         // tab is 9: (10 - 39) * 10 + 2
      {"2\xff", (uint32_t)-29},         // 0xFF is -1 as a signed byte: 20 - 49
      {"4294967298", 2},                // wraps at 32 bits
      {"0000000000002", 2},             // longer than a word
      {"99999999999", (uint32_t)1215752191},  // 99999999999 mod 2^32
  };
  for (const auto &k : cases) {
    std::string b = std::string(k.text) + std::string(8, ' ');
    EXPECT_EQ(tokval(b.data(), (int)strlen(k.text)), k.value) << k.text;
  }
}

}  // namespace
