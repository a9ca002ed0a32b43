// The check of Ogg Vorbis setup headers: a theme whose setup header asks the
// decoder for more stack, memory or time than the game allows is refused
// with one line before the decoder sees it, and one that is taken loads
// within what it booked; every real encoder's file shape loads.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/asset_budget.h"
#include "kit/sound_file.h"
#include "kit/sound_stream.h"
#include "kit/vorbis_setup.h"
#include "kit_fixture.h"
#include "tests/support/test_files.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();  // AddressSanitizer's own heap
#endif

namespace {

const std::string kData = SULVANETH_BUILD_DIR "/data/";
const std::string kFixtures = SULVANETH_SOURCE_DIR "/tests/fixtures/";

// Bytes of heap in use by the whole process.
int64_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  const struct mallinfo2 m = mallinfo2();
  return static_cast<int64_t>(m.uordblks + m.hblkhd);
#endif
}

// Bits lowest first, as Vorbis packs them.
struct BitString {
  std::vector<bool> bits;
  BitString& Put(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bits.push_back((v >> i) & 1);
    return *this;
  }
  BitString& Add(const BitString& other, int64_t from = 0, int64_t to = -1) {
    bits.insert(bits.end(), other.bits.begin() + from, to < 0 ? other.bits.end() : other.bits.begin() + to);
    return *this;
  }
  uint64_t Get(int64_t at, int n) const {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(bits[at + i]) << i;
    return v;
  }
  static BitString Of(const std::string& bytes) {
    BitString s;
    for (unsigned char c : bytes) s.Put(c, 8);
    return s;
  }
  std::string Bytes() const {
    std::string out((bits.size() + 7) / 8, '\0');
    for (size_t i = 0; i < bits.size(); ++i) out[i / 8] = static_cast<char>(out[i / 8] | bits[i] << (i % 8));
    return out;
  }
};

int ILog(int64_t v) {
  int n = 0;
  for (; v > 0; v >>= 1) ++n;
  return n;
}

// A codebook whose code lengths come in order: counts[i] entries of
// first + i bits, and `lookup` (1 or 2) values of one bit, or none.
BitString Book(int dim, const std::vector<int64_t>& counts, int first, int lookup = 0, int64_t values = 0) {
  int64_t entries = 0;
  for (int64_t n : counts) entries += n;
  BitString b;
  b.Put(0x564342, 24).Put(dim, 16).Put(entries, 24).Put(1, 1).Put(first - 1, 5);
  int64_t done = 0;
  for (int64_t n : counts) {
    b.Put(n, ILog(entries - done));
    done += n;
  }
  b.Put(lookup, 4);
  if (lookup) {
    b.Put(0x60000000, 32).Put(0x60100000, 32).Put(0, 4).Put(0, 1);  // values of one bit
    for (int64_t v = 0; v < values; ++v) b.Put(v & 1, 1);
  }
  return b;
}

// A full tree of 2^bits entries, all of the same length.
BitString EvenBook(int dim, int bits, int lookup = 0, int64_t values = 0) {
  return Book(dim, {int64_t{1} << bits}, bits, lookup, values);
}

// A residue of type 1 with `classes` classifications read with classbook
// and no stages: its words cost at set-up, and nothing to decode.
BitString Residue(int classes, int classbook) {
  BitString b;
  b.Put(1, 16).Put(0, 24).Put(0, 24).Put(0, 24).Put(classes - 1, 6).Put(classbook, 8);
  for (int c = 0; c < classes; ++c) b.Put(0, 4);
  return b;
}

// A floor of type 0 of the given order whose coefficients come from book.
BitString Floor0(int order, int book) {
  BitString b;
  return b.Put(0, 16).Put(order, 8).Put(22050, 16).Put(0xFFFF, 16).Put(6, 6).Put(100, 8).Put(0, 4).Put(book, 8);
}

// The field theme, its three header packets, and its sound pages after them.
struct Theme : OggVorbisParts {
  Theme() : OggVorbisParts(SplitOggVorbis(ReadBytes(kData + "data800.dat"))) {}
};

