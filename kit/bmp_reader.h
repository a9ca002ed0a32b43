// BMP pictures read straight into RGB565, a row or a run at a time. Not
// for game code.
#pragma once

#include <cstdint>

struct SDL_RWops;

namespace kit {

// What ReadBmp holds besides the kept pixels: its buffer of the file.
constexpr int64_t kBmpReaderBytes = int64_t{64} << 10;

// Decodes the w x h BMP that rw holds from its start, keeping its top-left
// out_w x out_h pixels in out (row-major). It takes the core and the info
// headers (V4 and V5 too); 1, 4 and 8 bits a pixel through a palette, 16,
// 24 and 32 bits; uncompressed, run-length (RLE8, RLE4) or with bit masks;
// bottom-up or top-down. Only the kept rows are read, but for a 32-bit
// picture whose alpha is looked at whole first: one whose alpha is all zero
// is opaque, otherwise a pixel less than half opaque becomes black. A
// run-length picture is walked code by code: a run costs what it writes in
// the picture, at most, and a pixel never named keeps the palette's first
// colour. A file that ends early, is damaged or is of another kind gives
// false and why; so does a close of the window (quietly).
bool ReadBmp(SDL_RWops* rw, int w, int h, uint16_t* out, int out_w, int out_h, char (&why)[128]);

}  // namespace kit
