// RGB565 pixels eight at a time, for the blitters and fills: each lane holds
// one pixel, and the blend does Blend565's arithmetic on every lane at once,
// so both give the same pixels. Not for game code.
#pragma once

#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kit {

// Always inlined, so that unoptimised (debug, sanitizer) builds keep to
// plain loads and stores too.
#define KIT_PIXELS_INLINE inline __attribute__((always_inline))

using Pixels8 = uint16_t __attribute__((vector_size(16)));
// Eight pixels anywhere in a row: no alignment beyond the pixel's own.
using UnalignedPixels8 = uint16_t __attribute__((vector_size(16), aligned(2), may_alias));

KIT_PIXELS_INLINE Pixels8 Load8(const uint16_t* p) { return *reinterpret_cast<const UnalignedPixels8*>(p); }
KIT_PIXELS_INLINE void Store8(uint16_t* p, Pixels8 v) { *reinterpret_cast<UnalignedPixels8*>(p) = v; }

KIT_PIXELS_INLINE Pixels8 Reverse8(Pixels8 v) {
  return __builtin_shuffle(v, Pixels8{7, 6, 5, 4, 3, 2, 1, 0});
}

// Lanes where v is black (0) all ones, the rest zero.
KIT_PIXELS_INLINE Pixels8 Black8(Pixels8 v) { return reinterpret_cast<Pixels8>(v == 0); }

// v / 255 rounded, for v + 128 given (no lane overflows: v <= 63 * 255).
// (w + (w >> 8)) >> 8 is the high half of w * 257 for every 16-bit w, which
// SSE2 gets in one instruction.
KIT_PIXELS_INLINE Pixels8 Mix8(Pixels8 v_plus_128) {
#ifdef __SSE2__
  return reinterpret_cast<Pixels8>(
      _mm_mulhi_epu16(reinterpret_cast<__m128i>(v_plus_128), _mm_set1_epi16(257)));
#else
  return (v_plus_128 + (v_plus_128 >> 8)) >> 8;
#endif
}

// src over dst at opacity a/255, as Blend565.
KIT_PIXELS_INLINE Pixels8 Blend8(Pixels8 src, Pixels8 dst, uint16_t a) {
  const uint16_t b = 255 - a;
  const Pixels8 r = Mix8((src >> 11) * a + (dst >> 11) * b + 128);
  const Pixels8 g = Mix8(((src >> 5) & 63) * a + ((dst >> 5) & 63) * b + 128);
  const Pixels8 bl = Mix8((src & 31) * a + (dst & 31) * b + 128);
  return r << 11 | g << 5 | bl;
}

// One colour at one opacity over many pixels: its share of each channel,
// with the rounding's 128, worked out once.
struct ColourOver {
  ColourOver(uint16_t colour, int a)
      : r(static_cast<uint16_t>((colour >> 11) * a + 128)),
        g(static_cast<uint16_t>(((colour >> 5) & 63) * a + 128)),
        bl(static_cast<uint16_t>((colour & 31) * a + 128)),
        b(static_cast<uint16_t>(255 - a)) {}
  KIT_PIXELS_INLINE Pixels8 Over(Pixels8 dst) const {
    return Mix8((dst >> 11) * b + r) << 11 | Mix8(((dst >> 5) & 63) * b + g) << 5 |
           Mix8((dst & 31) * b + bl);
  }
  uint16_t r, g, bl, b;
};

}  // namespace kit
