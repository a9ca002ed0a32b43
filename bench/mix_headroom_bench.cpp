// How often the mix reaches full scale where sound effects play over a
// theme, with the built data set decoded as the mixer gets it (16-bit
// stereo at 44.1 kHz). Every effect is placed at every 10 ms across the
// loudest second of every theme and music file (the second around its
// loudest sample); then 5000 pairs of effects a little apart (0 to 0.3 s)
// are placed at random over the same seconds. Each is mixed as SDL_mixer
// does: the effects on their channels first, the theme added after, both at
// the volume given (of 128), every addition held to the 16-bit range.
//
// Counters: full_scale (samples of the mix at full scale, over all the
// placings), placings, clipped_placings (placings with any such sample) and
// headroom_dB (from the loudest mixed sample to full scale; negative when
// it clips). The volume is SDL's own full 128 (as the game mixed before)
// and the kit's mix volume.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "kit/sound_file.h"
#include "kit/sound_stream.h"

namespace {

using Pcm = std::vector<int16_t>;  // interleaved stereo

Pcm Decode(const std::string& file) {
  kit::SoundFile checked;
  const char* why = kit::CheckSoundFile(file.c_str(), false, checked);
  if (why) return {};
  const int64_t frames = checked.frames;
  const std::vector<uint8_t> bytes =
      kit::DecodeWhole(kit::OpenDecoder(checked, &why), frames, kit::PcmSpec{kit::kPcmS16, 2, 44100});
  Pcm pcm(bytes.size() / 2);
  std::copy_n(reinterpret_cast<const int16_t*>(bytes.data()), pcm.size(), pcm.begin());
  return pcm;
}

struct Sounds {
  std::vector<Pcm> themes, effects;
  Sounds() {
    if (chdir(SULVANETH_BUILD_DIR) != 0) return;
    char name[32];
    for (int t = 800; t <= 806; t++) {
      std::snprintf(name, sizeof name, "./data/data%03d.dat", t);
      themes.push_back(Decode(name));
    }
    for (int e = 0; e <= 18; e++) {
      std::snprintf(name, sizeof name, "./data/snd%02d.wav", e);
      effects.push_back(Decode(name));
    }
  }
};

const Sounds& AllSounds() {
  static const Sounds sounds;
  return sounds;
}

int Clamp(int v) { return std::clamp(v, -32768, 32767); }

struct Tally {
  int64_t full_scale = 0, placings = 0, clipped_placings = 0;
  int loudest = 0;  // before it is held to the 16-bit range
};

// Mixes effects (each at its own start, in samples) over theme from `at`
// and counts what reaches full scale.
void Place(const Pcm& theme, size_t at, const std::vector<std::pair<const Pcm*, size_t>>& effects, int volume,
           std::vector<int>& mix, Tally& tally) {
  size_t length = 0;
  for (const auto& [pcm, start] : effects) length = std::max(length, start + pcm->size());
  length = std::min(length, theme.size() - at);
  mix.assign(length, 0);
  for (const auto& [pcm, start] : effects)
    for (size_t i = start; i < length && i - start < pcm->size(); i++)
      mix[i] = Clamp(mix[i] + (*pcm)[i - start] * volume / 128);
  int64_t full = 0;
  for (size_t i = 0; i < length; i++) {
    const int v = mix[i] + theme[at + i] * volume / 128;
    full += v >= 32767 || v <= -32767;
    tally.loudest = std::max(tally.loudest, std::abs(v));
  }
  tally.full_scale += full;
  tally.placings++;
  tally.clipped_placings += full > 0;
}

void BM_MixHeadroom(benchmark::State& state) {
  const Sounds& sounds = AllSounds();
  const int volume = static_cast<int>(state.range(0));
  Tally tally;
  for (auto _ : state) {
    tally = Tally{};
    std::vector<int> mix;
    std::mt19937 chance(1);
    for (const Pcm& theme : sounds.themes) {
      if (theme.size() < 4 * 44100 * 2) {
        state.SkipWithError("a theme did not decode");
        return;
      }
      const size_t peak = std::max_element(theme.begin(), theme.end(), [](int16_t a, int16_t b) {
                            return std::abs(a) < std::abs(b);
                          }) - theme.begin();
      // The second around the peak, with room after it for the longest effects.
      const size_t second = 44100 * 2;
      const size_t from = std::min(peak > second / 2 ? peak - second / 2 : 0, theme.size() - 3 * second) & ~size_t{1};
      const size_t to = from + second;
      for (const Pcm& effect : sounds.effects)
        for (size_t at = from; at < to; at += 441 * 2) Place(theme, at, {{&effect, 0}}, volume, mix, tally);
      for (int pair = 0; pair < 5000 / 7; pair++) {
        const Pcm& a = sounds.effects[chance() % sounds.effects.size()];
        const Pcm& b = sounds.effects[chance() % sounds.effects.size()];
        const size_t apart = (chance() % (44100 * 3 / 10)) * 2;
        const size_t at = from + (chance() % ((to - from) / 2)) * 2;
        Place(theme, at, {{&a, 0}, {&b, apart}}, volume, mix, tally);
      }
    }
  }
  state.counters["full_scale"] = static_cast<double>(tally.full_scale);
  state.counters["placings"] = static_cast<double>(tally.placings);
  state.counters["clipped_placings"] = static_cast<double>(tally.clipped_placings);
  state.counters["headroom_dB"] = 20 * std::log10(32767.0 / std::max(tally.loudest, 1));
}
BENCHMARK(BM_MixHeadroom)->Arg(128)->Arg(kit::kMixVolume)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
