// Sound: short sounds decoded whole at loading, each handle on a mixer
// channel of its own; long sounds (the themes) and the music file decoded
// as they play by the sound feeder thread and mixed in after the channels;
// MIDI music by SDL_mixer. Every file is checked before anything decodes it,
// and a file that fails is refused with a line in the log, the first time.
// Without an audio device (and always when headless) handles are still given
// out for the files that pass, so the game runs the same, only silent.
//
// Memory: a sound of up to 10 s is decoded whole while the sounds together
// stay within 48 MB of samples and the asset budget has room for it; any
// other sound, and the music, plays from its file through a ring of a second
// and a half (256 KB at 44.1 kHz stereo); a sound for which not even a ring
// fits is refused.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <dlfcn.h>
#include <semaphore.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/asset_budget.h"
#include "kit/kit_internal.h"
#include "kit/sound_file.h"
#include "kit/sound_stream.h"

namespace kit {
namespace {

constexpr SoundHandle kFirstSound = 0x20000;

struct Sound {
  std::string file;
  Mix_Chunk* chunk = nullptr;           // a short sound while audio is open
  std::vector<uint8_t> pcm;             // the chunk's samples
  std::unique_ptr<SoundStream> stream;  // a long sound while audio is open
};

std::vector<Sound> sounds;  // channel i plays sounds[i]
bool audio_open = false;
bool stops_at_exit = false;  // StopSound is registered with atexit
PcmSpec device;
int64_t held = 0;  // bytes of samples and rings the sounds and the music hold

Mix_Music* music = nullptr;                 // MIDI music, played by SDL_mixer
std::vector<uint8_t> music_bytes;           // what it plays from
int64_t music_held = 0;                     // what it holds: the file, its events and the synthesizer
// The synthesizer of MIDI music with its sound font loaded: about 18 MB.
constexpr int64_t kMidiSynthBytes = int64_t{20} << 20;
std::unique_ptr<SoundStream> music_stream;  // any other music file
std::string music_file;

Sound* FindSound(SoundHandle handle) {
  const int64_t slot = static_cast<int64_t>(handle) - kFirstSound;
  if (slot < 0 || slot >= static_cast<int64_t>(sounds.size())) return nullptr;
  return &sounds[slot];
}

int ChannelOf(SoundHandle handle) { return handle - kFirstSound; }

// ---- the feeder ----------------------------------------------------------------
// One thread decodes ahead for every stream. It sleeps until it is woken: by
// a play or stop, or by the mixer when a stream that plays on has less than
// half a ring left.
std::thread feeder;
std::mutex feeder_lock;  // guards fed; held through each pass
std::vector<SoundStream*> fed;
sem_t feeder_wake;
std::atomic<bool> wake_pending{false};  // feeder_wake was posted and no pass began since
std::atomic<bool> feeder_stop{false};

void WakeFeeder() {
  if (!wake_pending.exchange(true)) sem_post(&feeder_wake);
}

void Feed() {
  for (;;) {
    while (sem_wait(&feeder_wake) != 0 && errno == EINTR) {
    }
    if (feeder_stop.load()) return;
    wake_pending.store(false);
    std::lock_guard<std::mutex> hold(feeder_lock);
    for (SoundStream* stream : fed) stream->Fill();
  }
}

void StartFeeder() {
  sem_init(&feeder_wake, 0, 0);
  feeder_stop.store(false);
  wake_pending.store(false);
  feeder = std::thread(Feed);
}

void StopFeeder() {
  feeder_stop.store(true);
  sem_post(&feeder_wake);
  feeder.join();
  sem_destroy(&feeder_wake);
}

// ---- the mixer -----------------------------------------------------------------
std::vector<SoundStream*>* mixed = nullptr;  // the mixer's list, replaced whole

// The mixer's last step: the streams that play, over the channels and music.
void SDLCALL MixStreams(void* list, Uint8* out, int len) {
  static uint8_t piece[16384];
  bool hungry = false;
  for (SoundStream* stream : *static_cast<std::vector<SoundStream*>*>(list))
    for (int at = 0; at < len;) {
      const int n = stream->Read(piece, std::min<int>(len - at, sizeof piece));
      hungry = hungry || stream->Hungry();
      if (n <= 0) break;
      SDL_MixAudioFormat(out + at, piece, device.format, static_cast<Uint32>(n), kMixVolume);
      at += n;
    }
  if (hungry) WakeFeeder();
}

// Hands the mixer and the feeder the streams there are now. Once it returns
// neither holds a stream that is not in sounds or music_stream.
void ShareStreams() {
  std::vector<SoundStream*> now;
  for (Sound& s : sounds)
    if (s.stream) now.push_back(s.stream.get());
  if (music_stream) now.push_back(music_stream.get());
  auto* next = new std::vector<SoundStream*>(now);
  Mix_SetPostMix(MixStreams, next);  // under the device's lock: from here on the mixer reads next
  delete mixed;
  mixed = next;
  std::lock_guard<std::mutex> hold(feeder_lock);
  fed = std::move(now);
}

// Books bytes for the sounds, within their own 48 MB and the asset budget.
// Returns why not, or nullptr.
const char* Hold(int64_t bytes) {
  if (held + bytes > kSoundBudgetBytes) return "the sounds loaded already hold the memory kept for sound";
  if (!BookAssetBytes(bytes)) return NoAssetBytesLeft();
  held += bytes;
  return nullptr;
}

void LetGo(int64_t bytes) {
  held -= bytes;
  ReturnAssetBytes(bytes);
}

// A stream of decoder for the device, if the memory allows it. Returns why
// not, or nullptr.
const char* MakeStream(std::unique_ptr<SoundStream>& stream, std::unique_ptr<Decoder> decoder) {
  const int64_t ring = SoundStream::RingBytes(device);
  if (const char* why = Hold(ring)) return why;
  stream = std::make_unique<SoundStream>(std::move(decoder), device);
  if (!stream->Ready()) {
    stream.reset();
    LetGo(ring);
    return "cannot be converted for the sound device";
  }
  return nullptr;
}

// Makes a checked sound playable on the open device: a chunk for a short
// sound while the memory allows it, else a stream. Returns why not, or nullptr.
const char* Prepare(Sound& s, const SoundFile& checked, std::unique_ptr<Decoder> decoder) {
  const int64_t whole = (checked.frames * device.rate / checked.rate + 64) * device.FrameBytes();
  if (checked.Long() || Hold(whole)) return MakeStream(s.stream, std::move(decoder));
  s.pcm = DecodeWhole(std::move(decoder), checked.frames, device);  // at most whole
  s.chunk = s.pcm.empty() ? nullptr : Mix_QuickLoad_RAW(s.pcm.data(), static_cast<Uint32>(s.pcm.size()));
  if (!s.chunk) s.pcm = {};
  LetGo(whole - static_cast<int64_t>(s.pcm.size()));
  return s.chunk ? nullptr : "does not decode";
}

// Checks file as LoadSoundFile or StartMusicFile would play it, down to
// its first decoded samples. Returns why it is refused, or nullptr.
const char* Check(const char* file, bool music, SoundFile& checked, std::unique_ptr<Decoder>& decoder) {
  const char* why = CheckSoundFile(file, music, checked);
  if (why || checked.format == SoundFormat::kMidi) return why;
  decoder = OpenDecoder(checked, &why);
  return why;
}

// Plays checked music on the open device. Returns why not, or nullptr.
const char* PlayMusic(SoundFile& checked, std::unique_ptr<Decoder> decoder, bool loop) {
  if (checked.format == SoundFormat::kMidi) {
    music_held = static_cast<int64_t>(checked.midi.size()) + checked.midi_held_bytes + kMidiSynthBytes;
    if (const char* why = Hold(music_held)) return why;
    music_bytes = std::move(checked.midi);
    SDL_RWops* rw = SDL_RWFromConstMem(music_bytes.data(), static_cast<int>(music_bytes.size()));
    music = rw ? Mix_LoadMUSType_RW(rw, MUS_MID, 1) : nullptr;
    if (!music) {
      LetGo(music_held);
      music_bytes = {};
      return Mix_GetError();
    }
    Mix_PlayMusic(music, loop ? -1 : 1);
    return nullptr;
  }
  if (const char* why = MakeStream(music_stream, std::move(decoder))) return why;
  music_stream->Play(loop);
  ShareStreams();
  WakeFeeder();
  return nullptr;
}

void DropMusic() {
  if (music) {
    Mix_HaltMusic();
    Mix_FreeMusic(music);
    LetGo(music_held);
  }
  music = nullptr;
  music_bytes = {};
  if (music_stream) {
    const std::unique_ptr<SoundStream> old = std::move(music_stream);
    ShareStreams();
    LetGo(SoundStream::RingBytes(device));
  }
  music_file.clear();
}

// SDL_mixer's MIDI synthesizer says a line on stderr for every note it
// finds no voice for, which a busy piece does many times a second. Its
// lines are dropped but for a panic: a piece it cannot play is told by
// SDL_mixer, and logged here as any refused file is.
void QuietMidiSynthesizer() {
  using SetLog = void* (*)(int level, void* say, void* data);
  const auto set = reinterpret_cast<SetLog>(dlsym(RTLD_DEFAULT, "fluid_set_log_function"));
  if (!set) return;
  for (const int level : {1, 2, 3, 4}) set(level, nullptr, nullptr);  // error, warning, information, debugging
}

// Whatever way the program ends, the device stops before what it mixes
// from is destroyed.
void StopSoundAtExit() { StopSound(); }

}  // namespace

void StartSound() {
  if (g_kit.headless) return;
  if (!stops_at_exit) stops_at_exit = std::atexit(StopSoundAtExit) == 0;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogError("no sound: %s", SDL_GetError());
    return;
  }
  Mix_Init(MIX_INIT_MID);
  QuietMidiSynthesizer();
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0 || !Mix_QuerySpec(&rate, &format, &channels)) {
    LogError("no sound: %s", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  device = {format, channels, rate};
  Mix_MasterVolume(kMixVolume);
  Mix_VolumeMusic(kMixVolume);
  StartFeeder();
  audio_open = true;
  ShareStreams();
}

void StopSound() {
  if (audio_open) {
    // The device first: once it is closed nothing mixes any more, and the
    // streams, chunks and music can go. SDL_mixer keeps its last step
    // across a close, and would run it over the freed list at the next
    // start: it goes too.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    StopFeeder();
  }
  if (music) Mix_FreeMusic(music);
  music = nullptr;
  music_bytes = {};
  music_stream.reset();
  music_file.clear();
  for (Sound& s : sounds)
    if (s.chunk) Mix_FreeChunk(s.chunk);
  sounds.clear();
  sounds.shrink_to_fit();
  delete mixed;
  mixed = nullptr;
  fed.clear();
  LetGo(held);
  if (audio_open) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  audio_open = false;
}

int64_t SoundBytesHeld() { return held; }

}  // namespace kit

