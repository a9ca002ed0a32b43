// Clocks: the real millisecond clock and 1/60 s ticks, the headless back
// end's virtual clock, and waiting.
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "kit/kit_internal.h"

namespace kit {
namespace {

// The virtual clock counts 1/600 ms, so a 1/60 s tick is exactly 10000.
constexpr int64_t kUnitsPerMs = 600;
constexpr int64_t kUnitsPerTick = 10000;

int64_t virtual_units = 0;
double flip_ms = 0;

int64_t MsToUnits(double ms) { return ms > 0 ? std::llround(ms * kUnitsPerMs) : 0; }

}  // namespace

void ResetVirtualClock() {
  virtual_units = 0;
  flip_ms = 0;
}

void AdvanceVirtualMs(double ms) { virtual_units += MsToUnits(ms); }

void AdvanceToNextFlip() {
  if (flip_ms > 0)
    virtual_units += MsToUnits(flip_ms);
  else
    virtual_units = (virtual_units / kUnitsPerTick + 1) * kUnitsPerTick;
}

int64_t RealMicroseconds() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// The start of the first 1/60 s tick of the monotonic clock after now_us
// (a microsecond in, so that the tick reads as begun).
static int64_t NextTickUs(int64_t now_us) { return ((now_us * 60) / 1000000 + 1) * 1000000 / 60 + 1; }

void SleepToNextTick() {
  const int64_t next = NextTickUs(RealMicroseconds());
  std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::microseconds(next)));
}

int64_t MicrosecondsToNextTick() {
  const int64_t now = RealMicroseconds();
  return NextTickUs(now) - now;
}

int64_t CurrentTick() {
  if (g_kit.headless) return virtual_units / kUnitsPerTick;
  return RealMicroseconds() * 60 / 1000000;
}

}  // namespace kit

using namespace kit;

uint32_t timeGetTime() {
  if (g_kit.headless) return static_cast<uint32_t>(virtual_units / kUnitsPerMs);
  return static_cast<uint32_t>(SDL_GetTicks64());
}

void WaitMilliseconds(int ms) {
  if (!g_kit.started) return;
  if (g_kit.headless) {
    HeadlessPoll(false);
    if (!g_kit.closing) AdvanceVirtualMs(std::max(ms, 0));
    ShowFrontIfChanged();  // as the last poll of a real wait would
    return;
  }
  const int64_t end = RealMicroseconds() + std::max(ms, 0) * int64_t{1000};
  while (!PumpWindowMessages()) {
    int64_t left = end - RealMicroseconds();
    if (left <= 0) return;
    // A front drawn on in this tick is shown at the next one: wake for it.
    if (FrontShowPending()) left = std::min(left, MicrosecondsToNextTick());
    SDL_Event event;
    const int wait_ms = static_cast<int>(std::min<int64_t>((left + 999) / 1000, 10));
    if (left < 2000) {
      std::this_thread::sleep_for(std::chrono::microseconds(left));
    } else if (SDL_WaitEventTimeout(&event, wait_ms)) {
      HandleEvent(event);
    }
  }
}

void HeadlessSetClockMs(uint32_t ms) { virtual_units = static_cast<int64_t>(ms) * kUnitsPerMs; }
void HeadlessAdvanceMs(double ms) { AdvanceVirtualMs(ms); }
void HeadlessSetFlipMs(double ms) { flip_ms = std::max(ms, 0.0); }
