// A picture's decoding looks for a close as it goes: at every read of its
// file and between its rows and scans. Looking means handling the window's
// queued events, so it is done at most once every 2 ms of wall time; a close
// (SIGTERM, the close box) is then seen within that long of the decoder's
// next look, and the load is given up.
#include <SDL2/SDL.h>

#include "kit/kit_internal.h"

namespace kit {
namespace {

constexpr int64_t kLookEveryUs = 2000;
int64_t last_look_us = -kLookEveryUs;
int close_at_look = 0;  // tests: the window closes at this look (0: never)
int looks = 0;          // since CloseAtLoadLook

// The file under a watch: each read looks for a close first, and once the
// window is closing every read gives nothing, as at the end of the file.
struct Watched {
  SDL_RWops* file;
};

Sint64 SDLCALL WatchedSize(SDL_RWops* rw) {
  return SDL_RWsize(static_cast<Watched*>(rw->hidden.unknown.data1)->file);
}

Sint64 SDLCALL WatchedSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  return SDL_RWseek(static_cast<Watched*>(rw->hidden.unknown.data1)->file, offset, whence);
}

size_t SDLCALL WatchedRead(SDL_RWops* rw, void* out, size_t size, size_t n) {
  if (!LoadMayGoOn()) return 0;
  return SDL_RWread(static_cast<Watched*>(rw->hidden.unknown.data1)->file, out, size, n);
}

size_t SDLCALL NoWrite(SDL_RWops*, const void*, size_t, size_t) { return 0; }

int SDLCALL WatchedClose(SDL_RWops* rw) {
  delete static_cast<Watched*>(rw->hidden.unknown.data1);
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

bool LoadMayGoOn() {
  if (g_kit.closing) return false;
  if (++looks == close_at_look) {
    g_kit.closing = true;
    return false;
  }
  if (!g_kit.started || g_kit.headless) return true;
  const int64_t now = RealMicroseconds();
  if (now - last_look_us < kLookEveryUs) return true;
  last_look_us = now;
  return !ClosingNow();
}

void CloseAtLoadLook(int n) {
  close_at_look = n;
  looks = 0;
}

int LoadLooks() { return looks; }

SDL_RWops* WatchReads(SDL_RWops* file) {
  SDL_RWops* rw = file ? SDL_AllocRW() : nullptr;
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->size = WatchedSize;
  rw->seek = WatchedSeek;
  rw->read = WatchedRead;
  rw->write = NoWrite;
  rw->close = WatchedClose;
  rw->hidden.unknown.data1 = new Watched{file};
  return rw;
}

}  // namespace kit