using namespace kit;

SoundHandle LoadSoundFile(const char* file) {
  if (!g_kit.started || !file || ClosingNow()) return -1;
  SoundFile checked;
  std::unique_ptr<Decoder> decoder;
  const char* why = Check(file, false, checked, decoder);
  Sound s;
  s.file = file;
  if (!why && audio_open) why = Prepare(s, checked, std::move(decoder));
  if (why) {
    LogRefusedFile(file, "cannot play the sound %s: %s", file, why);
    return -1;
  }
  sounds.push_back(std::move(s));
  if (audio_open) {
    Mix_AllocateChannels(static_cast<int>(sounds.size()));
    if (sounds.back().stream) ShareStreams();
  }
  return kFirstSound + static_cast<SoundHandle>(sounds.size() - 1);
}

void PlaySoundHandle(SoundHandle handle, int play_type) {
  Sound* s = FindSound(handle);
  if (!s) return;
  LogSound(SoundEvent::kPlay, handle, play_type, s->file.c_str());
  if (s->stream) {
    s->stream->Play(play_type == PLAY_LOOP);
    WakeFeeder();
  }
  if (!s->chunk) return;
  Mix_HaltChannel(ChannelOf(handle));
  Mix_PlayChannel(ChannelOf(handle), s->chunk, play_type == PLAY_LOOP ? -1 : 0);
}

void StopSoundHandle(SoundHandle handle) {
  Sound* s = FindSound(handle);
  if (!s) return;
  LogSound(SoundEvent::kStop, handle, 0, s->file.c_str());
  if (s->stream) {
    s->stream->Stop();
    WakeFeeder();
  }
  if (s->chunk) Mix_HaltChannel(ChannelOf(handle));
}

void StartMusicFile(const char* file, int play_type) {
  if (!g_kit.started || !file) return;
  LogSound(SoundEvent::kMusicStart, -1, play_type, file);
  DropMusic();
  music_file = file;
  if (ClosingNow()) return;
  SoundFile checked;
  std::unique_ptr<Decoder> decoder;
  const char* why = Check(file, true, checked, decoder);
  if (!why && audio_open) why = PlayMusic(checked, std::move(decoder), play_type == PLAY_LOOP);
  // The story starts its music anew at every scene: a refused file is named once.
  if (why) LogRefusedFile(file, "cannot play the music %s: %s", file, why);
}

void StopMusicFile() {
  if (!g_kit.started) return;
  LogSound(SoundEvent::kMusicStop, -1, 0, music_file.c_str());
  DropMusic();
}
