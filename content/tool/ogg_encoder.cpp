/*
 * Encodes a stereo float signal into an Ogg Vorbis file at variable bitrate. The three Vorbis
 * header packets are flushed onto pages of their own first. The samples then go to the encoder in
 * chunks, and each finished block becomes packets, which become pages written straight to the
 * file. A zero-length write marks the end of the input, and the loop stops once the end-of-stream
 * page is out.
 */
#include "ogg_encoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace {
constexpr int kSerial = 0x53554C56;  // fixed stream serial number
constexpr int kChunk = 1024;

void WritePage(std::ofstream& file, const ogg_page& page) {
  file.write(reinterpret_cast<const char*>(page.header), page.header_len);
  file.write(reinterpret_cast<const char*>(page.body), page.body_len);
}
}  // namespace

void WriteOggVorbis(const std::string& path, const std::vector<float>& left, const std::vector<float>& right,
                    int rate, float quality) {
  std::ofstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot write " + path);

  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 2, rate, quality) != 0) throw std::runtime_error("vorbis setup failed");
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "sulvaneth content_tool");
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, kSerial);

  ogg_packet header, header_comment, header_code;
  vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &header_comment);
  ogg_stream_packetin(&stream, &header_code);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) WritePage(file, page);

  size_t pos = 0;
  bool done = false;
  while (!done) {
    // right is read at the same positions as left, so it must be at least as long. 2500 samples go
    // in as 1024, 1024 and 452, then a final 0.
    const size_t n = std::min<size_t>(kChunk, left.size() - pos);
    if (n == 0) {
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      for (size_t i = 0; i < n; i++) {
        buffer[0][i] = std::clamp(left[pos + i], -1.0f, 1.0f);
        buffer[1][i] = std::clamp(right[pos + i], -1.0f, 1.0f);
      }
      vorbis_analysis_wrote(&dsp, static_cast<int>(n));
      pos += n;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          WritePage(file, page);
          if (ogg_page_eos(&page)) done = true;
        }
      }
    }
    // If the end-of-stream page has not come out through pageout, a flush pushes out whatever is
    // still held, so the file ends complete.
    if (n == 0 && !done) {
      while (ogg_stream_flush(&stream, &page) != 0) WritePage(file, page);
      done = true;
    }
  }

  // Torn down in reverse order of setup, since the block was built on the dsp state and that on
  // the info.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
}
