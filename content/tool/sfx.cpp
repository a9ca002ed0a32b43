// Builds snd00.wav .. snd18.wav from sound/sfx.txt. Each sound is a list of
// layers (tones with pitch sweeps, filtered noise, short note runs), each
// with its own envelope; the mix is scaled to a set peak so nothing clips.
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "builders.h"
#include "source_text.h"
#include "synth.h"
#include "wav_writer.h"

namespace {

constexpr int kRate = 22050;

// Attack, exponential decay and a linear release at the end of the layer.
double Envelope(double t, double dur, const SourceLine& l) {
  // Attack ramps up linearly from 0, and decay 0 means no decay. Over the last release seconds the
  // level falls linearly to zero. Example: dur 0.2 and release 0.02 give half level at t 0.19.
  const double attack = l.Opt("attack", 0.005), decay = l.Opt("decay", 0), release = l.Opt("release", 0.02);
  double e = t < attack ? t / attack : 1.0;
  if (decay > 0 && t > attack) e *= std::exp(-(t - attack) / decay);
  if (t > dur - release) e *= std::max(0.0, (dur - t) / release);
  return e;
}

void RenderTone(std::vector<double>& out, const SourceLine& l, double start, double dur, double f0, double f1,
                double gain) {
  Oscillator osc;
  osc.wave = ParseWave(l.OptText("wave", "sine"));
  osc.duty = l.Opt("duty", 0.5);
  // Seeding from the line number gives each layer different but repeatable noise.
  osc.noise = 0x9E3779B9u ^ static_cast<uint32_t>(l.number * 7919);
  LowPass lp;
  const double vib = l.Opt("vib", 0), vib_depth = l.Opt("vibdepth", 0.3), trem = l.Opt("trem", 0);
  // lp0 and lp1 default to lp, and lp 0 turns the filter off. Otherwise the cutoff sweeps
  // geometrically from lp0 to lp1.
  const double cutoff = l.Opt("lp", 0), lp0 = l.Opt("lp0", cutoff), lp1 = l.Opt("lp1", lp0);
  const int n = static_cast<int>(dur * kRate);
  const int first = static_cast<int>(start * kRate);
  for (int i = 0; i < n; i++) {
    const double t = static_cast<double>(i) / kRate;
    const double u = dur > 0 ? t / dur : 0;
    // Exponential sweep: f0 440 and f1 880 give about 622 Hz halfway through.
    double f = f0 * std::pow(f1 / f0, u);
    // vibdepth is in semitones.
    if (vib > 0) f *= std::pow(2.0, vib_depth / 12.0 * std::sin(2 * M_PI * vib * t));
    double v = osc.Next(f, kRate);
    if (lp0 > 0) v = lp.Step(v, lp0 * std::pow(lp1 / lp0, u), kRate);
    // Tremolo swings the gain between 0.3 and 1.0.
    if (trem > 0) v *= 0.65 + 0.35 * std::sin(2 * M_PI * trem * t);
    const size_t at = static_cast<size_t>(first + i);
    // Layers add into one growing buffer, so a layer may start or run past the end of earlier
    // ones.
    if (at >= out.size()) out.resize(at + 1, 0.0);
    out[at] += v * Envelope(t, dur, l) * gain;
  }
}

void RenderNoise(std::vector<double>& out, const SourceLine& l, double start, double dur, double gain) {
  uint32_t noise = 0xA5A5A5A5u ^ static_cast<uint32_t>(l.number * 104729);
  LowPass lp, hp;
  // Noise is always low-passed, at 8000 Hz unless lp0 is set. hp subtracts a second low-pass of
  // that result, leaving only the part above hp.
  const double lp0 = l.Opt("lp0", 8000), lp1 = l.Opt("lp1", lp0), hp_cut = l.Opt("hp", 0);
  Oscillator src;
  src.wave = Wave::kNoise;
  src.noise = noise;
  const int n = static_cast<int>(dur * kRate), first = static_cast<int>(start * kRate);
  for (int i = 0; i < n; i++) {
    const double t = static_cast<double>(i) / kRate, u = dur > 0 ? t / dur : 0;
    double v = src.Next(0, kRate);
    v = lp.Step(v, lp0 * std::pow(lp1 / lp0, u), kRate);
    if (hp_cut > 0) v -= hp.Step(v, hp_cut, kRate);
    const size_t at = static_cast<size_t>(first + i);
    if (at >= out.size()) out.resize(at + 1, 0.0);
    out[at] += v * Envelope(t, dur, l) * gain * 2.0;
  }
}

std::vector<float> RenderSound(const std::vector<SourceLine>& layers, double peak) {
  std::vector<double> mix;
  for (const SourceLine& l : layers) {
    const std::string& type = l.Word(0);
    const double start = l.Opt("start", 0), vol = l.Opt("vol", 0.5);
    // Layer types other than tone, noise and notes add nothing.
    if (type == "tone") {
      RenderTone(mix, l, start, l.Opt("dur", 0.2), l.Opt("f0", 440), l.Opt("f1", l.Opt("f0", 440)), vol);
    } else if (type == "noise") {
      RenderNoise(mix, l, start, l.Opt("dur", 0.2), vol);
    } else if (type == "notes") {
      // Words after "notes": NOTE:SECONDS, played one after another.
      double t = start;
      for (size_t i = 1; i < l.words.size(); i++) {
        const std::string& w = l.words[i];
        const size_t colon = w.find(':');
        // A word without a colon lasts 0.1 s. "r" is a rest that only advances time.
        const double len = colon == std::string::npos ? 0.1 : std::stod(w.substr(colon + 1));
        const int midi = ParseNote(w.substr(0, colon));
        if (midi >= 0) {
          // legato shortens or stretches each note and ring adds a tail, so notes may overlap the
          // next one. t still steps by len.
          const double hold = len * l.Opt("legato", 1.0) + l.Opt("ring", 0);
          RenderTone(mix, l, t, hold, NoteFrequency(midi), NoteFrequency(midi), vol);
        }
        t += len;
      }
    }
  }
  std::vector<float> out(mix.begin(), mix.end());
  // Short fades at both ends keep the edges click-free.
  const size_t fade = std::min<size_t>(out.size() / 2, kRate / 500);
  // kRate / 500 is 44 samples, about 2 ms, and this is halved for very short sounds. An empty mix
  // skips both loops, and Normalize leaves it empty.
  for (size_t i = 0; i < fade; i++) {
    out[i] *= static_cast<float>(i) / fade;
    out[out.size() - 1 - i] *= static_cast<float>(i) / fade;
  }
  Normalize(out, peak);
  return out;
}

}  // namespace

