// Sound handles, music, the headless back end's log of what was played, the
// checks that keep damaged sound files away from the decoders, the themes'
// streamed playback, the mix's headroom, the sounds' memory and the ways the
// program ends while sound plays.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "core/load_error.h"
#include "core/music_and_quit.h"
#include "core/sjis.h"
#include "kit/asset_budget.h"
#include "kit/kit_internal.h"
#include "kit/sound_file.h"
#include "kit/sound_stream.h"
#include "kit_fixture.h"
#include "tests/support/test_files.h"

namespace {

using kit::CheckSoundFile;
using kit::DecodeWhole;
using kit::OpenDecoder;
using kit::PcmSpec;
using kit::SoundFile;
using kit::SoundStream;
using namespace std::string_literals;

const std::string kData = SULVANETH_BUILD_DIR "/data/";

std::string Le(uint64_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// A WAV file: RIFF header, a 16-byte format chunk, then the data chunk, whose
// size field says `claimed` bytes (its real size unless given).
std::string Wav(int tag, int channels, int rate, int bits, const std::string& samples,
                int64_t claimed = -1) {
  const int align = channels * bits / 8;
  const std::string fmt = Le(tag, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * align, 4) + Le(align, 2) + Le(bits, 2);
  const uint32_t size = static_cast<uint32_t>(claimed >= 0 ? claimed : static_cast<int64_t>(samples.size()));
  return "RIFF" + Le(static_cast<uint32_t>(36 + samples.size()), 4) + "WAVEfmt " + Le(16, 4) + fmt + "data" +
         Le(size, 4) + samples;
}

// The real theme with bytes of its Vorbis identification header (alone on
// the first page, 58 bytes, from byte 28) replaced, the checksum made anew.
std::string ThemeWithHeader(size_t at, const std::string& bytes) {
  std::string ogg = ReadBytes(kData + "data801.dat");
  ogg.replace(28 + at, bytes.size(), bytes);
  ogg.replace(22, 4, Le(0, 4));
  ogg.replace(22, 4, Le(OggCrc(ogg.substr(0, 58)), 4));
  return ogg;
}

// The real theme rebuilt with a comment header of about `bytes` bytes, and
// the setup header given (its own when none is).
std::string ThemeWithComment(size_t bytes, const std::string& setup = "") {
  OggVorbisParts theme = SplitOggVorbis(ReadBytes(kData + "data801.dat"));
  theme.comment = "\x03vorbis"s + Le(6, 4) + "tester" + Le(1, 4) + Le(static_cast<uint32_t>(bytes), 4) +
                  "COMMENT=" + std::string(bytes - 8, 'x') + '\x01';
  if (!setup.empty()) theme.setup = setup;
  return JoinOggVorbis(theme);
}

// A setup header of a few bytes whose one codebook has 8 million entries,
// all 23 bits long: what a decoder would build of it runs to 150 MB.
std::string CodebookBomb() {
  std::string bytes;
  uint64_t bits = 0;
  int held = 0;
  auto put = [&](uint64_t v, int n) {  // lowest bit first
    for (int i = 0; i < n; ++i) {
      bits |= ((v >> i) & 1) << held;
      if (++held == 8) bytes += static_cast<char>(bits), bits = 0, held = 0;
    }
  };
  for (char c : "\x05vorbis"s) put(static_cast<unsigned char>(c), 8);
  put(0, 8);                      // one codebook
  put(0x564342, 24);              // its sync pattern
  put(1, 16);                     // one value an entry
  put((1u << 23) - 1, 24);        // entries
  put(1, 1);                      // lengths in order
  put(22, 5);                     // from 23 bits
  put((1u << 23) - 1, 23);        // all of that length
  put(0, 4);                      // no lookup
  put(0, 8);
  return bytes;
}

// MPEG-1 layer III frames of silence, 128 kbit/s at 44.1 kHz: 417 bytes,
// 1152 samples each.
std::string SilentMp3(int frames) {
  std::string one = "\xFF\xFB\x90" + std::string(414, '\0');
  std::string all;
  for (int i = 0; i < frames; ++i) all += one;
  return all;
}

class KitSoundTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // A tiny WAV: 8-bit mono, four samples.
    WriteBytes(Path("hit.wav"), Wav(1, 1, 8000, 8, "\x80\x90\x80\x70"));
    // A theme under a name that does not say what it is.
    WriteBytes(Path("data801.dat"), ReadBytes(kData + "data801.dat"));
    WriteBytes(Path("notes.txt"), "not a sound");
  }
  // The kit's error lines that name file.
  int LogLinesNaming(const std::string& file) const {
    const std::vector<std::string>& lines = HeadlessLogLines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(file) != std::string::npos;
    }));
  }
};

