// The decoders of WAV, Ogg Vorbis and MP3 files, the converter of their
// samples for the mixer, and the ring between the sound feeder and the
// mixer; see sound_stream.h.
#include "kit/sound_stream.h"

#include <SDL2/SDL.h>
#include <mpg123.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "kit/asset_budget.h"

namespace kit {
namespace {

static_assert(kPcmU8 == AUDIO_U8 && kPcmS16 == AUDIO_S16LSB && kPcmS32 == AUDIO_S32LSB &&
              kPcmF32 == AUDIO_F32LSB);
static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "the sample layouts are little-endian");

// The checked part of a file, [begin, end), read through the descriptor it
// was checked on.
class FilePart {
 public:
  FilePart(FileHandle file, int64_t begin, int64_t end)
      : file_(std::move(file)), begin_(begin), end_(end), pos_(begin) {}

  // Up to n bytes from the current position; fewer at the end of the part.
  size_t Read(void* out, size_t n) {
    n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(n), end_ - pos_));
    size_t done = 0;
    while (done < n) {
      const ssize_t got = pread(file_.get(), static_cast<uint8_t*>(out) + done, n - done, pos_);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<size_t>(got);
      pos_ += got;
    }
    return done;
  }
  // Moves to offset from the part's start, its position, or its end; the
  // new position from its start, or -1 outside it.
  int64_t Seek(int64_t offset, int whence) {
    const int64_t base = whence == SEEK_SET ? begin_ : whence == SEEK_CUR ? pos_ : end_;
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    const int64_t to = base + offset;
    if (to < begin_ || to > end_) return -1;
    pos_ = to;
    return pos_ - begin_;
  }
  int64_t Tell() const { return pos_ - begin_; }

 private:
  FileHandle file_;
  int64_t begin_, end_, pos_;
};

// A WAV file's samples, read from the file as they are asked for; 24-bit
// samples are widened to 32 bits.
class WavDecoder : public Decoder {
 public:
  WavDecoder(SoundFile& f)
      : part_(std::move(f.file), f.data_begin, f.valid_end), stored_(f.channels * f.wav_bits / 8),
        wide_(f.wav_bits == 24) {
    pcm = f.pcm;
  }

  int Read(uint8_t* out, int max) override {
    const int64_t frames = max / pcm.FrameBytes();
    if (frames <= 0) return 0;
    const int64_t samples = frames * pcm.channels;
    uint8_t* in = wide_ ? out + samples : out;  // widened in place, front to back
    const int64_t got = static_cast<int64_t>(part_.Read(in, static_cast<size_t>(frames * stored_))) / stored_;
    if (wide_)
      for (int64_t i = 0; i < got * pcm.channels; ++i) {
        const uint8_t b0 = in[3 * i], b1 = in[3 * i + 1], b2 = in[3 * i + 2];
        out[4 * i] = 0, out[4 * i + 1] = b0, out[4 * i + 2] = b1, out[4 * i + 3] = b2;
      }
    return static_cast<int>(got * pcm.FrameBytes());
  }

  bool Rewind() override { return part_.Seek(0, SEEK_SET) == 0; }

 private:
  FilePart part_;
  int stored_;  // bytes a frame in the file
  bool wide_;
};

// An Ogg Vorbis stream decoded by libvorbisfile from its checked pages.
// Its headers are held in the asset budget as long as it lives: the
// comment and setup packets, twice (the packet as gathered, and the tags
// made from it), what the decoder makes of the setup header (counted from
// the header before it sees it), the buffers of its pages with its largest
// packet; and while it opens, a block of heap and a pointer and a length
// for each tag, and what the setup header takes as read until the decoder
// has built its tables, at its first packet. The tags are never read, so
// they go as soon as it is open.
class OggDecoder : public Decoder {
 public:
  static constexpr int64_t kPageBufferBytes = 160 << 10;  // its pages as read, and a packet gathered
  static constexpr int64_t kTagBytes = 48;                // a tag's block, pointer and length, less its text

  explicit OggDecoder(SoundFile& f)
      : part_(std::move(f.file), 0, f.valid_end),
        booked_(2 * f.header_bytes + f.decoder_bytes + f.largest_packet + kPageBufferBytes),
        opening_(f.opening_bytes + kTagBytes * (f.tags + 1)) {}
  ~OggDecoder() override {
    if (open_) ov_clear(&file_);
    if (held_) ReturnAssetBytes(booked_ + opening_);
  }

