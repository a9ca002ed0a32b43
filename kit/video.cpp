// The window: desktop full screen, the 640 x 480 front screen scaled up
// without filtering and letterboxed, and showing frames paced at 60 per second.
//
// With a GPU the renderer scales the front. Without one every renderer
// scales on the CPU, and at a cost far above the frame's own drawing: then
// the kit scales the front itself, by whole steps, straight into the
// window's own pixels, and hands only the picture's part to the display.
// Where no GPU device can be opened no renderer is even asked for.
#include <SDL2/SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "kit/kit_internal.h"

namespace kit {
namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;  // null when the kit draws the window's own pixels
SDL_Texture* texture = nullptr;
bool vsync = false;         // the renderer waits for the vertical blank of a ~60 Hz display
int fast_presents = 0;      // vsync presents in a row that did not wait
int64_t last_shown_us = 0;
char replaced[48];          // the renderer the window's own pixels stand in for

// The window's own pixels as last drawn: a new surface (the window changed
// size) is cleared to black once, and then only the picture is drawn.
SDL_Surface* own = nullptr;
int own_w = 0, own_h = 0;
uint32_t own_format = 0;  // the pixel format colours[] is made for
Rect own_place{};
uint32_t colours[1 << 16];  // every RGB565 value in the window's pixel format

// What the window shows: the front as it was last shown, when, and how often.
uint16_t shown_pixels[kScreenPixels];
int64_t shown_tick = -1;  // the 1/60 s tick of the last show
bool repaint = false;     // the window lost its picture: show it again whatever the pixels
int shows = 0;

// Whether the renderer draws on the CPU: SDL's software renderer, or OpenGL
// drawn by a software rasteriser (Mesa's llvmpipe and the like).
bool DrawsOnCpu(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0) return false;
  if ((info.flags & SDL_RENDERER_SOFTWARE) || !(info.flags & SDL_RENDERER_ACCELERATED)) return true;
  if (!info.name || std::strncmp(info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext())
    return false;
  using GetString = const unsigned char* (*)(unsigned);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get_string ? get_string(0x1F01) : nullptr;  // GL_RENDERER
  if (!name) return false;
  for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SwiftShader"})
    if (std::strstr(reinterpret_cast<const char*>(name), cpu)) return true;
  return false;
}

SDL_Renderer* CreateRenderer() {
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  return r ? r : SDL_CreateRenderer(window, -1, 0);
}

// Whether a renderer is worth asking for: one named in SDL_RENDER_DRIVER is;
// else only where a GPU can draw at all. Without one, asking costs half a
// second and some 70 MB (OpenGL is loaded, finds Mesa's llvmpipe, and is
// then put aside for the window's own pixels).
bool RendererWorthAsking() {
  const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (named && *named) return true;
  if (MesaSaysYes(SDL_getenv("LIBGL_ALWAYS_SOFTWARE"))) return false;
  return GpuDeviceIn("/dev");
}

// Whether the window's own pixels can be drawn: 32 bits a pixel.
bool UseOwnPixels() {
  own = nullptr;
  own_w = own_h = 0;
  own_format = 0;
  const SDL_Surface* s = SDL_GetWindowSurface(window);
  return s && s->format->BytesPerPixel == 4;
}

void MakeColours(const SDL_PixelFormat* format) {
  for (uint32_t v = 0; v < 1 << 16; ++v)
    colours[v] = SDL_MapRGB(format, Widen5(v >> 11), Widen6((v >> 5) & 63), Widen5(v & 31));
  own_format = format->format;
}

// Scales the front into the window's own pixels and hands them over: all of
// them, black bars included, when the window is new, changed size or lost
// its picture; else the picture's part only.
void DrawOwnPixels(bool whole) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (!s || s->format->BytesPerPixel != 4) return;
  if (s != own || s->w != own_w || s->h != own_h) {
    own = s, own_w = s->w, own_h = s->h;
    own_place = PictureRect(s->w, s->h);
    whole = true;
  }
  const Rect& p = own_place;
  if (p.x1 < 0 || p.y1 < 0 || p.x2 > s->w || p.y2 > s->h) return;  // nowhere to draw
  if (s->format->format != own_format) MakeColours(s->format);
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  if (whole) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
  ScaleFront(g_draw.screens[1], p, static_cast<uint8_t*>(s->pixels), s->pitch, colours);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  const SDL_Rect part{p.x1, p.y1, p.x2 - p.x1, p.y2 - p.y1};
  if (whole)
    SDL_UpdateWindowSurface(window);
  else
    SDL_UpdateWindowSurfaceRects(window, &part, 1);
}

