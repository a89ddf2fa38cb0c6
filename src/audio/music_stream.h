// music_stream.h - one music stream for an output that plays blocks: an Ogg
// Vorbis file decoded with stb_vorbis (or a 16-bit PCM WAV file, as test
// fixtures and authors' drafts have) into stereo 16-bit blocks, and the
// bookkeeping that turns the output's count of played frames back into the
// stream's position and the level the listener hears, and that keeps what
// is heard in step with the millisecond timer.
//
// Nothing here talks to a device: the audio library (audio_library.cpp)
// hands the blocks to a sound output and asks it how far it has played;
// tests drive the same calls with a count of their own.
// Depends on stb_vorbis (Debian's libstb-dev; its implementation is compiled
// in music_stream.cpp and nowhere else), openContentFile and measureAndScale.
#pragma once

#include "platform/audio_device.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

struct stb_vorbis;

namespace platform {

// The blocks' shape (MusicChannels, MusicBlockFrames) is the devices'
// (audio_device.h).
constexpr uint64_t MaxMusicFileBytes = 256ull << 20;  // larger files are refused, not read
constexpr uint32_t MaxMusicFrequency = 192000;        // Hz; above is taken as damage
constexpr size_t FirstDecoderBytes = 256u << 10;      // the decoder's memory to begin with;
constexpr size_t MaxDecoderBytes = 64u << 20;         // doubled up to this while it is short,
constexpr size_t DecoderBytesPerFileByte = 16;        // and to no more than this for each byte of the
                                                      // file, 1 MiB at least (a header claiming huge
                                                      // codebooks is refused)

struct VorbisCloser {
  void operator()(stb_vorbis* decoder) const;
};

// An opened stream. The decoder reads `bytes` in place and keeps all its
// memory, its own record included, in `decoderMemory` (stb_vorbis mallocs
// nothing of its own then, so a file refused half way through its headers
// leaks nothing); both are declared before it so that they outlive it.
// Not assignable: a member-wise assignment would free the decoder's memory
// before closing it. closeMusicStream empties one in the right order.
enum class MusicFormat {
  None,    // nothing open
  Vorbis,  // Ogg Vorbis, through `decoder`
  Wave,    // 16-bit PCM WAV, read straight from `bytes`
};

struct MusicStream {
  MusicStream() = default;
  MusicStream(const MusicStream&) = delete;
  MusicStream& operator=(const MusicStream&) = delete;

