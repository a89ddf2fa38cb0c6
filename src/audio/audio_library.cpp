// audio_library.cpp - the audio library of every system: the library's
// calls over one output device (audio_device.h), playing Ogg Vorbis and
// 16-bit PCM WAV streams decoded by music_stream.h.
//
// One output (the system's device, or the silent output after
// useSilentAudioOutput), 16-bit stereo at the frequency asked for, kept
// DeviceBlocks blocks ahead by a feeding thread, or, where the system has no
// threads (the web build), by the same feeding step called by the system
// (AudioDevice::feedBy). Each block's peak is measured before the volume is
// applied to it; the level reported is that of the block playing now, found
// from the frames the device says it has played, as is the position, so
// what the show reads follows what is heard rather than what was decoded
// ahead. Where the output ran dry and fell behind the timer, the stream
// skips what it lost before the next block (PlayPace), so the music stays
// with the show's clock. The silent output is given nothing: nothing is
// heard, so nothing is decoded past the headers (capture and preview seek
// through whole shows on it), its level is 0 and its position the stream's
// start plus its count. Streams must have the output's frequency (nothing is
// resampled).
// Not here: any device (sdl_audio.cpp, win32_audio.cpp, web_audio.cpp,
// silent_audio_device.cpp); what the program does with the level and volume
// (the demo clock).
// Depends on audio_device.h, music_stream.h and the system's millisecond
// timer.
#include "audio/audio.h"
#include "audio/silent_audio_device.h"
#include "platform/audio_device.h"
#include "audio/music_stream.h"
#include "platform/platform.h"
#include "platform/port.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

constexpr auto FeedWait = std::chrono::milliseconds(10);  // the feeder looks again at least this often
constexpr uint32_t MinFrequency = 8000;                   // Hz; outside these the output is not opened
constexpr uint32_t MaxFrequency = MaxMusicFrequency;

// Everything here is shared with the feeding thread, under `lock`.
struct Library {
  std::mutex lock;
  std::condition_variable wake;                       // stops the feeder's wait
  const AudioDevice* device = nullptr;                // the open output; null while closed
  bool silentChosen = false;                          // the next init opens the silent output
  std::thread feeder;                                 // for a device that plays on its own, without feedBy
  bool stopping = false;                              // the feeder ends
  std::vector<std::unique_ptr<MusicStream>> streams;  // handle h is streams[h - 1]; null once freed
  uint32_t frequency = 0;                             // the output's, Hz
  uint32_t playingStream = 0;                         // 0: none
  bool held = false;                                  // the playing stream is paused
  PlayQueue queue;                                    // what the device was given
  PlayPace pace;                                      // keeps what is heard in step with the timer
  int volume = 100;                                   // 0 .. 100
  std::vector<int16_t> block = std::vector<int16_t>(MusicBlockFrames * MusicChannels);  // scratch
};

Library library;

MusicStream* streamOf(uint32_t handle) {
  if (handle == 0 || handle > library.streams.size()) return nullptr;
  return library.streams[handle - 1].get();
}

uint64_t playedFrames() { return library.device->played(); }

bool heard() { return library.device->playsOnItsOwn; }

// The stream's frame being heard (or counted, on the silent output).
uint64_t playingStreamFrame() {
  if (heard()) return playingFrame(library.queue, playedFrames());
  return library.queue.startFrame + playedFrames();
}

// The playing stream has played to its end.
bool finished() {
  const MusicStream* stream = streamOf(library.playingStream);
  if (heard()) return allPlayed(library.queue, playedFrames()) && stream->ended;
  return stream->lengthFrames != 0 && playingStreamFrame() >= stream->lengthFrames;
}

