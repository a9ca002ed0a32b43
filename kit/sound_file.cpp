// The checks of sound and music files; see sound_file.h.
#include "kit/sound_file.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "kit/asset_file.h"
#include "kit/byte_order.h"
#include "kit/midi_file.h"
#include "kit/vorbis_setup.h"

namespace kit {

// The handle closes the descriptor it held and takes the other's, which is left at -1 so that only
// one handle ever closes it; a move onto itself changes nothing.
FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileHandle::~FileHandle() {
  if (fd_ >= 0) close(fd_);
}

namespace {

// Shared by every Why call, so a reason returned from one stays good only until the next.
char reason[128];

const char* Why(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats into reason, cut to its 127 characters.
const char* Why(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(reason, sizeof reason, format, args);
  va_end(args);
  return reason;
}

// Reads of the checked file through a window of it, so that walking an
// Ogg stream page by page or MP3 frames one by one costs few system calls.
class Reader {
 public:
  // The window starts empty, so the first read always fills it; the Reader never closes fd.
  Reader(int fd, int64_t size) : fd_(fd), size_(size) {}
  int64_t size() const { return size_; }

  // Reads n bytes at pos; false when the file has fewer.
  bool ReadAt(int64_t pos, void* out, size_t n) {
    // n is compared with the size before pos is, so that size_ - n cannot overflow.
    if (pos < 0 || n > static_cast<uint64_t>(size_) || pos > size_ - static_cast<int64_t>(n)) return false;
    // A read outside the window refills it from pos; a read larger than the 65536-byte window goes
    // straight to the file instead.
    if (pos < at_ || pos + static_cast<int64_t>(n) > at_ + held_) {
      if (n > sizeof window_) return Pread(pos, out, n) == n;
      at_ = pos;
      held_ = static_cast<int64_t>(Pread(pos, window_, sizeof window_));
      // Near the end of the file, or when pread fails, the window holds fewer bytes than were
      // asked for.
      if (static_cast<int64_t>(n) > held_) return false;
    }
    std::memcpy(out, window_ + (pos - at_), n);
    return true;
  }

 private:
  // Retries when interrupted and stops at the end of the file or on an error, so it can return
  // fewer than n bytes.
  size_t Pread(int64_t pos, void* out, size_t n) {
    size_t done = 0;
    while (done < n) {
      const ssize_t got = pread(fd_, static_cast<uint8_t*>(out) + done, n - done, pos + static_cast<int64_t>(done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    return done;
  }

  int fd_;
  int64_t size_;
  int64_t at_ = 0, held_ = 0;  // the window holds the held_ bytes from at_
  uint8_t window_[64 << 10];
};

const char* CheckRate(int64_t rate) {
  if (rate < kMinRate || rate > kMaxRate)
    return Why("a rate of %lld Hz (%d to %d are played)", static_cast<long long>(rate), kMinRate, kMaxRate);
  return nullptr;
}

const char* CheckChannels(int64_t channels) {
  if (channels < 1 || channels > 2) return Why("%lld channels (1 or 2 are played)", static_cast<long long>(channels));
  return nullptr;
}

// For a limit of 10 s at 44100 Hz, at most 441000 frames pass.
const char* CheckLength(const SoundFile& out, int64_t max_seconds) {
  if (out.frames <= 0) return "no samples";
  if (out.frames > static_cast<int64_t>(out.rate) * max_seconds)
    return Why("longer than %lld s", static_cast<long long>(max_seconds));
  return nullptr;
}

// ---- WAV ----------------------------------------------------------------------

const char* CheckWavFormat(const uint8_t* fmt, uint32_t len, SoundFile& out) {
  // Offsets in the format chunk: tag 0, channels 2, rate 4, block size 12, sample bits 14.
  uint32_t tag = Le16(fmt);
  const uint32_t channels = Le16(fmt + 2), rate = Le32(fmt + 4), align = Le16(fmt + 12), bits = Le16(fmt + 14);
  if (tag == 0xFFFE) {  // the extensible layout: the real tag leads its sub-format
    // The extensible layout needs 40 bytes, with its extension size at 16 and its sub-format tag
    // at 24.
    if (len < 40 || Le16(fmt + 16) < 22) return "damaged format chunk";
    tag = Le16(fmt + 24);
  }
  // Tag 1 is integer PCM and tag 3 is float; every other tag is refused.
  if (tag != 1 && tag != 3) return Why("compressed samples (format %u; PCM is played)", tag);
  if (const char* why = CheckChannels(channels)) return why;
  if (const char* why = CheckRate(rate)) return why;
  const bool sizes_ok = tag == 1 ? bits == 8 || bits == 16 || bits == 24 || bits == 32 : bits == 32;
  if (!sizes_ok) return Why("%u-bit samples", bits);
  // The block size must be one frame: 2 channels of 16 bits give 4.
  if (align != channels * bits / 8) return "damaged format chunk (block size)";
  out.channels = static_cast<int>(channels);
  out.rate = static_cast<int>(rate);
  out.wav_bits = static_cast<int>(bits);
  out.pcm.channels = out.channels;
  out.pcm.rate = out.rate;
  out.pcm.format = tag == 3 ? kPcmF32 : bits == 8 ? kPcmU8 : bits == 16 ? kPcmS16 : kPcmS32;
  return nullptr;
}

const char* CheckWav(Reader& f, SoundFile& out) {
  const int64_t size = f.size();
  out.format = SoundFormat::kWav;
  bool have_format = false;
  // Chunks start after the 12-byte RIFF header, and at most 64 of them are walked.
  int64_t pos = 12;
  for (int chunk = 0; chunk < 64; ++chunk) {
    uint8_t head[8];
    if (!f.ReadAt(pos, head, sizeof head)) return have_format ? "no sample data" : "no format chunk";
    const uint32_t len = Le32(head + 4);
    const int64_t body = pos + 8;
    if (!std::memcmp(head, "fmt ", 4)) {
      uint8_t fmt[40] = {};
      // At most 40 bytes are read; a shorter chunk leaves the rest of fmt zero.
      if (len < 16 || len > 1024 || body + len > size || !f.ReadAt(body, fmt, len < 40 ? len : 40))
        return "damaged format chunk";
      if (const char* why = CheckWavFormat(fmt, len, out)) return why;
      have_format = true;
    } else if (!std::memcmp(head, "data", 4)) {
      if (!have_format) return "sample data before the format chunk";
      if (body + len > size) return "sample data runs past the end of the file";
      if (len > kMaxWavDataBytes) return Why("more than %lld MB of samples", static_cast<long long>(kMaxWavDataBytes >> 20));
      // Only whole frames count: with 4-byte frames, a data chunk of 1001 bytes gives 250 frames
      // and valid_end at body + 1000.
      const int stored = out.channels * out.wav_bits / 8;
      out.frames = len / stored;
      out.data_begin = body;
      out.valid_end = body + out.frames * stored;
      return CheckLength(out, kMaxSeconds);
    }
    // Chunk bodies are padded to an even length.
    pos = body + len + (len & 1);
  }
  return "too many chunks";
}

// ---- Ogg Vorbis ---------------------------------------------------------------------

constexpr std::array<uint32_t, 256> MakeOggCrcTable() {
  // A byte-at-a-time table for a CRC that shifts the most significant bit first, as Ogg page
  // checksums do.
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i << 24;
    for (int k = 0; k < 8; ++k) r = r & 0x80000000u ? (r << 1) ^ 0x04C11DB7u : r << 1;
    table[i] = r;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kOggCrc = MakeOggCrcTable();

// Starts from 0 and applies no final inversion.
uint32_t OggCrc(const uint8_t* p, size_t n) {
  uint32_t crc = 0;
  for (size_t i = 0; i < n; ++i) crc = (crc << 8) ^ kOggCrc[((crc >> 24) ^ p[i]) & 0xFF];
  return crc;
}

// The identification header, which must fill the first page alone; blocks
// gets the base-2 logarithms of its short and long block sizes.
const char* CheckVorbisHeader(const uint8_t* page, SoundFile& out, int blocks[2]) {
  // A page is a 27-byte header, then one length byte per segment, then the segments' bytes.
  const uint8_t segments = page[26];
  const uint8_t* body = page + 27 + segments;
  if (segments >= 1 && page[27] >= 8 && !std::memcmp(body, "OpusHead", 8)) return "Ogg Opus (Vorbis is played)";
  // The identification packet must be one segment of exactly 30 bytes: type 1 and "vorbis", then
  // the version at 7, channels at 11, rate at 12, block sizes at 28 and the framing bit at 29.
  if (segments != 1 || page[27] != 30 || body[0] != 1 || std::memcmp(body + 1, "vorbis", 6))
    return "not Ogg Vorbis";
  // The low nibble holds the short block size as a power of two and the high nibble the long one:
  // both must lie in 6..13, short no larger than long.
  const int small = body[28] & 15, large = body[28] >> 4;
  if (Le32(body + 7) != 0 || small < 6 || small > large || large > 13 || !(body[29] & 1))
    return "damaged Vorbis header";
  if (const char* why = CheckChannels(body[11])) return why;
  if (const char* why = CheckRate(Le32(body + 12))) return why;
  out.channels = body[11];
  out.rate = static_cast<int>(Le32(body + 12));
  out.pcm = {kPcmS16, out.channels, out.rate};
  blocks[0] = small;
  blocks[1] = large;
  return nullptr;
}

// The tags a comment header claims, as many as its bytes could hold: after
// its type and "vorbis" come the vendor's length and name, then the count.
int64_t TagCount(const std::vector<uint8_t>& comment) {
  // The smallest comment header is 15 bytes: type, "vorbis", the vendor length and the count.
  if (comment.size() < 15) return 0;
  const int64_t vendor = Le32(comment.data() + 7);
  if (vendor > static_cast<int64_t>(comment.size()) - 15) return 0;
  // Each tag needs at least its 4-byte length, so a header of 100 bytes that claims a million tags
  // counts as 25.
  return std::min<int64_t>(Le32(comment.data() + 11 + vendor), static_cast<int64_t>(comment.size()) / 4);
}

// Walks the pages of the first logical stream up to its last page; junk
// after them (or a damaged or cut-off page) ends the stream there. The
// three header packets come first: the identification alone on the first
// page, then the comment and the setup, whose size is counted on the way;
// the setup is kept until it is checked whole (see vorbis_setup.h), the
// comment until its tags are counted. The largest sound packet is measured
// too: the decoder gathers each whole.
const char* CheckOgg(Reader& f, SoundFile& out) {
  out.format = SoundFormat::kOgg;
  uint32_t serial = 0;
  int64_t last_granule = -1, at = 0, packet = 0;
  int headers = 0;  // header packets that ended so far
  int blocks[2] = {};
  std::vector<uint8_t> comment, setup;
  // Room for the largest possible page: the header, 255 segment lengths and 255 segments of 255
  // bytes.
  std::vector<uint8_t> page(27 + 255 + 255 * 255);
  for (;;) {
    uint8_t* p = page.data();
    // A page that is not there, or is not a version 0 Ogg page, ends the walk without an error.
    if (!f.ReadAt(at, p, 27) || std::memcmp(p, "OggS", 4) || p[4] != 0) break;
    const int segments = p[26];
    if (!f.ReadAt(at + 27, p + 27, segments)) break;
    size_t body = 0;
    for (int i = 0; i < segments; ++i) body += p[27 + i];
    const size_t size = 27 + segments + body;
    // The limit counts bytes up to the end of this page.
    if (at + static_cast<int64_t>(size) > kMaxCompressedBytes)
      return Why("an Ogg stream of more than %lld MB", static_cast<long long>(kMaxCompressedBytes >> 20));
    if (!f.ReadAt(at + 27 + segments, p + 27 + segments, body)) break;
    const uint32_t crc = Le32(p + 22);
    // The checksum covers the page with its own field zeroed.
    std::memset(p + 22, 0, 4);
    // The first page must carry the beginning-of-stream flag and no later page may; a page of
    // another serial number, or a bad checksum, ends the stream here.
    if (OggCrc(p, size) != crc || (at == 0) != ((p[5] & 2) != 0) || (at > 0 && Le32(p + 14) != serial)) break;
    if (at == 0) {
      serial = Le32(p + 14);
      if (const char* why = CheckVorbisHeader(p, out, blocks)) return why;
    }
    const uint8_t* segment = p + 27 + segments;
    // A segment of 255 bytes goes on into the next one, and a shorter segment ends its packet.
    for (int i = 0; i < segments; segment += p[27 + i], ++i) {
      // After the headers, segments add up to the current packet's length: 255, 255 and 10 make a
      // packet of 520 bytes.
      if (headers == 3) {
        packet += p[27 + i];
        out.largest_packet = std::max(out.largest_packet, packet);
        if (p[27 + i] < 255) packet = 0;
        continue;
      }
      // The identification packet is not counted in header_bytes.
      if (headers > 0) out.header_bytes += p[27 + i];
      if (out.header_bytes > kMaxVorbisHeaderBytes)
        return Why("Vorbis comment and setup headers of more than %lld KB",
                   static_cast<long long>(kMaxVorbisHeaderBytes >> 10));
      // While headers is 0 this picks setup, but nothing is gathered into it until headers reaches
      // 1.
      std::vector<uint8_t>& gathered = headers == 1 ? comment : setup;
      if (headers > 0) gathered.insert(gathered.end(), segment, segment + p[27 + i]);
      if (p[27 + i] < 255 && ++headers == 2) out.tags = TagCount(comment);
      // Once the setup packet ends, it is checked with the channels, rate and block sizes, and its
      // memory cost is kept.
      if (p[27 + i] < 255 && headers == 3) {
        VorbisSetup cost;
        if (const char* why = CheckVorbisSetup(setup, out.channels, out.rate, blocks[0], blocks[1], cost)) return why;
        out.decoder_bytes = cost.held_bytes;
        out.opening_bytes = cost.open_bytes;
      }
    }
    // A granule position of -1 means no packet ends on this page, so the last real one is kept.
    const int64_t granule = static_cast<int64_t>(Le32(p + 6)) | static_cast<int64_t>(Le32(p + 10)) << 32;
    if (granule != -1) last_granule = granule;
    at += static_cast<int64_t>(size);
    // The end-of-stream flag ends the walk after this page.
    if (p[5] & 4) break;  // the last page of the stream
  }
  if (at == 0) return "damaged Ogg stream";
  out.frames = last_granule;
  // Bytes after the last good page are outside valid_end and are left out.
  out.valid_end = at;
  return CheckLength(out, kMaxSeconds);
}

// ---- MP3 ----------------------------------------------------------------------------

struct Mp3Frame {
  int version, layer, rate, channels, bytes, samples;
};

// The frame whose header starts at p, if it is one.
bool ParseMp3Frame(const uint8_t* p, Mp3Frame& out) {
  static const uint16_t kBitrates[5][15] = {
      {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 layer I
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 layer II
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 layer III
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2 layer I
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG-2 layers II, III
  };
  static const int kRates[3] = {44100, 48000, 32000};
  // Every frame starts with 11 set sync bits.
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
  const int version = (p[1] >> 3) & 3;  // 0 MPEG-2.5, 2 MPEG-2, 3 MPEG-1
  const int layer = 4 - ((p[1] >> 1) & 3);
  const int bitrate_index = p[2] >> 4, rate_index = (p[2] >> 2) & 3, padding = (p[2] >> 1) & 1;
  // Version field 1, layer field 0, free or invalid bitrates and rate field 3 are all refused.
  if (version == 1 || layer == 4 || bitrate_index == 0 || bitrate_index == 15 || rate_index == 3) return false;
  const bool mpeg1 = version == 3;
  const int table = mpeg1 ? layer - 1 : layer == 1 ? 3 : 4;
  const int64_t bitrate = kBitrates[table][bitrate_index] * 1000;
  out.version = version;
  out.layer = layer;
  // The rate halves for MPEG-2 and quarters for 2.5: 44100 becomes 22050 or 11025.
  out.rate = kRates[rate_index] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
  // Channel mode 3 is mono.
  out.channels = (p[3] >> 6) == 3 ? 1 : 2;
  if (layer == 1) {
    out.bytes = static_cast<int>((12 * bitrate / out.rate + padding) * 4);
    out.samples = 384;
  } else {
    const int per = layer == 3 && !mpeg1 ? 72 : 144;
    // 128 kbit/s MPEG-1 layer III at 44100 Hz gives 144 * 128000 / 44100 = 417 bytes, or 418 with
    // padding.
    out.bytes = static_cast<int>(per * bitrate / out.rate + padding);
    out.samples = layer == 3 && !mpeg1 ? 576 : 1152;
  }
  // Refusing frames under 4 bytes means each step of the walk always moves past at least a header.
  return out.bytes >= 4;
}

// Frames from the start (after any ID3 tags) while they follow one another
// with the first one's layout; the rest is left out.
const char* CheckMp3(Reader& f, SoundFile& out) {
  out.format = SoundFormat::kMp3;
  const int64_t size = f.size();
  int64_t start = 0;
  // ID3 tags may follow one another; each size is four 7-bit bytes, plus the 10-byte header, plus
  // 10 more when flag bit 4 marks a footer.
  for (uint8_t tag[10]; f.ReadAt(start, tag, sizeof tag) && !std::memcmp(tag, "ID3", 3);) {
    if ((tag[6] | tag[7] | tag[8] | tag[9]) & 0x80) return "damaged ID3 tag";
    const int64_t len = (tag[6] << 21 | tag[7] << 14 | tag[8] << 7 | tag[9]) + 10 + (tag[5] & 0x10 ? 10 : 0);
    if (start + len > size) return "damaged ID3 tag";
    start += len;
  }
  // At most kMaxCompressedBytes + 4 bytes after the tags are walked.
  const int64_t n = std::min<int64_t>(size - start, kMaxCompressedBytes + 4);
  uint8_t head[4];
  Mp3Frame first{}, frame{};
  if (n < 4 || !f.ReadAt(start, head, 4) || !ParseMp3Frame(head, first)) return "no MPEG audio frame";
  if (const char* why = CheckRate(first.rate)) return why;
  int64_t pos = 0, count = 0;
  // The walk ends at the first frame that is not whole within n or differs from the first in
  // version, layer, rate or channels.
  while (pos + 4 <= n && f.ReadAt(start + pos, head, 4) && ParseMp3Frame(head, frame) &&
         frame.version == first.version && frame.layer == first.layer && frame.rate == first.rate &&
         frame.channels == first.channels && pos + frame.bytes <= n) {
    pos += frame.bytes;
    ++count;
  }
  if (count == 0) return "no whole MPEG audio frame";
  constexpr int64_t kLargestFrame = 2881;
  // Only when the file goes on past n and the walk stopped within a largest frame of n is the
  // stream taken to be too long; a walk that stopped earlier on junk passes.
  if (size - start > n && pos + kLargestFrame > n)  // the frames go on past what was read
    return Why("an MP3 stream of more than %lld MB", static_cast<long long>(kMaxCompressedBytes >> 20));
  out.channels = first.channels;
  out.rate = first.rate;
  // 1000 MPEG-1 layer III frames give 1152000 frames.
  out.frames = count * first.samples;
  out.data_begin = start;
  out.valid_end = start + pos;
  // MP3 has its own length limit, kMaxMp3Seconds.
  return CheckLength(out, kMaxMp3Seconds);
}

// ---- MIDI -----------------------------------------------------------------------------

// Read whole: SDL_mixer's synthesizer plays it from these bytes.
const char* CheckMidi(Reader& f, SoundFile& out) {
  out.format = SoundFormat::kMidi;
  const int64_t size = f.size();
  if (size > kMaxMidiBytes) return Why("a MIDI file of more than %lld MB", static_cast<long long>(kMaxMidiBytes >> 20));
  // The whole file is read into out.midi.
  out.midi.resize(static_cast<size_t>(size));
  if (!f.ReadAt(0, out.midi.data(), out.midi.size()) || size < 14) return "damaged MIDI header";
  const uint8_t* m = out.midi.data();
  const uint32_t len = Be32(m + 4);
  // Big-endian header fields: chunk length at 4, format at 8, track count at 10, division at 12.
  const uint32_t kind = m[8] << 8 | m[9], tracks = m[10] << 8 | m[11], division = m[12] << 8 | m[13];
  if (len < 6 || kind > 2 || tracks == 0 || division == 0) return "damaged MIDI header";
  // The first track starts after the header's declared length and must be an MTrk chunk that fits
  // in the file.
  const int64_t track = 8 + static_cast<int64_t>(len);
  if (track + 8 > size || std::memcmp(m + track, "MTrk", 4) || track + 8 + Be32(m + track + 4) > size)
    return "damaged MIDI track";
  MidiCost cost;
  if (const char* why = CheckMidiEvents(m, out.midi.size(), cost)) return why;
  // An estimate of what the events of the piece will hold in memory once loaded.
  out.midi_held_bytes = cost.events * kMidiEventBytes + cost.sysex_bytes;
  out.valid_end = size;
  return nullptr;
}

}  // namespace

// Clears out, opens the file and picks a checker from its first bytes; the file stays open in
// out.file after the checks.
const char* CheckSoundFile(const char* file, bool music, SoundFile& out) {
  out = SoundFile{};
  const char* why = nullptr;
  int64_t size = 0;
  out.file = FileHandle(OpenAssetFile(file, &why, &size));
  if (out.file.get() < 0) return why;
  Reader f(out.file.get(), size);
  uint8_t head[12] = {};
  // A file under 12 bytes gives only what it has, and each test below checks n first.
  const size_t n = std::min<int64_t>(size, sizeof head);
  if (!f.ReadAt(0, head, n)) return "cannot be read";
  if (n >= 12 && !std::memcmp(head, "RIFF", 4) && !std::memcmp(head + 8, "WAVE", 4)) return CheckWav(f, out);
  if (n >= 4 && !std::memcmp(head, "OggS", 4)) return CheckOgg(f, out);
  // An MP3 is known by an ID3 tag or a frame's sync bits.
  if ((n >= 3 && !std::memcmp(head, "ID3", 3)) || (n >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0))
    return CheckMp3(f, out);
  // MIDI is accepted only as music.
  if (music && n >= 4 && !std::memcmp(head, "MThd", 4)) return CheckMidi(f, out);
  return music ? "not a WAV, Ogg Vorbis, MP3 or MIDI file" : "not a WAV, Ogg Vorbis or MP3 file";
}

}  // namespace kit
