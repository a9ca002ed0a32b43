// JPEG pictures read with libjpeg straight into RGB565, a row at a time.
// Not for game code.
#pragma once

#include <cstdint>

struct SDL_RWops;

namespace kit {

// More scans than any encoder writes for one picture (a progressive colour
// picture takes about ten): a file with more is refused.
constexpr int kMaxJpegScans = 100;
// A picture warns once or twice where it is cut or slightly damaged; one
// that warns more than this is refused.
constexpr int kMaxJpegWarnings = 16;
// Segments before the first scan: tables, tags, a colour profile in up to
// 255 pieces and comments come to a few hundred at the very most.
constexpr int kMaxJpegHeadSegments = 1024;

// Decodes the w x h JPEG that rw holds from where it stands, keeping its
// top-left out_w x out_h pixels in out (row-major). Rows below out_h are
// not decoded, and a picture in one scan is read no further than they
// need. A file cut short keeps its missing part grey, as libjpeg gives it.
// A damaged file, or one that takes more scans or warnings than above,
// gives false and why.
bool ReadJpeg(SDL_RWops* rw, int w, int h, uint16_t* out, int out_w, int out_h, char (&why)[128]);

}  // namespace kit
