// Pictures that cost far more to decode than they show: each is read only as
// far as its kept rows need, or refused, and a close of the window gives a
// load up in the middle of its decoding.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <jpeglib.h>  // after cstdio, which it needs

#include "kit/kit_internal.h"
#include "kit_fixture.h"
#include "tests/support/test_files.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Rgb = std::function<uint32_t(int x, int y)>;

class KitPictureTimeTest : public KitTest {
 protected:
  std::string Write(const char* name, const Bytes& bytes) {
    const std::string file = Path(name);
    FILE* out = std::fopen(file.c_str(), "wb");
    EXPECT_NE(out, nullptr);
    if (out) {
      std::fwrite(bytes.data(), 1, bytes.size(), out);
      std::fclose(out);
    }
    return file;
  }
};

uint32_t Pattern(int x, int y) { return (x * 37 & 255) << 16 | (y * 53 & 255) << 8 | ((x ^ y) * 11 & 255) | 0x080808; }

void Put32(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

void AddChunk(Bytes& png, const char* kind, const Bytes& data) {
  Put32(png, static_cast<uint32_t>(data.size()));
  const size_t from = png.size();
  png.insert(png.end(), kind, kind + 4);
  png.insert(png.end(), data.begin(), data.end());
  Put32(png, static_cast<uint32_t>(crc32(0, png.data() + from, static_cast<uInt>(png.size() - from))));
}

Bytes PngStart(int w, int h, bool interlaced) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  Put32(ihdr, w);
  Put32(ihdr, h);
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, static_cast<uint8_t>(interlaced)});
  AddChunk(png, "IHDR", ihdr);
  return png;
}

// The filtered rows of a w x h RGB picture: top to bottom, or pass by pass
// of the seven interlaced ones.
Bytes Rows(int w, int h, bool interlaced, const Rgb& rgb) {
  static const int kX0[7] = {0, 4, 0, 2, 0, 1, 0}, kDx[7] = {8, 8, 4, 4, 2, 2, 1};
  static const int kY0[7] = {0, 0, 4, 0, 2, 0, 1}, kDy[7] = {8, 8, 8, 4, 4, 2, 2};
  Bytes raw;
  for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
    const int x0 = interlaced ? kX0[pass] : 0, dx = interlaced ? kDx[pass] : 1;
    const int y0 = interlaced ? kY0[pass] : 0, dy = interlaced ? kDy[pass] : 1;
    if (x0 >= w) continue;
    for (int y = y0; y < h; y += dy) {
      raw.push_back(0);
      for (int x = x0; x < w; x += dx) {
        const uint32_t c = rgb(x, y);
        raw.insert(raw.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
      }
    }
  }
  return raw;
}

Bytes Deflate(const Bytes& raw) {
  uLongf n = compressBound(raw.size());
  Bytes packed(n);
  EXPECT_EQ(compress2(packed.data(), &n, raw.data(), raw.size(), 6), Z_OK);
  packed.resize(n);
  return packed;
}

Bytes Png(int w, int h, bool interlaced, const Rgb& rgb) {
  Bytes png = PngStart(w, h, interlaced);
  AddChunk(png, "IDAT", Deflate(Rows(w, h, interlaced, rgb)));
  AddChunk(png, "IEND", {});
  return png;
}

// Pieces of one zlib stream, each flushed whole, so a piece can be repeated.
class Deflater {
 public:
  Deflater() { EXPECT_EQ(deflateInit(&z_, 9), Z_OK); }
  ~Deflater() { deflateEnd(&z_); }
  Bytes Piece(const Bytes& in, int flush) {
    Bytes out(deflateBound(&z_, in.size()) + 64);
    z_.next_in = const_cast<Bytef*>(in.data());
    z_.avail_in = static_cast<uInt>(in.size());
    z_.next_out = out.data();
    z_.avail_out = static_cast<uInt>(out.size());
    EXPECT_NE(deflate(&z_, flush), Z_STREAM_ERROR);
    out.resize(out.size() - z_.avail_out);
    return out;
  }

 private:
  z_stream z_{};
};

// How a test JPEG is laid out besides its pixels.
enum class JpegLayout {
  kOneScan,
  kProgressive,
  kEveryAc,      // progressive in 190 scans: the DC, then each AC coefficient
                 // of each component alone, as an encoder may be told to but
                 // never does by itself
  kRestartEach,  // one scan, a restart marker after every 16 x 16 block
};

