// check_music.cpp - the music part of the content check: the music file is
// made into a stream on the audio output as the program makes it, and its
// length is held against the show's.
//
// Not here: playing it (the music is never started) or the other files.
// Depends on the platform's audio, the driver's music path and output
// settings (driver/clock.h), and check_parts.h.
#include "checking/check_parts.h"

#include "driver/clock.h"
#include "platform/platform.h"

#include <cstdio>
#include <string>

namespace checking {

void checkMusic(ContentReport& report) {
  const std::string path = platform::mapPath(driver::MusicPath);
  auto problem = [&](const std::string& message) { report.problems.push_back({path, 0, false, message}); };
  const FileState state = fileState(path);
  if (state == FileState::NotRegular) {  // never opened: a pipe or device might not end
    problem(std::string(fileStateText(state)) + ": the program ends at start-up (\"Can't play stream\")");
    return;
  }
  // A player that checks its own content (preview) has the output open
  // already: the trial stream is made on it, and the output stays open.
  const bool opened = platform::audioInit(driver::DefaultOutputDevice, driver::MusicFrequency, 0, nullptr);
  if (!opened && !platform::systemAudioOutputOpen()) {
    report.problems.push_back({path, 0, true, "not checked: no audio output could be opened to try it"});
    return;
  }
  const uint32_t stream = platform::audioStreamCreateFile(path.c_str(), 0, 0, 0);
  if (stream == 0 && state != FileState::Regular) {
    problem(std::string(fileStateText(state)) + ": the program ends at start-up (\"Can't play stream\")");
  } else if (stream == 0) {
    problem(std::string("does not decode (") + platform::systemAudioFormats() +
            "): the program ends at start-up (\"Can't play stream\")");
  } else {
    const double seconds = platform::systemAudioStreamSeconds(stream);
    char text[160];
    if (seconds < 0.0) {
      report.problems.push_back(
          {path, 0, true, "its length cannot be told: make sure it runs at least as long as the show"});
    } else if (seconds < showSeconds()) {
      std::snprintf(text, sizeof text,
                    "%.1f s long, shorter than the show (%.1f s): the end of the show is silent", seconds,
                    showSeconds());
      problem(text);
    }
    platform::audioStreamFree(stream);
  }
  if (opened) platform::audioFree();
}

}  // namespace checking
