// Sound building blocks shared by the sound effects and the themes:
// band-limited oscillators, envelopes, filters and drum voices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class Wave { kSine, kSquare, kTriangle, kSaw, kNoise };
Wave ParseWave(const std::string& name);

// One oscillator; phase advances by freq / rate per sample. Square and saw
// are smoothed at their steps (PolyBLEP) so they do not alias harshly.
struct Oscillator {
  Wave wave = Wave::kSine;
  double duty = 0.5;
  double phase = 0;
  uint32_t noise = 0x12345678u;
  double Next(double freq, int rate);
};

// A one-pole low-pass filter.
struct LowPass {
  double state = 0;
  double Step(double in, double cutoff_hz, int rate);
};

double NoteFrequency(int midi);
// "c4", "f#5", "bb3" -> MIDI note number; -1 for a rest ("r").
int ParseNote(const std::string& text);

// Drum voices rendered whole: time t seconds since the hit.
double KickAt(double t);
double SnareAt(double t, uint32_t& noise);
double HatAt(double t, uint32_t& noise, double& last, bool open);

// Scales a buffer so its largest absolute sample is peak.
void Normalize(std::vector<float>& samples, double peak);
void Normalize(std::vector<float>& left, std::vector<float>& right, double peak);
