// libjpeg with its errors turned into a false result, its warnings counted
// and its progress watched: a scan past the limit, a warning past the limit
// or a close of the window ends the decoding at once. The file is read
// through a buffer of our own, so the decoder reads only what it asks for.
#include "kit/jpeg_reader.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>

// jpeglib.h wants these first.
#include <jerror.h>
#include <jpeglib.h>

#include "kit/kit_internal.h"

namespace kit {
namespace {


struct Errors {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char* why;
  int warnings = 0;
};

// What the scans have taken so far, and what they may take.
struct Work {
  jpeg_progress_mgr mgr;
  int out_h = 0;
  bool one_scan = false;   // the picture comes in one scan, decoded only as far as the kept rows
  int scan = 0;            // the last scan counted
  uint32_t covered = 0;    // the components a sequential picture's scans have covered
  int64_t done = 0, most_passes = 0, most = 0;
};

struct Source {
  jpeg_source_mgr mgr;
  SDL_RWops* rw;
  JOCTET buf[16 << 10];
};

[[noreturn]] void Stop(j_common_ptr cinfo, const char* why) {
  auto* err = reinterpret_cast<Errors*>(cinfo->err);
  std::snprintf(err->why, 128, "%s", why);
  std::longjmp(err->jump, 1);
}

[[noreturn]] void Stop(j_decompress_ptr cinfo, const char* why) { Stop(reinterpret_cast<j_common_ptr>(cinfo), why); }

[[noreturn]] void OnError(j_common_ptr cinfo) {
  char message[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, message);
  Stop(cinfo, message);
}

// Level -1 is a warning (of data that is damaged but decodes); the others
// are traces. A scan that repeats or skips a step of the progression is no
// encoder's: such a file is refused at once, before any more of its scans.
void OnMessage(j_common_ptr cinfo, int level) {
  auto* err = reinterpret_cast<Errors*>(cinfo->err);
  if (level < 0 && cinfo->err->msg_code == JWRN_BOGUS_PROGRESSION) Stop(cinfo, "its scans are out of order");
  if (level >= 0 || ++err->warnings <= kMaxJpegWarnings) return;
  char message[JMSG_LENGTH_MAX], why[128];
  (*cinfo->err->format_message)(cinfo, message);
  std::snprintf(why, sizeof why, "it keeps warning (the last: %.90s)", message);
  Stop(cinfo, why);
}

// The blocks the current scan covers, as far as it will be decoded.
int64_t ScanBlocks(const jpeg_decompress_struct* d, const Work& work) {
  int64_t rows = d->MCU_rows_in_scan;
  if (work.one_scan) {  // only the MCU rows down to the last kept row, and one more for smoothing
    const int64_t mcu_h = int64_t{8} * (d->comps_in_scan == 1 ? 1 : d->max_v_samp_factor);
    rows = std::min<int64_t>(rows, (work.out_h + mcu_h - 1) / mcu_h + 1);
  }
  return int64_t{d->MCUs_per_row} * rows * d->blocks_in_MCU;
}

// A scan's work is counted as soon as its header is read, before any of
// its data is decoded; a scan that takes the picture past its budget is
// refused there.
void CountScan(jpeg_decompress_struct* d, Work& work) {
  if (!d->progressive_mode) {
    for (int i = 0; i < d->comps_in_scan; ++i) {
      const uint32_t bit = 1u << d->cur_comp_info[i]->component_index;
      if (work.covered & bit) Stop(d, "its scans cover a part of the picture twice");
      work.covered |= bit;
    }
  }
  const int64_t band = d->progressive_mode ? d->Se - d->Ss + 1 : 64;
  work.done += ScanBlocks(d, work) * (kJpegBlockWork + band);
  if (work.done > work.most_passes) {
    char why[96];
    std::snprintf(why, sizeof why, "its scans take more than %d passes over the picture", static_cast<int>(kMaxJpegPasses));
    Stop(d, why);
  }
  if (work.done > work.most) Stop(d, "its scans would take longer to decode than any picture may");
}

// The budgets, from the frame: a pass covers every block of every
// component, MCUs whole.
void SetBudget(const jpeg_decompress_struct* d, Work& work) {
  const int64_t mcus_across = (int64_t{d->image_width} + 8 * d->max_h_samp_factor - 1) / (8 * d->max_h_samp_factor);
  int64_t blocks = 0;
  for (int c = 0; c < d->num_components; ++c)
    blocks += mcus_across * d->comp_info[c].h_samp_factor * d->total_iMCU_rows * d->comp_info[c].v_samp_factor;
  work.most_passes = blocks * (kJpegBlockWork + 64) * kMaxJpegPasses;
  work.most = kMaxJpegWork / (d->arith_code ? kJpegArithmeticWork : 1);
}

// Called as each row of a scan is taken in and each row given out, and
// once a new scan's header is read, before its data.
void OnProgress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxJpegScans) {
    char why[64];
    std::snprintf(why, sizeof why, "it has more than %d scans", kMaxJpegScans);
    Stop(cinfo, why);
  }
  auto& work = *reinterpret_cast<Work*>(d->progress);
  if (d->input_scan_number != work.scan && d->comps_in_scan > 0) {
    work.scan = d->input_scan_number;
    CountScan(d, work);
  }
  if (!LoadMayGoOn()) Stop(cinfo, kClosedWhileLoading);
}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<Source*>(cinfo->src);
  size_t n = SDL_RWread(src->rw, src->buf, 1, sizeof src->buf);
  if (n == 0) {
    if (!LoadMayGoOn()) Stop(cinfo, kClosedWhileLoading);
    // The file ends early: an end marker stands for the rest.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    src->buf[0] = 0xFF;
    src->buf[1] = JPEG_EOI;
    n = 2;
  }
  src->mgr.next_input_byte = src->buf;
  src->mgr.bytes_in_buffer = n;
  return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long n) {
  auto* src = reinterpret_cast<Source*>(cinfo->src);
  if (n <= 0) return;
  while (n > static_cast<long>(src->mgr.bytes_in_buffer)) {
    n -= static_cast<long>(src->mgr.bytes_in_buffer);
    FillInput(cinfo);
  }
  src->mgr.next_input_byte += n;
  src->mgr.bytes_in_buffer -= static_cast<size_t>(n);
}

