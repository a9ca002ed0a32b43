// Decoding checked WAV and Ogg Vorbis files into the mixer's sample layout:
// short sounds whole at loading, long ones (the themes) a little at a time
// in the mixing thread while they play. Kept free of SDL headers so kit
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

// The decoder of a WAV or Ogg file that passed CheckSoundFile (the Ogg
// pages are moved out of checked), once it has decoded its first samples;
// else nullptr, with the reason in *why.
std::unique_ptr<Decoder> OpenDecoder(const char* file, SoundFile& checked, const char** why);

// One sound's samples converted to the layout `out` as they are asked for.
// Play and Stop may be called from any thread; Read from one thread only
// (the mixer's), which is where all decoding happens.
class SoundStream {
 public:
  SoundStream(std::unique_ptr<Decoder> decoder, const PcmSpec& out);
  ~SoundStream();
  SoundStream(const SoundStream&) = delete;
  SoundStream& operator=(const SoundStream&) = delete;

  bool Ready() const { return convert_ != nullptr; }
  void Play(bool loop);  // the next Read starts again from the first frame
  void Stop();
  // Writes up to len bytes (whole frames) and returns how many: len while
  // playing, fewer where a sound played once ends, 0 while stopped.
  int Read(uint8_t* out, int len);
  bool Playing() const { return playing_; }  // as the last Read left it

 private:
  void TakeRequest();

  std::unique_ptr<Decoder> decoder_;
  PcmSpec out_;
  _SDL_AudioStream* convert_ = nullptr;
  std::atomic<uint32_t> request_{0};  // a count of requests << 2 | what was asked
  uint32_t taken_ = 0;                // the last request Read acted on
  bool playing_ = false;
  bool loop_ = false;
  bool draining_ = false;    // the decoder ended; what the converter holds is the rest
  int64_t since_start_ = 0;  // bytes decoded since the first frame
  uint8_t buffer_[4096];
};

// All of a short sound of `frames` frames, converted to `out`; empty when
// it does not decode. Never more than its length converted (and a little).
std::vector<uint8_t> DecodeWhole(std::unique_ptr<Decoder> decoder, int64_t frames, const PcmSpec& out);

}  // namespace kit
