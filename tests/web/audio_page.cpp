// audio_page.cpp - the program of the sound device's page test
// (audio_test.js): the content's music played through the audio library on
// the web build's Web Audio output in a real browser, the program yielding
// to the browser between frames as the show does (emscripten_sleep, through
// Asyncify), so that the library is fed only by the system's timer and block
// ends while the program is suspended. It measures and does not judge: it
// hands the page one record (Module.talvReport) of what it read at each
// step, the music's position beside the context's clock (currentTime), the
// page's clock and the peak of what the context rendered (the page's tap,
// Module.talvTapPeak), and the test judges them.
// Steps: open and play (where the page asks, the program aborts there); a
// stretch of frames; one long frame (the main thread
// busy past the queue's end); frames again; pause and hold; a seek while held;
// go on; a seek while playing; free.
// Depends on the platform layer's audio calls and <emscripten.h>.
#include "audio/audio.h"
#include "platform/platform.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace platform;

namespace {

constexpr uint32_t Frequency = 44100;
constexpr int FrameMs = 16;  // a frame's yield, as at 60 frames a second

// One reading: the music's position, the context's and the page's clocks.
struct Reading {
  double position = 0;  // seconds of the music heard, as the library says
  double context = 0;   // the AudioContext's currentTime, seconds
  double page = 0;      // the page's clock, seconds
  double rendered = 0;  // peak of the last ~46 ms the context rendered, full scale 1
};

double contextClock() {
  return EM_ASM_DOUBLE({ return Module['talvAudio'] ? Module['talvAudio'].currentTime : -1; });
}
double renderedPeak() {
  return EM_ASM_DOUBLE({ return Module['talvTapPeak'](); });
}

Reading read(uint32_t stream) {
  Reading r;
  r.position = audioChannelGetPosition(stream);
  r.context = contextClock();
  r.page = emscripten_get_now() / 1000.0;
  r.rendered = renderedPeak();
  return r;
}

void frames(double seconds) {
  const double until = emscripten_get_now() + seconds * 1000.0;
  while (emscripten_get_now() < until) emscripten_sleep(FrameMs);
}

std::string json(const char* name, const Reading& r) {
  char text[200];
  std::snprintf(text, sizeof text,
                "\"%s\":{\"position\":%.6f,\"context\":%.6f,\"page\":%.6f,\"rendered\":%.6f},", name,
                r.position, r.context, r.page, r.rendered);
  return text;
}

std::string field(const char* name, double value) {
  char text[100];
  std::snprintf(text, sizeof text, "\"%s\":%.6f,", name, value);
  return text;
}

void report(std::string fields) {
  if (!fields.empty() && fields.back() == ',') fields.pop_back();
  const std::string record = "{" + fields + "}";
  EM_ASM({ Module['talvReport'](UTF8ToString($0)); }, record.c_str());
}

}  // namespace

int main() {
  std::string out;
  const bool opened = audioInit(-1, Frequency, 0, nullptr);
  out += field("opened", opened ? 1 : 0);
  if (!opened) {
    report(out);
    return 0;
  }
  audioStart();
  const uint32_t stream = audioStreamCreateFile("data/matrix2.voc", 0, 0, 0);
  out += field("stream", stream);
  if (stream == 0 || !audioStreamPlay(stream, false, 0)) {
    report(out);
    return 0;
  }

  const Reading started = read(stream);  // given ahead, nothing heard yet

  // Until the music is heard (the context may take a moment to start).
  const double waitUntil = emscripten_get_now() + 3000.0;
  while (audioChannelGetPosition(stream) < 0.2 && emscripten_get_now() < waitUntil) emscripten_sleep(FrameMs);
  const Reading a = read(stream);
  // A page that asks for it sees the program end abruptly here, playing.
  if (EM_ASM_INT({ return Module['talvEndsAbruptly'] ? 1 : 0; })) {
    report(out + json("a", a));
    std::abort();
  }

  // Frames: the level of what is heard, read every frame.
  int levels = 0, heardLevels = 0;
  double peakRendered = 0;
  const double playUntil = emscripten_get_now() + 1500.0;
  while (emscripten_get_now() < playUntil) {
    emscripten_sleep(FrameMs);
    const uint32_t level = audioChannelGetLevel(stream);
    ++levels;
    heardLevels += level != 0;
    const double peak = renderedPeak();
    if (peak > peakRendered) peakRendered = peak;
  }
  const Reading b = read(stream);
  out += field("levels", levels) + field("heardLevels", heardLevels) + field("peakRendered", peakRendered);

  // One long frame: the main thread busy for longer than the queue lasts.
  const double busyUntil = emscripten_get_now() + 800.0;
  while (emscripten_get_now() < busyUntil) {
  }
  const Reading c = read(stream);
  frames(1.0);
  const Reading d = read(stream);

  // Held: the position stands, nothing is rendered.
  audioChannelPause(stream, true);
  frames(0.15);
  const Reading e = read(stream);
  frames(0.4);
  const Reading f = read(stream);
  out += field("heldLevel", audioChannelGetLevel(stream));
  // A seek while held moves it and keeps it held; going on, it plays from there.
  out += field("heldSeek", audioChannelSetPosition(stream, 100.0) ? 1 : 0);
  frames(0.2);
  const Reading g = read(stream);
  audioChannelPause(stream, false);
  frames(0.5);
  const Reading h = read(stream);

  // A seek while playing starts the count there.
  out += field("playingSeek", audioChannelSetPosition(stream, 50.0) ? 1 : 0);
  const Reading i = read(stream);
  frames(0.5);
  const Reading j = read(stream);

  audioStreamFree(stream);
  audioFree();
  out += field("openAfterFree", systemAudioOutputOpen() ? 1 : 0);
  frames(0.2);
  const Reading k = read(stream);

  out += json("started", started) + json("a", a) + json("b", b) + json("c", c) + json("d", d) + json("e", e) +
         json("f", f) + json("g", g) + json("h", h) + json("i", i) + json("j", j) + json("k", k);
  out += field("contextRate", EM_ASM_DOUBLE({ return Module['talvAudio'].sampleRate; }));
  report(out);
  return 0;
}
