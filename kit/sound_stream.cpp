// The decoders of WAV and Ogg Vorbis files and the stream that converts
// their samples for the mixer; see sound_stream.h.
#include "kit/sound_stream.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kit {
namespace {

static_assert(kPcmU8 == AUDIO_U8 && kPcmS16 == AUDIO_S16LSB && kPcmS32 == AUDIO_S32LSB &&
              kPcmF32 == AUDIO_F32LSB);
static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "the sample layouts are little-endian");

// A WAV file's samples, read from the file as they are asked for; 24-bit
// samples are widened to 32 bits.
class WavDecoder : public Decoder {
 public:
  WavDecoder(int fd, const SoundFile& f)
      : fd_(fd), begin_(f.data_begin), end_(f.valid_end), pos_(f.data_begin),
        stored_(f.channels * f.wav_bits / 8), wide_(f.wav_bits == 24) {
    pcm = f.pcm;
  }
  ~WavDecoder() override { close(fd_); }

  int Read(uint8_t* out, int max) override {
    const int64_t frames = std::min<int64_t>((end_ - pos_) / stored_, max / pcm.FrameBytes());
    if (frames <= 0) return 0;
    const int64_t bytes = frames * stored_;
    const int64_t samples = frames * pcm.channels;
    uint8_t* in = wide_ ? out + samples : out;  // widened in place, front to back
    for (int64_t done = 0; done < bytes;) {
      const ssize_t n = pread(fd_, in + done, bytes - done, pos_ + done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return 0;
      done += n;
    }
    pos_ += bytes;
    if (wide_)
      for (int64_t i = 0; i < samples; ++i) {
        const uint8_t b0 = in[3 * i], b1 = in[3 * i + 1], b2 = in[3 * i + 2];
        out[4 * i] = 0, out[4 * i + 1] = b0, out[4 * i + 2] = b1, out[4 * i + 3] = b2;
      }
    return static_cast<int>(frames * pcm.FrameBytes());
  }

  bool Rewind() override {
    pos_ = begin_;
    return true;
  }

 private:
  int fd_;
  int64_t begin_, end_, pos_;
  int stored_;  // bytes a frame in the file
  bool wide_;
};

// An Ogg Vorbis stream decoded by libvorbisfile from its checked pages,
// held in memory.
class OggDecoder : public Decoder {
 public:
  explicit OggDecoder(std::vector<uint8_t>&& pages) : pages_(std::move(pages)) {}
  ~OggDecoder() override {
    if (open_) ov_clear(&file_);
  }

  bool Open(const SoundFile& f) {
    const ov_callbacks callbacks = {&OggDecoder::ReadPages, &OggDecoder::SeekPages, nullptr,
                                    &OggDecoder::TellPages};
    open_ = ov_open_callbacks(this, &file_, nullptr, 0, callbacks) == 0;
    if (!open_) return false;
    const vorbis_info* info = ov_info(&file_, -1);
    pcm = {kPcmS16, f.channels, f.rate};
    return info && info->channels == f.channels && info->rate == f.rate && ov_streams(&file_) == 1;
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
    OggDecoder& d = *static_cast<OggDecoder*>(source);
    if (size == 0) return 0;
    const size_t n = std::min(count, (d.pages_.size() - d.pos_) / size);
    std::memcpy(out, d.pages_.data() + d.pos_, n * size);
    d.pos_ += n * size;
    return n;
  }
  static int SeekPages(void* source, ogg_int64_t offset, int whence) {
    OggDecoder& d = *static_cast<OggDecoder*>(source);
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(d.pos_)
                                                                       : static_cast<int64_t>(d.pages_.size());
    const int64_t to = base + offset;
    if (to < 0 || to > static_cast<int64_t>(d.pages_.size())) return -1;
    d.pos_ = static_cast<size_t>(to);
    return 0;
  }
  static long TellPages(void* source) { return static_cast<long>(static_cast<OggDecoder*>(source)->pos_); }

  std::vector<uint8_t> pages_;
  size_t pos_ = 0;
  OggVorbis_File file_{};
  bool open_ = false;
};

}  // namespace

