// win32_audio.cpp - the system's audio backend on Windows: the audio
// library's calls over waveOut, playing Ogg Vorbis (and 16-bit WAV) streams.
//
// One output (the wave mapper, 16-bit stereo at the frequency asked for), a
// ring of RingBlocks buffers that a feeding thread refills as waveOut marks
// them done (it signals an event), and streams decoded by music_stream.h.
// Each block's peak is measured before the volume is applied to it; the
// level reported is that of the block playing now, found from
// waveOutGetPosition, as is the position, so what the show reads follows
// what is heard rather than what was decoded ahead. Where the output ran
// dry and fell behind the timer, the stream skips what it lost before the
// next block (PlayPace), so the music stays with the show's clock. Streams
// must have the output's frequency (nothing is resampled). A tool that only checks the
// music asks for the silent output instead: no device, streams made and
// measured but never played. Not here: what the program does with the level
// and volume (the demo clock).
// Depends on winmm, music_stream.h and the system's millisecond timer.
#include "platform/music_stream.h"
#include "platform/platform.h"
#include "platform/system.h"

#include "platform/win32.h"
#include <mmsystem.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

// Buffers in flight: ~370 ms at 44100 Hz, room for a feeding thread held
// up on a busy machine. The position and level come from what has played,
// so a longer ring delays only the volume's steps and the making up for a
// dry spell.
constexpr int RingBlocks = 8;
constexpr DWORD FeedWaitMs = 20;         // the feeder looks again at least this often
constexpr uint32_t MinFrequency = 8000;  // Hz; outside these the output is not opened
constexpr uint32_t MaxFrequency = 192000;

struct RingBlock {
  WAVEHDR header{};              // prepared once when the output opens
  std::vector<int16_t> samples;  // MusicBlockFrames * MusicChannels
  bool queued = false;           // given to waveOut and not yet returned
};

// Everything below `lock` is shared with the feeding thread.
std::mutex lock;
HWAVEOUT output = nullptr;   // null while the output is closed
HANDLE blockDone = nullptr;  // waveOut's event: a block came back (or the device opened/closed)
std::thread feeder;
bool stopping = false;
RingBlock ring[RingBlocks];
std::vector<std::unique_ptr<MusicStream>> streams;  // handle h is streams[h - 1]; null once freed
uint32_t outputFrequency = 0;
uint32_t playingStream = 0;  // 0: none
bool held = false;           // the playing stream is paused
PlayQueue queue;
PlayPace pace;  // keeps what is heard in step with the timer the show's clock reads
std::atomic<int> outputVolume{100};
// The silent output (useSilentAudioOutput): no device is opened; streams are
// made, decoded and measured but never played.
bool silent = false;
bool silentOpen = false;

MusicStream* streamOf(uint32_t handle) {
  if (handle == 0 || handle > streams.size()) return nullptr;
  return streams[handle - 1].get();
}

// Frames played since the output was last reset.
uint64_t playedFrames() {
  MMTIME time{};
  time.wType = TIME_SAMPLES;
  if (waveOutGetPosition(output, &time, sizeof time) != MMSYSERR_NOERROR) return 0;
  if (time.wType == TIME_SAMPLES) return time.u.sample;
  if (time.wType == TIME_BYTES) return time.u.cb / (MusicChannels * sizeof(int16_t));
  return 0;
}

bool finished() { return allPlayed(queue, playedFrames()) && streamOf(playingStream)->ended; }

