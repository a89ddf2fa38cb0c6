// web_audio.cpp - the system's sound output in the web build: Web Audio on
// the AudioContext the page hands the module (Module.talvAudio). Each block
// the library gives it becomes an AudioBuffer played by a source node of
// its own, scheduled on the context's clock to start where the block before
// it ends.
//
// Scheduled buffers, because the context plays them on its own audio
// thread: the DeviceBlocks given ahead (~370 ms) play on through a slow
// frame of the program. A ScriptProcessorNode would ask the page's main
// thread for every buffer it plays, between the program's frames, and
// falls silent in a long one; an AudioWorklet fed without the main thread
// needs memory shared across threads, which this build does not have (no
// -pthread), and a module loaded asynchronously before the output opens.
//
// What has played is read off the context's clock (currentTime, the end of
// what it has rendered) against each block's scheduled start, never counted
// from what was written: while the queue has run dry nothing counts, and the
// library's pace makes up the gap. A pause stops the blocks' sources where
// the clock is and schedules what is left of them again on going on; a
// flush stops and drops them all.
//
// Every block is at the music's frequency, whatever the context's. The page
// asks for a 44100 Hz context, so each block starts on a whole frame of the
// context and plays sample for sample, the browser resampling the whole
// output once for the hardware. A context at another frequency (a browser
// need not grant the one asked for) resamples each buffer as it plays it;
// the count stays right, for it is in the blocks' own frames.
//
// No thread feeds it: the library's step is called by a browser timer and at
// each block's end (web_audio.js), while the program waits for its next
// frame; raiseFeedingPriority has nothing to raise.
// Not here: decoding and the books (audio_library.cpp); the context's making
// (the page, inside the viewer's click, which lets it run).
// Depends on audio_device.h, port.h and web_audio.js (linked with
// --js-library).
#include "audio/audio.h"
#include "platform/port.h"
#include "platform/platform.h"

#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <vector>

// web_audio.js.
extern "C" {
int talv_audio_open(uint32_t frequency);
double talv_audio_now();
int talv_audio_block(uint32_t id, const float* left, const float* right, uint32_t frames);
int talv_audio_play(uint32_t id, double when, double offset);
void talv_audio_stop(uint32_t id);
void talv_audio_forget(uint32_t id);
void talv_audio_feed_by(void (*step)(), int intervalMs);
void talv_audio_close();
}

