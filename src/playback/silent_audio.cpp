// silent_audio.cpp - SilentAudio.
#include "playback/silent_audio.h"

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

constexpr uint32_t MusicHandle = 1;
constexpr int MaxVolume = 100;  // the live backend's range is 0 .. MaxVolume

uint32_t getVersion() { return platform::AudioInterfaceVersion; }
bool init(int, uint32_t, uint32_t, platform::WindowHandle) { return true; }
bool start() { return true; }

uint32_t streamCreateFile(const char* path, uint64_t, uint64_t, uint32_t) {
  if (fileNeeded && !platform::openContentFile(path)) return 0;
  std::error_code ignored;  // kept absolute: a run may leave the content folder afterwards
  streamedPath = platform::utf8FromPath(std::filesystem::absolute(platform::pathFromUtf8(path), ignored));
  return MusicHandle;
}

bool streamPlay(uint32_t stream, bool, uint32_t) { return stream == MusicHandle; }
uint32_t channelGetLevel(uint32_t) { return 0; }

bool setVolume(int volume) {
  // The live backend refuses values outside its range and keeps its volume.
  if (volume < 0 || volume > MaxVolume) return false;
  volumeLog.push_back({volumeClock ? volumeClock->lastReading() : 0, volume});
  return true;
}

bool streamFree(uint32_t stream) { return stream == MusicHandle; }
void freeAudio() {}
// Nothing plays, so there is no position to keep: a seek is taken, and the
// position is unknown, as for a format that cannot tell.
bool setPosition(uint32_t stream, double seconds) { return stream == MusicHandle && seconds >= 0.0; }
double getPosition(uint32_t) { return -1.0; }
bool pause(uint32_t stream, bool) { return stream == MusicHandle; }

}  // namespace

SilentAudio::SilentAudio(const StepTimer* timer, bool musicFileNeeded) {
  volumeClock = timer;
  fileNeeded = musicFileNeeded;
  streamedPath.clear();
  volumeLog.clear();
  previousBackend = platform::setAudioBackend(
      platform::AudioBackend{getVersion, init, start, streamCreateFile, streamPlay, channelGetLevel,
                             setVolume, streamFree, freeAudio, setPosition, getPosition, pause});
}

SilentAudio::~SilentAudio() {
  platform::setAudioBackend(previousBackend);
  volumeClock = nullptr;
}

const std::string& SilentAudio::musicPath() const { return streamedPath; }
const std::vector<VolumeChange>& SilentAudio::volumes() const { return volumeLog; }

}  // namespace playback
