// web_unavailable.cpp - the stand-in the web build does not have yet: the
// sound device. Opening it says on standard error that it is not in this
// build and then fails as the system's output fails when there is none, so
// the program's own failure path runs; nothing pretends to have played.
//
// What the web build has is elsewhere: files (posix_files.cpp), the clock
// (web_process.cpp), boxes (web_boxes.cpp), bitmaps (web_bitmap.cpp), the
// window and its GL context (web_window.cpp). The portable tests that run
// under node never open the device.
// Depends on audio_device.h.
#include "platform/audio_device.h"

#include <cstdio>

namespace platform {
namespace {

void unavailable(const char* call) {
  std::fprintf(stderr, "talvenhold: %s is not available in this build (the web build has no %s yet)\n", call,
               "sound device");
}

}  // namespace

// ---- Sound device ------------------------------------------------------------
//
// The system's output under the audio library (audio_device.h). It cannot
// be opened, so the library's start fails and nothing is fed to it; the
// silent output (useSilentAudioOutput) is the library's own and works.

namespace {

bool deviceOpen(uint32_t) {
  unavailable("the sound device");
  return false;
}

size_t deviceRoom() { return 0; }
bool deviceWrite(const int16_t*, size_t) { return false; }
uint64_t devicePlayed() { return 0; }
void deviceFlush() {}
void devicePause(bool) {}
void deviceClose() {}

const AudioDevice noDevice{deviceOpen,  deviceRoom,  deviceWrite, devicePlayed,
                           deviceFlush, devicePause, deviceClose, true};

}  // namespace

const AudioDevice& systemAudioDevice() { return noDevice; }

void raiseFeedingPriority() {}

}  // namespace platform
