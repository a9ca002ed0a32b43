// The window: desktop full screen, the 640 x 480 front screen scaled up
// without filtering and letterboxed, and showing frames paced at 60 per second.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit/kit_internal.h"

namespace kit {
namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
bool vsync = false;         // the renderer waits for the vertical blank of a ~60 Hz display
int fast_presents = 0;      // vsync presents in a row that did not wait
int64_t last_shown_us = 0;

// What the window shows: the front as it was last shown, when, and how often.
uint16_t shown_pixels[kScreenPixels];
int64_t shown_tick = -1;  // the 1/60 s tick of the last show
bool repaint = false;     // the window lost its picture: show it again whatever the pixels
int shows = 0;

// The largest whole scale that fits, or the largest fitting fraction when
// the output is smaller than 640 x 480; centred, black around.
SDL_Rect Letterbox(int out_w, int out_h) {
  double scale = std::min(out_w / double(SCREEN_W), out_h / double(SCREEN_H));
  if (scale >= 1) scale = std::floor(scale);
  const int w = std::max(1, static_cast<int>(SCREEN_W * scale));
  const int h = std::max(1, static_cast<int>(SCREEN_H * scale));
  return {(out_w - w) / 2, (out_h - h) / 2, w, h};
}

// Uploads the front, scales it to the window and presents it.
void DrawWindow() {
  SDL_UpdateTexture(texture, nullptr, g_draw.screens[1], SCREEN_W * sizeof(uint16_t));
  int out_w = SCREEN_W, out_h = SCREEN_H;
  SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
  const SDL_Rect dst = Letterbox(out_w, out_h);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, &dst);
  SDL_RenderPresent(renderer);
}

bool FrontDiffersFromShown() {
  return repaint || std::memcmp(g_draw.screens[1], shown_pixels, sizeof shown_pixels) != 0;
}

void ShowFront() {
  std::memcpy(shown_pixels, g_draw.screens[1], sizeof shown_pixels);
  g_draw.front_changed = false;
  repaint = false;
  shown_tick = CurrentTick();
  ++shows;
  if (renderer && !g_kit.headless) {
    DrawWindow();
    last_shown_us = RealMicroseconds();
  }
}

// Copies the back screen to the front and shows it after the next tick; a
// picture the window already shows is not drawn again, but the frame still
// lasts its tick. Once the window is closing nothing is shown or waited for.
void Flip() {
  std::memcpy(g_draw.screens[1], g_draw.screens[0], sizeof g_draw.screens[1]);
  ++g_kit.presents;
  if (g_kit.headless) {
    if (g_kit.closing) return;
    AdvanceToNextFlip();
    g_draw.front_changed = false;
    if (FrontDiffersFromShown()) ShowFront();
    return;
  }
  if (!g_kit.started || g_kit.closing) return;
  g_draw.front_changed = false;
  const bool changed = FrontDiffersFromShown();
  if (!vsync || !changed) SleepToNextTick();
  if (!changed) return;
  const int64_t previous_us = last_shown_us;
  ShowFront();
  if (vsync && last_shown_us - previous_us < 4000) {
    // The present did not wait for the blank (a compositor or a driver that
    // ignores vsync): sleep to the tick, and after a few misses stop asking.
    SleepToNextTick();
    if (++fast_presents >= 3) {
      vsync = false;
      SDL_RenderSetVSync(renderer, 0);
    }
  } else {
    fast_presents = 0;
  }
}

}  // namespace

int OpenWindow() {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // Sized as the desktop from the start, so that the window covers the
  // screen even where no window manager carries out the full-screen request.
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0 || desktop.w <= 0 || desktop.h <= 0)
    desktop.w = SCREEN_W, desktop.h = SCREEN_H;
  window = SDL_CreateWindow("sulvaneth", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desktop.w,
                            desktop.h, SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (!window) return -1;
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer)
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                SCREEN_W, SCREEN_H);
  if (!texture) {
    CloseWindow();
    return -1;
  }
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);

  // Trust the renderer's vsync only on a display of about 60 Hz; anywhere
  // else frames are paced by sleeping to the 1/60 s tick.
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window);
  const bool sixty = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 &&
                     mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
  vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) && sixty;
  if (!vsync) SDL_RenderSetVSync(renderer, 0);
  fast_presents = 0;
  last_shown_us = 0;
  SDL_ShowCursor(SDL_ENABLE);
  return 0;
}

void CloseWindow() {
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
}

void HandleWindowEvent(const SDL_Event& event) {
  switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      g_kit.closing = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      g_kit.focused = false;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      g_kit.focused = true;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      g_kit.minimised = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      g_kit.minimised = false;
      repaint = true;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      repaint = true;
      break;
    default:
      break;
  }
}

void ResetShown() {
  std::memset(shown_pixels, 0, sizeof shown_pixels);
  shown_tick = -1;
  shows = 0;
  repaint = !g_kit.headless;  // a new window has no picture yet
}

bool FrontShowPending() {
  return g_kit.started && !g_kit.closing && (g_draw.front_changed || repaint);
}

// At most one show a tick: a front drawn on again within the tick of the
// last show waits for the next poll after it.
void ShowFrontIfChanged() {
  if (!FrontShowPending() || CurrentTick() == shown_tick) return;
  g_draw.front_changed = false;
  if (FrontDiffersFromShown()) ShowFront();
}

int ShownCount() { return shows; }

void ShowFrontNow() {
  if (g_kit.started) ShowFront();
}

void SetCursorShown(bool shown) {
  if (renderer) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace kit

using namespace kit;

void PresentFrame() { Flip(); }

void CopyBackToFront() { Flip(); }

// The display mode is never changed: the picture is scaled to the desktop.
int SetScreenMode(int width, int height, int bits, int hz) {
  (void)width, (void)height, (void)bits, (void)hz;
  return 0;
}

void SetCursorVisible(int visible) { SetCursorShown(visible != 0); }

// Headless, and without a window, there is no one to show it to.
void ShowErrorBox(const char* title, const char* text) {
  if (!window || g_kit.headless) return;
  SetCursorShown(true);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title ? title : "", text ? text : "", window);
}
