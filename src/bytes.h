// bytes: the pure byte helpers of the reader and the token reader, no
// state.
//
// The token text is a run of numbers, each ended by one separator: a
// space, or the line feed that ends a node line (left in the text, so
// that a mapped file is read without a write to its pages); every other
// byte is a digit worth its value as a signed byte minus 48 ('0' is 0, a
// tab -39, 0xFF -49). These helpers
// find the separators and line feeds of 64 bytes at once and convert up
// to 8 true digits with three multiplies; find2_avx2 finds the text
// stream's carriage returns and 0x1A bytes 128 at a time.
// Cost: O(1) each; sep_mask with SSE2 where the compiler has it, the
// scalar form elsewhere (both always compiled where SSE2 is); on x86-64
// also AVX2 forms, which the caller picks at run time (have_avx2).
// Tested: tests/bytes_test.cpp (every mask against a byte loop, inside
// buffers whose neighbouring bytes would change a wrong answer; every
// conversion against the plain value, on hand-picked and random input);
// end to end by cli_test, with each form the CPU and build allow.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Tells whether the byte b ends a number: a space or a line feed.
static inline bool is_sep(char b) { return b == ' ' || b == '\n'; }

// Tells whether the byte b is one of '0' to '9'.
static inline bool is_digit(char b) { return b >= '0' && b <= '9'; }

// Returns a mask of the separators among the 64 bytes at b, bit i for
// b[i], and sets odd to a mask of the bytes that are neither separator
// nor digit: a byte at a time.
static inline uint64_t sep_mask_scalar(const char *b, uint64_t &odd) {
  uint64_t sp = 0, dg = 0;
  for (int i = 0; i < 64; i++) {
    sp |= (uint64_t)is_sep(b[i]) << i;
    dg |= (uint64_t)is_digit(b[i]) << i;
  }
  odd = ~(sp | dg);
  return sp;
}

#ifdef __SSE2__
// sep_mask_scalar with SSE2, 16 bytes at a time; b needs no alignment.
static inline uint64_t sep_mask_sse2(const char *b, uint64_t &odd) {
  const __m128i space = _mm_set1_epi8(' '), lf = _mm_set1_epi8('\n');
  const __m128i zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9);
  uint64_t sp = 0, dg = 0;
  for (int i = 0; i < 4; i++) {
    __m128i x = _mm_loadu_si128((const __m128i *)(b + 16 * (size_t)i));
    __m128i s = _mm_or_si128(_mm_cmpeq_epi8(x, space), _mm_cmpeq_epi8(x, lf));
    __m128i d = _mm_sub_epi8(x, zero);  // a digit's value: unsigned, at most 9 exactly for digits
    __m128i isd = _mm_cmpeq_epi8(_mm_min_epu8(d, nine), d);
    sp |= (uint64_t)(uint16_t)_mm_movemask_epi8(s) << (16 * i);
    dg |= (uint64_t)(uint16_t)_mm_movemask_epi8(isd) << (16 * i);
  }
  odd = ~(sp | dg);
  return sp;
}
#endif

// Returns a mask of the line feeds among the 64 bytes at b, bit i for
// b[i]; with SSE2 where the compiler has it, a byte loop elsewhere.
static inline uint64_t lf_mask(const char *b) {
  uint64_t m = 0;
#ifdef __SSE2__
  const __m128i lf = _mm_set1_epi8('\n');
  for (int i = 0; i < 4; i++)
    m |= (uint64_t)(uint16_t)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128((const __m128i *)(b + 16 * (size_t)i)), lf))
         << (16 * i);
#else
  for (int i = 0; i < 64; i++) m |= (uint64_t)(b[i] == '\n') << i;
#endif
  return m;
}

// lf_mask, and into cr a mask of the carriage returns and 0x1A bytes
// (what the text stream translates) among the same 64 bytes.
static inline uint64_t lfcr_mask(const char *b, uint64_t &cr) {
  uint64_t m = 0, r = 0;
#ifdef __SSE2__
  const __m128i lf = _mm_set1_epi8('\n'), c = _mm_set1_epi8('\r'), z = _mm_set1_epi8(0x1a);
  for (int i = 0; i < 4; i++) {
    const __m128i x = _mm_loadu_si128((const __m128i *)(b + 16 * (size_t)i));
    m |= (uint64_t)(uint16_t)_mm_movemask_epi8(_mm_cmpeq_epi8(x, lf)) << (16 * i);
    r |= (uint64_t)(uint16_t)_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, c), _mm_cmpeq_epi8(x, z))) << (16 * i);
  }
#else
  for (int i = 0; i < 64; i++) {
    m |= (uint64_t)(b[i] == '\n') << i;
    r |= (uint64_t)(b[i] == '\r' || b[i] == 0x1a) << i;
  }
