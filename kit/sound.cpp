// Sound: short sounds decoded whole at loading, each handle on a mixer
// channel of its own; long sounds (the themes) decoded as they play and mixed
// in after the channels; one music file at a time. Every file is checked
// before anything decodes it, and a file that fails is refused with a line
// in the log. Without an audio device (and always when headless) handles are
// still given out for the files that pass, so the game runs the same, only
// silent.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kit/kit_internal.h"
#include "kit/sound_file.h"
#include "kit/sound_stream.h"

namespace kit {
namespace {

constexpr SoundHandle kFirstSound = 0x20000;

struct Sound {
  std::string file;
  Mix_Chunk* chunk = nullptr;           // a short sound while audio is open
  std::vector<uint8_t> pcm;             // the chunk's samples, when the kit decoded them
  std::unique_ptr<SoundStream> stream;  // a long sound while audio is open
};

std::vector<Sound> sounds;  // channel i plays sounds[i]
bool audio_open = false;
PcmSpec device;
std::mutex streams_lock;                // guards live_streams against the mixing thread
std::vector<SoundStream*> live_streams;
Mix_Music* music = nullptr;
std::string music_file;

Sound* FindSound(SoundHandle handle) {
  const int64_t slot = static_cast<int64_t>(handle) - kFirstSound;
  if (slot < 0 || slot >= static_cast<int64_t>(sounds.size())) return nullptr;
  return &sounds[slot];
}

int ChannelOf(SoundHandle handle) { return handle - kFirstSound; }

void DropMusic() {
  if (music) {
    Mix_HaltMusic();
    Mix_FreeMusic(music);
  }
  music = nullptr;
  music_file.clear();
}

// The mixer's last step: the long sounds that play, over the channels and music.
void MixStreams(void*, Uint8* out, int len) {
  static uint8_t piece[16384];
  std::lock_guard<std::mutex> hold(streams_lock);
  for (SoundStream* stream : live_streams)
    for (int at = 0; at < len;) {
      const int n = stream->Read(piece, std::min<int>(len - at, sizeof piece));
      if (n <= 0) break;
      SDL_MixAudioFormat(out + at, piece, device.format, static_cast<Uint32>(n), kMixVolume);
      at += n;
    }
}

// ---- the first valid_end bytes of a file, for SDL_mixer ------------------------
struct FilePart {
  SDL_RWops* file;
  Sint64 end;
};

FilePart& PartOf(SDL_RWops* rw) { return *static_cast<FilePart*>(rw->hidden.unknown.data1); }

Sint64 SDLCALL PartSize(SDL_RWops* rw) { return PartOf(rw).end; }

Sint64 SDLCALL PartSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  const FilePart& part = PartOf(rw);
  const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? SDL_RWtell(part.file) : part.end;
  const Sint64 to = base + offset;
  if (base < 0 || to < 0 || to > part.end) return SDL_SetError("seek outside the sound");
  return SDL_RWseek(part.file, to, RW_SEEK_SET);
}

size_t SDLCALL PartRead(SDL_RWops* rw, void* out, size_t size, size_t count) {
  const FilePart& part = PartOf(rw);
  const Sint64 at = SDL_RWtell(part.file);
  if (size == 0 || at < 0 || at >= part.end) return 0;
  return SDL_RWread(part.file, out, size, std::min<size_t>(count, static_cast<size_t>(part.end - at) / size));
}

size_t SDLCALL PartWrite(SDL_RWops*, const void*, size_t, size_t) { return 0; }

int SDLCALL PartClose(SDL_RWops* rw) {
  FilePart* part = &PartOf(rw);
  const int result = SDL_RWclose(part->file);
  delete part;
  SDL_FreeRW(rw);
  return result;
}

SDL_RWops* OpenFilePart(const char* file, Sint64 end) {
  SDL_RWops* whole = SDL_RWFromFile(file, "rb");
  SDL_RWops* rw = whole ? SDL_AllocRW() : nullptr;
  if (!rw) {
    if (whole) SDL_RWclose(whole);
    return nullptr;
  }
  rw->size = PartSize;
  rw->seek = PartSeek;
  rw->read = PartRead;
  rw->write = PartWrite;
  rw->close = PartClose;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = new FilePart{whole, end};
  return rw;
}

// Makes a checked sound playable on the open device: a stream for a long
// sound, a chunk for a short one. Returns why not, or nullptr.
const char* Prepare(Sound& s, SoundFile& checked, std::unique_ptr<Decoder> decoder) {
  if (checked.format == SoundFormat::kMp3) {  // decoded whole by SDL_mixer, from its checked frames
    SDL_RWops* rw = OpenFilePart(s.file.c_str(), checked.valid_end);
    s.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    return s.chunk ? nullptr : "does not decode";
  }
  if (checked.Long()) {
    s.stream = std::make_unique<SoundStream>(std::move(decoder), device);
    return s.stream->Ready() ? nullptr : "cannot be converted for the sound device";
  }
  s.pcm = DecodeWhole(std::move(decoder), checked.frames, device);
  s.chunk = s.pcm.empty() ? nullptr : Mix_QuickLoad_RAW(s.pcm.data(), static_cast<Uint32>(s.pcm.size()));
  return s.chunk ? nullptr : "does not decode";
}

// Checks file as LoadSoundFile or StartMusicFile would play it, down to
// its first decoded samples. Returns why it is refused, or nullptr.
const char* Check(const char* file, bool music, SoundFile& checked, std::unique_ptr<Decoder>* decoder) {
  const char* why = CheckSoundFile(file, music, checked);
  if (why || (checked.format != SoundFormat::kWav && checked.format != SoundFormat::kOgg)) return why;
  std::unique_ptr<Decoder> opened = OpenDecoder(file, checked, &why);
  if (decoder) *decoder = std::move(opened);
  return why;
}

}  // namespace

