// Uncompressed 24-bit BMP files, the format every picture of data/ uses.
#pragma once

#include <string>

#include "image.h"

// keyed: transparent pixels become pure black and visible near-black pixels
// are lifted so that they survive the game's colour key.
void WriteBmp(const std::string& path, const Image& image, bool keyed);
