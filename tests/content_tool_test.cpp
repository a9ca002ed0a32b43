// Checks the data/ that the content tool builds: every picture has the size
// and format the game cuts it by, keyed pictures keep their visible pixels
// through the 16-bit colour key, sounds are plain PCM, themes are Ogg, and
// the tool gives the same bytes on every run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty vector, which the
// callers' size checks then turn into a failure.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// Little-endian 32-bit read. The top byte is widened to uint32_t before the shift by 24, so a byte
// of 0x80 or more does not shift into the sign bit of an int. There is no bounds check: the caller
// must keep at + 3 inside b.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
// Little-endian 16-bit read, with the same rule: at + 1 must lie inside b.
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

// A 24-bit uncompressed BMP, pixels top row first.
struct Picture {
  // Both stay 0 when the file is refused.
  int w = 0, h = 0;
  // Packed R, G, B bytes, row-major, w * h * 3 in all.
  std::vector<uint8_t> rgb;
  // True only when the header was accepted and every pixel row was present.
  bool ok = false;
  // No bounds check: callers keep 0 <= x < w and 0 <= y < h.
  void At(int x, int y, int& r, int& g, int& b) const {
    const size_t i = (static_cast<size_t>(y) * w + x) * 3;
    r = rgb[i], g = rgb[i + 1], b = rgb[i + 2];
  }
};

Picture ReadPicture(const fs::path& path) {
  Picture p;
  const std::vector<uint8_t> b = ReadBytes(path);
  // The header needs 54 bytes (file header plus info header). The checks are "BM", 24 bits per
  // pixel at offset 28 and compression 0 at offset 30. Any mismatch returns the picture with ok
  // still false.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || U16(b, 28) != 24 || U32(b, 30) != 0) return p;
  p.w = static_cast<int>(U32(b, 18));
  // A negative height marks a top-down file; the stored height is then its magnitude.
  const int32_t raw_h = static_cast<int32_t>(U32(b, 22));
  p.h = raw_h < 0 ? -raw_h : raw_h;
  // Each row is padded to a multiple of 4 bytes: width 50 gives 150 bytes, and (150 + 3) & ~3 =
  // 152.
  const size_t row = (static_cast<size_t>(p.w) * 3 + 3) & ~size_t{3};
  const size_t offset = U32(b, 10);
  // A short pixel area refuses the file instead of reading past the end of b.
  if (b.size() < offset + row * p.h) return p;
  p.rgb.resize(static_cast<size_t>(p.w) * p.h * 3);
  for (int y = 0; y < p.h; y++) {
    // In a bottom-up file, output row 0 comes from the last stored row.
    const int src_y = raw_h < 0 ? y : p.h - 1 - y;
    for (int x = 0; x < p.w; x++) {
      const size_t s = offset + src_y * row + x * 3, d = (static_cast<size_t>(y) * p.w + x) * 3;
      // The file stores B, G, R; this writes R, G, B.
      p.rgb[d] = b[s + 2], p.rgb[d + 1] = b[s + 1], p.rgb[d + 2] = b[s];
    }
  }
  p.ok = true;
  return p;
}

struct PictureCase {
  const char* file;
  int w, h;
  bool keyed;  // drawn with pure black left out
};

// The expected sizes. The .dat entries are read as BMPs too, so they must pass the same header
// checks.
const PictureCase kPictures[] = {
    {"map00.bmp", 256, 288, false}, {"map01.bmp", 192, 192, false}, {"map02.bmp", 256, 128, false},
    {"map03.bmp", 160, 160, false}, {"map04.bmp", 256, 160, false}, {"map05.bmp", 256, 160, false},
    {"map06.bmp", 256, 352, false}, {"map07.bmp", 192, 224, false}, {"map08.bmp", 192, 160, false},
    {"char1.bmp", 576, 384, true},  {"char2.bmp", 576, 384, true},  {"enemy0.bmp", 576, 480, true},
    {"enemy1.bmp", 576, 480, true}, {"enemy2.bmp", 576, 480, true}, {"enemy3.bmp", 576, 480, true},
    {"helper.bmp", 384, 32, false}, {"status1.bmp", 160, 100, false}, {"status2.bmp", 160, 80, false},
    {"status3.bmp", 460, 120, false}, {"status4.bmp", 120, 60, false}, {"status5.bmp", 124, 64, false},
    {"status6.bmp", 60, 60, false}, {"status7.bmp", 50, 60, false}, {"status8.bmp", 80, 14, false},
    {"effect00.bmp", 40, 40, true}, {"effect01.bmp", 30, 30, true}, {"effect02.bmp", 32, 32, true},
    {"effect03.bmp", 320, 128, true}, {"effect04.bmp", 640, 256, true}, {"title.bmp", 640, 280, false},
    {"data070.dat", 480, 120, true}, {"data071.dat", 480, 184, false},
};

// A relative path, so the tests must run from a folder that holds data/.
const fs::path kData = "data";

