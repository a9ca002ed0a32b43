// Sound handles, music, and the headless back end's log of what was played.
#include <fstream>

#include "kit_fixture.h"

namespace {

class KitSoundTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // A tiny WAV: RIFF header, 8-bit mono, four samples.
    const char wav[] = "RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x40\x1f\0\0\x01\0\x08\0"
                       "data\x04\0\0\0\x80\x90\x80\x70";
    std::ofstream(Path("hit.wav"), std::ios::binary).write(wav, sizeof wav - 1);
    // Only the start of an Ogg stream, under a name that does not say so.
    std::ofstream(Path("data801.dat"), std::ios::binary) << "OggS" << std::string(60, '\0');
    std::ofstream(Path("notes.txt")) << "not a sound";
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

}  // namespace
