// libpng with its errors turned into a false result: a read past the end of
// the file is an error (a reader that quietly returns nothing there would let
// libpng go round the same stale bytes for ever), and its warnings go nowhere.
#include "kit/png_reader.h"

#include <SDL2/SDL.h>
#include <png.h>

#include <algorithm>
#include <cstdio>

#include "kit/kit_internal.h"

namespace kit {
namespace {

// Text chunks and colour profiles that inflate to more than this are
// damage, not pictures.
constexpr png_alloc_size_t kMaxChunkBytes = 1 << 20;

struct Job {
  char* why;
};

[[noreturn]] void Fail(png_structp png, png_const_charp message) {
  auto* job = static_cast<Job*>(png_get_error_ptr(png));
  std::snprintf(job->why, 128, "%s", message);
  png_longjmp(png, 1);
}

void Ignore(png_structp, png_const_charp) {}

void Read(png_structp png, png_bytep out, size_t n) {
  auto* rw = static_cast<SDL_RWops*>(png_get_io_ptr(png));
  if (SDL_RWread(rw, out, 1, n) != n) png_error(png, "the file ends inside the picture");
}

void ToRgb565Row(const uint8_t* rgba, int w, uint16_t* out) {
  for (int x = 0; x < w; ++x, rgba += 4)
    out[x] = rgba[3] < 128 ? 0 : To565(uint32_t{rgba[0]} << 16 | uint32_t{rgba[1]} << 8 | rgba[2]);
}

}  // namespace

bool ReadPng(SDL_RWops* rw, int w, int h, bool interlaced, uint8_t* scratch, uint16_t* out, int out_w,
             int out_h, char (&why)[128]) {
  Job job{why};
  std::snprintf(why, sizeof why, "libpng cannot start");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, Fail, Ignore);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // Nothing below owns memory that a jump out of libpng would skip.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, rw, Read);
  png_set_user_limits(png, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h));
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_read_info(png, info);
  if (png_get_image_width(png, info) != static_cast<png_uint_32>(w) ||
      png_get_image_height(png, info) != static_cast<png_uint_32>(h) ||
      (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) != interlaced)
    png_error(png, "its header changed while it was read");
  // Whatever it holds, 8-bit RGBA.
  png_set_strip_16(png);
  png_set_packing(png);
  png_set_palette_to_rgb(png);
  png_set_expand_gray_1_2_4_to_8(png);
  png_set_tRNS_to_alpha(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4)
    png_error(png, "its pixels are of no kind this reader knows");
  const size_t row_bytes = static_cast<size_t>(w) * 4;
  if (interlaced) {
    // The last pass comes row by row from the top: its rows after out_h are
    // never read.
    for (int pass = 0; pass < passes; ++pass)
      for (int y = 0; y < (pass + 1 < passes ? h : out_h); ++y)
        png_read_row(png, scratch + std::min(y, out_h) * row_bytes, nullptr);
    for (int y = 0; y < out_h; ++y)
      ToRgb565Row(scratch + y * row_bytes, out_w, out + static_cast<size_t>(y) * out_w);
  } else {
    for (int y = 0; y < out_h; ++y) {  // the rows after these are never read
      png_read_row(png, scratch, nullptr);
      ToRgb565Row(scratch, out_w, out + static_cast<size_t>(y) * out_w);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace kit