TEST_F(KitSoundTest, HandlesForSoundFilesOnly) {
  const SoundHandle wav = LoadSoundFile(Path("hit.wav").c_str());
  const SoundHandle ogg = LoadSoundFile(Path("data801.dat").c_str());
  EXPECT_GT(wav, 0);
  EXPECT_GT(ogg, 0);
  EXPECT_NE(wav, ogg);
  EXPECT_EQ(LoadSoundFile(Path("notes.txt").c_str()), -1);
  EXPECT_EQ(LoadSoundFile(Path("missing.wav").c_str()), -1);
  EXPECT_EQ(LoadSoundFile(nullptr), -1);
  EXPECT_EQ(LogLinesNaming(Path("notes.txt")), 1);
  EXPECT_EQ(LogLinesNaming(Path("missing.wav")), 1);
  // MIDI is for music files only.
  WriteBytes(Path("tune.mid"), "MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk\0\0\0\0"s);
  EXPECT_EQ(LoadSoundFile(Path("tune.mid").c_str()), -1);
  StartMusicFile(Path("tune.mid").c_str(), PLAY_LOOP);
  EXPECT_EQ(LogLinesNaming(Path("tune.mid")), 1);
}

TEST_F(KitSoundTest, LogsEveryPlayStopAndMusicChange) {
  const std::string wav_file = Path("hit.wav"), ogg_file = Path("data801.dat");
  const SoundHandle wav = LoadSoundFile(wav_file.c_str());
  const SoundHandle ogg = LoadSoundFile(ogg_file.c_str());
  PlaySoundHandle(wav, PLAY_BACKGROUND);
  PlaySoundHandle(ogg, PLAY_LOOP);
  PlaySoundHandle(wav, PLAY_BACKGROUND);
  StopSoundHandle(ogg);
  StartMusicFile("./data/ending.mid", PLAY_LOOP);
  StartMusicFile(ogg_file.c_str(), PLAY_LOOP);
  StopMusicFile();
  // Invalid handles do nothing, so they are not logged.
  PlaySoundHandle(-1, PLAY_LOOP);
  PlaySoundHandle(0, PLAY_LOOP);
  StopSoundHandle(-1);

  const struct {
    SoundEvent::Kind kind;
    int handle, play_type;
    std::string file;
  } expect[] = {
      {SoundEvent::kPlay, wav, PLAY_BACKGROUND, wav_file},
      {SoundEvent::kPlay, ogg, PLAY_LOOP, ogg_file},
      {SoundEvent::kPlay, wav, PLAY_BACKGROUND, wav_file},
      {SoundEvent::kStop, ogg, 0, ogg_file},
      {SoundEvent::kMusicStart, -1, PLAY_LOOP, "./data/ending.mid"},
      {SoundEvent::kMusicStart, -1, PLAY_LOOP, ogg_file},
      {SoundEvent::kMusicStop, -1, 0, ogg_file},
  };
  const std::vector<SoundEvent>& log = HeadlessSoundLog();
  ASSERT_EQ(log.size(), std::size(expect));
  for (size_t i = 0; i < log.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(log[i].kind, expect[i].kind);
    EXPECT_EQ(log[i].handle, expect[i].handle);
    EXPECT_EQ(log[i].play_type, expect[i].play_type);
    EXPECT_EQ(log[i].file, expect[i].file);
  }
  HeadlessClearSoundLog();
  EXPECT_TRUE(HeadlessSoundLog().empty());
}

// The log outlives ShutDownKit, so a test can read it after the game ends,
// and starts empty at the next StartKit, where old handles are gone.
TEST_F(KitSoundTest, LogLastsUntilTheNextStart) {
  const SoundHandle wav = LoadSoundFile(Path("hit.wav").c_str());
  PlaySoundHandle(wav, PLAY_LOOP);
  ShutDownKit();
  EXPECT_EQ(HeadlessSoundLog().size(), 1u);
  KitUseHeadless(true);
  ASSERT_EQ(StartKit(), 0);
  EXPECT_TRUE(HeadlessSoundLog().empty());
  PlaySoundHandle(wav, PLAY_LOOP);
  EXPECT_TRUE(HeadlessSoundLog().empty());
}