std::string Le32(uint32_t v) {
  return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
}

// The theme with its setup header (and, if given, its rate and its comment
// header) replaced.
std::string ThemeWith(const Theme& t, const std::string& setup, uint32_t rate = 0, const std::string& tags = "") {
  OggVorbisParts parts = t;
  if (rate) parts.id.replace(12, 4, Le32(rate));
  if (!tags.empty()) parts.comment = tags;
  parts.setup = setup;
  return JoinOggVorbis(parts);
}

// What is added to the theme's setup header: books after its own (each
// numbered from `first`, the number of the first one added), floors after
// its own, residues after its own, and, when given, the mappings and modes
// in place of its own.
struct Additions {
  Additions(std::vector<BitString> b, std::vector<BitString> f = {}, std::vector<BitString> r = {},
            BitString m = {})
      : books(std::move(b)), floors(std::move(f)), residues(std::move(r)), mappings_and_modes(std::move(m)) {}
  std::vector<BitString> books, floors, residues;
  BitString mappings_and_modes;
};

std::string SetupWith(const Theme& t, const Additions& add) {
  kit::VorbisSetup shape;
  const BitString old = BitString::Of(t.setup);
  const char* why = kit::CheckVorbisSetup(std::vector<uint8_t>(t.setup.begin(), t.setup.end()), 2, 22050, 9, 10,
                                          shape);
  EXPECT_EQ(why, nullptr) << why;
  const int64_t times = static_cast<int64_t>(old.Get(shape.books_end, 6)) + 1;
  const int64_t floors_at = shape.books_end + 6 + 16 * times;  // the count of floors
  BitString s;
  s.Add(old, 0, 56).Put(shape.books - 1 + add.books.size(), 8).Add(old, 64, shape.books_end);
  for (const BitString& b : add.books) s.Add(b);
  s.Add(old, shape.books_end, floors_at).Put(shape.floors - 1 + add.floors.size(), 6);
  s.Add(old, floors_at + 6, shape.floors_end);
  for (const BitString& f : add.floors) s.Add(f);
  s.Put(shape.residues - 1 + add.residues.size(), 6).Add(old, shape.floors_end + 6, shape.residues_end);
  for (const BitString& r : add.residues) s.Add(r);
  if (add.mappings_and_modes.bits.empty())
    s.Add(old, shape.residues_end);
  else
    s.Add(add.mappings_and_modes);
  return s.Bytes();
}

// One mapping that takes floor `floor` and the theme's first residue for both
// channels, with `couplings` couplings, and its two modes (short and long
// blocks) on it.
BitString MappingsAndModes(int floor, int couplings) {
  BitString b;
  b.Put(0, 6).Put(0, 16).Put(0, 1).Put(1, 1).Put(couplings - 1, 8);
  for (int c = 0; c < couplings; ++c) b.Put(0, 1).Put(1, 1);
  b.Put(0, 2).Put(0, 8).Put(floor, 8).Put(0, 8);
  b.Put(1, 6);
  for (int block = 0; block < 2; ++block) b.Put(block, 1).Put(0, 16).Put(0, 16).Put(0, 8);
  return b.Put(1, 1);
}

class VorbisSetupTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    alarm(120);  // a hang guard only
  }
  void TearDown() override {
    alarm(0);
    KitTest::TearDown();
  }
  int LogLinesNaming(const std::string& file) const {
    const std::vector<std::string>& lines = HeadlessLogLines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(file) != std::string::npos;
    }));
  }

  // Opens file's decoder and decodes a second of it: what the heap grew by
  // while the decoder lives stays within what it booked, and all of the
  // booking comes back when it goes.
  void ExpectLoadsWithinItsBooking(const std::string& file) {
    kit::SoundFile checked;
    const char* why = kit::CheckSoundFile(file.c_str(), false, checked);
    ASSERT_EQ(why, nullptr) << why;
    std::vector<uint8_t> second(static_cast<size_t>(checked.rate) * 4);
    const int64_t left = kit::AssetBytesLeft(), heap = HeapInUse();
    std::unique_ptr<kit::Decoder> decoder = kit::OpenDecoder(checked, &why);
    ASSERT_NE(decoder, nullptr) << why;
    for (size_t at = 0; at < second.size();) {
      const int n = decoder->Read(second.data() + at, static_cast<int>(second.size() - at));
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    const int64_t booked = left - kit::AssetBytesLeft();
    EXPECT_GT(booked, 0);
    EXPECT_LE(HeapInUse() - heap, booked);
    decoder.reset();
    EXPECT_EQ(kit::AssetBytesLeft(), left);
  }
};