// One decoded row to ours: RGB, or CMYK as Adobe writes it (inverted).
void ToRgb565Row(const JSAMPLE* in, int components, int w, uint16_t* out) {
  for (int x = 0; x < w; ++x, in += components) {
    uint32_t r = in[0], g = in[1], b = in[2];
    if (components == 4) r = r * in[3] / 255, g = g * in[3] / 255, b = b * in[3] / 255;
    out[x] = To565(r << 16 | g << 8 | b);
  }
}

}  // namespace

bool ReadJpeg(SDL_RWops* rw, int w, int h, uint16_t* out, int out_w, int out_h, char (&why)[128]) {
  jpeg_decompress_struct d{};
  Errors err;
  err.why = why;
  Source src{};
  src.rw = rw;
  Work work;
  work.out_h = out_h;
  d.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnError;
  err.mgr.emit_message = OnMessage;
  // Nothing below owns memory but libjpeg's pools, which the destroy frees.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&d);
    return false;
  }
  jpeg_create_decompress(&d);
  src.mgr.init_source = InitSource;
  src.mgr.fill_input_buffer = FillInput;
  src.mgr.skip_input_data = SkipInput;
  src.mgr.resync_to_restart = jpeg_resync_to_restart;
  src.mgr.term_source = TermSource;
  d.src = &src.mgr;
  work.mgr.progress_monitor = OnProgress;
  d.progress = &work.mgr;
  jpeg_read_header(&d, TRUE);
  if (d.image_width != static_cast<JDIMENSION>(w) || d.image_height != static_cast<JDIMENSION>(h))
    Stop(&d, "its header changed while it was read");
  d.out_color_space = d.num_components == 4 ? JCS_CMYK : JCS_RGB;
  work.one_scan = !jpeg_has_multiple_scans(&d);
  SetBudget(&d, work);
  jpeg_start_decompress(&d);
  const int components = d.output_components;
  if (d.output_width != static_cast<JDIMENSION>(w) || (components != 3 && components != 4))
    Stop(&d, "its pixels are of no kind this reader knows");
  JSAMPARRAY row = (*d.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d), JPOOL_IMAGE,
                                         static_cast<JDIMENSION>(w * components), 1);
  for (int y = 0; y < out_h; ++y) {
    if (jpeg_read_scanlines(&d, row, 1) != 1)
      Stop(&d, "it gave fewer rows than its header claims");
    ToRgb565Row(row[0], components, out_w, out + static_cast<size_t>(y) * out_w);
  }
  jpeg_destroy_decompress(&d);  // the rows below are not wanted
  return true;
}

}  // namespace kit
