// check_music.cpp - the music part of the content check: the music file is
// made into a stream on the audio output as the program makes it, its
// length is held against the show's, and it is decoded whole for holes, an
// early end and silence; music no system plays is named for what it is.
//
// Not here: playing it (the music is never started) or the other files.
// Depends on the platform's audio and music scan, the driver's music path
// and output settings (driver/clock.h), the show's length
// (driver/segments.h), and check_parts.h.
#include "checking/check_parts.h"

#include "audio/audio.h"
#include "driver/clock.h"
#include "audio/music_scan.h"
#include "audio/music_stream.h"
#include "driver/segments.h"
#include "platform/platform.h"

#include <cstdio>
#include <functional>
#include <string>

namespace checking {

namespace {

// What decoding the music whole found that a listener would meet: holes,
// an early end, silence. Each problem names what is lost.
void checkMusicWhole(const platform::MusicScan& scan,
                     const std::function<void(const std::string&)>& problem) {
  constexpr uint32_t InaudiblePeak = 33;         // -60 dB of full scale: nothing a listener hears
  constexpr uint64_t EndToleranceFrames = 4096;  // a Vorbis end may trim a last packet's frames
  const double rate = double(scan.frequency);
  char text[200];
  if (!scan.holes.empty()) {
    const platform::OggHole& first = scan.holes.front();
    std::snprintf(text, sizeof text, "at byte %llu (%.1f s into the music): the music skips there",
                  (unsigned long long)first.byte, double(first.frame) / rate);
    problem((scan.holes.size() == 1
                 ? std::string("a damaged Ogg page ")
                 : std::to_string(scan.holes.size()) + " stretches of damaged Ogg pages, the first ") +
            text);
  }
  if (scan.cutShort) {
    std::snprintf(text, sizeof text,
                  "cut short: its last Ogg pages are missing, and the music stops after %.1f s",
                  double(scan.cutFrame) / rate);
    problem(text);
  }
  if (scan.format == platform::MusicFormat::Wave && scan.claimedFrames > scan.decodedFrames) {
    std::snprintf(text, sizeof text,
                  "its WAV header claims %.1f s of samples, the file holds %.1f s: the music stops early",
                  double(scan.claimedFrames) / rate, double(scan.decodedFrames) / rate);
    problem(text);
  } else if (scan.holes.empty() && scan.decodedFrames + EndToleranceFrames < scan.claimedFrames) {
    std::snprintf(text, sizeof text, "decodes to %.1f s of the %.1f s it claims: the music stops early",
                  double(scan.decodedFrames) / rate, double(scan.claimedFrames) / rate);
    problem(text);
  }
  if (scan.peak <= InaudiblePeak) {
    std::snprintf(text, sizeof text,
                  "silent throughout (its loudest sample is %u of 32768): the show runs without music",
                  scan.peak);
    problem(text);
  }
}

}  // namespace

void checkMusic(ContentReport& report) {
  const std::string path = platform::mapPath(driver::MusicPath);
  auto problem = [&](const std::string& message) { report.problems.push_back({path, 0, false, message}); };
  const std::string ends = ": the program ends at start-up (\"Can't play stream\")";
  const FileState state = fileState(path);
  if (state == FileState::NotRegular) {  // never opened: a pipe or device might not end
    problem(std::string(fileStateText(state)) + ends);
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
    const platform::MusicScan scan = platform::scanMusicFile(path.c_str());
    const std::string waveRefused = path + " is a WAV file this player does not read: ";
    if (!scan.foreign.empty()) {
      problem("music is " + scan.foreign + ", not Ogg Vorbis or 16-bit PCM WAV" + ends);
    } else if (scan.opened && scan.frequency != uint32_t(driver::MusicFrequency)) {
      problem("its frequency is " + std::to_string(scan.frequency) + " Hz; the program plays music at " +
              std::to_string(driver::MusicFrequency) + " Hz and resamples nothing" + ends);
    } else if (fileBytes(path) > int64_t(platform::MaxMusicFileBytes)) {
      problem(std::to_string(fileBytes(path)) + " bytes, more than the " +
              std::to_string(platform::MaxMusicFileBytes) + " a music file may have" + ends);
    } else if (scan.error.rfind(waveRefused, 0) == 0) {  // 16-bit PCM in a form the reader does not take
      problem("a WAV file the program does not play: " + scan.error.substr(waveRefused.size()) + ends);
    } else {
      problem(std::string("does not decode (") + platform::systemAudioFormats() + ")" + ends);
    }
  } else if (!platform::systemAudioStreamStarts(stream)) {
    // Whatever decoding it would find, the music never starts.
    problem(std::string(platform::systemAudioStreamSeconds(stream) < 0.0
                            ? "its end cannot be found (no Ogg page near the end of the file), so it cannot "
                              "be started from its beginning"
                            : "it cannot be started from its beginning") +
            ends);
    platform::audioStreamFree(stream);
  } else {
    checkMusicWhole(platform::scanMusicFile(path.c_str()), problem);
    const double seconds = platform::systemAudioStreamSeconds(stream);
    char text[160];
    if (seconds < 0.0) {
      report.problems.push_back(
          {path, 0, true, "its length cannot be told: make sure it runs at least as long as the show"});
    } else if (seconds < driver::showSeconds()) {
      std::snprintf(text, sizeof text,
                    "%.1f s long, shorter than the show (%.1f s): the end of the show is silent", seconds,
                    driver::showSeconds());
      problem(text);
    }
    platform::audioStreamFree(stream);
  }
  if (opened) platform::audioFree();
}

}  // namespace checking