// Damaged files never reach a decoder: LoadSoundFile and StartMusicFile
// refuse them alike, with one line in the log that names the file, however
// often it is tried (the story starts its music anew at every scene).
TEST_F(KitSoundTest, DamagedFilesAreRefused) {
  const std::string pcm16(400, '\x10');
  const std::string theme = ReadBytes(kData + "data801.dat");
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"256 channels", Wav(1, 256, 22050, 16, std::string(512 * 4, '\0'))},
      {"no channels", Wav(1, 0, 22050, 16, pcm16)},
      {"zero rate", Wav(1, 1, 0, 16, pcm16)},
      {"a rate of 1 MHz", Wav(1, 2, 1000000, 16, pcm16)},
      {"12-bit samples", Wav(1, 1, 22050, 12, pcm16)},
      {"ADPCM", Wav(2, 1, 22050, 4, pcm16)},
      {"data claimed past the end", Wav(1, 1, 22050, 16, pcm16, 0x7FFFFFF0)},
      {"data claimed as 4 GB", Wav(1, 2, 44100, 16, pcm16, 0xFFFFFFFF)},
      {"no data chunk", Wav(1, 1, 22050, 16, "").substr(0, 36)},
      {"header cut short", Wav(1, 1, 22050, 16, pcm16).substr(0, 30)},
      {"bare RIFF", "RIFF\x04\0\0\0WAVE"s},
      {"Ogg page of zeros", "OggS" + std::string(60, '\0')},
      {"Ogg cut inside its first page", theme.substr(0, 30)},
      {"Ogg without audio", theme.substr(0, 58)},
      {"Ogg with 3 channels", ThemeWithHeader(11, "\x03")},
      {"Ogg with zero rate", ThemeWithHeader(12, Le(0, 4))},
      {"Ogg with a rate of 4 GHz", ThemeWithHeader(12, Le(0xFFFFFFFF, 4))},
      {"Ogg Opus", ThemeWithHeader(0, "OpusHead")},
      {"Ogg with a comment of more than 1 MB", ThemeWithComment(kit::kMaxVorbisHeaderBytes)},
      {"MP3 frame with a bad bit rate", "\xFF\xFB\xF0" + std::string(500, '\0')},
      {"ID3 tag longer than the file", "ID3\x03\0\0\x7F\x7F\x7F\x7F"s + SilentMp3(2)},
      {"MP3 longer than two minutes", SilentMp3(4800)},
      {"empty", ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string sound = Path(("bad" + std::to_string(n) + ".wav").c_str());
    const std::string music = Path(("bad" + std::to_string(n++) + ".dat").c_str());
    WriteBytes(sound, c.bytes);
    WriteBytes(music, c.bytes);
    for (int again = 0; again < 3; ++again) {
      EXPECT_EQ(LoadSoundFile(sound.c_str()), -1);
      StartMusicFile(music.c_str(), PLAY_LOOP);
    }
    EXPECT_EQ(LogLinesNaming(sound), 1);
    EXPECT_EQ(LogLinesNaming(music), 1);
  }
  EXPECT_EQ(HeadlessLogLines().size(), 2 * std::size(cases));
  const std::string first = HeadlessLogLines()[0], second = HeadlessLogLines()[1];
  EXPECT_EQ(first.rfind("cannot play the sound " + Path("bad0.wav") + ": ", 0), 0u) << first;
  EXPECT_EQ(second.rfind("cannot play the music " + Path("bad0.dat") + ": ", 0), 0u) << second;
}

// What a setup header's codebooks will take is counted from the header
// before the decoder builds them: a few bytes that describe 150 MB of
// tables are refused for their size, not left to the decoder to try, and
// nothing is booked for them.
TEST_F(KitSoundTest, CodebooksAreCountedBeforeTheyAreBuilt) {
  const std::string bomb = Path("bomb.ogg");
  WriteBytes(bomb, ThemeWithComment(64, CodebookBomb()));
  EXPECT_EQ(LoadSoundFile(bomb.c_str()), -1);
  ASSERT_EQ(LogLinesNaming(bomb), 1);
  EXPECT_NE(HeadlessLogLines().back().find("a Vorbis codebook of too many entries"), std::string::npos)
      << HeadlessLogLines().back();
  EXPECT_EQ(kit::AssetBytesLeft(), kit::kAssetBudgetBytes);
}

// A FIFO, a folder or a device where a sound belongs is refused at once,
// without waiting on it or reading it.
TEST_F(KitSoundTest, OnlyRegularFilesAreOpened) {
  const std::string fifo = Path("fifo.wav"), folder = Path("folder.wav"), zero = Path("zero.ogg"),
                    noise = Path("noise.mp3");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
  ASSERT_EQ(symlink("/dev/urandom", noise.c_str()), 0);
  for (const std::string& file : {fifo, folder, zero, noise}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(LoadSoundFile(file.c_str()), -1);
    StartMusicFile(file.c_str(), PLAY_LOOP);
    EXPECT_EQ(LogLinesNaming(file), 1) << "one line for the file, as a sound or as music";
  }
  EXPECT_NE(HeadlessLogLines().back().find("is not a regular file"), std::string::npos);
}

// Only the well-formed part of a file is kept: junk after an Ogg stream or
// after MP3 frames is left out, whatever its size, and a damaged page ends
// the stream at the page before it.
TEST_F(KitSoundTest, JunkAfterTheSoundIsLeftOut) {
  const std::string theme = ReadBytes(kData + "data801.dat");
  SoundFile whole;
  ASSERT_EQ(CheckSoundFile((kData + "data801.dat").c_str(), false, whole), nullptr);
  EXPECT_EQ(whole.frames, 30 * 22050) << "the field theme lasts 30 s";

  std::string junk(20 << 20, '\0');
  for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(i * 2654435761u >> 13);
  WriteBytes(Path("junk.ogg"), theme + "OggS" + junk);
  SoundFile checked;
  ASSERT_EQ(CheckSoundFile(Path("junk.ogg").c_str(), false, checked), nullptr);
  EXPECT_EQ(checked.frames, whole.frames);
  EXPECT_EQ(checked.valid_end, static_cast<int64_t>(theme.size()));
  EXPECT_GT(LoadSoundFile(Path("junk.ogg").c_str()), 0);

  std::string damaged = theme;
  const size_t middle = damaged.find("OggS", damaged.size() / 2);
  damaged[middle + 40] ^= 0x55;
  WriteBytes(Path("damaged.ogg"), damaged);
  ASSERT_EQ(CheckSoundFile(Path("damaged.ogg").c_str(), false, checked), nullptr);
  EXPECT_EQ(checked.valid_end, static_cast<int64_t>(middle));
  EXPECT_GT(checked.frames, 0);
  EXPECT_LT(checked.frames, whole.frames);

  WriteBytes(Path("tagged.mp3"), "ID3\x03" + std::string(5, '\0') + "\x0A" + std::string(10, 'T') + SilentMp3(40) +
                                     "TAG" + std::string(125, 'x') + junk.substr(0, 1 << 20));
  ASSERT_EQ(CheckSoundFile(Path("tagged.mp3").c_str(), false, checked), nullptr);
  EXPECT_EQ(checked.frames, 40 * 1152);
  EXPECT_EQ(checked.valid_end, 20 + 40 * 417);
  EXPECT_GT(LoadSoundFile(Path("tagged.mp3").c_str()), 0);
  EXPECT_TRUE(HeadlessLogLines().empty());
}