#endif
  cr = r;
  return m;
}

// The separator mask of the fastest form this build has.
static inline uint64_t sep_mask(const char *b, uint64_t &odd) {
#ifdef __SSE2__
  return sep_mask_sse2(b, odd);
#else
  return sep_mask_scalar(b, odd);
#endif
}

#if defined(__x86_64__) && defined(__SSE2__) && !defined(PATHCOUNT_NO_AVX2)
// The AVX2 forms, for CPUs that have it (have_avx2 tells); a build
// defines PATHCOUNT_NO_AVX2 to leave them out.
#define BYTES_AVX2 1
#include <cpuid.h>
#include <immintrin.h>

// Tells whether this CPU runs the AVX2 forms: AVX2, BMI1, BMI2 and
// POPCNT, and an operating system that keeps the 256-bit registers
// (OSXSAVE, and XCR0 with the SSE and AVX state). Three cpuid and one
// xgetbv, where the compiler's general probe takes many more cpuid, each
// a trap to the hypervisor on a virtual machine.
static inline bool have_avx2_cpuid() noexcept {
  unsigned a, b, c, d;
  if (__get_cpuid_max(0, nullptr) < 7) return false;
  __cpuid(1, a, b, c, d);
  const unsigned popcnt = 1u << 23, osxsave = 1u << 27, avx = 1u << 28;
  if ((c & (popcnt | osxsave | avx)) != (popcnt | osxsave | avx)) return false;
  unsigned lo, hi;
  __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  if ((lo & 6) != 6) return false;  // XMM and YMM state enabled
  __cpuid_count(7, 0, a, b, c, d);
  const unsigned bmi1 = 1u << 3, avx2 = 1u << 5, bmi2 = 1u << 8;
  return (b & (bmi1 | avx2 | bmi2)) == (bmi1 | avx2 | bmi2);
}

// glibc's header declares its query with C's _Bool, which GCC takes in
// C++ and clang does not: clang builds probe the CPU themselves.
#if defined(__GLIBC__) && !defined(__clang__) && __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#define BYTES_GLIBC_CPU 1
// have_avx2_cpuid from what the C library's start-up already asked the
// CPU: no cpuid of our own. The library's "active" is the OS-kept state
// too, and it heeds GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2. Not noexcept:
// glibc declares its query without a no-throw mark, and a noexcept
// caller links C++'s terminate and demangler code (56 KB, pages touched
// at every start).
static inline bool have_avx2_glibc() {
  return CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(BMI1) && CPU_FEATURE_ACTIVE(BMI2) &&
         CPU_FEATURE_ACTIVE(POPCNT);
}
#endif

// Tells whether the program runs the AVX2 forms: from the C library
// where it tells (glibc 2.33 on), else by its own probe.
#ifdef BYTES_GLIBC_CPU
static inline bool have_avx2() { return have_avx2_glibc(); }
#else
static inline bool have_avx2() noexcept { return have_avx2_cpuid(); }
#endif

// Whether the program takes the AVX2 forms: the CPU asked once, for
// every unit that includes this.
inline const bool cpu_avx2 = have_avx2();

// sep_mask_scalar with AVX2, 32 bytes at a time; b needs no alignment.
__attribute__((target("avx2"))) static inline uint64_t sep_mask_avx2(const char *b, uint64_t &odd) {
  const __m256i space = _mm256_set1_epi8(' '), lf = _mm256_set1_epi8('\n');
  const __m256i zero = _mm256_set1_epi8('0'), nine = _mm256_set1_epi8(9);
  uint64_t sp = 0, dg = 0;
  for (int i = 0; i < 2; i++) {
    __m256i x = _mm256_loadu_si256((const __m256i *)(b + 32 * (size_t)i));
    __m256i d = _mm256_sub_epi8(x, zero);
    __m256i isd = _mm256_cmpeq_epi8(_mm256_min_epu8(d, nine), d);
    __m256i s = _mm256_or_si256(_mm256_cmpeq_epi8(x, space), _mm256_cmpeq_epi8(x, lf));
    sp |= (uint64_t)(uint32_t)_mm256_movemask_epi8(s) << (32 * i);
    dg |= (uint64_t)(uint32_t)_mm256_movemask_epi8(isd) << (32 * i);
  }
  odd = ~(sp | dg);
  return sp;
}

// lf_mask with AVX2, 32 bytes at a time; b needs no alignment.
__attribute__((target("avx2"))) static inline uint64_t lf_mask_avx2(const char *b) {
  const __m256i lf = _mm256_set1_epi8('\n');
  uint32_t lo = (uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256((const __m256i *)b), lf));
  uint32_t hi = (uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256((const __m256i *)(b + 32)), lf));
  return (uint64_t)hi << 32 | lo;
}

