// The event and save readers, and the sound and picture readers, take
// damaged files without crashing or writing outside their tables: many
// deterministic mutations of good fixtures.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>  // after cstdio, which it needs

#include "core/data_files.h"
#include "core/save_file.h"
#include "core/state.h"
#include "kit/asset_budget.h"
#include "kit/sound_file.h"
#include "kit/sound_stream.h"
#include "kit/headless.h"
#include "kit/kit.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_files.h"

namespace {

const char kGoodEvents[] =
    "0 10 20 7 1 30 40\n0 52 52 2 3\n0 60 52 2 2\n0 80 52 2 0 5 6\n0 90 52 2 4 3 11\n"
    "0 11 11 4\n2 14 11 3 2 1 12\n2 15 11 8 3\n1 16 11 5\n1 17 11 6 42\n"
    "1 18 11 9 3 100 101\n1 19 11 10 513\n1 20 11 0 23 3 99\n-1\n";

// A save the game could write: members at level 5, helper 3 in slot 1,
// some flags and finished events, event places on every slot.
std::string GoodSave() {
  std::string s = "2\n100\n120\n";
  for (int m = 0; m < 4; m++) s += m == 3 ? "1\n5\n70\n3\n20\n250\n" : "1\n5\n70\n0\n20\n250\n";
  for (int i = 0; i < 300; i++) {
    int v = 0;
    if (i == 0) v = 42;                      // countdown
    if (i == 1) v = 123;                     // coins
    if (i == 8) v = 3;                       // helper in slot 1
    if (i == 12) v = 4;                      // its uses
    if (i >= 15 && i <= 34) v = i % 2;       // flags and steps
    if (i >= 100) v = i % 4 == 0 ? i % 8 / 4 : i % 7;
    s += std::to_string(v) + "\n";
  }
  return s;
}

// One random edit: a changed, dropped or added byte, or a number swapped for
// an extreme one.
std::string Mutate(std::string s, std::mt19937& rng) {
  static const char* const kWords[] = {"-1", "0", "255", "256", "-2147483648", "2147483647",
                                       "99999999999", "10", "-5", "x", "", "\n"};
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int e = 0; e < edits && !s.empty(); e++) {
    const size_t at = rng() % s.size();
    switch (rng() % 4) {
      case 0:
        s[at] = "0123456789- \nx"[rng() % 15];
        break;
      case 1:
        s.erase(at, 1 + rng() % 6);
        break;
      case 2:
        s.insert(at, 1, "0123456789- \n"[rng() % 13]);
        break;
      default:
        s.insert(at, std::string(" ") + kWords[rng() % 12] + " ");
        break;
    }
  }
  return s;
}

class ReaderFuzzTest : public ::testing::Test {
 protected:
  ReaderFuzzTest() : dir_(false) {}
  ScratchDir dir_;
};

TEST_F(ReaderFuzzTest, MutatedEventFilesNeverCrash) {
  std::mt19937 rng(1234);
  int accepted = 0;
  ResetGameState();
  for (int i = 0; i < 3000; i++) {
    dir_.WriteFile("data/event.dat", Mutate(kGoodEvents, rng));
    accepted += LoadMapEvents("./data/event.dat");
  }
  EXPECT_GT(accepted, 0) << "some mutations stay well-formed";
}

TEST_F(ReaderFuzzTest, MutatedSaveFilesNeverCrashAndLoadAllOrNothing) {
  std::mt19937 rng(99);
  const std::string good = GoodSave();
  int loaded = 0;
  ResetGameState();
  level_stats[5].max_hp = 80;
  level_stats[5].max_mp = 10;
  for (int i = 0; i < 3000; i++) {
    map_id = 4;
    dir_.WriteFile("data/save.dat", Mutate(good, rng));
    if (ReadSave()) {
      loaded++;
      EXPECT_GE(pos_x, 8);
      EXPECT_LE(pos_x, 247);
    } else {
      EXPECT_EQ(map_id, 4) << "a refused file loads nothing";
    }
  }
  EXPECT_GT(loaded, 0);
}

// ---- sound files ------------------------------------------------------------------

