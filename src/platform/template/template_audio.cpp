// template_audio.cpp - the template port's sound device (port.h:
// systemAudioDevice, raiseFeedingPriority).
// A port opens the system's output for interleaved 16-bit stereo at the
// frequency asked, takes up to DeviceBlocks blocks of at most
// MusicBlockFrames frames each (copying them), and counts the frames
// actually heard since it opened or was flushed: the audio library's
// position, level and pace all come from that count (audio_device.h says
// what each call must do). A system without threads fills feedBy and calls
// the library's step itself. The template has no output: open fails, so the
// library reports that no sound device opened, as on a machine without one.
// Depends on audio_device.h.
#include "platform/port.h"

namespace platform {
namespace {

bool noOutput(uint32_t) { return false; }
size_t noRoom() { return 0; }
bool noWrite(const int16_t*, size_t) { return false; }
uint64_t nothingPlayed() { return 0; }
void nothingToFlush() {}
void nothingToPause(bool) {}
void nothingToClose() {}

constexpr AudioDevice templateDevice = {
    .open = noOutput,
    .room = noRoom,
    .write = noWrite,
    .played = nothingPlayed,
    .flush = nothingToFlush,
    .pause = nothingToPause,
    .close = nothingToClose,
    .playsOnItsOwn = true,
    .feedBy = nullptr,  // fed from the library's own thread
};

}  // namespace

const AudioDevice& systemAudioDevice() { return templateDevice; }

// A port raises the calling thread's scheduling priority as far as the
// system lets a program, for the library's feeding thread.
void raiseFeedingPriority() {}

}  // namespace platform
