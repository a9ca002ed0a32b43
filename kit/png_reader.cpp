// libpng fed chunk by chunk, with its errors turned into a false result and
// its warnings sent nowhere. The chunks are walked here: libpng is handed
// only those that make the picture (the header, the palette, transparency
// and the pixel data); text, colour profiles and every other chunk are
// passed over unread. The pixel data goes in small pieces, and the walk
// ends at the piece that completes the last row kept: nothing after it is
// read or inflated, however much more the file holds.
#include "kit/png_reader.h"

#include <SDL2/SDL.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kit/byte_order.h"
#include "kit/byte_reader.h"
#include "kit/kit_internal.h"

namespace kit {
namespace {

// Pixel data goes to the inflater this much at a time: at most about
// 16 MB of rows come out of one piece.
constexpr size_t kPiece = 16 << 10;
// More chunks than any picture is made of (a big one cut into pieces of
// 8 KB comes to about 8,000).
constexpr int kMaxChunks = 1 << 16;
// The palette (768 bytes at most), transparency (256) and the header (13).
constexpr uint32_t kMaxSmallChunk = 1024;

struct Job {
  char* why;
  int w, h, out_w, out_h;
  bool interlaced;
  uint8_t* scratch;  // interlaced: out_h rows at 32 bits
  uint16_t* out;
  size_t row_bytes = 0;
  bool done = false;  // the last row kept is in
};

[[noreturn]] void Fail(png_structp png, png_const_charp message) {
  auto* job = static_cast<Job*>(png_get_error_ptr(png));
  std::snprintf(job->why, 128, "%s", message);
  png_longjmp(png, 1);
}

void Ignore(png_structp, png_const_charp) {}

void ToRgb565Row(const uint8_t* rgba, int w, uint16_t* out) {
  for (int x = 0; x < w; ++x, rgba += 4)
    out[x] = rgba[3] < 128 ? 0 : To565(uint32_t{rgba[0]} << 16 | uint32_t{rgba[1]} << 8 | rgba[2]);
}

// The header is in: whatever the picture holds, 8-bit RGBA rows.
void OnInfo(png_structp png, png_infop info) {
  auto* job = static_cast<Job*>(png_get_progressive_ptr(png));
  if (png_get_image_width(png, info) != static_cast<png_uint_32>(job->w) ||
      png_get_image_height(png, info) != static_cast<png_uint_32>(job->h) ||
      (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) != job->interlaced)
    png_error(png, "its header changed while it was read");
  png_set_strip_16(png);
  png_set_packing(png);
  png_set_palette_to_rgb(png);
  png_set_expand_gray_1_2_4_to_8(png);
  png_set_tRNS_to_alpha(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  job->row_bytes = static_cast<size_t>(job->w) * 4;
  if (png_get_rowbytes(png, info) != job->row_bytes) png_error(png, "its pixels are of no kind this reader knows");
}

// Row y of a pass, in order from the top in every pass: an interlaced
// picture comes seven times, each pass adding its pixels (the last one, 6,
// completes the rows); a row of no pixels in a pass comes as null.
void OnRow(png_structp png, png_bytep row, png_uint_32 y, int pass) {
  auto* job = static_cast<Job*>(png_get_progressive_ptr(png));
  if (job->done || y >= static_cast<png_uint_32>(job->out_h)) return;
  if (!job->interlaced) {
    if (row) ToRgb565Row(row, job->out_w, job->out + static_cast<size_t>(y) * job->out_w);
  } else {
    png_progressive_combine_row(png, job->scratch + y * job->row_bytes, row);
  }
  if (y + 1 == static_cast<png_uint_32>(job->out_h) && (!job->interlaced || pass == 6)) {
    job->done = true;  // nothing more is handed over; the rest of this piece is dropped
  } else if (!LoadMayGoOn()) {
    png_error(png, kClosedWhileLoading);
  }
}

bool Named(const uint8_t* kind, const char* name) { return std::memcmp(kind, name, 4) == 0; }

// The most pixel data a w x h picture of this header can honestly be
// stored in: its filtered rows (an interlaced one has a filter byte more
// per row of each pass), an eighth more for an encoder that never stores,
// and a little besides. The size is the one already checked (4096 a side at
// most), not the chunk's own, and its depth and kind are bytes: no product
// comes near the range of the type.
int64_t MostPixelBytes(int64_t w, int64_t h, const uint8_t* ihdr) {
  const int64_t depth = ihdr[8], colour = ihdr[9];
  const int64_t samples = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
  const int64_t rows = h * ((w * samples * depth + 7) / 8 + 1) + (ihdr[12] ? 2 * h : 0);
  return rows + rows / 8 + (64 << 10);
}

}  // namespace

bool ReadPng(SDL_RWops* rw, int w, int h, bool interlaced, uint8_t* scratch, uint16_t* out, int out_w,
             int out_h, char (&why)[128]) {
  Job job{why, w, h, out_w, out_h, interlaced, scratch, out};
  std::snprintf(why, sizeof why, "libpng cannot start");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, Fail, Ignore);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  ByteReader in(rw);
  // Nothing below owns memory that a jump out of libpng would skip.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_user_limits(png, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h));
  png_set_progressive_read_fn(png, &job, OnInfo, OnRow, nullptr);
  uint8_t buf[kPiece];
  if (!in.Read(buf, 8)) png_error(png, "the file ends inside the picture");
  png_process_data(png, info, buf, 8);
  int64_t pixel_bytes = 0, most_pixel_bytes = 0;
  bool headed = false;
  for (int chunks = 0; !job.done; ++chunks) {
    if (!LoadMayGoOn()) png_error(png, kClosedWhileLoading);
    uint8_t head[8];
    if (chunks >= kMaxChunks) png_error(png, "more chunks than any picture is made of");
    if (!in.Read(head, 8)) png_error(png, "the file ends inside the picture");
    const uint32_t length = Be32(head);
    const uint8_t* kind = head + 4;
    if (length > 0x7FFFFFFFu) png_error(png, "a chunk's length is damaged");
    const bool pixels = Named(kind, "IDAT"), header = Named(kind, "IHDR");
    if (Named(kind, "IEND")) png_error(png, "the picture ends before its last row");
    if (!pixels && !header && !Named(kind, "PLTE") && !Named(kind, "tRNS")) {
      // A chunk a reader must know (its first letter a capital) cannot be passed over.
      if (!(kind[0] & 0x20)) png_error(png, "it holds a chunk that this reader does not know and must");
      if (!in.Skip(int64_t{length} + 4)) png_error(png, "the file ends inside the picture");
      continue;
    }
    if (!pixels && length > kMaxSmallChunk) png_error(png, "a header, palette or transparency chunk is damaged");
    if (header && headed) png_error(png, "its header comes twice");
    headed = headed || header;
    png_process_data(png, info, head, 8);
    // The chunk's data, then its CRC: only the data is pixel data.
    for (int64_t left = int64_t{length} + 4; left > 0 && !job.done;) {
      const size_t n = static_cast<size_t>(std::min<int64_t>(left, kPiece));
      if (pixels && (pixel_bytes += std::max<int64_t>(std::min<int64_t>(n, left - 4), 0)) > most_pixel_bytes)
        png_error(png, "it holds more pixel data than its pixels could need");
      if (!in.Read(buf, n)) png_error(png, LoadMayGoOn() ? "the file ends inside the picture" : kClosedWhileLoading);
      if (header && left == int64_t{length} + 4 && length >= 13) most_pixel_bytes = MostPixelBytes(w, h, buf);
      png_process_data(png, info, buf, n);
      left -= static_cast<int64_t>(n);
    }
  }
  if (interlaced)
    for (int y = 0; y < out_h; ++y)
      ToRgb565Row(scratch + y * job.row_bytes, out_w, out + static_cast<size_t>(y) * out_w);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace kit
