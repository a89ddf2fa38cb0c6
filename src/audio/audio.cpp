// audio.cpp - the audio library's calls through the backend in use, and the
// block measure every backend applies to what it mixes.
//
// The backend is the library of every system (audio_library.cpp) until a
// player or a test installs another. Not here: any output or decoding.
// Depends on nothing but the platform header.
#include "audio/audio.h"
#include "audio/audio_mix.h"
#include "platform/platform.h"

#include <cstdlib>
#include <optional>

namespace platform {

uint32_t measureAndScale(int16_t* samples, size_t frames, int channels, int volume) {
  if (!samples || channels <= 0) return 0;
  uint32_t peak[2] = {0, 0};
  for (size_t f = 0; f < frames; ++f)
    for (int c = 0; c < channels && c < 2; ++c) {
      const uint32_t magnitude = uint32_t(std::abs(int32_t(samples[f * size_t(channels) + size_t(c)])));
      if (magnitude > peak[c]) peak[c] = magnitude;
    }
  if (channels == 1) peak[1] = peak[0];
  if (volume < 100) {
    const int32_t v = volume < 0 ? 0 : volume;
    for (size_t i = 0; i < frames * size_t(channels); ++i)
      samples[i] = int16_t(int32_t(samples[i]) * v / 100);
  }
  return peak[0] | peak[1] << 16;
}

namespace {

std::optional<AudioBackend> installed;  // empty: the system's backend

const AudioBackend& backend() { return installed ? *installed : systemAudio(); }

}  // namespace

AudioBackend setAudioBackend(const AudioBackend& next) {
  const AudioBackend previous = backend();
  installed = next;
  return previous;
}

uint32_t audioGetVersion() { return backend().getVersion(); }
bool audioInit(int device, uint32_t frequency, uint32_t flags, WindowHandle window) {
  return backend().init(device, frequency, flags, window);
}
bool audioStart() { return backend().start(); }
uint32_t audioStreamCreateFile(const char* path, uint64_t offset, uint64_t length, uint32_t flags) {
  return backend().streamCreateFile(path, offset, length, flags);
}
bool audioStreamPlay(uint32_t stream, bool flush, uint32_t flags) {
  return backend().streamPlay(stream, flush, flags);
}
uint32_t audioChannelGetLevel(uint32_t channel) { return backend().channelGetLevel(channel); }
bool audioSetVolume(int volume) { return backend().setVolume(volume); }
bool audioStreamFree(uint32_t stream) { return backend().streamFree(stream); }
void audioFree() { backend().free(); }
bool audioChannelSetPosition(uint32_t channel, double seconds) {
  return backend().channelSetPosition(channel, seconds);
}
double audioChannelGetPosition(uint32_t channel) { return backend().channelGetPosition(channel); }
bool audioChannelPause(uint32_t channel, bool paused) { return backend().channelPause(channel, paused); }

}  // namespace platform
