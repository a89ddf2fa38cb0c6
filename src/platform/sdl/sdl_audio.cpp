// sdl_audio.cpp - the system's sound output on Linux: SDL2's own audio
// device, given the library's blocks through SDL's queue.
//
// The queue, not a callback: the library pushes blocks from its feeding
// thread, and SDL's queue is exactly the store between that push and the
// audio thread's pull, with its own lock; a callback would need a second
// one here. What SDL has taken from the queue counts as played (SDL's
// device buffer and the sound server hold it a steady moment more, which the
// library's pace leaves alone). Not here: decoding and the books
// (audio_library.cpp).
// Depends on SDL2.
#include "platform/port.h"

#include <SDL.h>

namespace platform {

namespace {

constexpr int DeviceBufferFrames = 2048;  // SDL's own buffer: ~46 ms at 44100 Hz
constexpr size_t FrameBytes = MusicChannels * sizeof(int16_t);
constexpr size_t BlockBytes = MusicBlockFrames * FrameBytes;

SDL_AudioDeviceID device = 0;  // 0 while closed
uint64_t written = 0;          // frames queued since it opened or was flushed

uint64_t queuedFrames() { return SDL_GetQueuedAudioSize(device) / FrameBytes; }

bool sdlOpen(uint32_t frequency) {
  if (device != 0 || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = int(frequency);
  wanted.format = AUDIO_S16SYS;
  wanted.channels = MusicChannels;
  wanted.samples = DeviceBufferFrames;
  wanted.callback = nullptr;  // queued
  SDL_AudioSpec obtained{};
  // No changes allowed: where the hardware differs, SDL converts.
  device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  written = 0;
  SDL_PauseAudioDevice(device, 0);
  return true;
}

size_t sdlRoom() {
  const uint64_t held = (SDL_GetQueuedAudioSize(device) + BlockBytes - 1) / BlockBytes;
  return held >= DeviceBlocks ? 0 : DeviceBlocks - size_t(held);
}

bool sdlWrite(const int16_t* samples, size_t frames) {
  if (SDL_QueueAudio(device, samples, Uint32(frames * FrameBytes)) != 0) return false;
  written += frames;
  return true;
}

uint64_t sdlPlayed() {
  const uint64_t queued = queuedFrames();
  return queued < written ? written - queued : 0;
}

void sdlFlush() {
  SDL_ClearQueuedAudio(device);
  written = 0;
}

void sdlPause(bool paused) { SDL_PauseAudioDevice(device, paused ? 1 : 0); }

void sdlClose() {
  SDL_CloseAudioDevice(device);
  device = 0;
  written = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const AudioDevice sdlDevice{
    .open = sdlOpen,
    .room = sdlRoom,
    .write = sdlWrite,
    .played = sdlPlayed,
    .flush = sdlFlush,
    .pause = sdlPause,
    .close = sdlClose,
    .playsOnItsOwn = true,
    .feedBy = nullptr,
};

}  // namespace

const AudioDevice& systemAudioDevice() { return sdlDevice; }

void raiseFeedingPriority() { SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH); }

}  // namespace platform