std::string Le(uint64_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// A tenth of a second of a 16-bit stereo tone at 22,050 Hz.
std::string SmallWav() {
  std::string samples;
  for (int i = 0; i < 2205; ++i) samples += Le(static_cast<uint16_t>((i * 700) % 20000), 2) + Le(0x1000, 2);
  return "RIFF" + Le(36 + samples.size(), 4) + "WAVEfmt " + Le(16, 4) + Le(1, 2) + Le(2, 2) + Le(22050, 4) +
         Le(22050 * 4, 4) + Le(4, 2) + Le(16, 2) + "data" + Le(samples.size(), 4) + samples;
}

// Forty MPEG-1 layer III frames of 128 kbit/s at 44.1 kHz: the first ten
// silent, the others' main data seeded noise for the decoder to chew on.
std::string SmallMp3() {
  std::mt19937 rng(5);
  std::string all;
  for (int f = 0; f < 40; ++f) {
    all += std::string("\xFF\xFB\x90\x00", 4) + std::string(32, '\0');
    for (int i = 0; i < 381; ++i) all += static_cast<char>(f < 10 ? 0 : rng() & 0xFF);
  }
  return all;
}

// The pages of an Ogg stream, whole.
std::vector<std::string> OggPages(const std::string& ogg) {
  std::vector<std::string> pages;
  for (size_t at = 0; at + 27 <= ogg.size() && !ogg.compare(at, 4, "OggS");) {
    const int segments = static_cast<unsigned char>(ogg[at + 26]);
    size_t size = 27 + segments;
    for (int i = 0; i < segments && at + 27 + i < ogg.size(); ++i) size += static_cast<unsigned char>(ogg[at + 27 + i]);
    pages.push_back(ogg.substr(at, size));
    at += size;
  }
  return pages;
}

// One to four random edits of a sound file: bits flipped, a cut, bytes
// inserted, a stretch doubled; in an Ogg stream, bits flipped inside a page
// (mostly a header page) whose checksum is then made right, so that the
// damage gets past the page check, or a page doubled or dropped.
std::string DamageSound(std::string s, std::mt19937& rng) {
  const bool ogg = !s.compare(0, 4, "OggS");
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int e = 0; e < edits && !s.empty(); ++e) {
    const size_t at = rng() % s.size();
    switch (rng() % (ogg ? 10 : 4)) {
      case 0:
        for (int i = 1 + static_cast<int>(rng() % 8); i > 0; --i) s[rng() % s.size()] ^= static_cast<char>(1 << (rng() % 8));
        break;
      case 1:
        s.resize(at);
        break;
      case 2:
        s.insert(at, std::string(1 + rng() % 64, static_cast<char>(rng())));
        break;
      case 3:
        s.insert(at, s.substr(at, 1 + rng() % 2048));
        break;
      default: {
        std::vector<std::string> pages = OggPages(s);
        if (pages.size() < 2) break;
        const size_t p = rng() % 2 ? rng() % std::min<size_t>(pages.size(), 3) : rng() % pages.size();
        std::string& page = pages[p];
        const int what = static_cast<int>(rng() % 6);
        const size_t body = 27 + static_cast<unsigned char>(page[26]);
        if (what <= 3 && page.size() > body) {
          for (int i = 1 + static_cast<int>(rng() % 6); i > 0; --i)
            page[body + rng() % (page.size() - body)] ^= static_cast<char>(1 << (rng() % 8));
          page.replace(22, 4, Le(0, 4));
          page.replace(22, 4, Le(OggCrc(page), 4));
        } else if (what == 4) {
          pages.insert(pages.begin() + static_cast<std::ptrdiff_t>(p), page);
        } else {
          pages.erase(pages.begin() + static_cast<std::ptrdiff_t>(p));
        }
        s.clear();
        for (const std::string& q : pages) s += q;
      }
    }
  }
  return s;
}

// ---- pictures ---------------------------------------------------------------

void PutLe(std::string& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b += static_cast<char>(v >> (8 * i));
}

void PutBe(std::string& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b += static_cast<char>(v >> s);
}

