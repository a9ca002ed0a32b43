/*
 * Builds and takes apart the bytes of test fixtures: whole files read and written, Ogg pages
 * checksummed, Ogg Vorbis files split into their three header packets and their sound pages, and
 * RGB pictures compressed to JPEG in memory. SplitOggVorbis and JoinOggVorbis share
 * OggVorbisParts, so a test can split a file, change a header packet and join it again. Join pages
 * the headers itself through OggPage, and it only renumbers and re-checksums the sound pages it
 * copies.
 */
#include "tests/support/test_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <jpeglib.h>  // after cstdio, which it needs

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// CRC-32 with polynomial 0x04C11DB7, fed most significant bit first, starting from 0 with no final
// inversion. Bytes 22 to 25 of the page must be zero while it is computed.
uint32_t OggCrc(const std::string& page) {
  uint32_t crc = 0;
  for (unsigned char c : page) {
    crc ^= static_cast<uint32_t>(c) << 24;
    for (int k = 0; k < 8; ++k) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

namespace {

std::string Le32(uint32_t v) {
  return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
}

std::string OggPage(const std::string& serial, uint8_t flags, uint32_t sequence, const std::vector<uint8_t>& lacing,
                    const std::string& body) {
  // Fields in order: capture pattern and version 0, flags, a zero granule position, serial,
  // sequence, checksum placeholder, segment count, lacing table, then the body.
  std::string page = std::string("OggS\0", 5) + static_cast<char>(flags) + std::string(8, '\0') + serial +
                     Le32(sequence) + Le32(0) + static_cast<char>(lacing.size()) +
                     std::string(lacing.begin(), lacing.end()) + body;
  page.replace(22, 4, Le32(OggCrc(page)));
  return page;
}

}  // namespace

OggVorbisParts SplitOggVorbis(const std::string& file) {
  OggVorbisParts parts;
  parts.serial = file.substr(14, 4);
  // Starts with one empty packet. A lacing value below 255 closes the current packet and opens the
  // next, so after three header packets four entries exist and the loop stops at that page's end.
  std::vector<std::string> packets(1);
  size_t at = 0;
  while (packets.size() < 4 && at + 27 <= file.size()) {  // the headers end with a page
    const int segments = static_cast<unsigned char>(file[at + 26]);
    size_t body = at + 27 + segments;
    for (int i = 0; i < segments; ++i) {
      const int n = static_cast<unsigned char>(file[at + 27 + i]);
      packets.back() += file.substr(body, n);
      body += n;
      if (n < 255) packets.emplace_back();
    }
    at = body;
  }
  // Pads a file that ends early, so the header fields come out empty instead of out of range.
  packets.resize(4);
  parts.id = packets[0], parts.comment = packets[1], parts.setup = packets[2], parts.sound = file.substr(at);
  return parts;
}

std::string JoinOggVorbis(const OggVorbisParts& parts) {
  // Flag 2 marks the stream's first page. The identification packet gets a single lacing value, so
  // its size must be below 255.
  std::string out = OggPage(parts.serial, 2, 0, {static_cast<uint8_t>(parts.id.size())}, parts.id);
  std::vector<uint8_t> lacing;
  for (const std::string* p : {&parts.comment, &parts.setup}) {
    // A 600-byte packet is laced as 255, 255, 90. A 510-byte packet is laced as 255, 255, 0, where
    // the closing 0 ends the packet.
    lacing.insert(lacing.end(), p->size() / 255, 255);
    lacing.push_back(static_cast<uint8_t>(p->size() % 255));
  }
  const std::string headers = parts.comment + parts.setup;
  uint32_t sequence = 1;
  size_t from = 0;
  for (size_t i = 0; i < lacing.size(); i += 255, ++sequence) {
    const std::vector<uint8_t> part(lacing.begin() + i, lacing.begin() + std::min(lacing.size(), i + 255));
    size_t n = 0;
    for (uint8_t l : part) n += l;
    // A page holds at most 255 segments. Flag 1 marks a page that continues a packet, which is the
    // case when the previous page's last lacing value was 255.
    out += OggPage(parts.serial, i > 0 && lacing[i - 1] == 255 ? 1 : 0, sequence, part, headers.substr(from, n));
    from += n;
  }
  for (size_t at = 0; at + 27 <= parts.sound.size();) {
    const int segments = static_cast<unsigned char>(parts.sound[at + 26]);
    size_t size = 27 + segments;
    for (int i = 0; i < segments; ++i) size += static_cast<unsigned char>(parts.sound[at + 27 + i]);
    std::string page = parts.sound.substr(at, size);
    // Granule positions are kept, but sequence numbers continue after the header pages. The
    // checksum field is cleared before it is recomputed.
    page.replace(18, 4, Le32(sequence++));
    page.replace(22, 4, Le32(0));
    page.replace(22, 4, Le32(OggCrc(page)));
    out += page;
    at += size;
  }
  return out;
}

std::vector<uint8_t> EncodeJpeg(int w, int h, const std::function<uint32_t(int x, int y)>& rgb,
                                const std::function<void(jpeg_compress_struct&)>& set) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output buffer with malloc, so it is copied out and freed after the
  // compressor is destroyed.
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  if (set) set(c);
  jpeg_start_compress(&c, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(w) * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t p = rgb(x, y);
      // Splits 0xRRGGBB into one byte per component, red first, as JCS_RGB with three components
      // expects.
      row[x * 3] = p >> 16 & 255, row[x * 3 + 1] = p >> 8 & 255, row[x * 3 + 2] = p & 255;
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<uint8_t> out(mem, mem + size);
  std::free(mem);
  return out;
}
