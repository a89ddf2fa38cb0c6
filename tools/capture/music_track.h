// music_track.h - the video's sound: the demo's music from the first shown
// frame for as long as the video runs, shaped by the output volumes the demo
// set while it ran, as the live audio output shapes it.
//
// A volume v set by the frame drawn at time T applies from T on: every
// sample is scaled by v / 100 in integer arithmetic (sample * v / 100), the
// same rule as the live output. Before the first volume the music is at full
// level. Past the end of the music the track is silent.
// Not here: encoding (video.h).
// Depends on libsndfile (which reads the Ogg Vorbis music) and playback/silent_audio.h.
#pragma once

#include "playback/silent_audio.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace capture {

// Scales interleaved 16-bit samples by the volumes in force. The music
// starts with the demo clock, so sample frame n of the music (firstFrame for
// the first one given) plays at demo time n * 1000 / rate ms.
void shapeByVolume(int16_t* samples, size_t frames, int channels, int rate, int64_t firstFrame,
                   const std::vector<playback::VolumeChange>& volumes);

// Reads the music, cuts out [startMs, startMs + durationMs), shapes it and
// writes it as a 16-bit PCM WAV file. False with a reason on failure.
bool writeShapedMusic(const std::string& musicPath, int64_t startMs, int64_t durationMs,
                      const std::vector<playback::VolumeChange>& volumes, const std::string& wavPath,
                      std::string& error);

}  // namespace capture