// A w x h RGB JPEG of rgb.
Bytes Jpeg(int w, int h, JpegLayout layout, const Rgb& rgb) {
  std::vector<jpeg_scan_info> scans;
  if (layout == JpegLayout::kEveryAc) {
    scans.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
    for (int component = 0; component < 3; ++component)
      for (int k = 1; k < 64; ++k) scans.push_back({1, {component, 0, 0, 0}, k, k, 0, 0});
  }
  return EncodeJpeg(w, h, rgb, [&](jpeg_compress_struct& c) {
    if (layout == JpegLayout::kProgressive) jpeg_simple_progression(&c);
    if (layout == JpegLayout::kRestartEach) c.restart_interval = 1;
    if (!scans.empty()) {
      c.scan_info = scans.data();
      c.num_scans = static_cast<int>(scans.size());
    }
  });
}

// The JPEG with its smallest scan of AC coefficients repeated n times more
// before its end: every repeat costs a pass over the whole image.
Bytes RepeatSmallestAcScan(const Bytes& jpeg, int n) {
  Bytes smallest;
  size_t at = 2, end_marker = jpeg.size() - 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    const uint8_t m = jpeg[at + 1];
    if (m == 0xD9) {
      end_marker = at;
      break;
    }
    size_t next = at + 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
    if (m == 0xDA) {  // the scan's data runs to the next marker
      while (next + 1 < jpeg.size() &&
             !(jpeg[next] == 0xFF && jpeg[next + 1] != 0 && (jpeg[next + 1] < 0xD0 || jpeg[next + 1] > 0xD7)))
        ++next;
      const int components = jpeg[at + 4];
      const int spectral_start = jpeg[at + 5 + 2 * components];
      if (spectral_start > 0 && (smallest.empty() || next - at < smallest.size()))
        smallest.assign(jpeg.begin() + at, jpeg.begin() + next);
    }
    at = next;
  }
  EXPECT_FALSE(smallest.empty());
  Bytes out(jpeg.begin(), jpeg.begin() + end_marker);
  for (int i = 0; i < n; ++i) out.insert(out.end(), smallest.begin(), smallest.end());
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

// Where the JPEG's first scan begins: its segments walked from the start.
size_t FirstScanAt(const Bytes& jpeg) {
  size_t at = 2;
  while (at + 4 <= jpeg.size() && !(jpeg[at] == 0xFF && jpeg[at + 1] == 0xDA)) at += 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
  return at;
}

// The JPEG with n copies of a segment put in before its first scan.
Bytes WithSegmentsBeforeTheScan(const Bytes& jpeg, const Bytes& segment, int n) {
  const size_t at = FirstScanAt(jpeg);
  Bytes out(jpeg.begin(), jpeg.begin() + at);
  for (int i = 0; i < n; ++i) out.insert(out.end(), segment.begin(), segment.end());
  out.insert(out.end(), jpeg.begin() + at, jpeg.end());
  return out;
}

// A w x h JPEG of rgb, grey or in three components at full resolution,
// coded arithmetically or by Huffman, in the given scans (one interleaved
// scan when none are given).
Bytes JpegIn(int w, int h, int components, bool arithmetic, std::vector<jpeg_scan_info> scans, const Rgb& rgb) {
  return EncodeJpeg(w, h, rgb, [&](jpeg_compress_struct& c) {
    if (components == 1) jpeg_set_colorspace(&c, JCS_GRAYSCALE);
    for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    c.arith_code = arithmetic;
    if (!scans.empty()) {
      c.scan_info = scans.data();
      c.num_scans = static_cast<int>(scans.size());
    }
  });
}

// Where the JPEG's segment or scan that starts at `at` ends: a scan's data
// runs to the next marker that is not a restart.
size_t SegmentEnd(const Bytes& jpeg, size_t at) {
  size_t end = at + 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
  if (jpeg[at + 1] == 0xDA)
    while (end + 1 < jpeg.size() &&
           !(jpeg[end] == 0xFF && jpeg[end + 1] != 0 && (jpeg[end + 1] < 0xD0 || jpeg[end + 1] > 0xD7)))
      ++end;
  return end;
}