// Gives every free block the stream's next frames. Called with `lock` held.
// Nothing is written while the stream is held: Wine starts a paused output
// again when a block is written to it.
void feed() {
  MusicStream* stream = streamOf(playingStream);
  if (held) return;
  // What a dry spell below made the music late by is skipped before the next block.
  if (stream && !stream->ended) {
    const uint64_t behind = framesBehindClock(pace, systemMilliseconds(), playedFrames(), outputFrequency);
    if (behind != 0) skipMusicFrames(*stream, behind);
  }
  for (RingBlock& block : ring) {
    if (block.queued && (block.header.dwFlags & WHDR_DONE)) block.queued = false;
    if (block.queued || !stream || stream->ended) continue;
    const size_t frames =
        queueMusicBlock(queue, *stream, block.samples.data(), MusicBlockFrames, outputVolume.load());
    if (frames == 0) continue;
    block.header.dwBufferLength = DWORD(frames * MusicChannels * sizeof(int16_t));
    block.header.dwFlags &= ~DWORD(WHDR_DONE);
    if (waveOutWrite(output, &block.header, sizeof block.header) == MMSYSERR_NOERROR) block.queued = true;
  }
  forgetPlayedBlocks(queue, playedFrames());
}

void feedLoop() {
  // Feeding late is heard; the thread's work is short.
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
  for (;;) {
    WaitForSingleObject(blockDone, FeedWaitMs);
    std::lock_guard<std::mutex> guard(lock);
    if (stopping) return;
    if (playingStream != 0) feed();
  }
}

// Takes every block back from waveOut; its position count starts again at 0.
void resetOutput() {
  waveOutReset(output);
  for (RingBlock& block : ring) block.queued = false;
}

// Starts the playing stream over from `frame`, held or not as it was.
void restartFrom(uint64_t frame) {
  resetOutput();
  resetPlayQueue(queue, frame);
  startPlayPace(pace, 0);
  if (held) {
    waveOutPause(output);
    return;
  }
  waveOutRestart(output);
  feed();
}

uint32_t waveVersion() { return AudioInterfaceVersion; }

bool waveInit(int device, uint32_t frequency, uint32_t, WindowHandle) {
  std::lock_guard<std::mutex> guard(lock);
  // The default output only, as on Linux.
  if (output || silentOpen || device != -1 || frequency < MinFrequency || frequency > MaxFrequency)
    return false;
  if (silent) {
    silentOpen = true;
    outputFrequency = frequency;
    return true;
  }
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = MusicChannels;
  format.nSamplesPerSec = frequency;
  format.wBitsPerSample = 16;
  format.nBlockAlign = WORD(MusicChannels * sizeof(int16_t));
  format.nAvgBytesPerSec = frequency * format.nBlockAlign;
  blockDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!blockDone) return false;
  HWAVEOUT opened = nullptr;
  if (waveOutOpen(&opened, WAVE_MAPPER, &format, DWORD_PTR(blockDone), 0, CALLBACK_EVENT) !=
      MMSYSERR_NOERROR) {
    CloseHandle(blockDone);
    blockDone = nullptr;
    return false;  // no output device: as when SDL's audio cannot open
  }
  output = opened;
  for (RingBlock& block : ring) {
    block.samples.assign(MusicBlockFrames * MusicChannels, 0);
    block.header = WAVEHDR{};
    block.header.lpData = reinterpret_cast<LPSTR>(block.samples.data());
    block.header.dwBufferLength = DWORD(block.samples.size() * sizeof(int16_t));
    waveOutPrepareHeader(output, &block.header, sizeof block.header);
    block.queued = false;
  }
  outputFrequency = frequency;
  playingStream = 0;
  held = false;
  outputVolume = 100;
  resetPlayQueue(queue, 0);
  stopping = false;
  feeder = std::thread(feedLoop);
  return true;
}

bool waveStart() {
  std::lock_guard<std::mutex> guard(lock);
  if (!output) return false;
  held = false;
  waveOutRestart(output);
  startPlayPace(pace, playedFrames());
  if (playingStream != 0) feed();
  return true;
}

uint32_t waveStreamCreateFile(const char* path, uint64_t offset, uint64_t length, uint32_t) {
  // Decoding the headers and scanning for the length take a moment: not under the lock.
  if (!systemAudioOutputOpen()) return 0;
  auto stream = std::make_unique<MusicStream>();
  if (!openMusicStream(*stream, path, offset, length)) return 0;
  std::lock_guard<std::mutex> guard(lock);
  if ((!output && !silentOpen) || stream->frequency != outputFrequency) return 0;
  streams.push_back(std::move(stream));
  return uint32_t(streams.size());
}

