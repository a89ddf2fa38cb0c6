// win32_audio.cpp - TEMPORARY: an audio backend that fails every call, so
// that the Windows programs link before the waveOut backend exists. It is
// replaced by the waveOut backend with its Ogg Vorbis decoder; nothing here
// is meant to stay. With it the program stops at its audio start-up with
// the audio library's error box, as it does on a machine with no sound.
// Depends on nothing but the platform header.
#include "platform/platform.h"

namespace platform {
namespace {

uint32_t noVersion() { return AudioInterfaceVersion; }
bool noInit(int, uint32_t, uint32_t, WindowHandle) { return false; }
bool noStart() { return false; }
uint32_t noStream(const char*, uint64_t, uint64_t, uint32_t) { return 0; }
bool noPlay(uint32_t, bool, uint32_t) { return false; }
uint32_t noLevel(uint32_t) { return 0; }
bool noVolume(int) { return false; }
bool noFree(uint32_t) { return false; }
void noFreeAll() {}
bool noSetPosition(uint32_t, double) { return false; }
double noPosition(uint32_t) { return -1.0; }
bool noPause(uint32_t, bool) { return false; }

const AudioBackend failingBackend{noVersion, noInit,   noStart,       noStream,
                                  noPlay,    noLevel,  noVolume,      noFree,
                                  noFreeAll, noSetPosition, noPosition, noPause};

}  // namespace

const AudioBackend& systemAudio() { return failingBackend; }
double systemAudioStreamSeconds(uint32_t) { return -1.0; }
bool systemAudioOutputOpen() { return false; }

}  // namespace platform
