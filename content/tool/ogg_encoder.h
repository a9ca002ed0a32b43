// Ogg Vorbis files for the themes. The stream serial number is fixed so
// the same music always gives the same bytes.
#pragma once

#include <string>
#include <vector>

// left and right in -1..1, same length; quality as vorbisenc's VBR (-0.1..1).
void WriteOggVorbis(const std::string& path, const std::vector<float>& left, const std::vector<float>& right,
                    int rate, float quality);