bool waveStreamPlay(uint32_t handle, bool, uint32_t) {
  std::lock_guard<std::mutex> guard(lock);
  MusicStream* stream = streamOf(handle);
  if (!output || !stream) return false;
  if (!seekMusicStream(*stream, 0.0)) return false;  // once through, from the start
  playingStream = handle;
  held = false;
  restartFrom(0);
  return true;
}

uint32_t waveChannelGetLevel(uint32_t channel) {
  std::lock_guard<std::mutex> guard(lock);
  if (!output || channel == 0 || channel != playingStream || held || finished()) return 0;
  return playingLevel(queue, playedFrames());
}

bool waveSetVolume(int volume) {
  std::lock_guard<std::mutex> guard(lock);
  if (!output || volume < 0 || volume > 100) return false;
  outputVolume = volume;
  return true;
}

bool waveStreamFree(uint32_t handle) {
  std::lock_guard<std::mutex> guard(lock);
  if (!streamOf(handle)) return false;
  if (handle == playingStream) {
    resetOutput();
    resetPlayQueue(queue, 0);
    playingStream = 0;
    held = false;
  }
  streams[handle - 1].reset();
  return true;
}

bool waveChannelSetPosition(uint32_t channel, double seconds) {
  std::lock_guard<std::mutex> guard(lock);
  MusicStream* stream = streamOf(channel);
  if (!output || !stream || channel != playingStream) return false;
  if (!seekMusicStream(*stream, seconds)) return false;
  // A stream played to its end plays again from here.
  restartFrom(stream->nextFrame);
  return true;
}

double waveChannelGetPosition(uint32_t channel) {
  std::lock_guard<std::mutex> guard(lock);
  MusicStream* stream = streamOf(channel);
  if (!output || !stream || channel != playingStream || finished()) return -1.0;
  return double(playingFrame(queue, playedFrames())) / double(stream->frequency);
}

bool waveChannelPause(uint32_t channel, bool paused) {
  std::lock_guard<std::mutex> guard(lock);
  if (!output || channel == 0 || channel != playingStream) return false;
  held = paused;
  if (paused) {
    waveOutPause(output);
  } else {
    waveOutRestart(output);
    startPlayPace(pace, playedFrames());
    feed();
  }
  return true;
}

void waveFree() {
  {
    std::lock_guard<std::mutex> guard(lock);
    if (silentOpen) {
      streams.clear();
      silentOpen = false;
      return;
    }
    if (!output) return;
    stopping = true;
  }
  SetEvent(blockDone);
  feeder.join();
  std::lock_guard<std::mutex> guard(lock);
  resetOutput();
  for (RingBlock& block : ring) waveOutUnprepareHeader(output, &block.header, sizeof block.header);
  waveOutClose(output);
  output = nullptr;
  CloseHandle(blockDone);
  blockDone = nullptr;
  streams.clear();
  playingStream = 0;
  held = false;
  resetPlayQueue(queue, 0);
}

const AudioBackend waveBackend{waveVersion,
                               waveInit,
                               waveStart,
                               waveStreamCreateFile,
                               waveStreamPlay,
                               waveChannelGetLevel,
                               waveSetVolume,
                               waveStreamFree,
                               waveFree,
                               waveChannelSetPosition,
                               waveChannelGetPosition,
                               waveChannelPause};

}  // namespace

const AudioBackend& systemAudio() { return waveBackend; }

const char* systemAudioFormats() { return "the Windows build plays Ogg Vorbis and 16-bit PCM WAV"; }

void useSilentAudioOutput() {
  std::lock_guard<std::mutex> guard(lock);
  silent = true;
}

bool systemAudioOutputOpen() {
  std::lock_guard<std::mutex> guard(lock);
  return output != nullptr || silentOpen;
}

double systemAudioStreamSeconds(uint32_t handle) {
  std::lock_guard<std::mutex> guard(lock);
  const MusicStream* stream = streamOf(handle);
  return stream ? musicStreamSeconds(*stream) : -1.0;
}

}  // namespace platform
