// Sound: effects on one mixer channel per handle, one music file at a time.
// Without an audio device (and always when headless) handles are still given
// out for sound files, so the game runs the same, only silent.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kit/kit_internal.h"

namespace kit {
namespace {

constexpr SoundHandle kFirstSound = 0x20000;

struct Sound {
  Mix_Chunk* chunk = nullptr;  // nullptr while silent
  std::string file;
};

std::vector<Sound> sounds;  // channel i plays sounds[i]
bool audio_open = false;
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

}  // namespace

bool LooksLikeSound(const char* file) {
  unsigned char head[12] = {};
  FILE* f = file ? std::fopen(file, "rb") : nullptr;
  if (!f) return false;
  const size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  if (n >= 12 && !std::memcmp(head, "RIFF", 4) && !std::memcmp(head + 8, "WAVE", 4)) return true;
  if (n >= 4 && !std::memcmp(head, "OggS", 4)) return true;
  if (n >= 3 && !std::memcmp(head, "ID3", 3)) return true;
  return n >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0;  // an MPEG audio frame
}

void StartSound() {
  if (g_kit.headless) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogError("no sound: %s", SDL_GetError());
    return;
  }
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_MID);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    LogError("no sound: %s", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  audio_open = true;
}

void StopSound() {
  if (audio_open) Mix_HaltChannel(-1);
  DropMusic();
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
  if (!g_kit.started || !LooksLikeSound(file)) return -1;
  Sound s{nullptr, file};
  if (audio_open) {
    SDL_RWops* rw = SDL_RWFromFile(file, "rb");
    s.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!s.chunk) return -1;
  }
  sounds.push_back(std::move(s));
  if (audio_open) Mix_AllocateChannels(static_cast<int>(sounds.size()));
  return kFirstSound + static_cast<SoundHandle>(sounds.size() - 1);
}

void PlaySoundHandle(SoundHandle handle, int play_type) {
  Sound* s = FindSound(handle);
  if (!s) return;
  LogSound(SoundEvent::kPlay, handle, play_type, s->file.c_str());
  if (!s->chunk) return;
  Mix_HaltChannel(ChannelOf(handle));
  Mix_PlayChannel(ChannelOf(handle), s->chunk, play_type == PLAY_LOOP ? -1 : 0);
}

void StopSoundHandle(SoundHandle handle) {
  Sound* s = FindSound(handle);
  if (!s) return;
  LogSound(SoundEvent::kStop, handle, 0, s->file.c_str());
  if (s->chunk) Mix_HaltChannel(ChannelOf(handle));
}

void StartMusicFile(const char* file, int play_type) {
  if (!g_kit.started || !file) return;
  LogSound(SoundEvent::kMusicStart, -1, play_type, file);
  DropMusic();
  music_file = file;
  if (!audio_open) return;
  SDL_RWops* rw = SDL_RWFromFile(file, "rb");
  music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
  if (music) Mix_PlayMusic(music, play_type == PLAY_LOOP ? -1 : 1);
}

void StopMusicFile() {
  if (!g_kit.started) return;
  LogSound(SoundEvent::kMusicStop, -1, 0, music_file.c_str());
  DropMusic();
}
