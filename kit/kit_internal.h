// State and helpers shared between the kit's own files. Not for game code.
// Kept free of SDL headers so kit tests may include it too.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/headless.h"
#include "kit/kit.h"

union SDL_Event;
struct SDL_RWops;
struct SDL_Window;

namespace kit {

constexpr int kScreenPixels = SCREEN_W * SCREEN_H;

struct Rect {
  int x1, y1, x2, y2;  // x1 <= x < x2, y1 <= y < y2
};

// ---- life cycle (system.cpp) ----------------------------------------------
struct KitState {
  bool headless = false;
  bool started = false;
  bool closing = false;  // the window is closing; stays so until ShutDownKit
  bool focused = true;   // the window has the focus
  bool minimised = false;
  int presents = 0;      // PresentFrame + CopyBackToFront calls since StartKit
};
extern KitState g_kit;

void HandleEvent(const SDL_Event& event);
void PollEvents();  // handles every queued event, never blocks; nothing once closing
// Whether the window is closing, its queued events handled first (headless,
// the script is asked only at polls and input reads). Once it is, nothing
// more is loaded: the game runs through to its end without waiting, and a
// close during the loading at start-up is honoured at once.
bool ClosingNow();
void SeedRandom(uint32_t seed);
// The lock file that one copy of the game a user and display holds while it
// runs: in XDG_RUNTIME_DIR (else /tmp), named after the user and display.
std::string InstanceLockPath();

// ---- the kit's error log (app_log.cpp) -------------------------------------
// Rewrites AppLog.txt (headless: only when asked): never through a symlink
// and only a regular file; when it cannot be written, one line on stderr
// says so and the lines go to stderr alone.
void OpenAppLog();
void CloseAppLog();
// One line, printf-style, without "sulvaneth: " or a newline: printed on
// stderr with that prefix and written to AppLog.txt.
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for a file that is refused, but only the first time that file is
// refused since the kit started: a file tried again says nothing new.
void LogRefusedFile(const char* file, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void ResetAppLogSettings();

// ---- screens and drawing state (screen.cpp) -------------------------------
struct DrawState {
  uint16_t screens[2][kScreenPixels];  // [0] back, [1] front
  int target = 0;                      // index into screens
  Rect clip = {0, 0, SCREEN_W, SCREEN_H};
  int blend_mode = BLEND_NONE;
  int blend_amount = 255;
  bool front_changed = false;  // the front was drawn on since it was last shown
};
extern DrawState g_draw;

void ResetScreens();              // both black, target back, no clip, no blending
int ScreenIndex(int target);      // 0 back, 1 front, -1 neither
inline uint16_t* TargetPixels() { return g_draw.screens[g_draw.target]; }
inline void NoteDrawn() {
  if (g_draw.target == 1) g_draw.front_changed = true;
}
// The opacity of the next drawing, 0..255 (255 opaque, 0 draws nothing).
int DrawOpacity();

// src drawn over dst at opacity a/255, each RGB565 channel rounded.
inline uint16_t Blend565(uint32_t src, uint32_t dst, uint32_t a) {
  const uint32_t b = 255 - a;
  auto mix = [](uint32_t v) { return (v + 128 + ((v + 128) >> 8)) >> 8; };  // v / 255, rounded
  const uint32_t r = mix((src >> 11) * a + (dst >> 11) * b);
  const uint32_t g = mix(((src >> 5) & 63) * a + ((dst >> 5) & 63) * b);
  const uint32_t bl = mix((src & 31) * a + (dst & 31) * b);
  return static_cast<uint16_t>((r << 11) | (g << 5) | bl);
}

// 5 or 6 bits of an RGB565 channel widened to 8 by repeating the top bits,
// so white stays 255 and narrowing again gives the same value.
inline uint8_t Widen5(uint32_t v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }
inline uint8_t Widen6(uint32_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

// ---- images (image.cpp, png_reader.cpp) ------------------------------------
// 8-bit channels to RGB565 by truncation, as PackColor does, so a picture's
// pixel and PackColor of the same colour agree.
inline uint16_t To565(uint32_t argb) {
  return static_cast<uint16_t>((((argb >> 19) & 31) << 11) | (((argb >> 10) & 63) << 5) |
                               ((argb >> 3) & 31));
}
struct Picture {
  std::shared_ptr<uint16_t[]> pixels;  // RGB565, row-major
  int w = 0, h = 0;
};
// A span of pixels of one image row that are not black: the colour key
// draws these and skips the rest.
struct Run {
  uint16_t x1, x2;  // x1 <= x < x2, in the image's own columns
};
// The runs of every row of the images cut from one picture, made at load.
struct RunTable {
  std::vector<uint32_t> row_first;  // per image, h + 1 indexes into runs
  std::vector<Run> runs;
};
// A picture or a tile: a w x h view into a picture's pixels.
struct Image {
  std::shared_ptr<uint16_t[]> sheet;
  const uint16_t* first = nullptr;  // top-left pixel of the view
  int stride = 0, w = 0, h = 0;
  // Row y's runs, left to right, are runs[row_runs[y]] .. runs[row_runs[y + 1] - 1];
  // row_runs is null when the image has none (a picture drawn once from its
  // file, one too speckled for runs to pay, or no room left for them).
  std::shared_ptr<const RunTable> run_table;
  const uint32_t* row_runs = nullptr;
  const Run* runs = nullptr;
};
// No sheet of ours comes near this; a header that claims more is damaged.
constexpr int kMaxPictureSide = 4096;
// BMP, PNG or JPEG by content; of the picture only its top-left keep_w x
// keep_h pixels are kept (all of it by default). A picture that is no
// regular file, cannot be read, is none of the three, whose header claims
// more pixels a side than that, or that would take more to decode than is
// left of the asset budget is refused with one error line naming the file,
// the first time that file is refused.
// The status of the file as opened goes to `opened` when it is given, and
// `refused` tells whether a picture that did not load was refused for what
// the file holds (not for a close, nor for want of room in the budget).
bool LoadPicture(const char* file, Picture& out, int keep_w = kMaxPictureSide,
                 int keep_h = kMaxPictureSide, struct stat* opened = nullptr, bool* refused = nullptr);
const Image* FindImage(ImageHandle handle);         // nullptr when not a live handle
void ReleaseImages();

// ---- a load that looks for a close (load_watch.cpp) ------------------------
// Whether a picture's decoding may go on: false once the window is closing,
// which it looks for at most every 2 ms. The decoders ask at every read of
// the file and between rows and scans, and give the load up at a false.
bool LoadMayGoOn();
// Why a decoding stopped at such a false.
constexpr const char* kClosedWhileLoading = "the window closed while it loaded";
// Tests: the window closes at the n-th look from now on (0: never), and
// how many looks there were since.
void CloseAtLoadLook(int n);
int LoadLooks();
// Reads of file, each after a look; closing what it gives leaves file open.
SDL_RWops* WatchReads(SDL_RWops* file);

// ---- blitters (blit.cpp) ---------------------------------------------------
// Draws the w x h part of img at (sx, sy) with its top-left at (x, y) on the
// target, clipped; mirror flips the part horizontally.
void BlitPart(const Image& img, int x, int y, int sx, int sy, int w, int h, bool key,
              bool mirror);

// ---- text (text.cpp) -------------------------------------------------------
void StartText();
void StopText();
void UseFontFile(const char* file);  // tests: before StartKit; StopText puts the game's back
// Decodes the CP932 letter at s: returns the bytes it takes (1 or 2), or 0 at
// the end of the text (a lead byte cut off by the end counts as the end).
// *codepoint is its Unicode value, 0 when CP932 has no such letter.
int DecodeCp932(const char* s, uint32_t* codepoint);

// ---- sound (sound.cpp) -----------------------------------------------------
void StartSound();  // opens audio unless headless; silent when it cannot
void StopSound();   // the device first, then what it played
// At most this much is held in samples and rings for all sounds and the
// music, within the one asset budget (asset_budget.h).
constexpr int64_t kSoundBudgetBytes = int64_t{48} << 20;
int64_t SoundBytesHeld();

// ---- input (input.cpp) -----------------------------------------------------
void StartInput();
void StopInput();
void HandleInputEvent(const SDL_Event& event);  // controller hot-plug

// ---- the front scaled to the window's pixels (front_scale.cpp) --------------
// Where the 640 x 480 picture goes in a window of out_w x out_h pixels: the
// largest whole scale that fits, or the largest fitting fraction when the
// window is smaller than the picture; centred.
Rect PictureRect(int out_w, int out_h);
// Draws the front at place (from PictureRect) into a window's 32-bit pixels,
// rows pitch bytes apart, each RGB565 value as colours[value]; nearest pixel,
// nothing outside place is touched.
void ScaleFront(const uint16_t* front, const Rect& place, uint8_t* pixels, int pitch,
                const uint32_t* colours);

// ---- window (video.cpp) ----------------------------------------------------
int OpenWindow();  // 0, or -1 with the reason in SDL_GetError
// Whether the device folder dev (/dev) holds a GPU device this user can open.
bool GpuDeviceIn(const char* dev);
// Whether a switch of Mesa's (LIBGL_ALWAYS_SOFTWARE) says yes, as Mesa reads it.
bool MesaSaysYes(const char* value);
void CloseWindow();
void HandleWindowEvent(const SDL_Event& event);
void ResetShown();          // the window shows nothing yet; the show count is 0
// The front was drawn on (or the window lost its picture) and is not shown yet.
bool FrontShowPending();
// Shows the front when it was drawn on and its pixels differ from what the
// window shows, at most once a 1/60 s tick. Both back ends (headless: counted only).
void ShowFrontIfChanged();
int ShownCount();           // shows since StartKit
// Shows the front now whatever it holds: with a window, the whole upload,
// scale and present (for the present bench).
void ShowFrontNow();
// How the window is drawn, as "opengl 1280x1024" or "own pixels 1280x1024";
// empty without a window.
const char* PresentWay();
void SetCursorShown(bool shown);
SDL_Window* GameWindow();  // null until the window is open

// ---- the error box (error_box.cpp) -----------------------------------------
// From now on a SIGTERM or Ctrl+C ends the game at once, and the processes
// the calling thread started with it (a message box's).
void EndWithChildrenOnSignal();

// ---- clocks (clock.cpp) ----------------------------------------------------
void ResetVirtualClock();
void AdvanceVirtualMs(double ms);
void AdvanceToNextFlip();     // headless: the next 1/60 s tick, or the fixed flip time
int64_t RealMicroseconds();   // monotonic
void SleepToNextTick();       // real: until the next 1/60 s tick of the monotonic clock
int64_t MicrosecondsToNextTick();  // real: from now to that tick
int64_t CurrentTick();        // the 1/60 s tick of the back end's clock

// ---- headless back end (headless.cpp) --------------------------------------
// One window poll or input read: asks the script, notes closing and, when
// step is set and the window is not closing, advances the clock by the poll
// step. Returns what is held.
const HeadlessInput& HeadlessPoll(bool step = true);
void ResetHeadlessSettings();
bool HeadlessSeedGiven(uint32_t* seed);
void NoteTextDrawn(int x, int y, const char* text);  // to the text watch, if any
void LogSound(SoundEvent::Kind kind, int handle, int play_type, const char* file);
void ClearSoundLog();

}  // namespace kit