  // Why it cannot be played, or nullptr. It is open once it has decoded
  // its first packet.
  const char* Open(const SoundFile& f) {
    if (!(held_ = BookAssetBytes(booked_ + opening_))) return NoAssetBytesLeft();
    const ov_callbacks callbacks = {&OggDecoder::ReadPages, &OggDecoder::SeekPages, nullptr,
                                    &OggDecoder::TellPages};
    open_ = ov_open_callbacks(this, &file_, nullptr, 0, callbacks) == 0;
    if (!open_) return "damaged Vorbis headers";
    vorbis_comment_clear(&file_.vc[0]);
    const vorbis_info* info = ov_info(&file_, -1);
    pcm = {kPcmS16, f.channels, f.rate};
    if (!info || info->channels != f.channels || info->rate != f.rate || ov_streams(&file_) != 1)
      return "damaged Vorbis headers";
    uint8_t first[4096];
    if (Read(first, sizeof first) <= 0) return "does not decode";
    ReturnAssetBytes(opening_);
    opening_ = 0;
    return nullptr;
  }

  int Read(uint8_t* out, int max) override {
    max -= max % pcm.FrameBytes();
    for (int holes = 0; max > 0 && holes < 64; ++holes) {
      int section = 0;
      const long n = ov_read(&file_, reinterpret_cast<char*>(out), max, 0, 2, 1, &section);
      if (n > 0) return static_cast<int>(n);
      if (n != OV_HOLE) break;  // the end, or a fault that ends it
    }
    return 0;
  }

  bool Rewind() override { return ov_pcm_seek(&file_, 0) == 0; }

 private:
  static size_t ReadPages(void* out, size_t size, size_t count, void* source) {
    if (size == 0) return 0;
    return static_cast<OggDecoder*>(source)->part_.Read(out, size * count) / size;
  }
  static int SeekPages(void* source, ogg_int64_t offset, int whence) {
    return static_cast<OggDecoder*>(source)->part_.Seek(offset, whence) < 0 ? -1 : 0;
  }
  static long TellPages(void* source) { return static_cast<long>(static_cast<OggDecoder*>(source)->part_.Tell()); }

  FilePart part_;
  const int64_t booked_;
  int64_t opening_;
  bool held_ = false;
  OggVorbis_File file_{};
  bool open_ = false;
};

// MPEG audio decoded by libmpg123 from its checked frames, as 16-bit
// samples at the file's own rate and channels.
class Mp3Decoder : public Decoder {
 public:
  explicit Mp3Decoder(SoundFile& f) : part_(std::move(f.file), f.data_begin, f.valid_end) {}
  ~Mp3Decoder() override {
    if (handle_) mpg123_delete(handle_);
  }

  bool Open(const SoundFile& f) {
    static const bool ready = mpg123_init() == MPG123_OK;
    handle_ = ready ? mpg123_new(nullptr, nullptr) : nullptr;
    if (!handle_) return false;
    long rate = 0;
    int channels = 0, encoding = 0;
    pcm = {kPcmS16, f.channels, f.rate};
    return mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0) == MPG123_OK &&
           mpg123_format_none(handle_) == MPG123_OK &&
           mpg123_format(handle_, f.rate, f.channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_SIGNED_16) ==
               MPG123_OK &&
           mpg123_replace_reader_handle(handle_, &Mp3Decoder::ReadFrames, &Mp3Decoder::SeekFrames, nullptr) ==
               MPG123_OK &&
           mpg123_open_handle(handle_, this) == MPG123_OK &&
           mpg123_getformat(handle_, &rate, &channels, &encoding) == MPG123_OK && rate == f.rate &&
           channels == f.channels && encoding == MPG123_ENC_SIGNED_16;
  }

  int Read(uint8_t* out, int max) override {
    max -= max % pcm.FrameBytes();
    for (int tries = 0; max > 0 && tries < 64; ++tries) {
      size_t done = 0;
      const int result = mpg123_read(handle_, out, static_cast<size_t>(max), &done);
      if (done > 0) return static_cast<int>(done - done % pcm.FrameBytes());
      if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;  // the end, or a fault that ends it
    }
    return 0;
  }

  bool Rewind() override { return mpg123_seek(handle_, 0, SEEK_SET) >= 0; }

 private:
  static ssize_t ReadFrames(void* source, void* out, size_t n) {
    return static_cast<ssize_t>(static_cast<Mp3Decoder*>(source)->part_.Read(out, n));
  }
  static off_t SeekFrames(void* source, off_t offset, int whence) {
    return static_cast<off_t>(static_cast<Mp3Decoder*>(source)->part_.Seek(offset, whence));
  }

  FilePart part_;
  mpg123_handle* handle_ = nullptr;
};

}  // namespace

