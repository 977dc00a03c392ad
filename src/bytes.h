// bytes: the pure byte helpers of the token reader, no state.
//
// The token text is a run of numbers, each ended by one space (the
// reader has made each line feed a space); every other byte is a digit
// worth its value as a signed byte minus 48 ('0' is 0, a tab -39, 0xFF
// -49). These helpers
// find the separators of 64 bytes at once and convert up to 8 true
// digits with three multiplies.
// Cost: O(1) each; sep_mask with SSE2 where the compiler has it, the
// scalar form elsewhere (both always compiled where SSE2 is).
// Tested: tests/bytes_test.cpp (the masks against each other and a
// byte loop, conversions of every length); end to end by cli_test.
#pragma once

#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Tells whether the byte b ends a number.
static inline bool is_sep(char b) { return b == ' '; }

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
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9);
  uint64_t sp = 0, dg = 0;
  for (int i = 0; i < 4; i++) {
    __m128i x = _mm_loadu_si128((const __m128i *)(b + 16 * i));
    __m128i s = _mm_cmpeq_epi8(x, space);
    __m128i d = _mm_sub_epi8(x, zero);  // a digit's value: unsigned, at most 9 exactly for digits
    __m128i isd = _mm_cmpeq_epi8(_mm_min_epu8(d, nine), d);
    sp |= (uint64_t)(uint16_t)_mm_movemask_epi8(s) << (16 * i);
    dg |= (uint64_t)(uint16_t)_mm_movemask_epi8(isd) << (16 * i);
  }
  odd = ~(sp | dg);
  return sp;
}
#endif

// The separator mask of the fastest form this build has.
static inline uint64_t sep_mask(const char *b, uint64_t &odd) {
#ifdef __SSE2__
  return sep_mask_sse2(b, odd);
#else
  return sep_mask_scalar(b, odd);
#endif
}

// Returns the 8 bytes at b as a word, b[0] in the low byte.
static inline uint64_t word8(const char *b) {
  uint64_t x;
  memcpy(&x, b, 8);
  return x;
}

// Returns the value of the len (0 to 8) decimal digits at the low end of
// x, b[0] the most significant. The digits are right-aligned, so the
// bytes shifted in act as leading zeros; then neighbouring digits are
// merged into pairs, pairs into fours, fours into the eight:
//   * 2561 = 10 * 2^8 + 1:  byte 2k+1 gets 10 * byte 2k + byte 2k+1;
//   * 6553601 = 100 * 2^16 + 1:  the same for the 16-bit pairs;
//   * 42949672960001 = 10000 * 2^32 + 1:  the same for the 32-bit fours.
// Each shift then drops the low half, keeping the merged value.
static inline uint32_t digits8(uint64_t x, int len) {
  if (len == 0) return 0;
  x <<= 8 * (8 - len);
  x = (x & 0x0f0f0f0f0f0f0f0f) * 2561 >> 8;
  x = (x & 0x00ff00ff00ff00ff) * 6553601 >> 16;
  return (uint32_t)((x & 0x0000ffff0000ffff) * 42949672960001 >> 32);
}

// Tells whether the len (0 to 8) low bytes of x are all '0' to '9': a
// digit's high nibble is 3, and adding 6 keeps it 3 only for 0x30-0x39.
static inline bool alldigits8(uint64_t x, int len) {
  uint64_t in = len == 8 ? ~(uint64_t)0 : ((uint64_t)1 << 8 * len) - 1;
  uint64_t hi = 0xf0f0f0f0f0f0f0f0 & in, want = 0x3030303030303030 & in;
  return (x & hi) == want && ((x + 0x0606060606060606) & hi) == want;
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
