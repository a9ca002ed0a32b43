// A picture's decoding looks for a close as it goes: at every read of its
// file and between its rows and scans. Looking means handling the window's
// queued events, so it is done at most once every 2 ms of wall time; a close
// (SIGTERM, the close box) is then seen within that long of the decoder's
// next look, and the load is given up.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "kit/kit_internal.h"

namespace kit {
namespace {

constexpr int64_t kLookEveryUs = 2000;
int64_t last_look_us = -kLookEveryUs;
uint32_t close_at_look = 0;  // tests: the window closes at this look (0: never)
uint32_t looks = 0;          // since CloseAtLoadLook; wraps after some billions

// The file under a watch, read through a buffer of its own, so that a
// decoder that reads a byte at a time (a run-length BMP) costs little more
// than one that reads blocks: each read looks for a close first, and once
// the window is closing every read gives nothing, as at the end of the file.
struct Watched {
  SDL_RWops* file;
  uint8_t buf[64 << 10];
  size_t at = 0, end = 0;
};

Watched& Of(SDL_RWops* rw) { return *static_cast<Watched*>(rw->hidden.unknown.data1); }

Sint64 SDLCALL WatchedSize(SDL_RWops* rw) { return SDL_RWsize(Of(rw).file); }

Sint64 SDLCALL WatchedSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  Watched& w = Of(rw);
  if (whence == RW_SEEK_CUR) {
    const Sint64 here = SDL_RWtell(w.file);
    if (here < 0) return -1;
    offset += here - static_cast<Sint64>(w.end - w.at);
    whence = RW_SEEK_SET;
  }
  w.at = w.end = 0;
  return SDL_RWseek(w.file, offset, whence);
}

size_t SDLCALL WatchedRead(SDL_RWops* rw, void* out, size_t size, size_t n) {
  Watched& w = Of(rw);
  if (size == 0 || !LoadMayGoOn()) return 0;
  size_t want = size * n, done = 0;
  auto* to = static_cast<uint8_t*>(out);
  while (done < want) {
    if (w.at == w.end) {
      w.at = 0;
      w.end = SDL_RWread(w.file, w.buf, 1, sizeof w.buf);
      if (w.end == 0) break;
    }
    const size_t take = std::min(want - done, w.end - w.at);
    std::memcpy(to + done, w.buf + w.at, take);
    w.at += take;
    done += take;
  }
  // Whole objects only; a part of one left over is given back.
  const size_t whole = done / size * size;
  if (whole < done) WatchedSeek(rw, -static_cast<Sint64>(done - whole), RW_SEEK_CUR);
  return done / size;
}

size_t SDLCALL NoWrite(SDL_RWops*, const void*, size_t, size_t) { return 0; }

int SDLCALL WatchedClose(SDL_RWops* rw) {
  delete &Of(rw);
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

bool LoadMayGoOn() {
  if (g_kit.closing) return false;
  if (++looks == close_at_look && close_at_look != 0) {
    g_kit.closing = true;
    return false;
  }
  // The clock itself is read at every 64th look: a look is as cheap as a
  // read of one byte, which a run-length BMP makes for each of its codes.
  if (!g_kit.started || g_kit.headless || looks % 64 != 0) return true;
  const int64_t now = RealMicroseconds();
  if (now - last_look_us < kLookEveryUs) return true;
  last_look_us = now;
  return !ClosingNow();
}

void CloseAtLoadLook(int n) {
  close_at_look = static_cast<uint32_t>(n > 0 ? n : 0);
  looks = 0;
}

int LoadLooks() { return static_cast<int>(looks); }

SDL_RWops* WatchReads(SDL_RWops* file) {
  SDL_RWops* rw = file ? SDL_AllocRW() : nullptr;
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->size = WatchedSize;
  rw->seek = WatchedSeek;
  rw->read = WatchedRead;
  rw->write = NoWrite;
  rw->close = WatchedClose;
  auto* watched = new Watched;
  watched->file = file;
  rw->hidden.unknown.data1 = watched;
  return rw;
}

}  // namespace kit