TEST(ContentData, PicturesHaveTheirSizesAndKeepVisiblePixelsThroughTheKey) {
  for (const PictureCase& c : kPictures) {
    SCOPED_TRACE(c.file);
    const Picture p = ReadPicture(kData / c.file);
    ASSERT_TRUE(p.ok) << "not a 24-bit uncompressed BMP";
    EXPECT_EQ(p.w, c.w);
    EXPECT_EQ(p.h, c.h);
    // Unkeyed pictures are checked only for size.
    if (!c.keyed) continue;
    // In RGB565 these colours turn pure black and would vanish with it.
    int lost = 0;
    for (int y = 0; y < p.h; y++)
      for (int x = 0; x < p.w; x++) {
        int r, g, b;
        p.At(x, y, r, g, b);
        // RGB565 keeps only the top 5, 6 and 5 bits. (7, 3, 7) becomes all zero and would be
        // dropped as the key, while (8, 0, 0) keeps a red bit. Pure black itself is meant to be
        // the key, so it is not counted.
        if ((r | g | b) != 0 && r < 8 && g < 4 && b < 8) lost++;
      }
    EXPECT_EQ(lost, 0);
  }
}

// Counts the pixels of a cell that are not the transparent black.
int InkIn(const Picture& p, int x0, int y0, int w, int h) {
  // No bounds check: the cell must lie inside the picture.
  int ink = 0;
  for (int y = y0; y < y0 + h; y++)
    for (int x = x0; x < x0 + w; x++) {
      int r, g, b;
      p.At(x, y, r, g, b);
      if (r | g | b) ink++;
    }
  return ink;
}

TEST(ContentData, EveryCharacterFrameAndEnemyPictureIsDrawn) {
  for (const char* file : {"char1.bmp", "char2.bmp"}) {
    const Picture p = ReadPicture(kData / file);
    ASSERT_TRUE(p.ok) << file;
    // The character sheets are 18 columns by 8 rows of 32×48 frames (576 = 18 * 32, 384 = 8 * 48).
    // Frame 20, for example, is at (64, 48). Each frame needs more than 150 non-black pixels.
    for (int i = 0; i < 144; i++) EXPECT_GT(InkIn(p, (i % 18) * 32, (i / 18) * 48, 32, 48), 150) << file << " frame " << i;
  }
  for (const char* file : {"enemy0.bmp", "enemy1.bmp", "enemy2.bmp", "enemy3.bmp"}) {
    const Picture p = ReadPicture(kData / file);
    ASSERT_TRUE(p.ok) << file;
    // The enemy sheets are 6 columns by 5 rows of 96×96 pictures (576 = 6 * 96, 480 = 5 * 96).
    // Each picture needs more than 1500 non-black pixels.
    for (int j = 0; j < 30; j++) EXPECT_GT(InkIn(p, (j % 6) * 96, (j / 6) * 96, 96, 96), 1500) << file << " picture " << j;
  }
}

TEST(ContentData, SoundEffectsAreShortPcmAndThemesAreOgg) {
  for (int k = 0; k <= 18; k++) {
    char name[16];
    std::snprintf(name, sizeof name, "snd%02d.wav", k);
    SCOPED_TRACE(name);
    // The offsets used below are those of the plain 44-byte WAV header.
    const std::vector<uint8_t> b = ReadBytes(kData / name);
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(U16(b, 20), 1);   // PCM
    EXPECT_EQ(U16(b, 22), 1);   // mono
    EXPECT_EQ(U16(b, 34), 16);  // bits
    const uint32_t rate = U32(b, 24);
    EXPECT_TRUE(rate == 22050 || rate == 44100) << rate;
    const uint32_t data = U32(b, 40);
    // The size must be exactly header plus data, so no extra chunks are allowed.
    EXPECT_EQ(b.size(), 44u + data);
    EXPECT_GT(data, 0u);
    // Bytes / 2 gives the samples (16-bit mono), and samples / rate gives the seconds. For
    // example, 88200 bytes at 22050 Hz is 2 s.
    EXPECT_LT(data / 2.0 / rate, 4.0) << "seconds";
  }
  // The theme files are checked only for the Ogg page tag at their start.
  for (int k = 800; k <= 806; k++) {
    const std::string name = "data" + std::to_string(k) + ".dat";
    const std::vector<uint8_t> b = ReadBytes(kData / name);
    ASSERT_GE(b.size(), 4u) << name;
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "OggS") << name;
  }
}

TEST(ContentTool, GivesTheSameBytesOnEveryRun) {
  // Both directory macros come from the build definitions.
  const std::string tool = std::string(SULVANETH_BUILD_DIR) + "/content/content_tool";
  const std::string sources = std::string(SULVANETH_SOURCE_DIR) + "/content";
  std::string dirs[2];
  for (std::string& dir : dirs) {
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array, not a string
    // literal. Each pass gets a new folder.
    char pattern[] = "/tmp/content_tool_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    // Every path is single-quoted for the shell, and the tool's output is thrown away.
    const std::string command = "'" + tool + "' '" + sources + "' '" + dir + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  std::vector<fs::path> names;
  for (const auto& entry : fs::directory_iterator(dirs[0])) names.push_back(entry.path().filename());
  // Both runs must make the same number of files.
  EXPECT_EQ(names.size(), static_cast<size_t>(std::distance(fs::directory_iterator(dirs[1]), {})));
  EXPECT_GE(names.size(), 58u);
  // Only the names from the first run are compared. With equal counts, this still finds a file
  // that is missing or different in the second run.
  for (const fs::path& name : names) EXPECT_TRUE(ReadBytes(dirs[0] / name) == ReadBytes(dirs[1] / name)) << name;
  for (const std::string& dir : dirs) fs::remove_all(dir);
}

}  // namespace
