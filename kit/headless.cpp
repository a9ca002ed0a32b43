// The headless back end's settings: scripted input, the poll step, the seed,
// and the log of what was played.
#include <utility>

#include "kit/kit_internal.h"

namespace kit {
namespace {

struct Settings {
  HeadlessInputScript script;
  HeadlessTextWatch text_watch;
  int64_t polls = 0;  // calls of the script since it was set
  double poll_step_ms = 1;
  bool seed_given = false;
  uint32_t seed = 0;
};
Settings settings;
// Overwritten by every HeadlessPoll, so a reference it returned reads the newest poll, not the one
// it came from.
HeadlessInput held;
std::vector<SoundEvent> sound_log;

}  // namespace

// A close from the script latches g_kit.closing; held.closing then reports the latched state, so
// it stays true once set. Only a stepping poll that is not closing advances the clock.
const HeadlessInput& HeadlessPoll(bool step) {
  held = HeadlessInput{};
  if (settings.script) settings.script(timeGetTime(), settings.polls++, held);
  if (held.closing) g_kit.closing = true;
  held.closing = g_kit.closing;
  if (step && !g_kit.closing) AdvanceVirtualMs(settings.poll_step_ms);
  return held;
}

// Besides these settings, this puts the app-log settings and the virtual clock (0 ms, flip 0) back
// to their defaults.
void ResetHeadlessSettings() {
  settings = Settings{};
  ResetAppLogSettings();
  ResetVirtualClock();
}

// Writes the seed even when none was given (then 0); the return value says whether it counts.
bool HeadlessSeedGiven(uint32_t* seed) {
  *seed = settings.seed;
  return settings.seed_given;
}

void LogSound(SoundEvent::Kind kind, int handle, int play_type, const char* file) {
  if (g_kit.headless) sound_log.push_back({kind, handle, play_type, file ? file : ""});
}

void ClearSoundLog() { sound_log.clear(); }

void NoteTextDrawn(int x, int y, const char* text) {
  if (g_kit.headless && settings.text_watch) settings.text_watch(x, y, text);
}

}  // namespace kit

using namespace kit;

void KitUseHeadless(bool on) {
  if (g_kit.started) return;  // the back end is chosen before StartKit
  g_kit.headless = on;
  ResetHeadlessSettings();
}

bool KitIsHeadless() { return g_kit.headless; }

// Zero or negative gives 0, so polls stop moving the clock.
void HeadlessSetPollStepMs(double ms) { settings.poll_step_ms = ms > 0 ? ms : 0; }

int HeadlessPresentCount() { return g_kit.presents; }

int HeadlessShownCount() { return ShownCount(); }

// Poll numbers restart at 0 with each new script.
void HeadlessSetInput(HeadlessInputScript script) {
  settings.script = std::move(script);
  settings.polls = 0;
}

void HeadlessWatchText(HeadlessTextWatch watch) { settings.text_watch = std::move(watch); }

// Seeds RandomUpTo at once and keeps the seed for HeadlessSeedGiven to report.
void HeadlessSeedRandom(uint32_t seed) {
  settings.seed_given = true;
  settings.seed = seed;
  SeedRandom(seed);
}

const std::vector<SoundEvent>& HeadlessSoundLog() { return sound_log; }

void HeadlessClearSoundLog() { sound_log.clear(); }
