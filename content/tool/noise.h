// Deterministic randomness for the generators: a hash of coordinates and a
// small seeded generator. Nothing depends on the clock.
#pragma once

#include <cstdint>

uint32_t Hash(uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0);
double Hash01(uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0);  // 0 <= v < 1
// Smooth value noise over the plane, period cells wrap so tiles stay seamless.
double ValueNoise(double x, double y, uint32_t seed, int period);

struct Rng {
  uint64_t state;
  explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint32_t Next();
  double Uniform();                      // 0 <= v < 1
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  int Int(int lo, int hi) { return lo + static_cast<int>(Uniform() * (hi - lo + 1)); }
};
