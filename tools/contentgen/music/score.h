// score.h - the composition: tempo, sections and every note of the piece.
//
// The piece runs at one tempo in A minor. Its sections begin on the beat
// nearest each picture change of the demo (the demo's clock starts with the
// music), so a change of scene is also a change of music; the changes are the
// end marks of the program's segment table. buildScore()
// writes all notes as events in beats; the mixer turns them into samples.
// Takes the sample rate from music.h and the end marks from driver/segments.h
// (constants only: nothing of the program is linked).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "driver/segments.h"
#include "music/music.h"

namespace music {

constexpr double BeatsPerMinute = 125.0;
constexpr int SamplesPerBeat = 21168;  // 60 / 125 x 44100, exact
constexpr int PieceBeats = 442;        // 212.16 s
constexpr int PieceFrames = PieceBeats * SamplesPerBeat;

// One section for each of the demo's segments.
constexpr int SectionCount = driver::SegmentCount;

// The demo's picture changes, in seconds: the end marks (tenths) of segments
// 1 to 7. (The eighth mark is the closing fade's start, not a new picture.)
constexpr std::array<double, SectionCount - 1> PictureChangeSeconds = [] {
    std::array<double, SectionCount - 1> seconds{};
    for (std::size_t i = 0; i < seconds.size(); ++i) seconds[i] = driver::Segments[i].endMark / 10.0;
    return seconds;
}();

// First beat of each section: beat 0, then the beat nearest each picture
// change (at this tempo the largest miss is 0.2 s, under half a beat).
constexpr std::array<int, SectionCount> SectionStartBeat = [] {
    std::array<int, SectionCount> beats{};
    for (std::size_t i = 0; i < PictureChangeSeconds.size(); ++i)
        beats[i + 1] = int(PictureChangeSeconds[i] * BeatsPerMinute / 60.0 + 0.5);
    return beats;
}();

// The score writes each section from its first beat to the next one's.
constexpr bool sectionsRiseWithinThePiece() {
    for (std::size_t i = 1; i < SectionStartBeat.size(); ++i)
        if (SectionStartBeat[i] <= SectionStartBeat[i - 1]) return false;
    return SectionStartBeat.back() < PieceBeats;
}
static_assert(sectionsRiseWithinThePiece(), "every section needs beats of its own inside the piece");

enum class Voice {
    Bass,   // round saw bass with a sub octave
    Acid,   // squelchy resonant saw bass
    Pad,    // three detuned saws, slow filter, stereo
    Lead,   // two detuned saws and a pulse, vibrato
    Pluck,  // short filtered pulse for arpeggios and stabs
    Bell,   // additive glassy bell
    Kick,
    Snare,
    ClosedHat,
    OpenHat,
    Crash,
    Riser,  // swept noise for builds; its length is the gate
};

struct NoteEvent {
    Voice voice = Voice::Pad;
    double startBeat = 0.0;      // beats from the start of the piece
    double lengthBeats = 1.0;    // gate length in beats (drums: ignored but for the riser)
    int note = 69;               // MIDI note number, 69 = A4; ignored by drums
    double velocity = 1.0;       // 0..1
    double pan = 0.0;            // -1 left .. 1 right
    double brightness = 0.5;     // 0..1, filter opening at the note start
    double brightnessEnd = 0.5;  // 0..1, filter opening reached at the end of the gate
    double delaySend = 0.0;      // 0..1, level into the ping-pong echo
    double reverbSend = 0.0;     // 0..1, level into the room
};

struct Score {
    std::vector<NoteEvent> events;      // in the order written, not sorted
    std::vector<std::string> problems;  // faults found while writing it (empty when sound)
};

Score buildScore();

// Seconds from the piece start of a beat position.
constexpr double beatSeconds(double beat) { return beat * 60.0 / BeatsPerMinute; }

}  // namespace music