std::unique_ptr<Decoder> OpenDecoder(SoundFile& checked, const char** why) {
  std::unique_ptr<Decoder> decoder;
  bool open = true;
  if (checked.format == SoundFormat::kWav) {
    decoder = std::make_unique<WavDecoder>(checked);
  } else if (checked.format == SoundFormat::kOgg) {
    auto ogg = std::make_unique<OggDecoder>(checked);
    if (const char* ogg_why = ogg->Open(checked)) {
      *why = ogg_why;
      return nullptr;
    }
    decoder = std::move(ogg);
  } else if (checked.format == SoundFormat::kMp3) {
    auto mp3 = std::make_unique<Mp3Decoder>(checked);
    open = mp3->Open(checked);
    decoder = std::move(mp3);
  } else {
    *why = "not decoded by the kit";
    return nullptr;
  }
  if (!open) {
    *why = "damaged MPEG audio";
    return nullptr;
  }
  uint8_t first[4096];
  if (decoder->Read(first, sizeof first) <= 0 || !decoder->Rewind()) {
    *why = "does not decode";
    return nullptr;
  }
  return decoder;
}

// ---- the converter ------------------------------------------------------------------

Converter::Converter(std::unique_ptr<Decoder> decoder, const PcmSpec& out)
    : decoder_(std::move(decoder)), out_(out) {
  if (!decoder_) return;
  const PcmSpec& in = decoder_->pcm;
  convert_ = SDL_NewAudioStream(in.format, static_cast<Uint8>(in.channels), in.rate, out.format,
                                static_cast<Uint8>(out.channels), out.rate);
}

Converter::~Converter() {
  if (convert_) SDL_FreeAudioStream(convert_);
}

bool Converter::Restart(bool loop) {
  if (!convert_) return false;
  SDL_AudioStreamClear(convert_);
  draining_ = false;
  since_start_ = 0;
  loop_ = loop;
  ended_ = !decoder_->Rewind();
  return !ended_;
}

int Converter::Pull(uint8_t* out, int len) {
  len -= len % out_.FrameBytes();
  int filled = 0;
  while (!ended_ && filled < len) {
    const int ready = SDL_AudioStreamAvailable(convert_);
    if (ready > 0) {
      const int got = SDL_AudioStreamGet(convert_, out + filled, std::min(len - filled, ready));
      if (got <= 0) ended_ = true;
      filled += std::max(got, 0);
      continue;
    }
    if (draining_) {  // all of it was given
      ended_ = true;
      break;
    }
    const int n = decoder_->Read(buffer_, sizeof buffer_);
    if (n > 0) {
      since_start_ += n;
      if (SDL_AudioStreamPut(convert_, buffer_, n) != 0) ended_ = true;
    } else if (loop_ && since_start_ > 0 && decoder_->Rewind()) {
      since_start_ = 0;  // the loop goes on without a break in the converter
    } else {
      SDL_AudioStreamFlush(convert_);
      draining_ = true;
    }
  }
  return filled;
}

// ---- the stream -----------------------------------------------------------------------

uint32_t SoundStream::RingBytes(const PcmSpec& out) {
  const int64_t second = static_cast<int64_t>(out.rate) * out.FrameBytes();
  uint32_t bytes = 4096;
  while (bytes < second) bytes <<= 1;
  return bytes;
}

SoundStream::SoundStream(std::unique_ptr<Decoder> decoder, const PcmSpec& out)
    : converter_(std::move(decoder), out), capacity_(RingBytes(out)) {
  // Left uninitialised: the memory of a ring is only touched once it plays.
  if (Ready()) ring_.reset(new uint8_t[capacity_]);
}

void SoundStream::Ask(uint32_t what) {
  uint32_t old = request_.load(std::memory_order_relaxed);
  while (!request_.compare_exchange_weak(old, ((old >> 2) + 1) << 2 | what, std::memory_order_acq_rel,
                                         std::memory_order_relaxed)) {
  }
}

void SoundStream::Play(bool loop) { Ask(loop ? 2 : 1); }

void SoundStream::Stop() { Ask(0); }