// lfcr_mask with AVX2.
__attribute__((target("avx2"))) static inline uint64_t lfcr_mask_avx2(const char *b, uint64_t &cr) {
  const __m256i lf = _mm256_set1_epi8('\n'), c = _mm256_set1_epi8('\r'), z = _mm256_set1_epi8(0x1a);
  const __m256i x = _mm256_loadu_si256((const __m256i *)b), y = _mm256_loadu_si256((const __m256i *)(b + 32));
  const uint32_t lo = (uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, lf));
  const uint32_t hi = (uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(y, lf));
  const uint32_t rlo = (uint32_t)_mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(x, c), _mm256_cmpeq_epi8(x, z)));
  const uint32_t rhi = (uint32_t)_mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(y, c), _mm256_cmpeq_epi8(y, z)));
  cr = (uint64_t)rhi << 32 | rlo;
  return (uint64_t)hi << 32 | lo;
}

// Returns the offset of the first byte x or y among b[0, n), or n when
// there is none: 128 bytes a step with AVX2, the rest a byte at a time.
__attribute__((target("avx2"))) static inline size_t find2_avx2(const char *b, size_t n, char x, char y) {
  const __m256i vx = _mm256_set1_epi8(x), vy = _mm256_set1_epi8(y);
  size_t i = 0;
  for (; i + 128 <= n; i += 128) {
    __m256i m = _mm256_setzero_si256();
    for (int t = 0; t < 4; t++) {
      __m256i a = _mm256_loadu_si256((const __m256i *)(b + i + 32 * (size_t)t));
      m = _mm256_or_si256(m, _mm256_or_si256(_mm256_cmpeq_epi8(a, vx), _mm256_cmpeq_epi8(a, vy)));
    }
    if (!_mm256_testz_si256(m, m)) break;
  }
  for (; i < n; i++)
    if (b[i] == x || b[i] == y) return i;
  return n;
}

// digits8r for the four words in the 64-bit lanes of x, already masked
// to their digits' low nibbles, into out[0, 4). Digit pairs are merged by
// a multiply-add of bytes (10, 1), pairs of pairs by one of words
// (100, 1), the two halves of each word by x * 10000 + y.
__attribute__((target("avx2"))) static inline void digits8r_x4(__m256i x, uint32_t *out) {
  x = _mm256_maddubs_epi16(x, _mm256_set1_epi16(0x010a));
  x = _mm256_madd_epi16(x, _mm256_set1_epi32(0x00010064));
  x = _mm256_add_epi64(_mm256_mul_epu32(x, _mm256_set1_epi64x(10000)), _mm256_srli_epi64(x, 32));
  x = _mm256_permutevar8x32_epi32(x, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
  _mm_storeu_si128((__m128i *)out, _mm256_castsi256_si128(x));
}

// Reads four numbers of text at once into out[0, 4): s[0, 4) the offsets
// of their separators, at where the first begins. Returns false, and
// writes nothing, unless each has 0 to 8 digits and none has bit 31 of
// its offset set (the caller's mark for a number that may hold other
// bytes than digits). 8 bytes before each separator must be readable.
__attribute__((target("avx2"))) static inline bool numbers4(const char *text, const uint32_t *s, uint32_t at,
                                                           uint32_t *out) {
  const __m128i eight = _mm_set1_epi32(8);
  __m128i sv = _mm_loadu_si128((const __m128i *)s);
  __m128i before = _mm_alignr_epi8(sv, _mm_set_epi32((int)(at - 1), 0, 0, 0), 12);  // at - 1, s0, s1, s2
  __m128i len = _mm_sub_epi32(_mm_sub_epi32(sv, before), _mm_set1_epi32(1));     // wrapping
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_min_epu32(len, eight), len)) != 0xffff ||
      _mm_movemask_ps(_mm_castsi128_ps(sv)))
    return false;
  __m256i keep = _mm256_sllv_epi64(_mm256_set1_epi64x(0x0f0f0f0f0f0f0f0f),
                                   _mm256_cvtepu32_epi64(_mm_slli_epi32(_mm_sub_epi32(eight, len), 3)));
  uint64_t w0, w1, w2, w3;  // the 8 bytes before each separator
  memcpy(&w0, text + s[0] - 8, 8), memcpy(&w1, text + s[1] - 8, 8);
  memcpy(&w2, text + s[2] - 8, 8), memcpy(&w3, text + s[3] - 8, 8);
  __m256i w = _mm256_set_epi64x((long long)w3, (long long)w2, (long long)w1, (long long)w0);
  digits8r_x4(_mm256_and_si256(w, keep), out);
  return true;
}
#endif

