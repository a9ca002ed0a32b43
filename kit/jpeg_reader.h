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
// The work of decoding, counted scan by scan before each is decoded: every
// block the scan covers costs kJpegBlockWork, and one more for each
// coefficient of the scan's band. A whole pass over the picture (every
// block, all 64 coefficients) is what a baseline picture takes; the
// progressive scripts of cjpeg, jpegtran, ImageMagick and GIMP take 2.8 to
// 3.6 passes, and a file that would take more than kMaxJpegPasses is
// refused at the scan that passes them. Arithmetic coding costs 3 to 15
// times what Huffman coding does for the same coefficients (progressive
// refinements least) and is counted at kJpegArithmeticWork times; all the
// work of one picture is held to kMaxJpegWork of Huffman's: under half a
// second on the costliest pictures (noise at the finest quality). A
// baseline picture of 4096 x 4096 with its colour at half resolution (as
// cjpeg writes it) fits, a progressive one of about 2600 x 2600, and an
// arithmetic one of a 12th of that.
constexpr int64_t kJpegBlockWork = 16;
constexpr int64_t kMaxJpegPasses = 6;
constexpr int64_t kJpegArithmeticWork = 12;
constexpr int64_t kMaxJpegWork = int64_t{48} << 20;
// Segments before the first scan: tables, tags, a colour profile in up to
// 255 pieces and comments come to a few hundred at the very most.
constexpr int kMaxJpegHeadSegments = 1024;

// Decodes the w x h JPEG that rw holds from where it stands, keeping its
// top-left out_w x out_h pixels in out (row-major). Rows below out_h are
// not decoded, and a picture in one scan is read no further than they
// need. A file cut short keeps its missing part grey, as libjpeg gives it.
// A damaged file, one that takes more scans, warnings or work than above,
// or a sequential one (not progressive) whose scans cover a component
// twice, gives false and why.
bool ReadJpeg(SDL_RWops* rw, int w, int h, uint16_t* out, int out_w, int out_h, char (&why)[128]);

}  // namespace kit
