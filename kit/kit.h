// The platform kit: window, screens, drawing, text, sound, input, clock.
// Game code calls only what is declared here; nothing of SDL leaks out.
//
// Texts handed to the kit are CP932 (Shift-JIS) byte strings.
// Colours are PackedColor values for the 16-bit (RGB565) screens; only the
// low 16 bits are used, so the raw value 0xFFFFFF also draws white.
#pragma once

#include <cstdint>

using ImageHandle = int32_t;
using SoundHandle = int32_t;
using PackedColor = uint32_t;

// ---- argument values ------------------------------------------------------
constexpr int INPUT_KEYS_AND_PAD1 = 0x1001;
constexpr int INPUT_DOWN = 0x1;
constexpr int INPUT_LEFT = 0x2;
constexpr int INPUT_RIGHT = 0x4;
constexpr int INPUT_UP = 0x8;
constexpr int INPUT_BUTTON1 = 0x10;
constexpr int INPUT_BUTTON2 = 0x20;
constexpr int INPUT_BUTTON3 = 0x40;
constexpr int INPUT_BUTTON4 = 0x80;

// Key codes for IsKeyDown (the classic PC keyboard scan codes).
constexpr int SCAN_ESC = 1;
constexpr int SCAN_E = 18;
constexpr int SCAN_RSHIFT = 54;
constexpr int SCAN_F4 = 62;
constexpr int SCAN_F5 = 63;
constexpr int SCAN_F6 = 64;

constexpr int SCREEN_BACK = -2;
constexpr int SCREEN_FRONT = -4;

constexpr int PLAY_BACKGROUND = 1;
constexpr int PLAY_LOOP = 3;

constexpr int BLEND_NONE = 0;
constexpr int BLEND_ALPHA = 1;

constexpr int SCREEN_W = 640;
constexpr int SCREEN_H = 480;

// ---- life cycle and window ------------------------------------------------
int StartKit();      // 0, or -1 (reason printed on stderr)
void ShutDownKit();  // releases images, sounds, fonts; closes the window
int PumpWindowMessages();  // 0 while open; non-zero at every call once closing
// Once the window is closing nothing more is loaded: the loads below give
// -1, DrawImageFile draws nothing and StartMusicFile plays nothing.
int SetScreenMode(int width, int height, int bits, int hz);
void SetCursorVisible(int visible);
void WaitMilliseconds(int ms);  // pumps; returns at once once closing
// Tells the player about a fault that stops the game: a message box over the
// window, or on its own where the kit is not started (UTF-8 texts); nothing
// where there is no display. The caller prints it on stderr first.
void ShowErrorBox(const char* title, const char* text);

// ---- clock and chance -----------------------------------------------------
uint32_t timeGetTime();  // 32-bit millisecond clock, wraps
int RandomUpTo(int n);   // uniform 0..n inclusive

// ---- input (held state, read anew at every call) --------------------------
int IsKeyDown(int key);
int ReadInputBits(int device);

// ---- sound ----------------------------------------------------------------
SoundHandle LoadSoundFile(const char* file);  // WAV, Ogg Vorbis or MP3 by content; -1 on failure
void PlaySoundHandle(SoundHandle handle, int play_type);  // restarts from the beginning
void StopSoundHandle(SoundHandle handle);
void StartMusicFile(const char* file, int play_type);  // one looping file at a time
void StopMusicFile();

// ---- images ---------------------------------------------------------------
ImageHandle LoadImageFile(const char* file);  // BMP, PNG or JPEG by content; -1 on failure
// Cuts count tiles of w x h, tile i at column i % across, row i / across.
// Returns 0, or -1 when the file cannot be read (the handles are then -1).
int LoadImageTiles(const char* file, int count, int across, int down, int w, int h,
                   ImageHandle* handles);

// ---- drawing into the current target --------------------------------------
void ClearDrawTarget();
// Reads only as much of the file's picture as the drawing area shows, and
// keeps that part until another is drawn so: the same file, unchanged, drawn
// in the same area again is not read again.
void DrawImageFile(int x, int y, const char* file, int transparency);
void DrawImageAt(int x, int y, ImageHandle handle, int transparency);
void DrawImagePart(int x, int y, int sx, int sy, int w, int h, ImageHandle handle,
                   int transparency, int mirror);
void DrawImageRotated(int x, int y, double scale, double angle, ImageHandle handle,
                      int transparency, int mirror);
void DrawRectangle(int x1, int y1, int x2, int y2, PackedColor colour, int fill);
void DrawTextAt(int x, int y, const char* text, PackedColor colour, int edge);
void DrawTextFormat(int x, int y, PackedColor colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void SetBlending(int mode, int amount);
void SetDrawTarget(int target);  // also resets the clip area; SCREEN_BACK from StartKit on
void SetClipArea(int x1, int y1, int x2, int y2);
void ResizeTextFont(int size);
void ChooseTextFontFace(const char* face);
PackedColor PackColor(int r, int g, int b);

// ---- showing --------------------------------------------------------------
void PresentFrame();     // back -> front, then waits for the next 1/60 s tick
void CopyBackToFront();  // the same; the back screen keeps its content
int DrawScreenSave(int x1, int y1, int x2, int y2, const char* file);  // 24-bit BMP