std::unique_ptr<Decoder> OpenDecoder(const char* file, SoundFile& checked, const char** why) {
  std::unique_ptr<Decoder> decoder;
  if (checked.format == SoundFormat::kWav) {
    const int fd = open(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      *why = "cannot be opened";
      return nullptr;
    }
    decoder = std::make_unique<WavDecoder>(fd, checked);
  } else if (checked.format == SoundFormat::kOgg) {
    auto ogg = std::make_unique<OggDecoder>(std::move(checked.ogg));
    const bool open = ogg->Open(checked);
    decoder = std::move(ogg);
    if (!open) {
      *why = "damaged Vorbis headers";
      return nullptr;
    }
  } else {
    *why = "not decoded by the kit";
    return nullptr;
  }
  uint8_t first[4096];
  if (decoder->Read(first, sizeof first) <= 0 || !decoder->Rewind()) {
    *why = "does not decode";
    return nullptr;
  }
  return decoder;
}

SoundStream::SoundStream(std::unique_ptr<Decoder> decoder, const PcmSpec& out)
    : decoder_(std::move(decoder)), out_(out) {
  if (!decoder_) return;
  const PcmSpec& in = decoder_->pcm;
  convert_ = SDL_NewAudioStream(in.format, static_cast<Uint8>(in.channels), in.rate, out.format,
                                static_cast<Uint8>(out.channels), out.rate);
}

SoundStream::~SoundStream() {
  if (convert_) SDL_FreeAudioStream(convert_);
}

void SoundStream::Play(bool loop) {
  const uint32_t count = (request_.load(std::memory_order_relaxed) >> 2) + 1;
  request_.store(count << 2 | (loop ? 2u : 1u), std::memory_order_release);
}

void SoundStream::Stop() {
  const uint32_t count = (request_.load(std::memory_order_relaxed) >> 2) + 1;
  request_.store(count << 2, std::memory_order_release);
}

void SoundStream::TakeRequest() {
  const uint32_t request = request_.load(std::memory_order_acquire);
  if (request == taken_) return;
  taken_ = request;
  SDL_AudioStreamClear(convert_);
  draining_ = false;
  since_start_ = 0;
  loop_ = (request & 3) == 2;
  playing_ = (request & 3) != 0 && decoder_->Rewind();
}

int SoundStream::Read(uint8_t* out, int len) {
  if (!convert_) return 0;
  TakeRequest();
  len -= len % out_.FrameBytes();
  int filled = 0;
  while (playing_ && filled < len) {
    const int ready = SDL_AudioStreamAvailable(convert_);
    if (ready > 0) {
      const int got = SDL_AudioStreamGet(convert_, out + filled, std::min(len - filled, ready));
      if (got <= 0) playing_ = false;
      filled += std::max(got, 0);
      continue;
    }
    if (draining_) {  // all of it was given
      playing_ = false;
      break;
    }
    const int n = decoder_->Read(buffer_, sizeof buffer_);
    if (n > 0) {
      since_start_ += n;
      if (SDL_AudioStreamPut(convert_, buffer_, n) != 0) playing_ = false;
    } else if (loop_ && since_start_ > 0 && decoder_->Rewind()) {
      since_start_ = 0;  // the loop goes on without a break in the converter
    } else {
      SDL_AudioStreamFlush(convert_);
      draining_ = true;
    }
  }
  return filled;
}

std::vector<uint8_t> DecodeWhole(std::unique_ptr<Decoder> decoder, int64_t frames, const PcmSpec& out) {
  if (!decoder) return {};
  const int64_t in_rate = decoder->pcm.rate;
  const size_t most = static_cast<size_t>((frames * out.rate / in_rate + 64) * out.FrameBytes());
  SoundStream stream(std::move(decoder), out);
  if (!stream.Ready()) return {};
  stream.Play(false);
  std::vector<uint8_t> pcm;
  pcm.reserve(most);
  uint8_t piece[16384];
  while (pcm.size() < most) {
    const int n = stream.Read(piece, static_cast<int>(std::min(sizeof piece, most - pcm.size())));
    pcm.insert(pcm.end(), piece, piece + n);
    if (n <= 0 || !stream.Playing()) break;
  }
  return pcm;
}

}  // namespace kit