// A BMP of the given header size, bits, compression and palette, its pixel
// data as given.
std::string Bmp(int w, int h, int header, int bits, int compression, int colours, const std::string& pixels) {
  std::string b = "BM";
  const uint32_t at = 14 + header + colours * 4;
  PutLe(b, static_cast<uint32_t>(at + pixels.size()), 4);
  PutLe(b, 0, 4);
  PutLe(b, at, 4);
  PutLe(b, header, 4);
  PutLe(b, w, 4);
  PutLe(b, h, 4);
  PutLe(b, 1, 2);
  PutLe(b, bits, 2);
  PutLe(b, compression, 4);
  for (const uint32_t v : {0u, 0u, 0u, static_cast<uint32_t>(colours), 0u}) PutLe(b, v, 4);
  if (header > 40) {  // masks for bit fields, then nothing
    for (const uint32_t m : {0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u}) PutLe(b, m, 4);
    b.resize(14 + header, 0);
  }
  for (int i = 0; i < colours; ++i) PutLe(b, 0x10203 * static_cast<uint32_t>(i * 37 % 256), 4);
  return b + pixels;
}

std::string Png(int w, int h, int colour, bool interlaced) {
  std::string png = "\x89PNG\r\n\x1a\n";
  auto chunk = [&](const char* kind, const std::string& data) {
    PutBe(png, static_cast<uint32_t>(data.size()));
    const std::string body = kind + data;
    png += body;
    PutBe(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  };
  std::string ihdr;
  PutBe(ihdr, w);
  PutBe(ihdr, h);
  ihdr += {8, static_cast<char>(colour), 0, 0, static_cast<char>(interlaced)};
  chunk("IHDR", ihdr);
  if (colour == 3) {
    chunk("PLTE", std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff", 12));
    chunk("tRNS", std::string("\xff\x00", 2));
  }
  // Rows enough for every pass: interlaced ones take a few filter bytes more.
  const int samples = colour == 2 ? 3 : 1;
  std::string raw;
  for (int y = 0; y < h * 2; ++y) {
    raw += static_cast<char>(y % 5);
    for (int x = 0; x < w * samples; ++x) raw += static_cast<char>(colour == 3 ? (x + y) % 4 : x * 7 + y * 13);
  }
  uLongf n = compressBound(raw.size());
  std::string packed(n, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &n, reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 6);
  packed.resize(n);
  chunk("IDAT", packed.substr(0, n / 2));
  chunk("IDAT", packed.substr(n / 2));
  chunk("IEND", "");
  return png;
}

std::string Jpeg(int w, int h, bool progressive, bool arithmetic) {
  const std::vector<uint8_t> jpeg = EncodeJpeg(
      w, h,
      [](int x, int y) {
        auto sample = [y](int i) { return static_cast<uint32_t>(i * 5 + y * 11) & 255; };
        return sample(x * 3) << 16 | sample(x * 3 + 1) << 8 | sample(x * 3 + 2);
      },
      [&](jpeg_compress_struct& c) {
        jpeg_set_quality(&c, 75, TRUE);
        c.arith_code = arithmetic;
        c.restart_interval = arithmetic ? 2 : 0;
        if (progressive) jpeg_simple_progression(&c);
      });
  return std::string(jpeg.begin(), jpeg.end());
}

// Small pictures of every kind the readers take: BMPs of 24 bits, of 32
// with masks and alpha, run-length of 8 and 4 bits, and of 1 bit; PNGs in
// colour and interlaced through a palette; JPEGs in one scan, progressive,
// and progressive with arithmetic coding and restarts.
std::vector<std::string> GoodPictures() {
  std::string rows24, rows32, bits1;
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 13 * 3; ++x) rows24 += static_cast<char>(x * 9 + y * 31);
    rows24 += std::string(1, '\0');  // rows padded to 40 bytes
    for (int x = 0; x < 13 * 4; ++x) rows32 += static_cast<char>(x * 9 + y * 31);
    bits1 += std::string("\xa5\x5a\0\0", 4);
  }
  const std::string rle8 = std::string("\x05\x01\x00\x03\x02\x03\x04\x00\x00\x00\x02\x03\x01\x07\x02\x00\x00", 17) +
                           std::string("\x0d\x03\x00\x00\x0d\x01\x00\x00\x00\x01", 10);
  const std::string rle4 = std::string("\x05\x12\x00\x05\x12\x30\x00\x00\x00\x00\x02\x03\x01\x07\x21\x00\x00", 17) +
                           std::string("\x0d\x23\x00\x00\x0d\x13\x00\x00\x00\x01", 10);
  return {Bmp(13, 7, 40, 24, 0, 0, rows24), Bmp(13, -7, 124, 32, 3, 0, rows32), Bmp(13, 7, 40, 8, 1, 4, rle8),
          Bmp(13, 7, 40, 4, 2, 4, rle4),    Bmp(13, 7, 40, 1, 0, 2, bits1),      Png(11, 9, 2, false),
          Png(11, 9, 3, true),              Jpeg(24, 17, false, false),          Jpeg(24, 17, true, false),
          Jpeg(24, 17, true, true)};
}