// The JPEG with its first scan n times over.
Bytes RepeatFirstScan(const Bytes& jpeg, int n) {
  const size_t at = FirstScanAt(jpeg), end = SegmentEnd(jpeg, at);
  Bytes out(jpeg.begin(), jpeg.begin() + end);
  for (int i = 1; i < n; ++i) out.insert(out.end(), jpeg.begin() + at, jpeg.begin() + end);
  out.insert(out.end(), jpeg.begin() + end, jpeg.end());
  return out;
}

void PutLe(Bytes& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A w x h run-length BMP (8 or 4 bits a pixel) of the given codes, with a
// palette of black, red and blue.
Bytes RunLengthBmp(int w, int h, int bits, const Bytes& codes) {
  Bytes b = {'B', 'M'};
  const uint32_t at = 14 + 40 + 3 * 4;
  PutLe(b, static_cast<uint32_t>(at + codes.size()), 4);
  PutLe(b, 0, 4);
  PutLe(b, at, 4);
  PutLe(b, 40, 4);
  PutLe(b, w, 4);
  PutLe(b, h, 4);
  PutLe(b, 1, 2);
  PutLe(b, bits, 2);
  PutLe(b, bits == 8 ? 1 : 2, 4);  // RLE8, RLE4
  for (const uint32_t v : {0u, 0u, 0u, 3u, 0u}) PutLe(b, v, 4);
  for (const uint32_t rgb : {0x000000u, 0xFF0000u, 0x0000FFu}) PutLe(b, rgb, 4);  // blue, green, red, 0
  b.insert(b.end(), codes.begin(), codes.end());
  return b;
}

void ExpectPicture(ImageHandle handle, int w, int h, const Rgb& rgb) {
  ASSERT_NE(handle, -1);
  ClearDrawTarget();
  DrawImageAt(0, 0, handle, 0);
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = rgb(x, y);
      wrong += BackPixel(x, y) != PackColor(c >> 16 & 255, c >> 8 & 255, c & 255);
    }
  EXPECT_EQ(wrong, 0) << "pixels unlike the picture";
}

// Loads file with an alarm of `seconds` set; a file that must be refused
// (refused names a part of the reason) leaves one line naming it and that
// reason, one that must load leaves none.
ImageHandle LoadUnderAlarm(const std::string& file, unsigned seconds, const char* refused) {
  const size_t lines = HeadlessLogLines().size();
  alarm(seconds);
  const ImageHandle handle = LoadImageFile(file.c_str());
  alarm(0);
  if (!refused) {
    EXPECT_EQ(HeadlessLogLines().size(), lines);
    return handle;
  }
  EXPECT_EQ(handle, -1);
  EXPECT_EQ(HeadlessLogLines().size(), lines + 1);
  if (HeadlessLogLines().size() == lines + 1) {
    EXPECT_NE(HeadlessLogLines().back().find(file), std::string::npos);
    EXPECT_NE(HeadlessLogLines().back().find(refused), std::string::npos) << HeadlessLogLines().back();
  }
  return handle;
}

