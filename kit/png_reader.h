// PNG pictures read with libpng straight into RGB565, a row at a time. Not
// for game code.
#pragma once

#include <cstdint>

struct SDL_RWops;

namespace kit {

// Decodes the w x h PNG that rw holds from where it stands, keeping its
// top-left out_w x out_h pixels in out (row-major). Of an interlaced one
// the kept rows gather in scratch (out_h rows of w * 4 bytes) through the
// passes. The file is read only as far as the last kept row needs; chunks
// other than the header, palette, transparency and pixel data are passed
// over unread. A pixel less than half opaque becomes black.
// A file that ends early, is damaged, holds more pixel data than its
// pixels could need, or is given up for a close gives false and why
// (quietly: libpng's warnings are dropped); its size must be what the
// header said.
bool ReadPng(SDL_RWops* rw, int w, int h, bool interlaced, uint8_t* scratch, uint16_t* out, int out_w,
             int out_h, char (&why)[128]);

}  // namespace kit
