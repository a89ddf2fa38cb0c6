// sdl_audio.cpp - the system's audio backend on Linux: the audio library's
// calls over SDL2_mixer's music stream.
//
// One output, streams made from files (the format found from the content:
// whatever SDL2_mixer streams, Ogg Vorbis, WAV, FLAC, MP3, ...), the music
// channel playing one of them. A post-mix hook measures each mixed block's
// peak for the channel level and applies the output volume. Not here: what
// the program does with the level and volume (the demo clock).
// Depends on SDL2 and SDL2_mixer.
#include "platform/audio_mix.h"
#include "platform/platform.h"
#include "platform/text_file.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

constexpr int MixerChunkFrames = 2048;  // about 46 ms at 44100 Hz

bool outputOpen = false;
int outputChannels = 2;
std::vector<Mix_Music*> streams;  // stream handle h is streams[h - 1]; null once freed
uint32_t playingStream = 0;
bool musicHeld = false;  // the playing stream is paused
// Shared with SDL's audio thread.
std::atomic<int> outputVolume{100};
std::atomic<uint32_t> lastLevel{0};

void postMix(void*, Uint8* stream, int bytes) {
  const size_t frames = size_t(bytes) / sizeof(int16_t) / size_t(outputChannels);
  lastLevel =
      measureAndScale(reinterpret_cast<int16_t*>(stream), frames, outputChannels, outputVolume.load());
}

Mix_Music* streamOf(uint32_t handle) {
  if (handle == 0 || handle > streams.size()) return nullptr;
  return streams[handle - 1];
}

uint32_t mixerVersion() { return AudioInterfaceVersion; }

bool mixerInit(int device, uint32_t frequency, uint32_t, WindowHandle) {
  if (outputOpen || device != -1 || frequency == 0) return false;  // the default output only
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(int(frequency), AUDIO_S16SYS, 2, MixerChunkFrames) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  int actualFrequency = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&actualFrequency, &format, &channels) == 0 || format != AUDIO_S16SYS || channels <= 0) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  outputChannels = channels;
  outputVolume = 100;
  lastLevel = 0;
  Mix_SetPostMix(postMix, nullptr);
  outputOpen = true;
  return true;
}

bool mixerStart() {
  if (!outputOpen) return false;
  Mix_ResumeMusic();
  return true;
}

uint32_t mixerStreamCreateFile(const char* path, uint64_t offset, uint64_t length, uint32_t) {
  if (!outputOpen) return 0;
  ContentFile opened = openContentFile(path);
  SDL_RWops* file = opened ? SDL_RWFromFP(opened.get(), SDL_TRUE) : nullptr;
  if (!file) return 0;
  opened.release();  // the stream closes it now
  const Sint64 size = SDL_RWsize(file);
  if (size < 0 || offset > uint64_t(size) || (length != 0 && length > uint64_t(size) - offset)) {
    SDL_RWclose(file);
    return 0;
  }
  // SDL2_mixer decodes from the current position to the end of the file;
  // a length short of the end is not offered.
  if ((length != 0 && offset + length != uint64_t(size)) ||
      SDL_RWseek(file, Sint64(offset), RW_SEEK_SET) < 0) {
    SDL_RWclose(file);
    return 0;
  }
  // MUS_NONE: the type is found from the file's first bytes, not its name.
  Mix_Music* music = Mix_LoadMUSType_RW(file, MUS_NONE, SDL_TRUE);
  if (!music) return 0;
  streams.push_back(music);
  return uint32_t(streams.size());
}

bool mixerStreamPlay(uint32_t stream, bool, uint32_t) {
  Mix_Music* music = streamOf(stream);
  if (!outputOpen || !music) return false;
  if (Mix_PlayMusic(music, 1) != 0) return false;  // once through
  playingStream = stream;
  musicHeld = false;
  return true;
}

uint32_t mixerChannelGetLevel(uint32_t channel) {
  if (!outputOpen || channel == 0 || channel != playingStream || !Mix_PlayingMusic()) return 0;
  return lastLevel.load();
}

bool mixerSetVolume(int volume) {
  if (!outputOpen || volume < 0 || volume > 100) return false;
  outputVolume = volume;
  return true;
}

bool mixerStreamFree(uint32_t stream) {
  Mix_Music* music = streamOf(stream);
  if (!music) return false;
  if (stream == playingStream) {
    Mix_HaltMusic();
    playingStream = 0;
    musicHeld = false;
  }
  Mix_FreeMusic(music);
  streams[stream - 1] = nullptr;
  return true;
}

bool mixerChannelSetPosition(uint32_t channel, double seconds) {
  Mix_Music* music = streamOf(channel);
  if (!outputOpen || !music || channel != playingStream || !(seconds >= 0.0)) return false;
  if (!Mix_PlayingMusic()) {
    // Played to its end: start it again, held if it was, then move it.
    if (Mix_PlayMusic(music, 1) != 0) return false;
    if (musicHeld) Mix_PauseMusic();
  }
  return Mix_SetMusicPosition(seconds) == 0;
}

double mixerChannelGetPosition(uint32_t channel) {
  Mix_Music* music = streamOf(channel);
  if (!outputOpen || !music || channel != playingStream || !Mix_PlayingMusic()) return -1.0;
  return Mix_GetMusicPosition(music);  // -1 where the format cannot tell
}

bool mixerChannelPause(uint32_t channel, bool paused) {
  if (!outputOpen || channel == 0 || channel != playingStream) return false;
  if (paused)
    Mix_PauseMusic();
  else
    Mix_ResumeMusic();
  musicHeld = paused;
  return true;
}

void mixerFree() {
  if (!outputOpen) return;
  Mix_HaltMusic();
  playingStream = 0;
  musicHeld = false;
  for (Mix_Music*& music : streams)
    if (music) Mix_FreeMusic(music);
  streams.clear();
  Mix_SetPostMix(nullptr, nullptr);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  outputOpen = false;
}

const AudioBackend mixerBackend{mixerVersion,
                                mixerInit,
                                mixerStart,
                                mixerStreamCreateFile,
                                mixerStreamPlay,
                                mixerChannelGetLevel,
                                mixerSetVolume,
                                mixerStreamFree,
                                mixerFree,
                                mixerChannelSetPosition,
                                mixerChannelGetPosition,
                                mixerChannelPause};

}  // namespace

// SDL's dummy driver takes the mixed blocks and drops them, whatever driver
// the environment named.
void useSilentAudioOutput() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

const char* systemAudioFormats() {
  return "SDL2_mixer plays Ogg Vorbis, MP3, FLAC, WAV, MIDI and tracker modules";
}

const AudioBackend& systemAudio() { return mixerBackend; }

bool systemAudioOutputOpen() { return outputOpen; }

double systemAudioStreamSeconds(uint32_t stream) {
  Mix_Music* music = streamOf(stream);
  return music ? Mix_MusicDuration(music) : -1.0;
}

}  // namespace platform