// Small files that take seconds, minutes or for ever to decode whole: each
// loads its pixels, or is refused with one line. How long such files take
// is measured in bench/ (damaged_assets.sh), not here.
TEST_F(KitPictureTimeTest, CostlyFilesLoadOrAreRefusedQuickly) {
  const Bytes pixels = Rows(64, 64, false, Pattern);
  // 999 text chunks, each inflating to just under 1 MB, before the pixels.
  Bytes text = PngStart(64, 64, false);
  {
    Bytes body = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    const Bytes packed = Deflate(Bytes((1 << 20) - 64, 0));
    body.insert(body.end(), packed.begin(), packed.end());
    for (int i = 0; i < 999; ++i) AddChunk(text, "zTXt", body);
    AddChunk(text, "IDAT", Deflate(pixels));
    AddChunk(text, "IEND", {});
  }
  // The pixels' stream going on with 4 GB of zeros after the last row.
  Bytes zeros = PngStart(64, 64, false);
  {
    Deflater z;
    Bytes stream = z.Piece(pixels, Z_FULL_FLUSH);
    const Bytes megabyte = z.Piece(Bytes(1 << 20, 0), Z_FULL_FLUSH);
    for (int i = 0; i < 4096; ++i) stream.insert(stream.end(), megabyte.begin(), megabyte.end());
    const Bytes end = z.Piece({}, Z_FINISH);
    stream.insert(stream.end(), end.begin(), end.end());
    for (size_t at = 0; at < stream.size(); at += 1 << 20)
      AddChunk(zeros, "IDAT", Bytes(stream.begin() + at, stream.begin() + std::min(stream.size(), at + (1 << 20))));
    AddChunk(zeros, "IEND", {});
  }
  // A hundred thousand empty chunks of no known kind.
  Bytes chunks = PngStart(64, 64, false);
  for (int i = 0; i < 100000; ++i) AddChunk(chunks, "quIt", {});
  AddChunk(chunks, "IDAT", Deflate(pixels));
  AddChunk(chunks, "IEND", {});
  // A progressive JPEG of one colour (its AC scans take a few bytes each)
  // with one of its scans repeated 60,000 times.
  const Bytes scans =
      RepeatSmallestAcScan(Jpeg(256, 256, JpegLayout::kProgressive, [](int, int) { return 0x8040C0u; }), 60000);
  ASSERT_LT(scans.size(), 2u << 20);
  const Bytes many_scans = Jpeg(64, 64, JpegLayout::kEveryAc, Pattern);
  // A JPEG whose every restart interval is damaged: a warning each.
  Bytes damaged = Jpeg(256, 256, JpegLayout::kRestartEach, Pattern);
  {
    size_t at = FirstScanAt(damaged);
    at += 2 + (damaged[at + 2] << 8 | damaged[at + 3]);
    for (uint32_t noise = 12345; at + 2 < damaged.size(); ++at) {
      const bool marker = damaged[at] == 0xFF || (at > 0 && damaged[at - 1] == 0xFF);
      if (!marker) damaged[at] = static_cast<uint8_t>((noise = noise * 1103515245 + 12345) >> 24) & 0x7F;
    }
  }

  // Ten million empty comments before the first scan (40 MB).
  const Bytes comment = {0xFF, 0xFE, 0x00, 0x02};
  const Bytes comments = WithSegmentsBeforeTheScan(Jpeg(64, 64, JpegLayout::kOneScan, Pattern), comment, 10000000);

  struct Case {
    const char* name;
    const Bytes& bytes;
    const char* refused;  // a part of the line that refuses it, or null when it loads
  };
  const Case cases[] = {{"text.png", text, nullptr},
                        {"zeros.png", zeros, nullptr},
                        {"chunks.png", chunks, "more chunks"},
                        {"scans.jpg", scans, "scans are out of order"},
                        {"many-scans.jpg", many_scans, "more than 6 passes over the picture"},
                        {"damaged.jpg", damaged, "keeps warning"},
                        {"comments.jpg", comments, "more segments before its first scan"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each takes a few ms. The alarm only keeps a decoder that goes on for
    // ever from hanging the suite: it is far beyond what a busy machine or
    // the sanitizer build needs.
    const ImageHandle handle = LoadUnderAlarm(Write(c.name, c.bytes), 30, c.refused);
    if (!c.refused) ExpectPicture(handle, 64, 64, Pattern);
  }
}

// Files whose codes name far more work than their pixels and bytes: runs
// that name thousands of pixels past their row, a sequential scan read
// again and again, a second header of an absurd size, and honest pixel data
// in tiny chunks. Each loads, or is refused with one line, long before the
// alarm; a decoder that goes a step for each pixel a code names takes tens
// of seconds on the runs.
TEST_F(KitPictureTimeTest, CodesCostNoMoreThanThePixelsAndBytes) {
  // 4096 x 2048 of runs of 255 pixels, up to just under the file's bound
  // (33 MB), all in the bottom row; then the end.
  constexpr int kRunW = 4096, kRunH = 2048;
  constexpr size_t kRunBytes = (size_t{33} << 20) - 4096;
  Bytes runs8_codes, runs4_codes;
  for (size_t i = 0; i < kRunBytes; i += 2) runs8_codes.insert(runs8_codes.end(), {255, 1});
  for (size_t i = 0; i < kRunBytes; i += 2) runs4_codes.insert(runs4_codes.end(), {255, 0x12});
  runs8_codes.insert(runs8_codes.end(), {0, 1});
  runs4_codes.insert(runs4_codes.end(), {0, 1});
  const Bytes runs8 = RunLengthBmp(kRunW, kRunH, 8, runs8_codes), runs4 = RunLengthBmp(kRunW, kRunH, 4, runs4_codes);
  runs8_codes = runs4_codes = {};
  // A sequential arithmetic JPEG whose components come in scans of their
  // own, its first scan a hundred times over: each time a whole pass.
  const auto flat = [](int, int) { return 0x808080u; };
  const std::vector<jpeg_scan_info> one_by_one = {{1, {0}, 0, 63, 0, 0}, {1, {1}, 0, 63, 0, 0}, {1, {2}, 0, 63, 0, 0}};
  const Bytes repeated = RepeatFirstScan(JpegIn(256, 256, 3, true, one_by_one, flat), 100);
  // An arithmetic picture of 2048 x 2048 decoded whole: more work than any
  // picture may take, whatever it shows.
  const Bytes whole_arithmetic = JpegIn(2048, 2048, 3, true, {}, flat);
  // A second header of 0xFFFFFFFF x 0xFFFFFFFF at 16-bit RGBA.
  Bytes second_header = PngStart(64, 64, false);
  {
    Bytes ihdr;
    Put32(ihdr, 0xFFFFFFFFu);
    Put32(ihdr, 0xFFFFFFFFu);
    ihdr.insert(ihdr.end(), {16, 6, 0, 0, 0});
    AddChunk(second_header, "IHDR", ihdr);
    AddChunk(second_header, "IDAT", Deflate(Rows(64, 64, false, Pattern)));
    AddChunk(second_header, "IEND", {});
  }
  // 640 x 480 of noise, its pixel data in chunks of 16 bytes.
  const auto noise = [](int x, int y) {
    const uint32_t v = (static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u + 0x9E3779B9u);
    return (v ^ (v >> 13) ^ (v << 7)) & 0xFFFFFFu;
  };
  Bytes tiny_chunks = PngStart(640, 480, false);
  {
    const Bytes packed = Deflate(Rows(640, 480, false, noise));
    for (size_t at = 0; at < packed.size(); at += 16)
      AddChunk(tiny_chunks, "IDAT", Bytes(packed.begin() + at, packed.begin() + std::min(packed.size(), at + 16)));
    AddChunk(tiny_chunks, "IEND", {});
  }

  struct Case {
    const char* name;
    const Bytes& bytes;
    const char* refused;  // a part of the line that refuses it, or null when it loads
    std::function<void(ImageHandle)> check;
  };
  // The runs coloured the bottom row (red; red and blue by turns) and no other.
  const auto bottom_row = [](PackedColor odd) {
    return [odd](ImageHandle handle) {
      ClearDrawTarget();
      DrawImageAt(0, SCREEN_H - kRunH, handle, 0);
      EXPECT_EQ(BackPixel(0, SCREEN_H - 1), PackColor(255, 0, 0));
      EXPECT_EQ(BackPixel(1, SCREEN_H - 1), odd);
      EXPECT_EQ(BackPixel(SCREEN_W - 1, SCREEN_H - 1), odd);
      EXPECT_EQ(BackPixel(0, SCREEN_H - 2), 0);
    };
  };
  const Case cases[] = {
      {"runs8.bmp", runs8, nullptr, bottom_row(PackColor(255, 0, 0))},
      {"runs4.bmp", runs4, nullptr, bottom_row(PackColor(0, 0, 255))},
      {"repeated-scan.jpg", repeated, "its scans cover a part of the picture twice", nullptr},
      {"whole-arithmetic.jpg", whole_arithmetic, "longer to decode than any picture may", nullptr},
      {"second-header.png", second_header, "its header comes twice", nullptr},
      {"tiny-chunks.png", tiny_chunks, nullptr, [&](ImageHandle handle) { ExpectPicture(handle, 640, 480, noise); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ImageHandle handle = LoadUnderAlarm(Write(c.name, c.bytes), 10, c.refused);
    if (c.refused) continue;
    ASSERT_NE(handle, -1);
    c.check(handle);
  }
}

// What cjpeg, jpegtran, ImageMagick and GIMP write loads: one scan, or the
// progressive scripts of libjpeg (the same for all of them), grey or in
// colour, arithmetic-coded or not; drawn whole.
TEST_F(KitPictureTimeTest, HonestScanScriptsLoad) {
  for (const int components : {1, 3}) {
    for (const bool arithmetic : {false, true}) {
      for (const bool progressive : {false, true}) {
        SCOPED_TRACE(std::to_string(components) + (arithmetic ? " arithmetic" : " Huffman") +
                     (progressive ? " progressive" : ""));
        // The script libjpeg writes for -progressive, taken from an encoder of its own.
        std::vector<jpeg_scan_info> scans;
        if (progressive) {
          jpeg_compress_struct c{};
          jpeg_error_mgr err{};
          c.err = jpeg_std_error(&err);
          jpeg_create_compress(&c);
          c.input_components = 3;
          c.in_color_space = JCS_RGB;
          jpeg_set_defaults(&c);
          if (components == 1) jpeg_set_colorspace(&c, JCS_GRAYSCALE);
          jpeg_simple_progression(&c);
          scans.assign(c.scan_info, c.scan_info + c.num_scans);
          jpeg_destroy_compress(&c);
        }
        const std::string file = Write("honest.jpg", JpegIn(512, 512, components, arithmetic, scans, Pattern));
        EXPECT_NE(LoadImageFile(file.c_str()), -1);
      }
    }
  }
  EXPECT_TRUE(HeadlessLogLines().empty()) << HeadlessLogLines().front();
}

// A file that was refused is remembered as a picture that loaded is: the
// title drawn twice, unchanged, is read once and named in one line.
TEST_F(KitPictureTimeTest, ARefusedFileDrawnAgainIsNotReadAgain) {
  const auto flat = [](int, int) { return 0x808080u; };
  const std::vector<jpeg_scan_info> one_by_one = {{1, {0}, 0, 63, 0, 0}, {1, {1}, 0, 63, 0, 0}, {1, {2}, 0, 63, 0, 0}};
  const std::string file = Write("title.jpg", RepeatFirstScan(JpegIn(640, 480, 3, true, one_by_one, flat), 2));
  const size_t lines = HeadlessLogLines().size();
  DrawImageFile(0, 0, file.c_str(), 0);
  ASSERT_EQ(HeadlessLogLines().size(), lines + 1);
  const int looks = kit::LoadLooks();
  DrawImageFile(0, 0, file.c_str(), 0);
  EXPECT_EQ(kit::LoadLooks(), looks) << "read again";
  EXPECT_EQ(HeadlessLogLines().size(), lines + 1);
  // Once another file was drawn, it is read again (and still refused, quietly).
  WriteBmp(Path("other.bmp"), {2, 2, std::vector<uint16_t>(4, 0x1234)});
  DrawImageFile(0, 0, Path("other.bmp").c_str(), 0);
  const int other = kit::LoadLooks();
  DrawImageFile(0, 0, file.c_str(), 0);
  EXPECT_GT(kit::LoadLooks(), other);
  EXPECT_EQ(HeadlessLogLines().size(), lines + 1);
}

// A colour profile in 255 pieces and a few tags are as many segments as an
// honest picture has: such a JPEG loads.
TEST_F(KitPictureTimeTest, AJpegOfManyHonestSegmentsLoads) {
  Bytes piece = {0xFF, 0xE2, 0x01, 0x02};  // APP2 of 256 bytes, as a profile's piece
  piece.resize(4 + 256, 0x20);
  const Bytes jpeg = WithSegmentsBeforeTheScan(Jpeg(64, 64, JpegLayout::kOneScan, Pattern), piece, 255 + 40);
  const size_t lines = HeadlessLogLines().size();
  EXPECT_NE(LoadImageFile(Write("profiled.jpg", jpeg).c_str()), -1);
  EXPECT_EQ(HeadlessLogLines().size(), lines);
}

// A picture drawn straight from its file is read only as far as the screen
// shows it: a tall PNG cut below what shows is drawn, whole where it shows;
// drawn higher up, where the cut would show, it is refused.
TEST_F(KitPictureTimeTest, DrawnFromItsFileOnlyWhatShowsIsRead) {
  constexpr int kRows = 420;  // of 4000: below the screen drawn at y 100, above its end drawn at y 0
  const Bytes rows = Rows(64, 4000, false, Pattern);
  Bytes cut = PngStart(64, 4000, false);
  AddChunk(cut, "IDAT", Deflate(Bytes(rows.begin(), rows.begin() + kRows * (1 + 64 * 3))));
  const std::string file = Write("tall.png", cut);
  for (const int y : {100, 0}) {
    SCOPED_TRACE(y);
    ClearDrawTarget();
    const size_t lines = HeadlessLogLines().size();
    DrawImageFile(0, y, file.c_str(), 0);
    if (y + kRows < SCREEN_H) {
      ASSERT_EQ(HeadlessLogLines().size(), lines + 1);
      EXPECT_NE(HeadlessLogLines().back().find("ends inside the picture"), std::string::npos);
      continue;
    }
    EXPECT_EQ(HeadlessLogLines().size(), lines);
    int wrong = 0;
    for (int row = 0; row < SCREEN_H - y; ++row)
      for (int x = 0; x < 64; ++x) {
        const uint32_t c = Pattern(x, row);
        wrong += BackPixel(x, y + row) != PackColor(c >> 16 & 255, c >> 8 & 255, c & 255);
      }
    EXPECT_EQ(wrong, 0);
  }
}

// A decoder looks for a close at every row: a close halfway through gives
// the load up there, quietly, and the window is closing from then on.
TEST_F(KitPictureTimeTest, CloseDuringTheDecodingGivesTheLoadUp) {
  constexpr int kSide = 256;
  struct Case {
    const char* name;
    Bytes bytes;
  };
  Case cases[] = {{"plain.png", Png(kSide, kSide, false, Pattern)},
                  {"interlaced.png", Png(kSide, kSide, true, Pattern)},
                  {"baseline.jpg", Jpeg(kSide, kSide, JpegLayout::kOneScan, Pattern)},
                  {"progressive.jpg", Jpeg(kSide, kSide, JpegLayout::kProgressive, Pattern)},
                  {"picture.bmp", {}}};
  WriteBmp(Path("picture.bmp"), {kSide, kSide, std::vector<uint16_t>(kSide * kSide, 0x1234)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = c.bytes.empty() ? Path(c.name) : Write(c.name, c.bytes);
    kit::CloseAtLoadLook(0);
    const ImageHandle whole = LoadImageFile(file.c_str());
    ASSERT_NE(whole, -1);
    const int looks = kit::LoadLooks();
    EXPECT_GE(looks, kSide) << "at least one look a row";

    ShutDownKit();
    KitUseHeadless(true);
    ASSERT_EQ(StartKit(), 0);
    kit::CloseAtLoadLook(looks / 2);
    const size_t lines = HeadlessLogLines().size();
    EXPECT_EQ(LoadImageFile(file.c_str()), -1);
    EXPECT_EQ(kit::LoadLooks(), looks / 2) << "nothing more looked at once it closed";
    EXPECT_EQ(HeadlessLogLines().size(), lines) << "a load given up is no fault of the file";
    EXPECT_NE(PumpWindowMessages(), 0);

    ShutDownKit();
    KitUseHeadless(true);
    ASSERT_EQ(StartKit(), 0);
  }
}

// The reader stops at the last row it keeps: a PNG gives the same pixels
// interlaced or not, whole or cut to its top rows, at every size around the
// interlacing's blocks of 8.
TEST_F(KitPictureTimeTest, InterlacedOrNotEveryKeptRowIsRight) {
  for (const auto& [w, h] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{2, 1}, std::pair{3, 3}, std::pair{5, 7},
                             std::pair{8, 8}, std::pair{9, 17}, std::pair{33, 10}}) {
    for (bool interlaced : {false, true}) {
      SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + (interlaced ? " interlaced" : ""));
      const std::string file = Write("sheet.png", Png(w, h, interlaced, Pattern));
      ExpectPicture(LoadImageFile(file.c_str()), w, h, Pattern);
      for (int rows = 1; rows < h; ++rows) {
        ImageHandle tile = -1;
        ASSERT_EQ(LoadImageTiles(file.c_str(), 1, 1, 1, w, rows, &tile), 0) << rows;
        ExpectPicture(tile, w, rows, Pattern);
      }
    }
  }
  EXPECT_TRUE(HeadlessLogLines().empty());
}

}  // namespace