// WAV samples of every stored layout come out of the decoder as the same
// 16-bit values.
TEST_F(KitSoundTest, WavDecodesEveryLayout) {
  const struct {
    const char* name;
    int tag, bits;
    std::string samples;  // stereo: left 0.5, right -0.25, then silence
  } cases[] = {
      {"8-bit", 1, 8, "\xC0\x60\x80\x80"},
      {"16-bit", 1, 16, Le(0x4000, 2) + Le(0xE000, 2) + Le(0, 4)},
      {"24-bit", 1, 24, Le(0x400000, 3) + Le(0xE00000, 3) + Le(0, 6)},
      {"32-bit", 1, 32, Le(0x40000000, 4) + Le(0xE0000000, 4) + Le(0, 8)},
      {"float", 3, 32, Le(0x3F000000, 4) + Le(0xBE800000, 4) + Le(0, 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Path("layout.wav"), Wav(c.tag, 2, 11025, c.bits, c.samples));
    SoundFile checked;
    const char* why = CheckSoundFile(Path("layout.wav").c_str(), false, checked);
    ASSERT_EQ(why, nullptr) << why;
    EXPECT_EQ(checked.frames, 2);
    auto decoder = OpenDecoder(checked, &why);
    ASSERT_NE(decoder, nullptr) << why;
    const std::vector<uint8_t> pcm = DecodeWhole(std::move(decoder), checked.frames, PcmSpec{kit::kPcmS16, 2, 11025});
    ASSERT_EQ(pcm.size(), 8u);
    int16_t s[4];
    std::memcpy(s, pcm.data(), sizeof s);
    EXPECT_NEAR(s[0], 0x4000, 1);
    EXPECT_NEAR(s[1], -0x2000, 1);
    EXPECT_EQ(s[2], 0);
  }
}

// What is decoded is the file that was checked: another file moved to its
// name between the check and the decoding changes nothing.
TEST_F(KitSoundTest, DecodesTheFileThatWasChecked) {
  const struct {
    const char* name;
    std::string checked, swapped;
  } cases[] = {
      {"WAV", Wav(1, 1, 8000, 16, std::string(4000, '\x20')), Wav(1, 2, 8000, 16, std::string(64000, '\x70'))},
      {"Ogg", ReadBytes(kData + "data801.dat"), ReadBytes(kData + "data800.dat")},
      {"MP3", SilentMp3(40), Wav(1, 2, 44100, 16, std::string(400000, '\x70'))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Path("sound.dat"), other = Path("other.dat");
    WriteBytes(file, c.checked);
    WriteBytes(other, c.swapped);
    const PcmSpec device{kit::kPcmS16, 2, 44100};
    SoundFile checked;
    const char* why = CheckSoundFile(file.c_str(), false, checked);
    ASSERT_EQ(why, nullptr) << why;
    const std::vector<uint8_t> expect = DecodeWhole(OpenDecoder(checked, &why), checked.frames, device);
    ASSERT_FALSE(expect.empty());

    ASSERT_EQ(CheckSoundFile(file.c_str(), false, checked), nullptr);
    ASSERT_EQ(std::rename(other.c_str(), file.c_str()), 0);
    EXPECT_EQ(DecodeWhole(OpenDecoder(checked, &why), checked.frames, device), expect);
  }
}

// ---- the themes, decoded as they play --------------------------------------------

std::unique_ptr<kit::Decoder> Open(const std::string& file) {
  SoundFile checked;
  const char* why = CheckSoundFile(file.c_str(), false, checked);
  return why ? nullptr : OpenDecoder(checked, &why);
}

// All of a file's samples in the layout out; *frames is its checked length.
std::vector<uint8_t> DecodeFile(const std::string& file, const PcmSpec& out, int64_t* frames = nullptr) {
  SoundFile checked;
  const char* why = CheckSoundFile(file.c_str(), false, checked);
  if (why) return {};
  if (frames) *frames = checked.frames;
  return DecodeWhole(OpenDecoder(checked, &why), checked.frames, out);
}

// Reads n bytes from a stream, in pieces of the mixer's size, feeding it
// before each piece as the feeder thread would.
std::vector<uint8_t> Take(SoundStream& stream, size_t n) {
  std::vector<uint8_t> out(n);
  size_t at = 0;
  while (at < n) {
    stream.Fill();
    const int got = stream.Read(out.data() + at, static_cast<int>(std::min<size_t>(4096, n - at)));
    if (got <= 0) break;
    at += static_cast<size_t>(got);
  }
  out.resize(at);
  return out;
}

TEST(SoundStreamTest, PlaysFromTheBeginningLoopsAndStops) {
  const std::string theme = kData + "data801.dat";
  const PcmSpec same{kit::kPcmS16, 2, 22050};  // the theme's own layout: nothing is converted
  int64_t frames = 0;
  const std::vector<uint8_t> whole = DecodeFile(theme, same, &frames);
  ASSERT_EQ(static_cast<int64_t>(whole.size()), frames * 4);
  const std::vector<uint8_t> head(whole.begin(), whole.begin() + 40000);

  SoundStream stream(Open(theme), same);
  ASSERT_TRUE(stream.Ready());
  EXPECT_TRUE(Take(stream, 4096).empty()) << "silent until played";

  stream.Play(true);
  EXPECT_EQ(Take(stream, whole.size()), whole);
  EXPECT_EQ(Take(stream, head.size()), head) << "a loop goes on from the first sample";
  EXPECT_TRUE(stream.Playing());

  stream.Play(true);
  EXPECT_EQ(Take(stream, head.size()), head) << "played again, it starts again";
  stream.Stop();
  EXPECT_TRUE(Take(stream, 4096).empty());
  EXPECT_FALSE(stream.Playing());

  stream.Play(false);
  EXPECT_EQ(Take(stream, whole.size() + 100000), whole) << "played once, it ends after its last sample";
  EXPECT_FALSE(stream.Playing());

  // Two handles of one file play apart from each other.
  SoundStream other(Open(theme), same);
  stream.Play(false);
  other.Play(false);
  Take(stream, 100000);
  EXPECT_EQ(Take(other, head.size()), head);
}

// Play and Stop may come from any thread while the feeder fills the ring and
// the mixer reads it: the stream ends in the state the last request asked
// for, and played again it starts from its first sample.
TEST(SoundStreamTest, ThreadsShareAStream) {
  const std::string theme = kData + "data801.dat";
  const PcmSpec same{kit::kPcmS16, 2, 22050};
  const std::vector<uint8_t> whole = DecodeFile(theme, same);
  ASSERT_GT(whole.size(), 40000u);
  const std::vector<uint8_t> head(whole.begin(), whole.begin() + 40000);
  SoundStream stream(Open(theme), same);
  std::atomic<bool> done{false};
  std::thread feeder([&] {
    while (!done) {
      stream.Fill();
      std::this_thread::yield();
    }
  });
  std::thread mixer([&] {
    uint8_t piece[4096];
    while (!done) stream.Read(piece, sizeof piece);
  });
  std::vector<std::thread> players;
  for (int t = 0; t < 2; ++t)
    players.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        if ((i + t) % 3)
          stream.Play(i % 2);
        else
          stream.Stop();
        if (i % 100 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
  for (std::thread& player : players) player.join();
  stream.Stop();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  done = true;
  feeder.join();
  mixer.join();

  EXPECT_TRUE(Take(stream, 4096).empty());
  EXPECT_FALSE(stream.Playing());
  stream.Play(true);
  EXPECT_EQ(Take(stream, head.size()), head);
}

// For the mixer a theme is converted to 44.1 kHz, and its loop stays
// seamless: two loops come out exactly as the theme's samples twice over,
// converted in one go, would.
TEST_F(KitSoundTest, ConvertedLoopHasNoSeam) {
  const std::string theme = kData + "data800.dat";
  const std::vector<uint8_t> once = DecodeFile(theme, PcmSpec{kit::kPcmS16, 2, 22050});
  const std::string samples(once.begin(), once.end());
  WriteBytes(Path("twice.wav"), Wav(1, 2, 22050, 16, samples + samples));
  const PcmSpec device{kit::kPcmS16, 2, 44100};
  const std::vector<uint8_t> expect = DecodeFile(Path("twice.wav"), device);
  ASSERT_GT(expect.size(), once.size() * 4 - 4096);

  SoundStream stream(Open(theme), device);
  stream.Play(true);
  const std::vector<uint8_t> looped = Take(stream, expect.size() - 4096);
  EXPECT_TRUE(std::equal(looped.begin(), looped.end(), expect.begin()));
}

// Every theme and music file with any sound effect over it stays below full
// scale at the kit's mix volume, wherever the two peaks meet.
TEST(SoundMixTest, ThemesAndEffectsLeaveHeadroom) {
  const PcmSpec device{kit::kPcmS16, 2, 44100};
  auto peak = [&](const std::string& file) {
    const std::vector<uint8_t> pcm = DecodeFile(file, device);
    int most = 0;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
      int16_t s;
      std::memcpy(&s, &pcm[i], 2);
      most = std::max(most, std::abs(static_cast<int>(s)));
    }
    return most;
  };
  int loudest_effect = 0;
  for (int i = 0; i <= 18; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "snd%02d.wav", i);
    loudest_effect = std::max(loudest_effect, peak(kData + name));
  }
  for (int t = 800; t <= 806; ++t) {
    SCOPED_TRACE(t);
    const int theme = peak(kData + "data" + std::to_string(t) + ".dat");
    EXPECT_GT(theme, 16384) << "the theme is there, and not faint";
    EXPECT_LT((theme * kit::kMixVolume) / 128 + (loudest_effect * kit::kMixVolume) / 128, 32767);
  }
}

// ---- the real mixer, on SDL's disk audio driver ----------------------------------

// In a child process: the kit started in dir on the dummy video driver and
// SDL's disk audio driver, which writes the mix to `mix` each `delay_ms`
// (1024 frames, 23 ms of sound, a time).
void StartRealKit(const std::string& dir, const char* mix, const char* delay_ms) {
  ShutDownKit();  // the test's headless kit
  if (chdir(dir.c_str()) != 0) std::exit(20);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", mix, 1);
  setenv("SDL_DISKAUDIODELAY", delay_ms, 1);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  KitUseHeadless(false);
  if (StartKit() != 0) std::exit(21);
}

// In a child process: the real kit mixing into mix.raw about six times as
// fast as a sound card plays. Plays `play`, then hands `heard` the mix as it
// is written, a stretch at a time, and ends with 0 once that has heard what
// it waits for. The wait is for sound in the mix, never for an amount of
// time or of mix: on a busy machine the feeder thread can fall behind the
// disk driver, which mixes on a timer and does not wait for it, and the mix
// then holds silence for as long as the feeder was behind. Ends with 4 should
// that take two minutes, as when the kit hangs.
void MixToFile(const std::string& dir, const std::function<void()>& play,
               const std::function<bool(const int16_t* mix, size_t samples)>& heard) {
  StartRealKit(dir, "mix.raw", "4");
  play();
  const int file = open("mix.raw", O_RDONLY);
  if (file < 0) std::exit(22);
  const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  int16_t mix[16384];
  size_t held = 0;  // bytes read into mix and not yet heard
  for (;;) {
    if (std::chrono::steady_clock::now() > guard) std::exit(4);
    const ssize_t got = read(file, reinterpret_cast<char*>(mix) + held, sizeof mix - held);
    if (got <= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    held += static_cast<size_t>(got);
    const size_t frames = held / 4;  // a frame is two samples of two bytes
    if (heard(mix, frames * 2)) break;
    std::memmove(mix, reinterpret_cast<char*>(mix) + frames * 4, held - frames * 4);
    held -= frames * 4;
  }
  close(file);
  ShutDownKit();
  std::exit(0);
}

std::vector<int16_t> ReadMix(const std::string& file) {
  const std::string bytes = ReadBytes(file);
  std::vector<int16_t> mix(bytes.size() / 2);
  std::memcpy(mix.data(), bytes.data(), mix.size() * 2);
  return mix;
}

// A sound's stereo frames as the mixer should give them: as decoded for
// the device, at the mix volume; each frame's two samples in one word.
std::vector<uint32_t> MixedFrames(const std::string& file) {
  const std::vector<uint8_t> pcm = DecodeFile(file, PcmSpec{kit::kPcmS16, 2, 44100});
  std::vector<int16_t> samples(pcm.size() / 2);
  std::memcpy(samples.data(), pcm.data(), samples.size() * 2);
  for (int16_t& s : samples) s = static_cast<int16_t>(s * kit::kMixVolume / 128);
  std::vector<uint32_t> frames(samples.size() / 2);
  std::memcpy(frames.data(), samples.data(), frames.size() * 4);
  return frames;
}

// How far a mix holds a sound played once. While the feeder thread is behind
// the mixer, the device gets silence where the sound would go on, and the
// sound goes on after it: so the mix must hold every frame of the sound, in
// order, with only silent frames between them, and silence after the last.
struct SoundInMix {
  size_t found = 0;         // frames of the sound found so far
  size_t frames = 0;        // frames of the mix gone through
  size_t silent_after = 0;  // silent frames since the sound's last one
  int64_t wrong = -1;       // the first frame of the mix that is neither the sound's next nor silence
  uint32_t wrong_frame = 0;  // and what it holds
};

void Follow(SoundInMix& in, const std::vector<uint32_t>& sound, const int16_t* mix, size_t samples) {
  for (size_t i = 0; i + 1 < samples && in.wrong < 0; i += 2, ++in.frames) {
    uint32_t frame;
    std::memcpy(&frame, mix + i, 4);
    if (in.found < sound.size() && frame == sound[in.found]) {
      ++in.found;  // a silent frame of the sound itself is taken as the sound's
    } else if (frame != 0) {
      in.wrong = static_cast<int64_t>(in.frames);
      in.wrong_frame = frame;
    } else if (in.found == sound.size()) {
      ++in.silent_after;
    }
  }
}

class RealMixerTest : public KitTest {};

// A theme played once reaches the sound device whole, at the mix volume,
// sample for sample as decoded, and nothing follows it. The child mixes
// until the theme has ended and two seconds of silence have followed it.
TEST_F(RealMixerTest, ThemePlaysThroughTheMixer) {
  const std::string theme = kData + "data800.dat";
  const std::vector<uint32_t> expect = MixedFrames(theme);
  ASSERT_GT(expect.size(), 44100u * 20);
  const size_t after = 2 * 44100;
  EXPECT_EXIT(
      {
        SoundInMix in;
        MixToFile(
            dir_, [&] { PlaySoundHandle(LoadSoundFile(theme.c_str()), PLAY_BACKGROUND); },
            [&](const int16_t* mix, size_t samples) {
              Follow(in, expect, mix, samples);
              return in.wrong >= 0 || in.silent_after >= after;
            });
      },
      ::testing::ExitedWithCode(0), "");
  const std::vector<int16_t> mix = ReadMix(Path("mix.raw"));
  SoundInMix in;
  Follow(in, expect, mix.data(), mix.size());
  ASSERT_EQ(in.found, expect.size()) << "the theme's frame " << in.found << " of " << expect.size() << " ("
                                     << std::hex << (in.found < expect.size() ? expect[in.found] : 0)
                                     << ") is not next in the mix, which has " << in.wrong_frame << std::dec
                                     << " at its frame " << in.wrong;
  EXPECT_EQ(in.wrong, -1) << "played once, the theme does not come back";
  EXPECT_GE(in.silent_after, after);
}

// The story's music files go to SDL_mixer's own music stream, and MP3
// sounds to SDL_mixer's decoder: a damaged file is refused before it gets
// there, and of a file with junk after it only the sound is handed on.
TEST_F(RealMixerTest, MixerGetsOnlyTheCheckedPartOfFiles) {
  WriteBytes(Path("wide.wav"), Wav(1, 256, 22050, 16, std::string(512 * 8, '\x40')));
  WriteBytes(Path("long.ogg"), ReadBytes(kData + "data806.dat") + std::string(20 << 20, 'j'));
  WriteBytes(Path("beep.mp3"), SilentMp3(20) + std::string(100000, 'j'));
  const auto loud = [](const int16_t* mix, size_t samples) {
    return std::count_if(mix, mix + samples, [](int16_t s) { return std::abs(s) > 100; });
  };
  EXPECT_EXIT(
      {
        int64_t heard = 0;
        MixToFile(
            dir_,
            [&] {
              if (LoadSoundFile("beep.mp3") == -1) std::exit(5);
              StartMusicFile("wide.wav", PLAY_LOOP);
              StartMusicFile("long.ogg", PLAY_LOOP);
            },
            [&](const int16_t* mix, size_t samples) { return (heard += loud(mix, samples)) > 44100; });
      },
      ::testing::ExitedWithCode(0), "cannot play the music wide.wav: 256 channels");
  const std::vector<int16_t> mix = ReadMix(Path("mix.raw"));
  EXPECT_GT(loud(mix.data(), mix.size()), 44100) << "the music plays";
}

// All the sounds together hold at most 48 MB: a sound of up to 10 s is
// decoded whole while that leaves room, any other plays from its file through
// a ring, and a sound for which not even a ring is left is refused.
TEST_F(RealMixerTest, SoundMemoryIsBoundedInTotal) {
  WriteBytes(Path("short.wav"), Wav(1, 1, 8000, 8, std::string(8000 * 9, '\x90')));
  WriteBytes(Path("long.wav"), Wav(1, 1, 8000, 8, std::string(8000 * 11, '\x90')));
  EXPECT_EXIT(
      {
        StartRealKit(dir_, "/dev/null", "23");
        const int64_t ring = kit::SoundStream::RingBytes(PcmSpec{kit::kPcmS16, 2, 44100});
        int64_t before = kit::SoundBytesHeld();
        if (LoadSoundFile("long.wav") < 0 || kit::SoundBytesHeld() - before != ring) std::exit(10);
        before = kit::SoundBytesHeld();
        if (LoadSoundFile("short.wav") < 0 || kit::SoundBytesHeld() - before < 8 * 44100 * 4) std::exit(11);
        for (int loaded = 2; LoadSoundFile(loaded % 2 ? "long.wav" : "short.wav") >= 0; ++loaded)
          if (kit::SoundBytesHeld() > kit::kSoundBudgetBytes || loaded > 1000) std::exit(12);
        if (kit::SoundBytesHeld() + ring <= kit::kSoundBudgetBytes) std::exit(13);
        ShutDownKit();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "cannot play the sound short.wav: .*memory kept for sound");
}

// Sounds and pictures share one budget of asset memory: what the sounds hold
// is booked in it, and a picture that loads alone is refused once the
// sounds have taken their whole share, with one line that says so.
TEST_F(RealMixerTest, SoundsAndPicturesShareOneBudget) {
  WriteBytes(Path("short.wav"), Wav(1, 1, 8000, 8, std::string(8000 * 9, '\x90')));
  // A little more than the budget leaves beside the sounds' share.
  const int side = static_cast<int>(std::sqrt((kit::kAssetBudgetBytes - kit::kSoundBudgetBytes) / 2.0)) + 64;
  WritePng(Path("big.png"), side, side, [](int, int) { return 0x808080u; });
  EXPECT_EXIT(
      {
        StartRealKit(dir_, "/dev/null", "23");
        if (LoadImageFile("big.png") < 0 || kit::AssetBytesLeft() >= kit::kAssetBudgetBytes - side * side * 2)
          std::exit(10);  // it fits while the sounds hold nothing
        ShutDownKit();
        StartRealKit(dir_, "/dev/null", "23");
        for (int loaded = 0; LoadSoundFile("short.wav") >= 0; ++loaded)
          if (loaded > 1000) std::exit(11);
        if (kit::SoundBytesHeld() < kit::kSoundBudgetBytes - (1 << 20)) std::exit(12);
        if (kit::AssetBytesLeft() != kit::kAssetBudgetBytes - kit::SoundBytesHeld()) std::exit(13);
        if (LoadImageFile("big.png") >= 0) std::exit(14);
        ShutDownKit();
        std::exit(kit::AssetBytesLeft() == kit::kAssetBudgetBytes ? 0 : 15);
      },
      ::testing::ExitedWithCode(0),
      "cannot load the picture big.png: its header claims [0-9]+ x [0-9]+ pixels: it would take more than "
      "the [0-9.]+ MB left for pictures and sounds");
}

// A theme's Vorbis headers are held in the one budget for as long as it is
// loaded: a theme with a comment of 512 KB takes about twice that more than
// the plain one, and all of it comes back when the kit stops.
TEST_F(RealMixerTest, VorbisHeadersAreHeldInTheBudget) {
  WriteBytes(Path("tagged.ogg"), ThemeWithComment(512 << 10));
  EXPECT_EXIT(
      {
        StartRealKit(dir_, "/dev/null", "23");
        const int64_t start = kit::AssetBytesLeft();
        if (LoadSoundFile((kData + "data801.dat").c_str()) < 0) std::exit(10);
        const int64_t plain = start - kit::AssetBytesLeft();
        const SoundHandle tagged = LoadSoundFile("tagged.ogg");
        if (tagged < 0) std::exit(11);
        const int64_t with_tags = start - plain - kit::AssetBytesLeft();
        if (with_tags - plain < 2 * (500 << 10) || with_tags - plain > 3 * (512 << 10)) std::exit(12);
        PlaySoundHandle(tagged, PLAY_LOOP);
        ShutDownKit();
        std::exit(kit::AssetBytesLeft() == kit::kAssetBudgetBytes ? 0 : 13);
      },
      ::testing::ExitedWithCode(0), "");
}

// The kit started again after a shut-down mixes only what it holds now:
// nothing of the last start is left for the mixer to reach (built with
// AddressSanitizer or ThreadSanitizer, a mix over freed streams ends the
// child with an error).
TEST_F(RealMixerTest, StartedThirtyTimesWithAThemePlaying) {
  EXPECT_EXIT(
      {
        for (int start = 0; start < 30; ++start) {
          StartRealKit(dir_, "/dev/null", "1");
          const SoundHandle theme = LoadSoundFile((kData + "data801.dat").c_str());
          if (theme < 0) std::exit(10);
          PlaySoundHandle(theme, PLAY_LOOP);
          std::this_thread::sleep_for(std::chrono::milliseconds(start % 3));
          ShutDownKit();
          if (kit::AssetBytesLeft() != kit::kAssetBudgetBytes) std::exit(11);
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// However the program ends, the sound device stops before the streams, the
// chunks and the music it mixes from are destroyed. Each way out is taken
// while effects, themes, a long MP3 and music are started and stopped over
// and over, with the mixer running as fast as it can (built with
// ThreadSanitizer, a race here changes the exit code).
// In a child process: starts and stops effects, themes, a long MP3 and
// music over and over on the real kit, then ends the program with `end`.
void PlayThenEnd(const std::string& dir, void (*end)()) {
  StartRealKit(dir, "/dev/null", "1");
  std::vector<SoundHandle> handles;
  for (const char* name : {"snd00.wav", "snd01.wav", "snd05.wav", "data800.dat", "data801.dat"})
    handles.push_back(LoadSoundFile((kData + name).c_str()));
  handles.push_back(LoadSoundFile("long.mp3"));
  const std::string music[] = {kData + "data804.dat", kData + "data805.dat"};
  for (int round = 0; round < 30; ++round) {
    for (SoundHandle h : handles) PlaySoundHandle(h, round % 2 ? PLAY_LOOP : PLAY_BACKGROUND);
    StartMusicFile(music[round % 2].c_str(), PLAY_LOOP);
    std::this_thread::sleep_for(std::chrono::milliseconds(round % 4));
    for (size_t i = round % 2; i < handles.size(); i += 2) StopSoundHandle(handles[i]);
    if (round % 3 == 0) StopMusicFile();
  }
  for (SoundHandle h : handles) PlaySoundHandle(h, PLAY_LOOP);
  end();
}

TEST_F(RealMixerTest, EveryWayOutStopsTheSoundFirst) {
  WriteBytes(Path("long.mp3"), SilentMp3(600));
  const struct {
    const char* name;
    int code;
    void (*end)();
  } ways[] = {
      {"the scene loop ends", 0, [] {
         ShutDownKit();
         std::exit(0);
       }},
      {"QuitGame", 1, [] { QuitGame(); }},
      {"a damaged data file", 2, [] { StopWithLoadError(); }},
      {"a text CP932 lacks", 3, [] { ConvertOnce("\xF0\x9F\x8E\xB5", Utf8ToCp932, "no such letter"); }},
      {"exit from anywhere", 4, [] { std::exit(4); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    EXPECT_EXIT(PlayThenEnd(dir_, way.end), ::testing::ExitedWithCode(way.code), "");
  }
}

}  // namespace
