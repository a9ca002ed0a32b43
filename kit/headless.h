// The kit's headless back end, for tests and benchmarks: no window, the same
// software screens, a virtual clock, scripted input, a seedable RandomUpTo and
// a log of what was played. Call KitUseHeadless(true) before StartKit.
//
// KitUseHeadless (either way) and ShutDownKit put the settings back to their
// defaults: clock at 0 ms, flip time 0 (to the next tick), poll step 1 ms, no
// input script, no seed. Set them after KitUseHeadless, before or after
// StartKit. StartKit itself keeps them; it clears both screens, the present
// and shown counts, the closing state and the sound log. The screens and the
// sound log stay readable after ShutDownKit. KitUseHeadless is ignored while
// started.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

void KitUseHeadless(bool on);
bool KitIsHeadless();

// ---- screens (both back ends) ---------------------------------------------
// 640 x 480 RGB565 pixels, row-major; target is SCREEN_BACK or SCREEN_FRONT.
const uint16_t* KitScreenPixels(int target);
uint16_t KitPixel(int target, int x, int y);
uint64_t KitScreenHash(int target);  // FNV-1a over the pixels
uint64_t KitRegionHash(int target, int x1, int y1, int x2, int y2);

// ---- virtual clock ----------------------------------------------------------
// Presents advance the clock to the next 1/60 s tick (a whole tick when on
// one, so a flip never takes 0 ms), or by a fixed flip time when one is set.
// WaitMilliseconds advances it by exactly its time (after asking the script
// once). Every PumpWindowMessages, ReadInputBits and IsKeyDown asks the
// script and then advances the clock by the poll step (1 ms unless set).
// Once the window is closing nothing advances it any more: presents and
// waits return at once (and, on both back ends, nothing more is loaded).
// The clock counts in 1/600 ms, so ticks are exact and never drift;
// timeGetTime reads whole ms, wrapping at 2^32.
// Without a seed, StartKit seeds RandomUpTo from this clock.
void HeadlessSetClockMs(uint32_t ms);      // what timeGetTime reads now
void HeadlessAdvanceMs(double ms);
void HeadlessSetFlipMs(double ms);         // 0: to the next 1/60 s tick
void HeadlessSetPollStepMs(double ms);
int HeadlessPresentCount();                // PresentFrame + CopyBackToFront calls since StartKit
// How often the front was shown since StartKit, as a window would show it:
// by a present, or by a window poll, input read or wait after drawing on
// the front, and only when its pixels differ from the last shown (all black
// at the start). Polls, reads and waits show at most once a 1/60 s tick: a
// front drawn on again in the tick of the last show waits for a later one.
int HeadlessShownCount();

// ---- scripted input ----------------------------------------------------------
struct HeadlessInput {
  int bits = 0;            // INPUT_* bits held
  bool keys[128] = {};     // indexed by the SCAN_* codes
  bool closing = false;    // the window is closing (stays so once set)
};
// Called at every window poll and input read with the virtual time in ms and
// the number of the call since the script was set (from 0); fills what is
// held at that moment into a fresh HeadlessInput. The script must not call
// HeadlessSetInput.
using HeadlessInputScript = std::function<void(uint32_t now_ms, int64_t poll, HeadlessInput& in)>;
void HeadlessSetInput(HeadlessInputScript script);  // an empty function: nothing held

// ---- texts drawn -------------------------------------------------------------
// Called with every text DrawTextAt draws (where, and its CP932 bytes), as
// a person reads it off the screen. Like the input script, kept by StartKit.
using HeadlessTextWatch = std::function<void(int x, int y, const char* text)>;
void HeadlessWatchText(HeadlessTextWatch watch);  // an empty function: nobody reads

// ---- chance -----------------------------------------------------------------
void HeadlessSeedRandom(uint32_t seed);

// ---- the kit's error log --------------------------------------------------------
// Every error line the kit wrote since StartKit, without the "sulvaneth: "
// prefix. Headless, AppLog.txt is written only after HeadlessWriteAppLog(true).
const std::vector<std::string>& HeadlessLogLines();
void HeadlessWriteAppLog(bool on);

// ---- sound log --------------------------------------------------------------
// No audio is opened. LoadSoundFile checks files as with audio and gives a
// handle for those that pass. Plays and stops of valid handles are logged
// (invalid handles do nothing and are not); every StartMusicFile is logged
// with the name given, StopMusicFile with the music file it stops ("" if none).
struct SoundEvent {
  enum Kind { kPlay, kStop, kMusicStart, kMusicStop } kind;
  int handle;          // sound handle, or -1 for music files
  int play_type;       // PLAY_BACKGROUND or PLAY_LOOP
  std::string file;    // the file the handle was loaded from, or the music file
};
const std::vector<SoundEvent>& HeadlessSoundLog();
void HeadlessClearSoundLog();
