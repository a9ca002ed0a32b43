// Bytes of test fixtures: whole files read and written, the Ogg page
// checksum for tests that alter a page and keep it whole, and JPEGs made
// in memory by libjpeg with whatever settings a test wants.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct jpeg_compress_struct;

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

uint32_t OggCrc(const std::string& page);

// An Ogg Vorbis file taken apart: its stream's serial number (4 bytes), its
// three header packets, and its sound pages after them.
struct OggVorbisParts {
  std::string serial, id, comment, setup, sound;
};
OggVorbisParts SplitOggVorbis(const std::string& file);
// The file put together again: the identification header alone on the first
// page, the comment and the setup headers paged anew after it, then the
// sound pages, renumbered, their checksums made anew.
std::string JoinOggVorbis(const OggVorbisParts& parts);

// A w x h JPEG of rgb (0xRRGGBB at each pixel), three components in, at
// quality 90 after libjpeg's defaults; `set` may change the settings (scans,
// coding, colour space, sampling) before the compression starts.
std::vector<uint8_t> EncodeJpeg(int w, int h, const std::function<uint32_t(int x, int y)>& rgb,
                                const std::function<void(jpeg_compress_struct&)>& set = {});
