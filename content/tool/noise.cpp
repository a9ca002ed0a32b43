/*
 * Turns integer coordinates into repeatable pseudo-random values. On top of that it builds smooth
 * noise that wraps at a given period, and a seeded sequence generator whose output depends only on
 * its seed.
 */
#include "noise.h"

#include <cmath>
#include <initializer_list>

uint32_t Hash(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  uint32_t h = 0x811C9DC5u;
  for (uint32_t v : {a, b, c, d}) {
    h ^= v + 0x9E3779B9u + (h << 6) + (h >> 2);
    h *= 0x01000193u;
    h ^= h >> 15;
  }
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

double Hash01(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return Hash(a, b, c, d) / 4294967296.0; }

double ValueNoise(double x, double y, uint32_t seed, int period) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const double fx = x - x0, fy = y - y0;
  auto at = [&](int ix, int iy) {
    // The double modulo keeps negative cells in range: with period 4, cell -1 gives (-1 % 4 + 4) %
    // 4 = 3.
    ix = ((ix % period) + period) % period;
    iy = ((iy % period) + period) % period;
    return Hash01(ix, iy, seed);
  };
  // Smoothstep weights 3f^2 - 2f^3 flatten the blend at each lattice point; f = 0.5 gives 0.5.
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return top + (bottom - top) * sy;
}

uint32_t Rng::Next() {
  state ^= state >> 12;
  state ^= state << 25;
  state ^= state >> 27;
  return static_cast<uint32_t>((state * 0x2545F4914F6CDD1Dull) >> 32);
}

double Rng::Uniform() { return Next() / 4294967296.0; }