// Gives the device the stream's next blocks while it has room. Called with
// `lock` held. Nothing is written while the stream is held: Wine starts a
// paused output again when a block is written to it.
void feed() {
  Library& l = library;
  MusicStream* stream = streamOf(l.playingStream);
  if (l.held || !stream || !heard()) return;
  // What a dry spell below made the music late by is skipped before the next block.
  if (!stream->ended) {
    const uint64_t behind = framesBehindClock(l.pace, systemMilliseconds(), playedFrames(), l.frequency);
    if (behind != 0) skipMusicFrames(*stream, behind);
  }
  while (!stream->ended && l.device->room() > 0) {
    const size_t frames = queueMusicBlock(l.queue, *stream, l.block.data(), MusicBlockFrames, l.volume);
    if (frames == 0) break;
    if (!l.device->write(l.block.data(), frames)) {
      // Not played: out of the books, and heard as a dry spell.
      l.queue.blocks.pop_back();
      l.queue.queuedFrames -= frames;
      break;
    }
  }
  forgetPlayedBlocks(l.queue, playedFrames());
}

void feedLoop() {
  raiseFeedingPriority();
  std::unique_lock<std::mutex> guard(library.lock);
  while (!library.stopping) {
    feed();
    library.wake.wait_for(guard, FeedWait);
  }
}

// The feeding step a system without threads calls in the loop's place. It
// waits for nothing and yields nowhere, so a program suspended between two
// calls of its own (the web build's, at each frame) can be entered for it.
void feedStep() {
  std::lock_guard<std::mutex> guard(library.lock);
  if (library.device && !library.stopping) feed();
}

// Starts the playing stream over from `frame`, held or not as it was.
void restartFrom(uint64_t frame) {
  Library& l = library;
  l.device->flush();
  resetPlayQueue(l.queue, frame);
  startPlayPace(l.pace, 0);
  l.device->pause(l.held);
  feed();
}

uint32_t libraryVersion() { return AudioInterfaceVersion; }

bool libraryInit(int device, uint32_t frequency, uint32_t, WindowHandle) {
  Library& l = library;
  std::lock_guard<std::mutex> guard(l.lock);
  // The default output only.
  if (l.device || device != -1 || frequency < MinFrequency || frequency > MaxFrequency) return false;
  const AudioDevice& chosen = l.silentChosen ? silentAudioDevice() : systemAudioDevice();
  if (!chosen.open(frequency)) return false;
  l.device = &chosen;
  l.frequency = frequency;
  l.playingStream = 0;
  l.held = false;
  l.volume = 100;
  resetPlayQueue(l.queue, 0);
  startPlayPace(l.pace, 0);
  l.stopping = false;
  if (chosen.playsOnItsOwn) {
    if (chosen.feedBy)
      chosen.feedBy(feedStep);
    else
      l.feeder = std::thread(feedLoop);
  }
  return true;
}

bool libraryStart() {
  Library& l = library;
  std::lock_guard<std::mutex> guard(l.lock);
  if (!l.device) return false;
  l.held = false;
  l.device->pause(false);
  startPlayPace(l.pace, playedFrames());
  feed();
  return true;
}

uint32_t libraryStreamCreateFile(const char* path, uint64_t offset, uint64_t length, uint32_t) {
  // Decoding the headers and scanning for the length take a moment: not under the lock.
  if (!systemAudioOutputOpen()) return 0;
  auto stream = std::make_unique<MusicStream>();
  if (!openMusicStream(*stream, path, offset, length)) return 0;
  Library& l = library;
  std::lock_guard<std::mutex> guard(l.lock);
  if (!l.device || stream->frequency != l.frequency) return 0;
  l.streams.push_back(std::move(stream));
  return uint32_t(l.streams.size());
}

bool libraryStreamPlay(uint32_t handle, bool, uint32_t) {
  Library& l = library;
  std::lock_guard<std::mutex> guard(l.lock);
  MusicStream* stream = streamOf(handle);
  if (!l.device || !stream) return false;
  if (!seekMusicStream(*stream, 0.0)) return false;  // once through, from the start
  l.playingStream = handle;
  l.held = false;
  restartFrom(0);
  return true;
}

uint32_t libraryChannelGetLevel(uint32_t channel) {
  Library& l = library;
  std::lock_guard<std::mutex> guard(l.lock);
  if (!l.device || channel == 0 || channel != l.playingStream || l.held || !heard() || finished()) return 0;
  return playingLevel(l.queue, playedFrames());
}

bool librarySetVolume(int volume) {
  Library& l = library;
  std::lock_guard<std::mutex> guard(l.lock);
  if (!l.device || volume < 0 || volume > 100) return false;
  l.volume = volume;
  return true;
}

