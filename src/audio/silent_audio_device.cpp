// silent_audio_device.cpp - the silent output: no device, its played count
// the time of the caller's clock since it opened (or was flushed), held
// while paused. It takes whatever it is given and keeps none of it. It
// serves whatever must run the music without being heard: capture (its
// clock the step timer's last reading), preview where no sound output
// opens, and the content check's trial of the music.
// Not here: the books the library keeps by its count (audio_library.cpp).
// Depends on audio_device.h and the standard clock.
#include "audio/silent_audio_device.h"

#include <chrono>

namespace platform {

namespace {

int64_t (*clockOf)() = nullptr;  // null: the steady clock
uint32_t frequency = 0;          // Hz while open, 0 closed
bool paused = false;
int64_t countFromMs = 0;     // the clock when counting last (re)started
uint64_t countedBefore = 0;  // frames counted up to then (a pause keeps them)

int64_t nowMs() {
  if (clockOf) return clockOf();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Frames of the clock's time since countFromMs; none for a clock that went back.
uint64_t framesSinceStart() {
  const int64_t elapsed = nowMs() - countFromMs;
  return elapsed > 0 ? uint64_t(elapsed) * frequency / 1000 : 0;
}

bool silentOpen(uint32_t rate) {
  frequency = rate;
  paused = false;
  countFromMs = nowMs();
  countedBefore = 0;
  return true;
}

size_t silentRoom() { return DeviceBlocks; }
bool silentWrite(const int16_t*, size_t) { return true; }
uint64_t silentPlayed() { return countedBefore + (paused ? 0 : framesSinceStart()); }

void silentFlush() {
  countedBefore = 0;
  countFromMs = nowMs();
}

void silentPause(bool hold) {
  if (hold == paused) return;
  if (hold) countedBefore += framesSinceStart();
  countFromMs = nowMs();
  paused = hold;
}

void silentClose() { frequency = 0; }

const AudioDevice silentDevice{
    .open = silentOpen,
    .room = silentRoom,
    .write = silentWrite,
    .played = silentPlayed,
    .flush = silentFlush,
    .pause = silentPause,
    .close = silentClose,
    .playsOnItsOwn = false,
    .feedBy = nullptr,
};

}  // namespace

const AudioDevice& silentAudioDevice() { return silentDevice; }
void setSilentAudioClock(int64_t (*clock)()) { clockOf = clock; }

}  // namespace platform
