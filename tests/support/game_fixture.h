// Test support: a fresh game state on the headless kit, run in a scratch
// working folder whose ./data/ links to the built data set.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kit/headless.h"

// Zeroes every table and global of the game state, as at program start.
void ResetGameState();

// A scratch folder made the working directory for the test's lifetime.
// With link_data, ./data/ holds links to every file the build made.
class ScratchDir {
 public:
  explicit ScratchDir(bool link_data);
  ~ScratchDir();
  const std::string& path() const { return path_; }
  void WriteFile(const std::string& relative, const std::string& contents) const;

 private:
  std::string path_;
  std::string previous_;
};

// Headless kit, zeroed state, scratch folder. Tests that run WinMain or the
// kit's drawing derive from this.
class GameTest : public ::testing::Test {
 protected:
  explicit GameTest(bool link_data = true) : scratch_(link_data) {}
  void SetUp() override;
  void TearDown() override;
  ScratchDir scratch_;
};

// Whether a sound event of the given kind for a file ending in `file` was logged.
bool SoundLogged(SoundEvent::Kind kind, const std::string& file);
// The RGB565 value of an 8-bit colour, as PackColor makes it.
uint16_t Rgb565(int r, int g, int b);
// How many pixels of the region have exactly this colour.
int CountPixels(int target, int x1, int y1, int x2, int y2, uint16_t colour);
