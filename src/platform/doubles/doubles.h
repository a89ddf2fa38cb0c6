// doubles.h - test doubles for the platform stand-ins.
// Each double is a scope object: it installs itself on construction and puts
// the previous stand-in back on destruction. Single-threaded, like the program.
#pragma once

#include "audio/audio.h"
#include "platform/platform.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace platform::doubles {

// One message box as it was asked for.
struct RecordedBox {
  std::string text;
  std::string caption;
  unsigned flags = 0;  // MB_* buttons | icon
};

// Records every box instead of showing it. Answers come from `answers` in
// order; when none is queued, the default answer (IDOK, IDYES) is taken.
struct BoxRecorder {
  BoxRecorder();
  ~BoxRecorder();
  BoxRecorder(const BoxRecorder&) = delete;
  BoxRecorder& operator=(const BoxRecorder&) = delete;

  std::vector<RecordedBox>& boxes();
  std::deque<int>& answers();
  // Answers for Yes/No boxes only, taken before answers(): a question can
  // be answered however many OK boxes come before it.
  std::deque<int>& questionAnswers();

 private:
  BoxPresenter previous;
};

// Thrown by the handler that ProcessEndTrap installs.
struct ProcessEnded {
  int exitCode;  // the code the process would have ended with
};

// Turns endProcess into a thrown ProcessEnded, so a test can observe an
// ending without the test program dying. Code between the end and the catch
// unwinds normally, so readers must hold files and memory in owners.
struct ProcessEndTrap {
  ProcessEndTrap();
  ~ProcessEndTrap();
  ProcessEndTrap(const ProcessEndTrap&) = delete;
  ProcessEndTrap& operator=(const ProcessEndTrap&) = delete;

 private:
  ProcessEndHandler previous;
};

// A millisecond timer driven by hand.
struct ManualTimer {
  explicit ManualTimer(uint32_t start = 0);
  ~ManualTimer();
  ManualTimer(const ManualTimer&) = delete;
  ManualTimer& operator=(const ManualTimer&) = delete;

  void set(uint32_t milliseconds);
  void advance(uint32_t milliseconds);  // wraps like the real counter
  uint32_t now() const;
  // From now on every reading advances the timer by `milliseconds` after
  // returning it (0, the start setting: readings do not move it), so a loop
  // that reads the timer once per frame runs at a fixed frame step.
  void stepEachRead(uint32_t milliseconds);
  uint32_t readings() const;  // readings taken since construction

 private:
  TimerSource previous;
};

// One call to the audio library, as it was made.
struct AudioCall {
  std::string name;      // "getVersion", "init", "start", "streamCreateFile", "streamPlay",
                         // "channelGetLevel", "setVolume", "streamFree", "free",
                         // "channelSetPosition", "channelPause"
  int64_t value = 0;     // init: device; streamPlay, channelGetLevel, streamFree,
                         // channelSetPosition: the handle; setVolume: the volume;
                         // channelPause: 1 to hold, 0 to resume; otherwise 0
  std::string path;      // streamCreateFile: the path
  double seconds = 0.0;  // channelSetPosition: the position asked for, s
};

// Installs an audio backend that records every call and answers from its
// settings; nothing is played. Calls other than channelGetLevel and
// channelGetPosition are kept in calls(); those two are only counted, since
// a frame loop asks every frame. The position is a setting the test moves
// (a stream's playing is not simulated); channelSetPosition sets it, and
// channelPause sets `paused`.
struct AudioRecorder {
  AudioRecorder();
  ~AudioRecorder();
  AudioRecorder(const AudioRecorder&) = delete;
  AudioRecorder& operator=(const AudioRecorder&) = delete;

  // Answers.
  uint32_t version = AudioInterfaceVersion;
  bool initSucceeds = true;
  uint32_t stream = 1;  // the handle streamCreateFile gives (0: creation fails)
  bool playSucceeds = true;
  uint32_t level = 0;     // what channelGetLevel gives
  double position = 0.0;  // what channelGetPosition gives, s
  bool paused = false;    // the last channelPause asked for

  std::vector<AudioCall>& calls();
  std::vector<int>& volumes();  // every setVolume argument, in order
  int levelQueries() const;
  int positionQueries() const;
  // The names of calls(), in order, for comparing call sequences.
  std::vector<std::string> names() const;

 private:
  AudioBackend previous;
};

}  // namespace platform::doubles
