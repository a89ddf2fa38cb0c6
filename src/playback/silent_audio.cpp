// silent_audio.cpp - SilentAudio: the audio library on the silent output,
// with the record of the music file and the volumes, and preview's stand-in
// for music that does not play.
#include "playback/silent_audio.h"

#include "audio/audio.h"
#include "platform/platform.h"
#include "platform/text_file.h"

#include <filesystem>

namespace playback {

namespace {

const StepTimer* volumeClock = nullptr;
bool fileNeeded = true;
std::string streamedPath;
std::vector<VolumeChange> volumeLog;
platform::AudioBackend previousBackend{};

// The handle of the stand-in for music that does not play: beyond any the
// library gives out while it is installed.
constexpr uint32_t StandInHandle = 0xFFFFFFFFu;
bool standingIn = false;

const platform::AudioBackend& library() { return platform::systemAudio(); }
bool isStandIn(uint32_t stream) { return standingIn && stream == StandInHandle; }

int64_t timerClock() { return volumeClock ? volumeClock->lastReading() : 0; }

uint32_t streamCreateFile(const char* path, uint64_t offset, uint64_t length, uint32_t flags) {
  uint32_t stream = library().streamCreateFile(path, offset, length, flags);
  if (stream == 0 && !fileNeeded && platform::systemAudioOutputOpen()) {
    standingIn = true;
    stream = StandInHandle;
  }
  if (stream == 0) return 0;
  std::error_code ignored;  // kept absolute: a run may leave the content folder afterwards
  streamedPath = platform::utf8FromPath(std::filesystem::absolute(platform::pathFromUtf8(path), ignored));
  return stream;
}

bool streamPlay(uint32_t stream, bool flush, uint32_t flags) {
  return isStandIn(stream) || library().streamPlay(stream, flush, flags);
}
uint32_t channelGetLevel(uint32_t stream) {
  return isStandIn(stream) ? 0 : library().channelGetLevel(stream);
}

bool setVolume(int volume) {
  if (!library().setVolume(volume)) return false;  // outside 0 .. 100: refused, the volume kept
  volumeLog.push_back({volumeClock ? volumeClock->lastReading() : 0, volume});
  return true;
}

bool streamFree(uint32_t stream) {
  if (!isStandIn(stream)) return library().streamFree(stream);
  standingIn = false;
  return true;
}
void freeAudio() {
  standingIn = false;
  library().free();
}
// The stand-in plays nothing: a seek is taken, and its position is unknown,
// as for a format that cannot tell.
bool setPosition(uint32_t stream, double seconds) {
  return isStandIn(stream) ? seconds >= 0.0 : library().channelSetPosition(stream, seconds);
}
double getPosition(uint32_t stream) {
  return isStandIn(stream) ? -1.0 : library().channelGetPosition(stream);
}
bool pause(uint32_t stream, bool paused) {
  return isStandIn(stream) || library().channelPause(stream, paused);
}

uint32_t getVersion() { return library().getVersion(); }
bool init(int device, uint32_t frequency, uint32_t flags, platform::WindowHandle window) {
  return library().init(device, frequency, flags, window);
}
bool start() { return library().start(); }

// The stand-in library: the calls above.
const platform::AudioBackend SilentBackend{
    .getVersion = getVersion,
    .init = init,
    .start = start,
    .streamCreateFile = streamCreateFile,
    .streamPlay = streamPlay,
    .channelGetLevel = channelGetLevel,
    .setVolume = setVolume,
    .streamFree = streamFree,
    .free = freeAudio,
    .channelSetPosition = setPosition,
    .channelGetPosition = getPosition,
    .channelPause = pause,
};

}  // namespace

SilentAudio::SilentAudio(const StepTimer* timer, bool musicFileNeeded) {
  volumeClock = timer;
  fileNeeded = musicFileNeeded;
  streamedPath.clear();
  volumeLog.clear();
  standingIn = false;
  platform::useSilentAudioOutput(timer ? timerClock : nullptr);
  previousBackend = platform::setAudioBackend(SilentBackend);
}

SilentAudio::~SilentAudio() {
  platform::setAudioBackend(previousBackend);
  platform::useSoundOutput();
  volumeClock = nullptr;
  standingIn = false;
}

const std::string& SilentAudio::musicPath() const { return streamedPath; }
const std::vector<VolumeChange>& SilentAudio::volumes() const { return volumeLog; }

}  // namespace playback