// Each file is the field theme with a costly part added to its setup
// header, in a form small enough for a test but of the shape that costs;
// each is refused for what it would cost, with one line as a sound and one
// as music, or it loads within what it booked.
TEST_F(VorbisSetupTest, CostlySetupHeadersAreRefusedOrBooked) {
  const Theme t;
  kit::VorbisSetup shape;
  ASSERT_EQ(kit::CheckVorbisSetup(std::vector<uint8_t>(t.setup.begin(), t.setup.end()), 2, 22050, 9, 10, shape),
            nullptr);
  const int first = shape.books;  // the number of the first book added
  auto residues = [&](int n, int classes) { return std::vector<BitString>(n, Residue(classes, first)); };
  const std::string too_many = "a Vorbis codebook of too many entries";
  const std::string set_up = "a Vorbis setup header that would take too long to set up";
  const std::string decode = "a Vorbis setup header that would take too long to decode";
  const struct {
    const char* name;
    std::string file;
    std::string refused;  // the reason given, or empty where it loads
  } cases[] = {
      // 19- and 20-bit codewords: a few bytes, a set-up that would sort
      // 700,000 codewords on the stack.
      {"an unused book of 700,000 entries", ThemeWith(t, SetupWith(t, {{Book(1, {348576, 351424}, 19)}})),
       too_many},
      {"an unused book of 65,536 entries", ThemeWith(t, SetupWith(t, {{EvenBook(1, 16)}})), ""},
      {"16 unused books of 65,536 entries",
       ThemeWith(t, SetupWith(t, {std::vector<BitString>(16, EvenBook(1, 16))})), set_up},
      // A residue's map of classification words: 26^4 of them would take
      // 18 MB each; the classbook's entries bound the words.
      {"8 residues of 26^4 words", ThemeWith(t, SetupWith(t, {{EvenBook(4, 19)}, {}, residues(8, 26)})), too_many},
      {"8 residues of 16^4 words", ThemeWith(t, SetupWith(t, {{EvenBook(4, 16)}, {}, residues(8, 16)})), set_up},
      {"a residue of 16^4 words", ThemeWith(t, SetupWith(t, {{EvenBook(4, 16)}, {}, residues(1, 16)})), ""},
      {"a residue of 2^16 words of 16", ThemeWith(t, SetupWith(t, {{EvenBook(16, 16)}, {}, residues(1, 2)})),
       set_up},
      // Lookups: as read (8 bytes a value) and as unpacked (4 bytes a value
      // of each entry in use).
      {"a lookup of 1 M values read", ThemeWith(t, SetupWith(t, {{EvenBook(16, 16, 2, 16 << 16)}})), set_up},
      {"a lookup of 64 K values read", ThemeWith(t, SetupWith(t, {{EvenBook(16, 12, 2, 16 << 12)}})), ""},
      {"a lookup of 16.7 M values unpacked", ThemeWith(t, SetupWith(t, {{Book(255, {1, 65534}, 15, 1, 1)}})),
       set_up},
      // Decoding: a floor 0 of the highest order over every band, and the
      // most couplings, on the theme's own sound; at 96 kHz a second of
      // sound holds more than four times the packets.
      {"a floor 0 of order 255",
       ThemeWith(t, SetupWith(t, {{EvenBook(1, 8, 1, 256)}, {Floor0(255, first)}, {}, MappingsAndModes(2, 1)})),
       ""},
      {"a floor 0 of order 255 at 96 kHz",
       ThemeWith(t, SetupWith(t, {{EvenBook(1, 8, 1, 256)}, {Floor0(255, first)}, {}, MappingsAndModes(2, 1)}),
                 96000),
       decode},
      {"256 couplings", ThemeWith(t, SetupWith(t, {{}, {}, {}, MappingsAndModes(0, 256)})), ""},
      {"256 couplings at 96 kHz", ThemeWith(t, SetupWith(t, {{}, {}, {}, MappingsAndModes(0, 256)}), 96000),
       decode},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string sound = Path(("sound" + std::to_string(n) + ".ogg").c_str());
    const std::string music = Path(("music" + std::to_string(n++) + ".ogg").c_str());
    WriteBytes(sound, c.file);
    WriteBytes(music, c.file);
    const size_t lines = HeadlessLogLines().size();
    const SoundHandle handle = LoadSoundFile(sound.c_str());
    StartMusicFile(music.c_str(), PLAY_LOOP);
    StopMusicFile();
    if (c.refused.empty()) {
      EXPECT_GT(handle, 0);
      EXPECT_EQ(HeadlessLogLines().size(), lines);
      ExpectLoadsWithinItsBooking(sound);
    } else {
      EXPECT_EQ(handle, -1);
      ASSERT_EQ(LogLinesNaming(sound), 1);
      EXPECT_EQ(LogLinesNaming(music), 1);
      EXPECT_NE(HeadlessLogLines().back().find(c.refused), std::string::npos) << HeadlessLogLines().back();
    }
    EXPECT_EQ(kit::AssetBytesLeft(), kit::kAssetBudgetBytes);
  }
}

