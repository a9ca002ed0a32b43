/*
 * Assembles a 44-byte RIFF/WAVE header for 16-bit mono PCM, followed by each sample as a
 * little-endian signed short, in one memory buffer. The file is then opened and written in a
 * single call.
 */
#include "wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace {
// Writes the lowest byte first, which is the little-endian order WAV needs.
void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; i++) out.push_back((v >> (8 * i)) & 0xff);
}
}  // namespace

void WriteWav(const std::string& path, const std::vector<float>& samples, int rate) {
  const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + data_bytes);
  for (char c : std::string("RIFF")) out.push_back(c);
  // The RIFF size counts everything after its own eight bytes: 36 header bytes plus the data.
  Put(out, 36 + data_bytes, 4);
  for (char c : std::string("WAVEfmt ")) out.push_back(c);
  Put(out, 16, 4);
  Put(out, 1, 2);         // PCM
  Put(out, 1, 2);         // mono
  Put(out, rate, 4);
  Put(out, rate * 2, 4);  // bytes per second
  Put(out, 2, 2);         // block align
  Put(out, 16, 2);        // bits per sample
  for (char c : std::string("data")) out.push_back(c);
  Put(out, data_bytes, 4);
  for (float s : samples) {
    // Scaled by 32767, so 1.0 becomes 32767, -1.0 becomes -32767, and 0.5 rounds to 16384.
    const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    Put(out, static_cast<uint32_t>(static_cast<int16_t>(v)) & 0xffff, 2);
  }
  std::ofstream file(path, std::ios::binary);
  // Throws before anything is written when the file cannot be opened.
  if (!file) throw std::runtime_error("cannot write " + path);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}