bool libraryStreamFree(uint32_t handle) {
  Library& l = library;
  std::lock_guard<std::mutex> guard(l.lock);
  if (!streamOf(handle)) return false;
  if (handle == l.playingStream) {
    l.device->flush();
    resetPlayQueue(l.queue, 0);
    l.playingStream = 0;
    l.held = false;
  }
  l.streams[handle - 1].reset();
  return true;
}

bool libraryChannelSetPosition(uint32_t channel, double seconds) {
  Library& l = library;
  std::lock_guard<std::mutex> guard(l.lock);
  MusicStream* stream = streamOf(channel);
  if (!l.device || !stream || channel != l.playingStream) return false;
  if (!seekMusicStream(*stream, seconds)) return false;
  // A stream played to its end plays again from here.
  restartFrom(stream->nextFrame);
  return true;
}

double libraryChannelGetPosition(uint32_t channel) {
  Library& l = library;
  std::lock_guard<std::mutex> guard(l.lock);
  MusicStream* stream = streamOf(channel);
  if (!l.device || !stream || channel != l.playingStream || finished()) return -1.0;
  return double(playingStreamFrame()) / double(stream->frequency);
}

bool libraryChannelPause(uint32_t channel, bool paused) {
  Library& l = library;
  std::lock_guard<std::mutex> guard(l.lock);
  if (!l.device || channel == 0 || channel != l.playingStream) return false;
  l.held = paused;
  l.device->pause(paused);
  if (!paused) {
    startPlayPace(l.pace, playedFrames());
    feed();
  }
  return true;
}

void libraryFree() {
  Library& l = library;
  {
    std::lock_guard<std::mutex> guard(l.lock);
    if (!l.device) return;
    l.stopping = true;
  }
  l.wake.notify_all();
  if (l.feeder.joinable()) l.feeder.join();
  std::lock_guard<std::mutex> guard(l.lock);
  l.device->close();
  l.device = nullptr;
  l.streams.clear();
  l.playingStream = 0;
  l.held = false;
  resetPlayQueue(l.queue, 0);
}

const AudioBackend libraryBackend{
    .getVersion = libraryVersion,
    .init = libraryInit,
    .start = libraryStart,
    .streamCreateFile = libraryStreamCreateFile,
    .streamPlay = libraryStreamPlay,
    .channelGetLevel = libraryChannelGetLevel,
    .setVolume = librarySetVolume,
    .streamFree = libraryStreamFree,
    .free = libraryFree,
    .channelSetPosition = libraryChannelSetPosition,
    .channelGetPosition = libraryChannelGetPosition,
    .channelPause = libraryChannelPause,
};

}  // namespace

const AudioBackend& systemAudio() { return libraryBackend; }

const char* systemAudioFormats() { return "every system plays Ogg Vorbis and 16-bit PCM WAV"; }

void useSilentAudioOutput(AudioClock clock) {
  std::lock_guard<std::mutex> guard(library.lock);
  library.silentChosen = true;
  setSilentAudioClock(clock);
}

void useSoundOutput() {
  std::lock_guard<std::mutex> guard(library.lock);
  library.silentChosen = false;
  setSilentAudioClock(nullptr);
}

bool systemAudioOutputOpen() {
  std::lock_guard<std::mutex> guard(library.lock);
  return library.device != nullptr;
}

uint32_t systemAudioPlayingStream() {
  std::lock_guard<std::mutex> guard(library.lock);
  return library.device ? library.playingStream : 0;
}

bool systemAudioStreamStarts(uint32_t handle) {
  std::lock_guard<std::mutex> guard(library.lock);
  MusicStream* stream = streamOf(handle);
  // What libraryStreamPlay asks of it first; on a fresh stream the seek
  // moves nothing.
  return stream && seekMusicStream(*stream, 0.0);
}

double systemAudioStreamSeconds(uint32_t handle) {
  std::lock_guard<std::mutex> guard(library.lock);
  const MusicStream* stream = streamOf(handle);
  return stream ? musicStreamSeconds(*stream) : -1.0;
}

}  // namespace platform
