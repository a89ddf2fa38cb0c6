// doubles.cpp - the recorders and manual clock of doubles.h.
#include "platform/doubles/doubles.h"

#include "audio/audio.h"

namespace platform::doubles {
namespace {

// Swaps the platform's message boxes, process end, timer and audio backend for functions that log
// calls and give scripted answers. The replacements are plain functions without an object
// argument, so their logs, queues and clock live in this namespace, and the scope objects reach
// the same data through their accessors. Constructing a double installs its functions and resets
// its shared state, so settings and queued answers belong after construction; destruction puts the
// previous function back.
std::vector<RecordedBox> recordedBoxes;
std::deque<int> queuedAnswers;
std::deque<int> queuedQuestionAnswers;
uint32_t manualNow = 0;
uint32_t manualStep = 0;
uint32_t manualReadings = 0;

// A Yes/No box takes from the question queue first, then from the general queue, then the default.
// With IDNO queued as a question answer and IDOK as a general one, an OK box followed by a Yes/No
// box gets IDOK, then IDNO.
int recordBox(const char* text, const char* caption, unsigned flags) {
  recordedBoxes.push_back({text ? text : "", caption ? caption : "", flags});
  if ((flags & MB_BUTTON_MASK) == MB_YESNO && !queuedQuestionAnswers.empty()) {
    const int answer = queuedQuestionAnswers.front();
    queuedQuestionAnswers.pop_front();
    return answer;
  }
  if (!queuedAnswers.empty()) {
    int answer = queuedAnswers.front();
    queuedAnswers.pop_front();
    return answer;
  }
  return (flags & MB_BUTTON_MASK) == MB_YESNO ? IDYES : IDOK;
}

void throwProcessEnded(int exitCode) { throw ProcessEnded{exitCode}; }

// Gives the time before the step is added: from 100 with a step of 16, successive readings are
// 100, 116 and 132.
uint32_t manualMilliseconds() {
  const uint32_t now = manualNow;
  manualNow += manualStep;
  ++manualReadings;
  return now;
}

// The audio functions below read their answers through this pointer, so they may run only while it
// is set.
AudioRecorder* recorder = nullptr;  // the one installed
std::vector<AudioCall> audioCalls;
std::vector<int> audioVolumes;
int audioLevelQueries = 0;
int audioPositionQueries = 0;

void record(const char* name, int64_t value = 0, const char* path = "", double seconds = 0.0) {
  audioCalls.push_back({name, value, path ? path : "", seconds});
}

uint32_t recordedVersion() {
  record("getVersion");
  return recorder->version;
}
bool recordedInit(int device, uint32_t, uint32_t, WindowHandle) {
  record("init", device);
  return recorder->initSucceeds;
}
bool recordedStart() {
  record("start");
  return true;
}
uint32_t recordedStreamCreateFile(const char* path, uint64_t, uint64_t, uint32_t) {
  record("streamCreateFile", 0, path);
  return recorder->stream;
}
// Handle 0 fails even when playSucceeds is true, matching a stream whose creation failed.
bool recordedStreamPlay(uint32_t stream, bool, uint32_t) {
  record("streamPlay", stream);
  return recorder->playSucceeds && stream != 0;
}
uint32_t recordedChannelGetLevel(uint32_t) {
  ++audioLevelQueries;
  return recorder->level;
}
// The volume is logged before the range check, so a refused 101 still appears in both logs.
bool recordedSetVolume(int volume) {
  record("setVolume", volume);
  audioVolumes.push_back(volume);
  return volume >= 0 && volume <= 100;
}
bool recordedStreamFree(uint32_t stream) {
  record("streamFree", stream);
  return stream != 0;
}
void recordedFree() { record("free"); }
bool recordedChannelSetPosition(uint32_t channel, double seconds) {
  record("channelSetPosition", channel, "", seconds);
  // The negated comparison also refuses NaN, which a test for seconds < 0.0 would let through. A
  // refused call is logged but leaves the position as it was.
  if (channel == 0 || !(seconds >= 0.0)) return false;
  recorder->position = seconds;
  return true;
}
double recordedChannelGetPosition(uint32_t) {
  ++audioPositionQueries;
  return recorder->position;
}
bool recordedChannelPause(uint32_t channel, bool paused) {
  record("channelPause", paused ? 1 : 0);
  if (channel == 0) return false;
  recorder->paused = paused;
  return true;
}

}  // namespace

BoxRecorder::BoxRecorder() : previous(setBoxPresenter(recordBox)) {
  recordedBoxes.clear();
  queuedAnswers.clear();
  queuedQuestionAnswers.clear();
}
BoxRecorder::~BoxRecorder() { setBoxPresenter(previous); }
std::vector<RecordedBox>& BoxRecorder::boxes() { return recordedBoxes; }
std::deque<int>& BoxRecorder::answers() { return queuedAnswers; }
std::deque<int>& BoxRecorder::questionAnswers() { return queuedQuestionAnswers; }

ProcessEndTrap::ProcessEndTrap() : previous(setProcessEndHandler(throwProcessEnded)) {}
ProcessEndTrap::~ProcessEndTrap() { setProcessEndHandler(previous); }

ManualTimer::ManualTimer(uint32_t start) : previous(setTimerSource(manualMilliseconds)) {
  manualNow = start;
  manualStep = 0;
  manualReadings = 0;
}
ManualTimer::~ManualTimer() { setTimerSource(previous); }
void ManualTimer::set(uint32_t milliseconds) { manualNow = milliseconds; }
void ManualTimer::advance(uint32_t milliseconds) { manualNow += milliseconds; }
// Looks at the clock without counting a reading or applying the step, unlike a read through the
// timer source.
uint32_t ManualTimer::now() const { return manualNow; }
void ManualTimer::stepEachRead(uint32_t milliseconds) { manualStep = milliseconds; }
uint32_t ManualTimer::readings() const { return manualReadings; }

// The braces fill the backend by position, so this order must follow its declaration.
AudioRecorder::AudioRecorder()
    : previous(setAudioBackend({recordedVersion, recordedInit, recordedStart, recordedStreamCreateFile,
                                recordedStreamPlay, recordedChannelGetLevel, recordedSetVolume,
                                recordedStreamFree, recordedFree, recordedChannelSetPosition,
                                recordedChannelGetPosition, recordedChannelPause})) {
  recorder = this;
  audioCalls.clear();
  audioVolumes.clear();
  audioLevelQueries = 0;
  audioPositionQueries = 0;
}
AudioRecorder::~AudioRecorder() {
  // The backend goes back first, so the recording functions are no longer installed when their
  // pointer becomes null.
  setAudioBackend(previous);
  recorder = nullptr;
}
std::vector<AudioCall>& AudioRecorder::calls() { return audioCalls; }
std::vector<int>& AudioRecorder::volumes() { return audioVolumes; }
int AudioRecorder::levelQueries() const { return audioLevelQueries; }
int AudioRecorder::positionQueries() const { return audioPositionQueries; }
std::vector<std::string> AudioRecorder::names() const {
  std::vector<std::string> names;
  for (const AudioCall& call : audioCalls) names.push_back(call.name);
  return names;
}

}  // namespace platform::doubles