void StartSound() {
  if (g_kit.headless) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogError("no sound: %s", SDL_GetError());
    return;
  }
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_MID);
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
  Mix_SetPostMix(MixStreams, nullptr);
  audio_open = true;
}

void StopSound() {
  if (audio_open) {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
  }
  DropMusic();
  {
    std::lock_guard<std::mutex> hold(streams_lock);
    live_streams.clear();
  }
  for (Sound& s : sounds)
    if (s.chunk) Mix_FreeChunk(s.chunk);
  sounds.clear();
  sounds.shrink_to_fit();
  if (audio_open) {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  audio_open = false;
}

}  // namespace kit

using namespace kit;

SoundHandle LoadSoundFile(const char* file) {
  if (!g_kit.started || !file) return -1;
  SoundFile checked;
  std::unique_ptr<Decoder> decoder;
  const char* why = Check(file, false, checked, &decoder);
  Sound s;
  s.file = file;
  if (!why && audio_open) why = Prepare(s, checked, std::move(decoder));
  if (why) {
    LogError("cannot play the sound %s: %s", file, why);
    return -1;
  }
  sounds.push_back(std::move(s));
  if (audio_open) {
    Mix_AllocateChannels(static_cast<int>(sounds.size()));
    if (SoundStream* stream = sounds.back().stream.get()) {
      std::lock_guard<std::mutex> hold(streams_lock);
      live_streams.push_back(stream);
    }
  }
  return kFirstSound + static_cast<SoundHandle>(sounds.size() - 1);
}

void PlaySoundHandle(SoundHandle handle, int play_type) {
  Sound* s = FindSound(handle);
  if (!s) return;
  LogSound(SoundEvent::kPlay, handle, play_type, s->file.c_str());
  if (s->stream) s->stream->Play(play_type == PLAY_LOOP);
  if (!s->chunk) return;
  Mix_HaltChannel(ChannelOf(handle));
  Mix_PlayChannel(ChannelOf(handle), s->chunk, play_type == PLAY_LOOP ? -1 : 0);
}

void StopSoundHandle(SoundHandle handle) {
  Sound* s = FindSound(handle);
  if (!s) return;
  LogSound(SoundEvent::kStop, handle, 0, s->file.c_str());
  if (s->stream) s->stream->Stop();
  if (s->chunk) Mix_HaltChannel(ChannelOf(handle));
}

void StartMusicFile(const char* file, int play_type) {
  if (!g_kit.started || !file) return;
  LogSound(SoundEvent::kMusicStart, -1, play_type, file);
  DropMusic();
  music_file = file;
  SoundFile checked;
  if (const char* why = Check(file, true, checked, nullptr)) {
    LogError("cannot play the music %s: %s", file, why);
    return;
  }
  if (!audio_open) return;
  static const Mix_MusicType kTypes[] = {MUS_WAV, MUS_OGG, MUS_MP3, MUS_MID};
  SDL_RWops* rw = OpenFilePart(file, checked.valid_end);
  music = rw ? Mix_LoadMUSType_RW(rw, kTypes[static_cast<int>(checked.format)], 1) : nullptr;
  if (!music) {
    LogError("cannot play the music %s: %s", file, Mix_GetError());
    return;
  }
  Mix_PlayMusic(music, play_type == PLAY_LOOP ? -1 : 1);
}

void StopMusicFile() {
  if (!g_kit.started) return;
  LogSound(SoundEvent::kMusicStop, -1, 0, music_file.c_str());
  DropMusic();
}
