/*
 * Generates samples for the sound builders. Oscillator shapes a phase in [0, 1) into a wave,
 * LowPass smooths with one stored value, and the drum functions compute a hit from the time since
 * it began. Oscillator, LowPass and noise state carry over between calls, so a caller keeps one of
 * each per voice.
 */
#include "synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

Wave ParseWave(const std::string& name) {
  if (name == "sine") return Wave::kSine;
  if (name == "square") return Wave::kSquare;
  if (name == "triangle") return Wave::kTriangle;
  if (name == "saw") return Wave::kSaw;
  if (name == "noise") return Wave::kNoise;
  throw std::runtime_error("unknown wave " + name);
}

namespace {
double PolyBlep(double t, double dt) {
  // Correction for a step at phase 0. It applies only in the first and last dt of each cycle and
  // is zero elsewhere.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double NoiseSample(uint32_t& s) {
  // A xorshift step on the state passed in, mapped to [-1, 1).
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return (s / 4294967296.0) * 2.0 - 1.0;
}
}  // namespace

double Oscillator::Next(double freq, int rate) {
  // dt is capped at half a cycle per sample. With freq 0 the phase stays put, which suits noise.
  const double dt = std::min(0.5, freq / rate);
  double v = 0;
  switch (wave) {
    case Wave::kSine:
      v = std::sin(2 * M_PI * phase);
      break;
    case Wave::kSquare: {
      v = phase < duty ? 1.0 : -1.0;
      v += PolyBlep(phase, dt);
      // The falling edge sits at duty, so a second correction is taken at the phase measured from
      // it.
      double t2 = phase - duty;
      if (t2 < 0) t2 += 1.0;
      v -= PolyBlep(t2, dt);
      break;
    }
    case Wave::kTriangle:
      v = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
      break;
    case Wave::kSaw:
      v = 2 * phase - 1 - PolyBlep(phase, dt);
      break;
    case Wave::kNoise:
      v = NoiseSample(noise);
      break;
  }
  phase += dt;
  if (phase >= 1.0) phase -= 1.0;
  return v;
}

double LowPass::Step(double in, double cutoff_hz, int rate) {
  // The cutoff is capped at 0.45 of the rate. Example: 1000 Hz at 22050 gives a of about 0.25.
  const double a = 1.0 - std::exp(-2 * M_PI * std::min(cutoff_hz, rate * 0.45) / rate);
  state += (in - state) * a;
  return state;
}

// MIDI note 69 is 440 Hz, and each 12 notes up doubles the frequency.
double NoteFrequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

int ParseNote(const std::string& text) {
  if (text == "r") return -1;
  static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  if (text.empty() || text[0] < 'a' || text[0] > 'g') throw std::runtime_error("bad note " + text);
  int n = base[text[0] - 'a'];
  size_t i = 1;
  while (i < text.size() && (text[i] == '#' || text[i] == 'b')) n += text[i++] == '#' ? 1 : -1;
  if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) throw std::runtime_error("bad note " + text);
  const int octave = std::stoi(text.substr(i));
  // Example: "c4" gives 60, "f#5" gives 78 and "bb3" gives 58.
  return 12 * (octave + 1) + n;
}

double KickAt(double t) {
  // The phase integrates a frequency of 45 + 110 exp(-28t) Hz, so the pitch drops from 155 to 45
  // Hz. This sits under a 4 ms attack and an exponential decay.
  const double phase = 2 * M_PI * (45 * t + 110 * (1 - std::exp(-t * 28)) / 28);
  return std::sin(phase) * std::exp(-t * 9) * (t < 0.004 ? t / 0.004 : 1.0);
}

double SnareAt(double t, uint32_t& noise) {
  const double tone = std::sin(2 * M_PI * 190 * t) * std::exp(-t * 30) * 0.5;
  const double hiss = NoiseSample(noise) * std::exp(-t * 18) * 0.55;
  return tone + hiss;
}

double HatAt(double t, uint32_t& noise, double& last, bool open) {
  // High-passed noise: the difference of two successive noise samples.
  const double n = NoiseSample(noise);
  const double hp = n - last;
  last = n;
  return hp * 0.35 * std::exp(-t * (open ? 14 : 55));
}

void Normalize(std::vector<float>& samples, double peak) {
  float top = 0;
  for (float s : samples) top = std::max(top, std::fabs(s));
  if (top <= 0) return;
  const float k = static_cast<float>(peak / top);
  for (float& s : samples) s *= k;
}

void Normalize(std::vector<float>& left, std::vector<float>& right, double peak) {
  float top = 0;
  for (float s : left) top = std::max(top, std::fabs(s));
  // One shared maximum keeps the balance between the two channels.
  for (float s : right) top = std::max(top, std::fabs(s));
  if (top <= 0) return;
  const float k = static_cast<float>(peak / top);
  for (float& s : left) s *= k;
  for (float& s : right) s *= k;
}