bool SoundStream::Fill() {
  if (!Ready()) return false;
  uint32_t at = written_.load(std::memory_order_relaxed);
  const uint32_t request = request_.load(std::memory_order_acquire);
  if (request != taken_) {
    taken_ = request;
    fed_ = (request & 3) == 0 || !converter_.Restart((request & 3) == 2);
    // Everything in the ring before `at` belongs to earlier requests.
    restart_.store(uint64_t{request} << 32 | at, std::memory_order_release);
    if (fed_) end_.store(uint64_t{request} << 32 | at, std::memory_order_release);
  }
  const uint32_t frame = static_cast<uint32_t>(converter_.out().FrameBytes());
  while (!fed_) {
    const uint32_t room = capacity_ - (at - read_.load(std::memory_order_acquire));
    const uint32_t want = std::min<uint32_t>(room, sizeof piece_) / frame * frame;
    if (want == 0) break;
    const uint32_t n = static_cast<uint32_t>(converter_.Pull(piece_, static_cast<int>(want)));
    const uint32_t i = at & (capacity_ - 1), first = std::min(n, capacity_ - i);
    std::memcpy(ring_.get() + i, piece_, first);
    std::memcpy(ring_.get(), piece_ + first, n - first);
    at += n;
    written_.store(at, std::memory_order_release);
    if (n < want) {  // played once, and all of it is in the ring
      fed_ = true;
      end_.store(uint64_t{taken_} << 32 | at, std::memory_order_release);
    }
  }
  return !fed_;
}

int SoundStream::Read(uint8_t* out, int len) {
  hungry_ = false;
  if (!Ready() || len <= 0) return 0;
  // restart_, then written_, then restart_ again until it holds still: the
  // bytes counted are then all of the request read (a newer one's bytes are
  // written only after its restart shows), and never fewer than its start.
  uint64_t restart = restart_.load(std::memory_order_acquire);
  uint32_t written = 0;
  for (;;) {
    written = written_.load(std::memory_order_acquire);
    const uint64_t again = restart_.load(std::memory_order_acquire);
    if (again == restart) break;
    restart = again;
  }
  const uint64_t end = end_.load(std::memory_order_acquire);
  if (static_cast<uint32_t>(restart >> 32) != current_) {  // the feeder took a newer request
    current_ = static_cast<uint32_t>(restart >> 32);
    read_.store(static_cast<uint32_t>(restart), std::memory_order_release);
    playing_.store((current_ & 3) != 0, std::memory_order_release);
  }
  // A request the feeder has not taken yet silences the sound meanwhile.
  if (request_.load(std::memory_order_acquire) != current_ || !playing_.load(std::memory_order_relaxed)) return 0;
  const uint32_t at = read_.load(std::memory_order_relaxed);
  const bool ends = static_cast<uint32_t>(end >> 32) == current_;
  const uint32_t ready = ends ? std::min(written - at, static_cast<uint32_t>(end) - at) : written - at;
  const uint32_t frame = static_cast<uint32_t>(converter_.out().FrameBytes());
  const uint32_t n = std::min<uint32_t>(ready, static_cast<uint32_t>(len) / frame * frame);
  const uint32_t i = at & (capacity_ - 1), first = std::min(n, capacity_ - i);
  std::memcpy(out, ring_.get() + i, first);
  std::memcpy(out + first, ring_.get(), n - first);
  read_.store(at + n, std::memory_order_release);
  if (ends && at + n == static_cast<uint32_t>(end))
    playing_.store(false, std::memory_order_release);
  else
    hungry_ = !ends && ready - n < capacity_ / 2;
  return static_cast<int>(n);
}

// ---- whole sounds ---------------------------------------------------------------------

std::vector<uint8_t> DecodeWhole(std::unique_ptr<Decoder> decoder, int64_t frames, const PcmSpec& out) {
  if (!decoder) return {};
  const int64_t in_rate = decoder->pcm.rate;
  const size_t most = static_cast<size_t>((frames * out.rate / in_rate + 64) * out.FrameBytes());
  Converter converter(std::move(decoder), out);
  if (!converter.Ready() || !converter.Restart(false)) return {};
  std::vector<uint8_t> pcm(most);
  size_t done = 0;
  while (done < most) {
    const int ask = static_cast<int>(std::min<size_t>(most - done, 1 << 20) / out.FrameBytes() * out.FrameBytes());
    const int got = converter.Pull(pcm.data() + done, ask);
    done += static_cast<size_t>(got);
    if (got < ask) break;
  }
  pcm.resize(done);
  pcm.shrink_to_fit();
  return pcm;
}

}  // namespace kit
