// Starting and stopping the kit, the window's messages, and chance.
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "kit/kit_internal.h"

namespace kit {

KitState g_kit;

namespace {

// ---- one copy of the game a user and display --------------------------------
int lock_fd = -1;

// Screens that are no screens (the dummy and offscreen drivers) take no lock.
bool DrawsNowhere() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return driver && (!std::strcmp(driver, "dummy") || !std::strcmp(driver, "offscreen"));
}

// False when another copy holds the lock of this user and display. Taken
// before anything of the copy is started, the log file included, so a
// second copy touches nothing of the first's.
bool TakeInstanceLock() {
  if (DrawsNowhere()) return true;
  lock_fd = open(InstanceLockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock_fd < 0) return true;  // cannot tell: let it run
  if (flock(lock_fd, LOCK_EX | LOCK_NB) == 0) return true;
  close(lock_fd);
  lock_fd = -1;
  return false;
}

void DropInstanceLock() {
  if (lock_fd >= 0) close(lock_fd);
  lock_fd = -1;
}

// SDL falls back to drawing nowhere when there is no display; that only
// counts as a display when asked for by name (SDL_VIDEODRIVER).
bool RealDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  if (std::strcmp(driver, "offscreen") && std::strcmp(driver, "dummy")) return true;
  const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
  return wanted && !std::strcmp(wanted, driver);
}

// ---- chance: PCG32 ------------------------------------------------------------
uint64_t rng_state = 0x853C49E6748FEA9Bull;

uint32_t NextRandom() {
  const uint64_t old = rng_state;
  rng_state = old * 6364136223846793005ull + 1442695040888963407ull;
  const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
  const uint32_t rot = static_cast<uint32_t>(old >> 59);
  return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

// Starts the screens, pictures, text and sound that both back ends share.
void StartCommon() {
  g_kit.started = true;
  g_kit.closing = false;
  g_kit.focused = true;
  g_kit.minimised = false;
  g_kit.presents = 0;
  ResetScreens();
  ResetShown();
  ClearSoundLog();
  CloseAtLoadLook(0);
  StartText();
  StartSound();
  StartInput();
}

}  // namespace

std::string InstanceLockPath() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  const char* display = std::getenv("WAYLAND_DISPLAY");
  if (!display) display = std::getenv("DISPLAY");
  std::string name = "sulvaneth-" + std::to_string(getuid()) + "-" + (display ? display : "");
  for (char& c : name)
    if (c == '/') c = '_';
  return std::string(dir && *dir ? dir : "/tmp") + "/" + name + ".lock";
}

void SeedRandom(uint32_t seed) {
  rng_state = 0;
  NextRandom();
  rng_state += 0x853C49E6748FEA9Bull ^ seed;
  NextRandom();
}

void HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      g_kit.closing = true;
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event);
      break;
    case SDL_KEYDOWN:  // Alt+F4 closes the window even where no window manager does
      if (event.key.keysym.scancode == SDL_SCANCODE_F4 && (event.key.keysym.mod & KMOD_ALT))
        g_kit.closing = true;
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      HandleInputEvent(event);
      break;
    default:
      break;
  }
}

// Once the window is closing its messages no longer matter: the game runs
// through to its end without asking for them.
void PollEvents() {
  if (g_kit.closing) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

bool ClosingNow() {
  if (g_kit.started && !g_kit.headless) PollEvents();
  return g_kit.closing;
}

}  // namespace kit

using namespace kit;

int StartKit() {
  if (g_kit.started) return 0;
  if (g_kit.headless) {
    OpenAppLog();
    StartCommon();
    uint32_t seed = 0;
    SeedRandom(HeadlessSeedGiven(&seed) ? seed : timeGetTime());
    return 0;
  }
  if (!TakeInstanceLock()) {
    // A second copy ends itself with code 0 and leaves the first to play
    // on; its one line goes to the terminal only.
    LogError("another copy is already running");
    std::exit(0);
  }
  OpenAppLog();
  auto fail = [](const char* why) {
    LogError("cannot open the window: %s", why);
    CloseAppLog();
    DropInstanceLock();
    SDL_Quit();
    return -1;
  };
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return fail(SDL_GetError());
  if (!RealDisplay()) return fail("no display");
  if (OpenWindow() != 0) return fail(SDL_GetError());
  StartCommon();
  SeedRandom(static_cast<uint32_t>(SDL_GetPerformanceCounter() ^ std::time(nullptr)));
  return 0;
}

void ShutDownKit() {
  if (g_kit.started) {
    StopInput();
    StopSound();
    StopText();
    ReleaseImages();
    if (!g_kit.headless) {
      CloseWindow();
      DropInstanceLock();
      SDL_Quit();
    }
  }
  g_kit.started = false;
  CloseAppLog();
  ResetHeadlessSettings();
}

int PumpWindowMessages() {
  if (!g_kit.started) return -1;  // no window to keep open
  if (g_kit.headless) {
    HeadlessPoll();
    ShowFrontIfChanged();
    return g_kit.closing ? -1 : 0;
  }
  PollEvents();
  // Switched away: stand still until the window is back or closing.
  while (!g_kit.closing && (!g_kit.focused || g_kit.minimised)) {
    ShowFrontIfChanged();
    SDL_Event event;
    const int64_t us = FrontShowPending() ? MicrosecondsToNextTick() : -1;
    if (us < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, static_cast<int>(us / 1000 + 1)))
      HandleEvent(event);
  }
  ShowFrontIfChanged();
  return g_kit.closing ? -1 : 0;
}

int RandomUpTo(int n) {
  if (n <= 0) return 0;
  // Draws above the last whole multiple of n + 1 are thrown back, so every
  // result is equally likely.
  const uint64_t range = static_cast<uint64_t>(n) + 1;
  const uint64_t limit = (uint64_t{1} << 32) / range * range;
  uint64_t r;
  do r = NextRandom();
  while (r >= limit);
  return static_cast<int>(r % range);
}
