// music_stream.cpp - Ogg Vorbis (and 16-bit PCM WAV) streams read in
// blocks, and the record of what an output has been given to play.
//
// stb_vorbis's implementation is compiled here, in this one file (Debian's
// header holds it unless STB_VORBIS_HEADER_ONLY is defined); its include
// folder is a system one, so its own code raises no warnings of ours.
// Not here: any device (audio_device.h). Depends on stb_vorbis,
// openContentFile and measureAndScale.
#include "audio/music_stream.h"

#include "audio/audio_mix.h"
#include "formats/bytes.h"
#include "formats/riff.h"
#include "platform/platform.h"
#include "platform/text_file.h"

#include <stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace platform {

namespace {

constexpr size_t ReadChunkBytes = 1 << 16;
constexpr size_t ReadFrames = 4096;                // frames decoded at a time into the scratch
constexpr uint16_t WavePcm = 1;                    // a WAV format chunk's tag for integer PCM
constexpr uint32_t UnknownWaveSize = 0xFFFFFFFFu;  // a data size streaming writers leave for "to the end"

void fail(std::string* error, const std::string& reason) {
  if (error) *error = reason;
}

// The whole file, or false when it cannot be read or is over the limit.
bool readWholeFile(const char* path, std::vector<unsigned char>& bytes, std::string* error) {
  ContentFile file = openContentFile(path);
  if (!file) {
    fail(error, std::string("cannot open ") + path);
    return false;
  }
  bytes.clear();
  // Refused before anything is read; the loop below keeps the limit for a
  // file that grows while it is read.
  if (openFileBytes(file.get()) > int64_t(MaxMusicFileBytes)) {
    fail(error, std::string(path) + " is larger than a music file may be (" +
                    std::to_string(MaxMusicFileBytes) + " bytes)");
    return false;
  }
  unsigned char chunk[ReadChunkBytes];
  for (;;) {
    const size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
    if (bytes.size() + got > MaxMusicFileBytes) {
      fail(error, std::string(path) + " is larger than a music file may be (" +
                      std::to_string(MaxMusicFileBytes) + " bytes)");
      return false;
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
    if (got < sizeof chunk) break;
  }
  if (std::ferror(file.get())) {
    fail(error, std::string("cannot read ") + path);
    return false;
  }
  return true;
}

// Walks a RIFF WAVE file's chunks for its format and its samples: 16-bit
// PCM, mono or stereo. A data chunk longer than the file (writers that never
// came back to fill in the size) is taken to the file's end; a trailing odd
// byte is no frame. False with the reason otherwise.
bool openWave(MusicStream& stream, std::string& reason) {
  const std::vector<unsigned char>& b = stream.bytes;
  bool haveFormat = false;
  for (std::optional<formats::RiffChunk> chunk = formats::firstRiffChunk(b.data(), b.size()); chunk;
       chunk = formats::nextRiffChunk(b.data(), b.size(), *chunk)) {
    const uint32_t size = chunk->size;
    const size_t body = chunk->body;
    const size_t left = chunk->left;
    if (chunk->named(b.data(), "fmt ")) {
      if (size < 16 || size > left) {
        reason = "its format chunk is cut short";
        return false;
      }
      const uint16_t tag = formats::le16(&b[body]), channels = formats::le16(&b[body + 2]);
      const uint32_t rate = formats::le32(&b[body + 4]);
      const uint16_t align = formats::le16(&b[body + 12]), bits = formats::le16(&b[body + 14]);
      if (tag != WavePcm || bits != 16) {
        reason = "only 16-bit PCM samples play";
        return false;
      }
      if (channels < 1 || channels > MusicChannels || align != channels * 2) {
        reason = std::to_string(channels) + " channels; music plays in mono or stereo";
        return false;
      }
      if (rate == 0 || rate > MaxMusicFrequency) {
        reason = "a frequency out of range (" + std::to_string(rate) + " Hz)";
        return false;
      }
      stream.frequency = rate;
      stream.fileChannels = channels;
      haveFormat = true;
    } else if (chunk->named(b.data(), "data")) {
      if (!haveFormat) {
        reason = "its samples come before their format";
        return false;
      }
      stream.format = MusicFormat::Wave;
      stream.waveData = body;
      const size_t frameBytes = size_t(stream.fileChannels) * 2;
      stream.lengthFrames = std::min<size_t>(size, left) / frameBytes;
      stream.claimedFrames = size == UnknownWaveSize ? stream.lengthFrames : size / frameBytes;
      return true;
    }
  }
  reason = haveFormat ? "it has no samples" : "it has no format chunk";
  return false;
}

size_t readWaveFrames(MusicStream& stream, int16_t* samples, size_t frames) {
  const size_t channels = size_t(stream.fileChannels);
  const size_t count = size_t(std::min<uint64_t>(frames, stream.lengthFrames - stream.nextFrame));
  const unsigned char* in = stream.bytes.data() + stream.waveData + stream.nextFrame * channels * 2;
  for (size_t f = 0; f < count; ++f) {
    const unsigned char* frame = in + f * channels * 2;
    samples[f * MusicChannels] = int16_t(formats::le16(frame));
    samples[f * MusicChannels + 1] =
        int16_t(formats::le16(frame + (channels - 1) * 2));  // mono on both sides
  }
  stream.nextFrame += count;
  if (stream.nextFrame == stream.lengthFrames) stream.ended = true;
  return count;
}

}  // namespace

void VorbisCloser::operator()(stb_vorbis* decoder) const {
  if (decoder) stb_vorbis_close(decoder);
}

bool openMusicStream(MusicStream& stream, const char* path, uint64_t offset, uint64_t length,
                     std::string* error) {
  closeMusicStream(stream);
  std::vector<unsigned char> file;
  if (!path || !readWholeFile(path, file, error)) {
    if (!path) fail(error, "no music file named");
    return false;
  }
  if (offset > file.size() || (length != 0 && length > file.size() - offset)) {
    fail(error, std::string(path) + ": the range asked for lies outside the file");
    return false;
  }
  const uint64_t end = length == 0 ? file.size() : offset + length;
  stream.bytes.assign(file.begin() + ptrdiff_t(offset), file.begin() + ptrdiff_t(end));
  if (formats::isRiffForm(stream.bytes.data(), stream.bytes.size(), "WAVE")) {
    std::string reason;
    if (openWave(stream, reason)) return true;
    fail(error, std::string(path) + " is a WAV file this player does not read: " + reason);
    closeMusicStream(stream);
    return false;
  }
  // MaxMusicFileBytes keeps the size within stb_vorbis's int. How much
  // memory the decoder needs shows only by trying; what it may take follows
  // the file's size, not what its headers claim.
  const size_t memoryLimit =
      std::clamp(stream.bytes.size() * DecoderBytesPerFileByte, 4 * FirstDecoderBytes, MaxDecoderBytes);
  int status = VORBIS_outofmem;
  for (size_t memory = FirstDecoderBytes;
       !stream.decoder && status == VORBIS_outofmem && memory <= memoryLimit; memory *= 2) {
    stream.decoderMemory.assign(memory, 0);
    const stb_vorbis_alloc arena{stream.decoderMemory.data(), int(memory)};
    stream.decoder.reset(
        stb_vorbis_open_memory(stream.bytes.data(), int(stream.bytes.size()), &status, &arena));
  }
  if (!stream.decoder) {
    fail(error,
         std::string(path) + " is not an Ogg Vorbis stream (decoder error " + std::to_string(status) + ")");
    closeMusicStream(stream);
    return false;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(stream.decoder.get());
  if (info.channels < 1 || info.channels > MusicChannels) {
    fail(error, std::string(path) + " has " + std::to_string(info.channels) +
                    " channels; music plays in mono or stereo");
    closeMusicStream(stream);
    return false;
  }
  if (info.sample_rate == 0 || info.sample_rate > MaxMusicFrequency) {
    fail(error,
         std::string(path) + " has a frequency out of range (" + std::to_string(info.sample_rate) + " Hz)");
    closeMusicStream(stream);
    return false;
  }
  stream.format = MusicFormat::Vorbis;
  stream.frequency = info.sample_rate;
  stream.fileChannels = info.channels;
  // Scans to the last page; 0 when the stream's end cannot be found.
  stream.lengthFrames = stb_vorbis_stream_length_in_samples(stream.decoder.get());
  stream.claimedFrames = stream.lengthFrames;
  stb_vorbis_seek_start(stream.decoder.get());
  return true;
}

void closeMusicStream(MusicStream& stream) {
  stream.decoder.reset();
  stream.decoderMemory = {};
  stream.bytes = {};
  stream.decoded = {};
  stream.format = MusicFormat::None;
  stream.waveData = 0;
  stream.frequency = 0;
  stream.fileChannels = 0;
  stream.lengthFrames = 0;
  stream.claimedFrames = 0;
  stream.nextFrame = 0;
  stream.ended = false;
}

size_t readMusicFrames(MusicStream& stream, int16_t* samples, size_t frames) {
  if (stream.format == MusicFormat::None || !samples || stream.ended) return 0;
  if (stream.format == MusicFormat::Wave) return readWaveFrames(stream, samples, frames);
  const size_t channels = size_t(stream.fileChannels);
  stream.decoded.resize(ReadFrames * channels);
  size_t done = 0;
  while (done < frames) {
    const size_t want = std::min(frames - done, ReadFrames);
    const int got = stb_vorbis_get_samples_float_interleaved(stream.decoder.get(), int(channels),
                                                             stream.decoded.data(), int(want * channels));
    if (got <= 0) {
      stream.ended = true;
      break;
    }
    int16_t* out = samples + done * MusicChannels;
    for (size_t f = 0; f < size_t(got); ++f) {
      const float* in = &stream.decoded[f * channels];
      out[f * MusicChannels] = toMusicSample(in[0]);
      out[f * MusicChannels + 1] = toMusicSample(in[channels - 1]);  // mono: the same on the right
    }
    done += size_t(got);
  }
  stream.nextFrame += done;
  return done;
}

namespace {

// The next read starts at `frame`; false, and nothing moved, past the end
// or where the decoder refuses.
bool seekMusicFrame(MusicStream& stream, uint64_t frame) {
  if (stream.lengthFrames != 0 && frame > stream.lengthFrames) return false;
  if (stream.format == MusicFormat::Wave) {
    stream.nextFrame = frame;
    stream.ended = stream.nextFrame == stream.lengthFrames;
    return true;
  }
  if (frame > std::numeric_limits<unsigned>::max()) return false;
  // At the very end there is no sample to seek to: read to it instead.
  if (stream.lengthFrames != 0 && frame == stream.lengthFrames) {
    stb_vorbis_seek_start(stream.decoder.get());
    stream.nextFrame = stream.lengthFrames;
    stream.ended = true;
    return true;
  }
  if (!stb_vorbis_seek(stream.decoder.get(), unsigned(frame))) {
    // A refused seek leaves the decoder anywhere: start it over where it was.
    const uint64_t was = stream.nextFrame;
    stb_vorbis_seek_start(stream.decoder.get());
    if (was != 0 && !stb_vorbis_seek(stream.decoder.get(), unsigned(was))) stream.ended = true;
    return false;
  }
  stream.nextFrame = frame;
  stream.ended = false;
  return true;
}

}  // namespace

bool seekMusicStream(MusicStream& stream, double seconds) {
  if (stream.format == MusicFormat::None || !std::isfinite(seconds) || seconds < 0.0) return false;
  const double frame = std::floor(seconds * double(stream.frequency));
  // Beyond any stream this reader opens (a WAV file's frames are bounded by MaxMusicFileBytes).
  if (frame > double(std::numeric_limits<unsigned>::max())) return false;
  return seekMusicFrame(stream, uint64_t(frame));
}

bool skipMusicFrames(MusicStream& stream, uint64_t frames) {
  if (stream.format == MusicFormat::None) return false;
  if (frames == 0 || stream.ended) return true;
  const uint64_t left = stream.lengthFrames - std::min(stream.nextFrame, stream.lengthFrames);
  if (stream.lengthFrames != 0 && frames >= left) return seekMusicFrame(stream, stream.lengthFrames);
  return seekMusicFrame(stream, stream.nextFrame + frames);
}

// stb_vorbis's own 16-bit conversion overflows an int on values far out
// of range, which damaged packets give.
int16_t toMusicSample(float value) {
  const double scaled = std::nearbyint(double(value) * 32768.0);
  if (std::isnan(scaled)) return 0;
  return int16_t(std::clamp(scaled, -32768.0, 32767.0));
}

double musicStreamSeconds(const MusicStream& stream) {
  if (stream.format == MusicFormat::None) return -1.0;
  if (stream.format == MusicFormat::Vorbis && stream.lengthFrames == 0) return -1.0;  // not found
  return double(stream.lengthFrames) / double(stream.frequency);
}

void resetPlayQueue(PlayQueue& queue, uint64_t startFrame) {
  queue.blocks.clear();
  queue.queuedFrames = 0;
  queue.startFrame = startFrame;
}

size_t queueMusicBlock(PlayQueue& queue, MusicStream& stream, int16_t* samples, size_t capacity, int volume) {
  const size_t frames = readMusicFrames(stream, samples, std::min<size_t>(capacity, UINT32_MAX));
  if (frames == 0) return 0;
  QueuedBlock block;
  block.outputStart = queue.queuedFrames;
  block.streamStart = stream.nextFrame - frames;
  block.frames = uint32_t(frames);
  block.level = measureAndScale(samples, frames, MusicChannels, volume);
  queue.blocks.push_back(block);
  queue.queuedFrames += frames;
  return frames;
}

uint64_t playingFrame(const PlayQueue& queue, uint64_t played) {
  for (const QueuedBlock& block : queue.blocks)
    if (played < block.outputStart + block.frames)
      return block.streamStart + (played > block.outputStart ? played - block.outputStart : 0);
  if (queue.blocks.empty()) return queue.startFrame;
  return queue.blocks.back().streamStart + queue.blocks.back().frames;  // the output ran dry
}

uint32_t playingLevel(const PlayQueue& queue, uint64_t played) {
  for (const QueuedBlock& block : queue.blocks)
    if (played < block.outputStart + block.frames) return played >= block.outputStart ? block.level : 0;
  return queue.blocks.empty() ? 0 : queue.blocks.back().level;
}

bool allPlayed(const PlayQueue& queue, uint64_t played) { return played >= queue.queuedFrames; }

void forgetPlayedBlocks(PlayQueue& queue, uint64_t played) {
  while (queue.blocks.size() > 1 && played >= queue.blocks.front().outputStart + queue.blocks.front().frames)
    queue.blocks.pop_front();
}

void startPlayPace(PlayPace& pace, uint64_t played) {
  pace = PlayPace{};
  pace.startPlayed = played;
}

uint64_t framesBehindClock(PlayPace& pace, uint32_t nowMs, uint64_t played, uint32_t frequency) {
  if (!pace.moving) {
    if (played <= pace.startPlayed + PaceStartFrames) return 0;  // not started yet: its start-up is no lag
    pace.moving = true;
    pace.startMs = nowMs;
    pace.startPlayed = played;
    return 0;
  }
  // Unsigned difference: right across the timer's wrap after 49.7 days.
  const double elapsedFrames = double(uint32_t(nowMs - pace.startMs)) * double(frequency) / 1000.0;
  const int64_t lag = int64_t(elapsedFrames) - (int64_t(played) - int64_t(pace.startPlayed));
  pace.leastLag = std::min(pace.leastLag, lag);
  const int64_t behind = lag - pace.leastLag - int64_t(pace.skipped);
  if (behind <= int64_t(uint64_t(MaxPaceLagMs) * frequency / 1000)) return 0;
  // Whole blocks, so the stream stays on the block grid it started on; the
  // rest is made up with a later skip.
  const uint64_t skip = uint64_t(behind) - uint64_t(behind) % MusicBlockFrames;
  pace.skipped += skip;
  return skip;
}

}  // namespace platform
