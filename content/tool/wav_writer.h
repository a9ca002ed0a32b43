// 16-bit PCM mono WAV files for the sound effects.
#pragma once

#include <string>
#include <vector>

// samples in -1..1; they are clamped, never wrapped.
void WriteWav(const std::string& path, const std::vector<float>& samples, int rate);
