// Decoding checked WAV, Ogg Vorbis and MP3 files into the mixer's sample
// layout: short sounds whole at loading, long ones (the themes) a little
// ahead of the mixer while they play, by the sound feeder thread into a ring
// that the mixing thread only copies from. Kept free of SDL headers so kit
// tests may include it too.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/sound_file.h"

struct _SDL_AudioStream;

namespace kit {

// Every sound and music file is mixed at half volume (of SDL's 128): the
// themes and the effects each peak at up to 0.86 of full scale, so a theme
// and an effect over it stay below it, and so, as a rule, do two effects.
constexpr int kMixVolume = 64;

// The samples of one file from its beginning, in the layout `pcm`.
class Decoder {
 public:
  virtual ~Decoder() = default;
  // Up to max bytes of whole frames; 0 at the end, or at a fault that ends it.
  virtual int Read(uint8_t* out, int max) = 0;
  virtual bool Rewind() = 0;  // back to the first frame
  PcmSpec pcm;
};

// The decoder of a file that passed CheckSoundFile, reading from the file as
// it was checked (it takes checked.file), once it has decoded its first
// samples; else nullptr, with the reason in *why.
std::unique_ptr<Decoder> OpenDecoder(SoundFile& checked, const char** why);

// A decoder's samples converted to the layout `out` as they are asked for.
class Converter {
 public:
  Converter(std::unique_ptr<Decoder> decoder, const PcmSpec& out);
  ~Converter();
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Ready() const { return convert_ != nullptr; }
  const PcmSpec& out() const { return out_; }
  bool Restart(bool loop);  // from the first frame; false when the decoder cannot go back
  // Writes up to len bytes (whole frames) and returns how many: len, or
  // fewer where a sound played once ends (then 0 until the next Restart).
  int Pull(uint8_t* out, int len);

 private:
  std::unique_ptr<Decoder> decoder_;
  PcmSpec out_;
  _SDL_AudioStream* convert_ = nullptr;
  bool loop_ = false;
  bool ended_ = true;
  bool draining_ = false;    // the decoder ended; what the converter holds is the rest
  int64_t since_start_ = 0;  // bytes decoded since the first frame
  uint8_t buffer_[4096];
};

// One long sound played from its file. Three threads share it, each with
// its own part:
// - Play and Stop, from any thread, leave a request;
// - Fill, from the feeder thread only, acts on the last request and decodes
//   ahead into the ring until it is full;
// - Read, from the mixing thread only, copies from the ring: it never
//   decodes, reads a file, allocates or waits.
class SoundStream {
 public:
  SoundStream(std::unique_ptr<Decoder> decoder, const PcmSpec& out);
  SoundStream(const SoundStream&) = delete;
  SoundStream& operator=(const SoundStream&) = delete;

  // The ring's size for the layout out: a power of two, a second or more.
  static uint32_t RingBytes(const PcmSpec& out);

  bool Ready() const { return converter_.Ready(); }
  void Play(bool loop);  // the sound starts again from its first frame
  void Stop();
  // Returns true while the sound plays on, so that more will be wanted.
  bool Fill();
  // Writes up to len bytes (whole frames) and returns how many: len while
  // playing, fewer where a sound played once ends or the feeder is behind,
  // 0 while stopped or until the feeder has taken a new request.
  int Read(uint8_t* out, int len);
  // After Read: the ring is less than half full, and more is to come.
  bool Hungry() const { return hungry_; }
  bool Playing() const { return playing_.load(std::memory_order_acquire); }  // as the last Read left it

 private:
  void Ask(uint32_t what);

  Converter converter_;
  const uint32_t capacity_;  // bytes, a power of two
  std::unique_ptr<uint8_t[]> ring_;
  // A request is a count of requests << 2 | what was asked: 0 stop, 1 play
  // once, 2 loop. The feeder marks where the samples of the request it took
  // start in the ring, and where they end when the sound is played once.
  std::atomic<uint32_t> request_{0};
  std::atomic<uint64_t> restart_{0};  // request << 32 | ring position
  std::atomic<uint64_t> end_{0};      // request << 32 | ring position
  std::atomic<uint32_t> written_{0};  // ring positions count bytes and wrap
  std::atomic<uint32_t> read_{0};
  std::atomic<bool> playing_{false};
  // The feeder's.
  uint32_t taken_ = 0;  // the request it acts on
  bool fed_ = true;     // all of that request's samples are in the ring
  uint8_t piece_[4096];
  // The mixer's.
  uint32_t current_ = 0;  // the request it plays
  bool hungry_ = false;
};

// All of a short sound of `frames` frames, converted to `out`; empty when
// it does not decode. Never more than its length converted (and a little).
std::vector<uint8_t> DecodeWhole(std::unique_ptr<Decoder> decoder, int64_t frames, const PcmSpec& out);

}  // namespace kit