  std::vector<unsigned char> bytes;                   // the file's bytes the stream covers
  std::vector<char> decoderMemory;                    // everything the decoder allocates
  std::unique_ptr<stb_vorbis, VorbisCloser> decoder;  // reads `bytes`
  std::vector<float> decoded;                         // scratch for one read, as decoded
  MusicFormat format = MusicFormat::None;
  size_t waveData = 0;         // WAV: where its samples start in `bytes`
  uint32_t frequency = 0;      // frames a second in the file
  int fileChannels = 0;        // 1 (played on both sides) or 2
  uint64_t lengthFrames = 0;   // frames in the stream, 0 when it cannot tell
  uint64_t claimedFrames = 0;  // frames the file says it has: a WAV's data chunk size (more than it
                               // holds when its header lies), else lengthFrames
  uint64_t nextFrame = 0;      // the frame the next read starts at
  bool ended = false;          // the decoder has nothing more to give
};

// Opens path with openContentFile and reads the bytes from offset (length
// 0: to the end of the file), their format found from their content: a
// RIFF WAVE header makes a WAV stream, anything else is given to
// stb_vorbis. False, with a one-line reason in *error when given, for a
// missing or unreadable file, a range outside the file, a file over
// MaxMusicFileBytes, bytes stb_vorbis does not take for Ogg Vorbis, a WAV
// file that is not 16-bit PCM, or music of more than two channels (not
// mixed down here).
bool openMusicStream(MusicStream& stream, const char* path, uint64_t offset, uint64_t length,
                     std::string* error = nullptr);

// Closes the decoder, then lets go of its memory and bytes: an empty
// stream, as before it was opened.
void closeMusicStream(MusicStream& stream);

// Decodes up to `frames` stereo frames into samples (frames * MusicChannels
// values). Returns how many came; fewer only at the end of the stream (or
// where damage ends it early), after which `ended` is set.
size_t readMusicFrames(MusicStream& stream, int16_t* samples, size_t frames);

// Moves the stream so the next read starts at `seconds` (rounded down to a
// frame). False, and nothing moved, for a negative or non-finite time, one
// past the stream's end, or a seek the decoder refuses.
bool seekMusicStream(MusicStream& stream, double seconds);

// Moves the stream `frames` on from where the next read starts; past the
// end it stops at the end (and is ended). False, and nothing moved, when the
// decoder refuses the seek.
bool skipMusicFrames(MusicStream& stream, uint64_t frames);

// A decoded value (full scale +-1) as a 16-bit sample: rounded to the
// nearest, held to -32768 .. 32767, 0 for not-a-number. Damaged music can
// decode to any value.
int16_t toMusicSample(float value);

// The stream's length; negative when the decoder cannot tell.
double musicStreamSeconds(const MusicStream& stream);

// ---- What the output has played ---------------------------------------------

// One block handed to the output.
struct QueuedBlock {
  uint64_t outputStart = 0;  // output frames queued before it since the last reset
  uint64_t streamStart = 0;  // the stream frame it starts with (a skip lies between two blocks)
  uint32_t frames = 0;       // its length in frames
  uint32_t level = 0;        // its peak before the volume, as measureAndScale gives it
};

// The blocks handed to an output since it was last reset (started from
// nothing), in order. The output counts played frames from 0 at each reset.
struct PlayQueue {
  std::deque<QueuedBlock> blocks;  // the last played block and every one after it
  uint64_t queuedFrames = 0;       // frames handed to the output since the reset
  uint64_t startFrame = 0;         // the stream frame the output's frame 0 is
};

// Starts the queue again for an output reset to 0 that will play the
// stream from startFrame on.
void resetPlayQueue(PlayQueue& queue, uint64_t startFrame);

// Reads the next block of up to capacity frames from the stream into
// samples, measures its peak, scales it by volume (0 .. 100) and records
// it. Returns the frames read; 0 when the stream has nothing more (nothing
// is recorded then).
size_t queueMusicBlock(PlayQueue& queue, MusicStream& stream, int16_t* samples, size_t capacity, int volume);

// With `played` frames played since the reset: the stream frame being heard,
// the level of the block it is in (the last one's, once all have played),
// and whether everything queued has played. Blocks played out before the
// current one are forgotten by forgetPlayedBlocks.
uint64_t playingFrame(const PlayQueue& queue, uint64_t played);
uint32_t playingLevel(const PlayQueue& queue, uint64_t played);
bool allPlayed(const PlayQueue& queue, uint64_t played);
void forgetPlayedBlocks(PlayQueue& queue, uint64_t played);

// ---- Keeping step with the clock ---------------------------------------------
//
// An output that runs dry (its feeding thread held up, or the sound server
// below it starved of time) plays everything after late by as long as it was
// dry, while the show's clock, the millisecond timer, runs on: on a busy
// machine the music fell seconds behind the picture over a run. The pace
// compares the frames played with the time gone by since the output started
// moving and says how many frames the stream should skip for what is heard
// to meet the clock again. The output's steady delay (a sound server that
// reports frames as played when it takes them) is the smallest lag seen,
// and is left alone; only lag that grows beyond it is made up.

constexpr uint32_t MaxPaceLagMs = 60;  // lag made up only past this: unheard, and above the outputs' jitter
// An output takes its first block at once, before anything is heard (a
// sound server may start its stream well after: the suite's null sink
// ~2 s): the count is moving only once it has gone past that.
constexpr uint64_t PaceStartFrames = MusicBlockFrames;

struct PlayPace {
  bool moving = false;       // the output has played past PaceStartFrames since it (re)started
  uint32_t startMs = 0;      // the timer when it was first seen moving
  uint64_t startPlayed = 0;  // output frames played then (before that: at the standstill)
  int64_t leastLag = 0;      // frames; the smallest lag seen since: the output's steady delay
  uint64_t skipped = 0;      // frames the stream was told to skip since
};

// The output starts, or goes on after a pause, with `played` frames played
// since its last reset: time standing still until then is not lag.
void startPlayPace(PlayPace& pace, uint64_t played);

// With `played` output frames played at timer `nowMs` (milliseconds, as the
// show's clock reads it): the frames the stream should skip now, in whole
// blocks of MusicBlockFrames, 0 while the output keeps step. What it returns counts as skipped from then on,
// so a skip still on its way through the output is not asked for twice.
uint64_t framesBehindClock(PlayPace& pace, uint32_t nowMs, uint64_t played, uint32_t frequency);

}  // namespace platform
