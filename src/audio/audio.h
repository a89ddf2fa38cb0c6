// audio.h - the audio library as the program and its tools call it: the
// calls of the BASS 0.7 interface the demo was written against, over a
// replaceable backend, and the choice of output (the system's or the silent
// one).
//
// The library itself (audio_library.cpp) is the same on every system: it
// decodes the music (music_stream.h), keeps its books, and feeds one output
// device, the system's (port.h's systemAudioDevice) or the silent output
// (silent_audio_device.h). The calls keep the platform namespace and the
// Win32 vocabulary of the stand-ins they sit beside (platform.h).
// Depends on platform.h (WindowHandle).
#pragma once

#include "platform/platform.h"

#include <cstdint>

namespace platform {

// ---- The calls, over a replaceable backend -----------------------------------
//
// By default the same library on every system (audio_library.cpp: Ogg
// Vorbis and 16-bit PCM WAV streams on the system's sound output or the
// silent one), a recorder in tests (platform/doubles).

constexpr uint32_t AudioInterfaceVersion = 0x70000;  // "0.7": high word 7, low word 0
constexpr uint32_t AudioLevelFull = 32768;           // channel level of a full-scale peak

struct AudioBackend {
  uint32_t (*getVersion)();
  // device -1 is the default output; frequency in Hz.
  bool (*init)(int device, uint32_t frequency, uint32_t flags, WindowHandle window);
  bool (*start)();
  // A stream over the file's bytes from offset (length 0: to the end); its
  // format is recognised from the content. 0 on failure.
  uint32_t (*streamCreateFile)(const char* path, uint64_t offset, uint64_t length, uint32_t flags);
  bool (*streamPlay)(uint32_t stream, bool flush, uint32_t flags);
  // Peak of the most recently mixed block, 0 .. AudioLevelFull per channel:
  // left in the low word, right in the high word. 0 when not playing.
  uint32_t (*channelGetLevel)(uint32_t channel);
  // Output volume 0 .. 100; false (and no change) outside that range.
  bool (*setVolume)(int volume);
  bool (*streamFree)(uint32_t stream);
  void (*free)();
  // Beyond the 0.7 interface, for players that seek and pause (the demo
  // itself never calls these). The playing position of a stream, seconds
  // from its start; a stream that has played to its end plays again from
  // there. False for a stream that is not playing or cannot seek.
  bool (*channelSetPosition)(uint32_t channel, double seconds);
  // Seconds from the stream's start; negative when not playing or unknown.
  double (*channelGetPosition)(uint32_t channel);
  // Holds or resumes the playing stream where it is; false for one not playing.
  bool (*channelPause)(uint32_t channel, bool paused);
};

// The audio library of every system, over the system's sound output (SDL2's
// audio device on Linux, waveOut on Windows, Web Audio in a page) or the
// silent output. It is the backend in use until replaced.
const AudioBackend& systemAudio();
// Length in seconds of a stream the system's backend made; negative for an
// unknown stream or when the decoder cannot tell. For content checks.
double systemAudioStreamSeconds(uint32_t stream);
// Whether audioStreamPlay would start a stream the system's backend made
// (it refuses one it cannot seek to its start: an Ogg Vorbis stream whose
// end cannot be found). For content checks; nothing is played.
bool systemAudioStreamStarts(uint32_t stream);
// What the library plays, in words for authors ("every system plays Ogg
// Vorbis and ..."), for the content check's message on music that does not
// decode.
const char* systemAudioFormats();
// True while the system backend's output is open (a player uses it); a
// content check then makes its trial stream on it and leaves it open.
bool systemAudioOutputOpen();
// The stream the system backend plays (its handle), 0 when none: what a
// page reads the music's level and position of (the web build's Module.talvMusic).
uint32_t systemAudioPlayingStream();
// Installs a backend; returns the one that was in place.
AudioBackend setAudioBackend(const AudioBackend& backend);

// BASS_GetVersion, BASS_Init, BASS_Start, BASS_StreamCreateFile,
// BASS_StreamPlay, BASS_ChannelGetLevel, BASS_SetVolume, BASS_StreamFree and
// BASS_Free through the installed backend.
uint32_t audioGetVersion();
bool audioInit(int device, uint32_t frequency, uint32_t flags, WindowHandle window);
bool audioStart();
uint32_t audioStreamCreateFile(const char* path, uint64_t offset, uint64_t length, uint32_t flags);
bool audioStreamPlay(uint32_t stream, bool flush, uint32_t flags);
uint32_t audioChannelGetLevel(uint32_t channel);
bool audioSetVolume(int volume);
bool audioStreamFree(uint32_t stream);
void audioFree();
// The seek and pause calls above, through the installed backend.
bool audioChannelSetPosition(uint32_t channel, double seconds);
double audioChannelGetPosition(uint32_t channel);
bool audioChannelPause(uint32_t channel, bool paused);

// ---- The silent output, for the tools ---------------------------------------

// Makes the audio library play on the silent output from its next
// audioInit on: no sound device, nothing heard, streams opened (and so
// refused) as ever but nothing decoded past their headers, the level 0 and
// the position the frames `clock` has counted since the play or seek
// (milliseconds from any start; null: the system's steady clock). The one
// silent output:
// the content check's trial of the music, capture (its clock the step
// timer's last reading, never a new reading), preview where no sound output
// opens. useSoundOutput goes back to the system's output.
using AudioClock = int64_t (*)();
void useSilentAudioOutput(AudioClock clock = nullptr);
void useSoundOutput();

}  // namespace platform
