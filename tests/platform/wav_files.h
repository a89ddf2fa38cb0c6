// wav_files.h - writes a small stereo 16-bit WAV file for the audio tests:
// a square wave of the given peaks, any file name (the audio layer finds
// the format from the content).
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace testwav {

inline void writeSquareWav(const std::string& path, int16_t leftPeak, int16_t rightPeak, int seconds) {
  const uint32_t rate = 44100, frames = rate * uint32_t(seconds);
  std::vector<int16_t> samples;
  for (uint32_t f = 0; f < frames; ++f) {
    const int sign = (f / 50) % 2 ? -1 : 1;
    samples.push_back(int16_t(sign * leftPeak));
    samples.push_back(int16_t(sign * rightPeak));
  }
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(2);  // stereo
  u32(rate);
  u32(rate * 4);
  u16(4);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(dataBytes));
}

}  // namespace testwav