void BuildSoundEffects(const Paths& paths) {
  const SourceFile src = ReadSource(paths.Source("sound/sfx.txt"));
  std::map<int, std::vector<SourceLine>> sounds;
  std::map<int, double> peaks;
  // A "sound N" line opens a sound and sets its peak, 0.7 by default. Every other line is a layer
  // of the sound opened last.
  int current = -1;
  for (const SourceLine& line : src.lines) {
    if (line.Word(0) == "sound") {
      current = line.Int(1);
      if (current < 0 || current > 18) SourceError(src, line.number, "sound number out of range");
      peaks[current] = line.Opt("peak", 0.7);
      // Creating the entry here means a sound with no layers is reported as missing. Reopening a
      // number appends to its layers and replaces its peak.
      sounds[current];
      continue;
    }
    if (current < 0) SourceError(src, line.number, "layer before any sound");
    sounds[current].push_back(line);
  }
  for (int k = 0; k <= 18; k++) {
    if (!sounds.count(k) || sounds[k].empty()) SourceError(src, 0, "sound " + std::to_string(k) + " is missing");
    char name[16];
    // Example: sound 5 is written as snd05.wav.
    std::snprintf(name, sizeof name, "snd%02d.wav", k);
    WriteWav(paths.Out(name), RenderSound(sounds[k], peaks[k]), kRate);
  }
}
