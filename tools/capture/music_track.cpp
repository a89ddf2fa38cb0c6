// music_track.cpp - shapeByVolume, writeShapedMusic.
#include "music_track.h"

#include "driver/segments.h"
#include "platform/text_file.h"

#include <sndfile.h>

#include <algorithm>
#include <memory>

namespace capture {

namespace {

// The show's volume outside its closing fade.
constexpr int FullVolume = int(driver::FullVolume);
constexpr sf_count_t BlockFrames = 16384;  // frames read, shaped and written at a time

// Frees a libsndfile handle through unique_ptr, which does not call the closer for a null pointer,
// so a failed open needs no separate handling.
struct SoundFileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFile = std::unique_ptr<SNDFILE, SoundFileCloser>;

}  // namespace

void shapeByVolume(int16_t* samples, size_t frames, int channels, int rate, int64_t firstFrame,
                   const std::vector<playback::VolumeChange>& volumes) {
  if (!samples || channels <= 0 || rate <= 0) return;
  // Only moves forward, so the changes must come in ascending atMs. When several fall at or before
  // the same sample, the last of them wins.
  size_t next = 0;  // the first change not yet in force
  int volume = FullVolume;
  for (size_t f = 0; f < frames; ++f) {
    // The demo time of this sample, in whole ms (the volumes' resolution).
    const int64_t ms = (firstFrame + int64_t(f)) * 1000 / rate;
    while (next < volumes.size() && volumes[next].atMs <= ms) volume = volumes[next++].volume;
    // Samples at full level stay bit for bit as read, and a volume above full never amplifies.
    if (volume >= FullVolume) continue;
    const int32_t v = volume < 0 ? 0 : volume;
    for (int c = 0; c < channels; ++c) {
      int16_t& sample = samples[f * size_t(channels) + size_t(c)];
      // The product is formed in 32 bits because it does not fit 16. With v = 50 of 100, 1001
      // becomes 500 and -1001 becomes -500: the division drops the fraction towards zero.
      sample = int16_t(int32_t(sample) * v / FullVolume);
    }
  }
}

bool writeShapedMusic(const std::string& musicPath, int64_t startMs, int64_t durationMs,
                      const std::vector<playback::VolumeChange>& volumes, const std::string& wavPath,
                      std::string& error) {
  SF_INFO inInfo{};
  // The content's checked opening; the sound file reads from it and leaves
  // closing it to `music`.
  const platform::ContentFile music = platform::openContentFile(musicPath.c_str());
  // Declared after `music`, so it is destroyed first: the decoder is closed while the descriptor
  // it reads from is still open.
  SoundFile in(music ? sf_open_fd(fileno(music.get()), SFM_READ, &inInfo, SF_FALSE) : nullptr);
  if (!in) {
    error = "cannot read the music " + musicPath + ": " +
            (music ? sf_strerror(nullptr) : "not a regular file that can be read");
    return false;
  }
  if (inInfo.channels <= 0 || inInfo.samplerate <= 0) {
    error = "the music " + musicPath + " has no sound";
    return false;
  }
  const int channels = inInfo.channels;
  const int rate = inInfo.samplerate;
  SF_INFO outInfo{};
  outInfo.samplerate = rate;
  outInfo.channels = channels;
  outInfo.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SoundFile out(sf_open(wavPath.c_str(), SFM_WRITE, &outInfo));
  if (!out) {
    error = "cannot write " + wavPath + ": " + sf_strerror(nullptr);
    return false;
  }

  // Multiplying before dividing keeps the part of a second: 1500 ms at 44100 Hz is frame 66150.
  const sf_count_t first = sf_count_t(startMs * rate / 1000);
  sf_count_t wanted = sf_count_t(durationMs * rate / 1000);
  sf_count_t at = first;  // position in the music, frames
  // A start past the end of the music, or a failed seek, is no error: the whole track is then
  // written as silence.
  bool musicLeft = first < inInfo.frames && sf_seek(in.get(), first, SEEK_SET) >= 0;
  std::vector<int16_t> block(size_t(BlockFrames) * size_t(channels));
  while (wanted > 0) {
    const sf_count_t count = wanted < BlockFrames ? wanted : BlockFrames;
    sf_count_t got = musicLeft ? sf_readf_short(in.get(), block.data(), count) : 0;
    // A short read ends the music for good; later blocks skip reading and are pure silence.
    if (got < count) musicLeft = false;
    // A negative count would put the start of the fill below before the buffer.
    if (got < 0) got = 0;
    // The buffer is reused, so without this the tail of a short block would repeat samples of the
    // block before.
    std::fill(block.begin() + got * channels, block.begin() + count * channels, int16_t(0));
    // `at` counts from the start of the music, not of the cut, so each block finds its volume
    // afresh from the whole list and nothing has to be carried between calls.
    shapeByVolume(block.data(), size_t(count), channels, rate, at, volumes);
    if (sf_writef_short(out.get(), block.data(), count) != count) {
      error = "cannot write " + wavPath + ": " + sf_strerror(out.get());
      return false;
    }
    at += count;
    wanted -= count;
  }
  return true;
}

}  // namespace capture