// Uploads the front, scales it to the window and presents it.
void DrawWindow(bool whole) {
  if (!renderer) return DrawOwnPixels(whole);
  SDL_UpdateTexture(texture, nullptr, g_draw.screens[1], SCREEN_W * sizeof(uint16_t));
  int out_w = SCREEN_W, out_h = SCREEN_H;
  SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
  const Rect p = PictureRect(out_w, out_h);
  const SDL_Rect dst{p.x1, p.y1, p.x2 - p.x1, p.y2 - p.y1};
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
  const bool whole = repaint;
  repaint = false;
  shown_tick = CurrentTick();
  ++shows;
  if (window && !g_kit.headless) {
    DrawWindow(whole);
    last_shown_us = RealMicroseconds();
  }
}

// Copies the back screen to the front and shows it after the next tick; a
// picture the window already shows is not drawn again, but the frame still
// lasts its tick. Once the window is closing nothing is shown or waited for,
// and a close is looked for at every flip: the start-up's flips come before
// any other poll.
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
  if (!g_kit.started || ClosingNow()) return;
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

// A yes of Mesa's switches, read as Mesa reads them: "1", "true", "y" or
// "yes", in any case. Anything else, "false" and "0" among them, is no.
bool MesaSaysYes(const char* value) {
  if (!value) return false;
  for (const char* yes : {"1", "true", "y", "yes"})
    if (!strcasecmp(value, yes)) return true;
  return false;
}

// A GPU draws for a program through a device it opens: a render node of
// the kernel's DRM (dri/renderD128 and on) for Mesa's drivers, nvidia0 and
// on for NVIDIA's own. A card node alone (dri/card0) is a display without
// a GPU to draw with (simpledrm, a VM's 2D adapter): every driver that
// draws gives a render node besides. Only a character device that opens
// for reading and writing counts: a node whose driver is missing does not
// open, and a file of that name is no device.
bool GpuDeviceIn(const char* dev) {
  auto opens = [](const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    const bool device = fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
    close(fd);
    return device;
  };
  auto any = [&](const std::string& folder, const char* prefix) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    bool found = false;
    const size_t n = std::strlen(prefix);
    while (const dirent* entry = readdir(dir)) {
      const char* name = entry->d_name;
      if (std::strncmp(name, prefix, n) != 0 || !std::isdigit(static_cast<unsigned char>(name[n]))) continue;
      if ((found = opens(folder + "/" + name))) break;
    }
    closedir(dir);
    return found;
  };
  const std::string root = dev;
  return any(root + "/dri", "renderD") || any(root, "nvidia");
}

int OpenWindow() {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // The window's own pixels are handed to the display as they are, never
  // through a renderer of SDL's own.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Sized as the desktop from the start, so that the window covers the
  // screen even where no window manager carries out the full-screen request.
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0 || desktop.w <= 0 || desktop.h <= 0)
    desktop.w = SCREEN_W, desktop.h = SCREEN_H;
  window = SDL_CreateWindow("sulvaneth", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desktop.w,
                            desktop.h, SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (!window) return -1;
  fast_presents = 0;
  last_shown_us = 0;
  vsync = false;
  replaced[0] = 0;
  renderer = RendererWorthAsking() ? CreateRenderer() : nullptr;
  if (!renderer || DrawsOnCpu(renderer)) {
    SDL_RendererInfo info{};
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name)
      std::snprintf(replaced, sizeof replaced, "%s", info.name);
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    if (UseOwnPixels()) {
      SDL_ShowCursor(SDL_ENABLE);
      return 0;  // paced by sleeping to the 1/60 s tick
    }
    renderer = CreateRenderer();
  }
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
  SDL_ShowCursor(SDL_ENABLE);
  return 0;
}

void CloseWindow() {
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);  // its own pixels with it
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
  own = nullptr;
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

const char* PresentWay() {
  static char way[96];
  way[0] = 0;
  if (renderer) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    std::snprintf(way, sizeof way, "%s %dx%d", info.name ? info.name : "?", w, h);
  } else if (const SDL_Surface* s = window ? SDL_GetWindowSurface(window) : nullptr) {
    std::snprintf(way, sizeof way, "own pixels %dx%d%s%s", s->w, s->h, replaced[0] ? " for " : "",
                  replaced);
  }
  return way;
}

void ShowFrontNow() {
  if (g_kit.started) ShowFront();
}

void SetCursorShown(bool shown) {
  if (window) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

SDL_Window* GameWindow() { return window; }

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