namespace platform {

namespace {

// A block starts this far after the context's clock when nothing plays
// before it (at the start, after a flush, a pause or a dry spell), or when
// what plays before it ends sooner: the context renders ahead of the clock
// the page reads by up to a buffer of the hardware's (~10 ms), and a block
// scheduled in what was rendered already would play late.
constexpr double StartLeadSeconds = 0.05;
// The feeding step's timer, as the library's thread looks again (FeedWait).
constexpr int FeedIntervalMs = 10;

// One block given to the output.
struct OutputBlock {
  uint32_t id = 0;         // its number on the page's side (web_audio.js)
  uint32_t frames = 0;     // its length, 1 .. MusicBlockFrames
  uint32_t before = 0;     // frames of it played before `start` (a pause stopped it there)
  bool scheduled = false;  // a source plays the rest of it from `start`
  double start = 0;        // context seconds at which its frame `before` plays
};

struct WebOutput {
  bool open = false;       // between a successful open and close
  uint32_t frequency = 0;  // Hz of every block
  bool paused = false;     // held: no block is scheduled
  std::deque<OutputBlock> blocks;  // given and not played out, in order; at most DeviceBlocks
  uint64_t playedOut = 0;          // frames of the blocks played out since open or flush
  double end = 0;                  // context seconds at which the last scheduled block ends
  double lastNow = 0;              // the clock's latest reading
  uint32_t nextId = 1;             // the next block's number
  std::vector<float> left, right;  // one block's samples as the page takes them
};

WebOutput output;

void say(const char* why) { std::fprintf(stderr, "talvenhold: the sound device did not open: %s\n", why); }

// The context's clock, never read as going back.
double now() {
  const double t = talv_audio_now();
  if (t > output.lastNow) output.lastNow = t;
  return output.lastNow;
}

// Frames of `block` played by context time `at`.
uint32_t playedOf(const OutputBlock& block, double at) {
  if (!block.scheduled) return block.before;
  const int64_t since = std::llround((at - block.start) * double(output.frequency));
  const int64_t left = int64_t(block.frames - block.before);
  return block.before + uint32_t(since <= 0 ? 0 : since >= left ? left : since);
}

// Lets go of the blocks played out by `at`.
void settle(double at) {
  while (!output.blocks.empty() && playedOf(output.blocks.front(), at) >= output.blocks.front().frames) {
    output.playedOut += output.blocks.front().frames;
    talv_audio_forget(output.blocks.front().id);
    output.blocks.pop_front();
  }
}

// Where a block given at context time `at` starts: where the one before
// ends, unless that is too soon to be kept.
double startFor(double at) {
  return output.end >= at + StartLeadSeconds ? output.end : at + StartLeadSeconds;
}

// Plays the rest of `block` from `when`; where it ends. False when the
// context refuses to.
bool schedule(OutputBlock& block, double when, double* ends) {
  const double frequency = double(output.frequency);
  if (!talv_audio_play(block.id, when, double(block.before) / frequency)) return false;
  block.scheduled = true;
  block.start = when;
  *ends = when + double(block.frames - block.before) / frequency;
  return true;
}

bool webOpen(uint32_t frequency) {
  if (output.open) {
    say("it is open already");
    return false;
  }
  switch (talv_audio_open(frequency)) {
    case 0: break;
    case 1: say("the page gave the show no AudioContext (Module.talvAudio)"); return false;
    case 2:
      say("the page's AudioContext is not running (a browser holds it until the viewer clicks)");
      return false;
    case 3: say("the AudioContext refuses sound at this frequency"); return false;
    default: say("it is open already"); return false;
  }
  output.open = true;
  output.frequency = frequency;
  output.paused = false;
  output.blocks.clear();
  output.playedOut = 0;
  output.end = 0;
  output.lastNow = talv_audio_now();
  output.left.assign(MusicBlockFrames, 0.0f);
  output.right.assign(MusicBlockFrames, 0.0f);
  return true;
}

size_t webRoom() {
  settle(now());
  return output.blocks.size() >= DeviceBlocks ? 0 : DeviceBlocks - output.blocks.size();
}

bool webWrite(const int16_t* samples, size_t frames) {
  if (!output.open || !samples || frames == 0 || frames > MusicBlockFrames) return false;
  const double at = now();
  settle(at);
  if (output.blocks.size() >= DeviceBlocks) return false;
  for (size_t f = 0; f < frames; ++f) {
    output.left[f] = float(double(samples[f * MusicChannels]) / 32768.0);
    output.right[f] = float(double(samples[f * MusicChannels + 1]) / 32768.0);
  }
  OutputBlock block;
  block.id = output.nextId++;
  block.frames = uint32_t(frames);
  if (!talv_audio_block(block.id, output.left.data(), output.right.data(), block.frames)) return false;
  if (!output.paused && !schedule(block, startFor(at), &output.end)) {
    talv_audio_forget(block.id);
    return false;
  }
  output.blocks.push_back(block);
  return true;
}

uint64_t webPlayed() {
  if (!output.open) return 0;
  const double at = now();
  settle(at);
  uint64_t played = output.playedOut;
  for (const OutputBlock& block : output.blocks) played += playedOf(block, at);
  return played;
}

void webFlush() {
  for (const OutputBlock& block : output.blocks) talv_audio_forget(block.id);
  output.blocks.clear();
  output.playedOut = 0;
  output.end = 0;
}

void webPause(bool paused) {
  if (!output.open || paused == output.paused) return;
  const double at = now();
  output.paused = paused;
  if (paused) {
    // Each block keeps what it has played; its source stops there.
    for (OutputBlock& block : output.blocks) {
      block.before = playedOf(block, at);
      block.scheduled = false;
      talv_audio_stop(block.id);
    }
    settle(at);
    output.end = 0;
    return;
  }
  double when = at + StartLeadSeconds;
  for (auto block = output.blocks.begin(); block != output.blocks.end();) {
    if (schedule(*block, when, &when)) {
      ++block;
      continue;
    }
    // The context would not take it (it takes what is asked here): passed
    // over, its frames counted as gone by, so that the library's books stay
    // in line with what is heard after it (the music skips the block).
    output.playedOut += block->frames;
    talv_audio_forget(block->id);
    block = output.blocks.erase(block);
  }
  output.end = when;
}

void webClose() {
  webFlush();
  talv_audio_close();
  output.open = false;
  output.paused = false;
}

void webFeedBy(void (*step)()) { talv_audio_feed_by(step, FeedIntervalMs); }

const AudioDevice webDevice{
    .open = webOpen,
    .room = webRoom,
    .write = webWrite,
    .played = webPlayed,
    .flush = webFlush,
    .pause = webPause,
    .close = webClose,
    .playsOnItsOwn = true,
    .feedBy = webFeedBy,
};

}  // namespace

const AudioDevice& systemAudioDevice() { return webDevice; }

// No thread feeds the web build's output; there is no priority to raise.
void raiseFeedingPriority() {}

}  // namespace platform

// What the program reads of the music now, for the page (Module.talvMusic,
// web_audio.js: its tests, a watcher of the whole show): the level the
// library gives the stream playing (left peak in the low word, right in the
// high, 0 .. AudioLevelFull) and its position (seconds; negative while
// nothing plays). Through the installed backend, as the show reads them.
extern "C" EMSCRIPTEN_KEEPALIVE uint32_t talv_web_music_level() {
  return platform::audioChannelGetLevel(platform::systemAudioPlayingStream());
}

extern "C" EMSCRIPTEN_KEEPALIVE double talv_web_music_position() {
  return platform::audioChannelGetPosition(platform::systemAudioPlayingStream());
}
