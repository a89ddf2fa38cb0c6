// win32_audio.cpp - the system's sound output on Windows: waveOut on the
// wave mapper, given the library's blocks in a ring of DeviceBlocks
// buffers.
//
// Each buffer is prepared once when the output opens and written again
// once waveOut has marked it done; waveOutGetPosition says what has been
// played. Not here: decoding and the books (audio_library.cpp).
// Depends on winmm.
#include "platform/port.h"

#include "platform/win32/win32.h"
#include <mmsystem.h>

#include <cstring>
#include <vector>

namespace platform {

namespace {

struct RingBlock {
  WAVEHDR header{};              // prepared once when the output opens
  std::vector<int16_t> samples;  // MusicBlockFrames * MusicChannels
  bool queued = false;           // given to waveOut and not yet returned
};

HWAVEOUT output = nullptr;  // null while the output is closed
RingBlock ring[DeviceBlocks];

// Takes back the blocks waveOut is done with.
void collectDone() {
  for (RingBlock& block : ring)
    if (block.queued && (block.header.dwFlags & WHDR_DONE)) block.queued = false;
}

bool waveOpen(uint32_t frequency) {
  if (output) return false;
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = MusicChannels;
  format.nSamplesPerSec = frequency;
  format.wBitsPerSample = 16;
  format.nBlockAlign = WORD(MusicChannels * sizeof(int16_t));
  format.nAvgBytesPerSec = frequency * format.nBlockAlign;
  HWAVEOUT opened = nullptr;
  if (waveOutOpen(&opened, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
    return false;  // no output device
  output = opened;
  for (RingBlock& block : ring) {
    block.samples.assign(MusicBlockFrames * MusicChannels, 0);
    block.header = WAVEHDR{};
    block.header.lpData = reinterpret_cast<LPSTR>(block.samples.data());
    block.header.dwBufferLength = DWORD(block.samples.size() * sizeof(int16_t));
    waveOutPrepareHeader(output, &block.header, sizeof block.header);
    block.queued = false;
  }
  return true;
}

size_t waveRoom() {
  collectDone();
  size_t free = 0;
  for (const RingBlock& block : ring) free += !block.queued;
  return free;
}

bool waveWrite(const int16_t* samples, size_t frames) {
  collectDone();
  for (RingBlock& block : ring) {
    if (block.queued) continue;
    if (frames > MusicBlockFrames) return false;
    std::memcpy(block.samples.data(), samples, frames * MusicChannels * sizeof(int16_t));
    block.header.dwBufferLength = DWORD(frames * MusicChannels * sizeof(int16_t));
    block.header.dwFlags &= ~DWORD(WHDR_DONE);
    if (waveOutWrite(output, &block.header, sizeof block.header) != MMSYSERR_NOERROR) return false;
    block.queued = true;
    return true;
  }
  return false;
}

uint64_t wavePlayed() {
  MMTIME time{};
  time.wType = TIME_SAMPLES;
  if (waveOutGetPosition(output, &time, sizeof time) != MMSYSERR_NOERROR) return 0;
  if (time.wType == TIME_SAMPLES) return time.u.sample;
  if (time.wType == TIME_BYTES) return time.u.cb / (MusicChannels * sizeof(int16_t));
  return 0;
}

// waveOutReset takes every block back and starts the position count at 0.
void waveFlush() {
  waveOutReset(output);
  for (RingBlock& block : ring) block.queued = false;
}

void wavePause(bool paused) {
  if (paused)
    waveOutPause(output);
  else
    waveOutRestart(output);
}

void waveClose() {
  waveFlush();
  for (RingBlock& block : ring) waveOutUnprepareHeader(output, &block.header, sizeof block.header);
  waveOutClose(output);
  output = nullptr;
}

const AudioDevice waveDevice{
    .open = waveOpen,
    .room = waveRoom,
    .write = waveWrite,
    .played = wavePlayed,
    .flush = waveFlush,
    .pause = wavePause,
    .close = waveClose,
    .playsOnItsOwn = true,
    .feedBy = nullptr,
};

}  // namespace

const AudioDevice& systemAudioDevice() { return waveDevice; }

void raiseFeedingPriority() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST); }

}  // namespace platform