// One to four random edits of a picture: a flipped bit, a cut, a few bytes
// put in, or a stretch of it (a chunk, a segment, a run of codes) put in
// again somewhere after itself.
std::string MutatePicture(std::string s, std::mt19937& rng) {
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int e = 0; e < edits && !s.empty(); e++) {
    const size_t at = rng() % s.size();
    switch (rng() % 5) {
      case 0:
      case 1:
        s[at] = static_cast<char>(s[at] ^ (1 << (rng() % 8)));
        break;
      case 2:
        s.resize(at);
        break;
      case 3:
        s.insert(at, std::string(1 + rng() % 4, static_cast<char>(rng() % 3 == 0 ? 0xFF : rng())));
        break;
      default: {
        const std::string stretch = s.substr(at, 1 + rng() % 64);
        s.insert(std::min(s.size(), at + stretch.size() + rng() % 32), stretch);
        break;
      }
    }
  }
  return s;
}

// Each damaged file checked, then decoded as far as it goes (two seconds at
// most): a hundred of each, for WAV, Ogg Vorbis (two real encoders' small
// files and a theme of the game's) and MP3. Whatever is damaged, nothing crashes, nothing is written out of
// bounds, and every byte booked for a decoder comes back.
TEST_F(ReaderFuzzTest, DamagedSoundFilesNeverCrash) {
  const std::string fixtures = SULVANETH_SOURCE_DIR "/tests/fixtures/";
  const std::string goods[] = {SmallWav(), ReadBytes(fixtures + "ffmpeg_vorbis_11k_stereo.ogg"),
                               ReadBytes(fixtures + "oggenc_q-1_32k_mono.ogg"),
                               ReadBytes(SULVANETH_BUILD_DIR "/data/data801.dat"), SmallMp3()};
  const kit::PcmSpec device{kit::kPcmS16, 2, 44100};
  std::mt19937 rng(2024);
  int decoded = 0;
  for (const std::string& good : goods) {  // each plays undamaged
    dir_.WriteFile("sound.dat", good);
    kit::SoundFile checked;
    const char* why = kit::CheckSoundFile("./sound.dat", false, checked);
    ASSERT_EQ(why, nullptr) << why;
    ASSERT_NE(kit::OpenDecoder(checked, &why), nullptr) << why;
  }
  for (int i = 0; i < 500; ++i) {
    const std::string& good = goods[i % std::size(goods)];
    dir_.WriteFile("sound.dat", DamageSound(good, rng));
    kit::SoundFile checked;
    if (kit::CheckSoundFile("./sound.dat", false, checked)) continue;
    const char* why = nullptr;
    std::unique_ptr<kit::Decoder> decoder = kit::OpenDecoder(checked, &why);
    if (!decoder) continue;
    decoded += !kit::DecodeWhole(std::move(decoder), std::min<int64_t>(checked.frames, checked.rate * 2), device).empty();
    ASSERT_EQ(kit::AssetBytesLeft(), kit::kAssetBudgetBytes);
  }
  EXPECT_GT(decoded, 100) << "many damaged files still play in part";
}

TEST_F(ReaderFuzzTest, MutatedPicturesNeverCrash) {
  KitUseHeadless(true);
  ASSERT_EQ(StartKit(), 0);
  const std::vector<std::string> good = GoodPictures();
  std::mt19937 rng(4321);
  int loaded = 0;
  for (int i = 0; i < 400; i++) {
    dir_.WriteFile("picture.bin", MutatePicture(good[i % good.size()], rng));
    const ImageHandle whole = LoadImageFile("./picture.bin");
    loaded += whole != -1;
    ImageHandle tiles[4];
    LoadImageTiles("./picture.bin", 4, 2, 2, 5, 3, tiles);
    DrawImageFile(600, 470, "./picture.bin", 1);
  }
  ShutDownKit();
  EXPECT_GT(loaded, 0) << "some mutations still load";
}

}  // namespace
