// Sound and music files checked before anything decodes them: the header
// is read and its values bounded, an Ogg stream is walked page by page and
// an MP3 file frame by frame, so that only the well-formed part of a file is
// ever handed on. The file is opened once: what is checked keeps its open
// descriptor, and the decoders read from that, never from the file's name.
// Kept free of SDL headers so kit tests may include it too.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

enum class SoundFormat { kWav, kOgg, kMp3, kMidi };

// Sample layouts of the decoders' output, as SDL's AUDIO_* values (little
// endian, as on every machine the game runs on).
constexpr uint16_t kPcmU8 = 0x0008;
constexpr uint16_t kPcmS16 = 0x8010;
constexpr uint16_t kPcmS32 = 0x8020;
constexpr uint16_t kPcmF32 = 0x8120;

struct PcmSpec {
  uint16_t format = kPcmS16;
  int channels = 2;
  int rate = 44100;
  int FrameBytes() const { return channels * ((format & 0xFF) / 8); }
};

// Bounds on what the kit agrees to play.
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 96000;
constexpr int64_t kMaxSeconds = 30 * 60;            // a sound or music file
constexpr int64_t kMaxCompressedBytes = 16 << 20;   // Ogg and MP3 streams
constexpr int64_t kMaxWavDataBytes = 64 << 20;
constexpr int64_t kMaxMidiBytes = 4 << 20;
constexpr int64_t kMaxMp3Seconds = 120;
// An Ogg Vorbis file's comment and setup headers together: a few KB as
// encoders write them; tags with a cover picture may take some hundred KB.
constexpr int64_t kMaxVorbisHeaderBytes = 1 << 20;
// Longer sounds are decoded as they play, shorter ones once at loading.
constexpr int64_t kStreamAfterSeconds = 10;

// An open file descriptor, closed with its owner.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();
  int get() const { return fd_; }

 private:
  int fd_ = -1;
};

struct SoundFile {
  SoundFormat format = SoundFormat::kWav;
  int channels = 0;             // 1 or 2 (0 for MIDI)
  int rate = 0;                 // frames a second (0 for MIDI)
  int64_t frames = 0;           // length in frames (0 for MIDI)
  PcmSpec pcm;                  // WAV: the layout of its samples as the decoder gives them
  int wav_bits = 0;             // WAV: bits a sample as stored (8, 16, 24 or 32)
  int64_t data_begin = 0;       // WAV: where its samples start; MP3: its first frame
  int64_t valid_end = 0;        // the end of the well-formed part of the file
  int64_t header_bytes = 0;     // Ogg: its comment and setup headers' bytes
  int64_t decoder_bytes = 0;    // Ogg: what its decoder makes of the setup header and holds
  int64_t opening_bytes = 0;    // Ogg: what more its decoder takes until its first packet
  int64_t largest_packet = 0;   // Ogg: bytes of its largest sound packet
  int64_t tags = 0;             // Ogg: tags its comment header claims
  FileHandle file;              // the file as it was checked, for the decoder
  std::vector<uint8_t> midi;    // MIDI: the whole file, read once
  int64_t midi_held_bytes = 0;  // MIDI: what the synthesizer makes of its events
  bool Long() const { return frames > static_cast<int64_t>(rate) * kStreamAfterSeconds; }
};

// Opens (regular files only) and checks file. Returns nullptr when it may be
// played (out then describes it and holds it open), else the reason, for the
// log. music also admits MIDI.
const char* CheckSoundFile(const char* file, bool music, SoundFile& out);

}  // namespace kit