// A comment header of 200,000 empty tags is 800 KB, and libvorbis makes
// 10 MB of them while it opens: that is booked until they go, so the file
// is refused where less is left.
TEST_F(VorbisSetupTest, TagsAreBookedWhileItOpens) {
  const Theme t;
  std::string tags = std::string("\x03vorbis") + Le32(6) + "tester" + Le32(200000);
  for (int i = 0; i < 200000; ++i) tags += Le32(0);
  tags += '\x01';
  WriteBytes(Path("tags.ogg"), ThemeWith(t, t.setup, 0, tags));
  const int64_t most = 200000 * 40;  // what the tags take at least
  const int64_t taken = kit::AssetBytesLeft() - most;
  ASSERT_TRUE(kit::BookAssetBytes(taken));
  EXPECT_EQ(LoadSoundFile(Path("tags.ogg").c_str()), -1);
  ASSERT_EQ(LogLinesNaming(Path("tags.ogg")), 1);
  EXPECT_NE(HeadlessLogLines().back().find("MB left for pictures and sounds"), std::string::npos)
      << HeadlessLogLines().back();
  EXPECT_GT(LoadSoundFile((kData + "data800.dat").c_str()), 0) << "the theme as it is fits";
  kit::ReturnAssetBytes(taken);
  EXPECT_GT(LoadSoundFile(Path("tags.ogg").c_str()), 0);
  EXPECT_EQ(kit::AssetBytesLeft(), kit::kAssetBudgetBytes);
}

// The game's own themes, and files of real encoders at their costliest
// (oggenc at q10 and 96 kHz decodes the most a second, at q-1 and 32 kHz
// mono it sets up the most; ffmpeg's own encoder lays its books out its
// own way), load within what they book.
TEST_F(VorbisSetupTest, RealEncodersFilesLoad) {
  std::vector<std::string> files = {kFixtures + "oggenc_q10_96k_stereo.ogg", kFixtures + "oggenc_q-1_32k_mono.ogg",
                                    kFixtures + "ffmpeg_vorbis_11k_stereo.ogg"};
  for (int theme = 800; theme <= 806; ++theme) files.push_back(kData + "data" + std::to_string(theme) + ".dat");
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    EXPECT_GT(LoadSoundFile(file.c_str()), 0);
    ExpectLoadsWithinItsBooking(file);
  }
  EXPECT_TRUE(HeadlessLogLines().empty());
}

}  // namespace
