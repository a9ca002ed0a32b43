// PNG pictures read with libpng straight into RGB565, a row at a time. Not
// for game code.
#pragma once

#include <cstdint>

struct SDL_RWops;

namespace kit {

// Decodes the w x h PNG that rw holds from where it stands, keeping its
// top-left out_w x out_h pixels in out (row-major). Of an interlaced one
// every pass but the last is read whole, through a scratch buffer of
// out_h + 1 rows of w * 4 bytes (its rows past out_h all go through the
// last); of any other one only the first out_h rows are read, through one
// such row. A pixel less than half opaque becomes black.
// A file that ends early or is damaged gives false and why (quietly: libpng's
// warnings are dropped); its size must be what the header said.
bool ReadPng(SDL_RWops* rw, int w, int h, bool interlaced, uint8_t* scratch, uint16_t* out, int out_w,
             int out_h, char (&why)[128]);

}  // namespace kit