// The choice of form, for each caller: the expression avx2, which calls
// the AVX2 forms, where the program takes them (cpu_avx2), else other;
// other alone in a build without them. An argument whose commas stand
// outside parentheses (a template's) goes in parentheses of its own.
#ifdef BYTES_AVX2
#define AVX2_OR(avx2, other) (cpu_avx2 ? (avx2) : (other))
#else
#define AVX2_OR(avx2, other) (other)
#endif

// Returns the 8 bytes at b as a word, b[0] in the low byte on every
// byte order: a plain load where the machine is little-endian, and one
// byte swap after it where it is big-endian (s390x, ppc64).
static inline uint64_t word8(const char *b) {
  uint64_t x;
  memcpy(&x, b, 8);
  if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
  return x;
}

// Returns the value of the len (0 to 8) decimal digits at the high end
// of y, the 8 bytes that end where the number does, the first digit the
// most significant. A mask keeps the digits' low nibbles (the bytes
// before them, which belong to what stands before the number, become
// leading zeros); then neighbouring digits are merged into pairs, pairs
// into fours, fours into the eight:
//   * 2561 = 10 * 2^8 + 1:  byte 2k+1 gets 10 * byte 2k + byte 2k+1;
//   * 6553601 = 100 * 2^16 + 1:  the same for the 16-bit pairs;
//   * 42949672960001 = 10000 * 2^32 + 1:  the same for the 32-bit fours.
// Each shift then drops the low half, keeping the merged value. This is
// the SWAR digit conversion as published by Kholdstare, "Faster integer
// parsing" (2020, kholdstare.github.io/technical/2020/05/26/faster-
// integer-parsing.html), and explained by Daniel Lemire, "SWAR
// explained: parsing eight digits" (2022, lemire.me/blog/2022/01/21/
// swar-explained-parsing-eight-digits/); here right-aligned, so that
// the bytes before a short number need no shift, only the mask.
static inline uint32_t digits8r(uint64_t y, int len) {
  static constexpr uint64_t keep[9] = {
      0, 0x0f00000000000000, 0x0f0f000000000000, 0x0f0f0f0000000000, 0x0f0f0f0f00000000,
      0x0f0f0f0f0f000000, 0x0f0f0f0f0f0f0000, 0x0f0f0f0f0f0f0f00, 0x0f0f0f0f0f0f0f0f};
  uint64_t x = (y & keep[len]) * 2561 >> 8;
  x = (x & 0x00ff00ff00ff00ff) * 6553601 >> 16;
  return (uint32_t)((x & 0x0000ffff0000ffff) * 42949672960001 >> 32);
}

// Returns the value of the len (0 to 8) decimal digits at the low end of
// x (the 8 bytes where the number begins): right-aligned, digits8r.
static inline uint32_t digits8(uint64_t x, int len) { return len ? digits8r(x << 8 * (8 - len), len) : 0; }

// Tells whether the len (0 to 8) low bytes of x are all '0' to '9': a
// digit's high nibble is 3, and adding 6 keeps it 3 only for 0x30-0x39.
static inline bool alldigits8(uint64_t x, int len) {
  uint64_t in = len == 8 ? ~(uint64_t)0 : ((uint64_t)1 << 8 * len) - 1;
  uint64_t hi = 0xf0f0f0f0f0f0f0f0 & in, want = 0x3030303030303030 & in;
  return (x & hi) == want && ((x + 0x0606060606060606) & hi) == want;
}

// Returns how many of the low bytes of x are '0' to '9' before the
// first that is not (8 where all are): a byte whose high nibble is not 3,
// or not 3 once 6 is added, is no digit (a carry out of a byte only
// reaches those after it, past the first that is no digit).
static inline int digitrun8(uint64_t x) {
  const uint64_t hi = 0xf0f0f0f0f0f0f0f0, want = 0x3030303030303030, low7 = 0x7f7f7f7f7f7f7f7f;
  const uint64_t odd = ((x & hi) ^ want) | (((x + 0x0606060606060606) & hi) ^ want);  // non-zero bytes: no digit
  const uint64_t stop = (((odd & low7) + low7) | odd) & ~low7;  // each such byte's high bit
  return stop ? std::countr_zero(stop) >> 3 : 8;
}

// Returns the value of the token text b[0, len): every byte a digit worth
// its signed value minus 48, in 32-bit wrap-around. Up to 8 true digits,
// the common case, are read as one word; anything else byte by byte. At
// least 8 bytes from b must be readable.
static inline uint32_t tokval(const char *b, int len) {
  if (len <= 8) {
    uint64_t x = word8(b);
    if (alldigits8(x, len)) return digits8(x, len);
  }
  uint32_t val = 0;
  for (int i = 0; i < len; i++) val = val * 10 + (uint32_t)(signed char)b[i] - 48;
  return val;
}
