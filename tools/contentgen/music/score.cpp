// score.cpp - the piece, section by section.
//
// Notation used below, all on a sixteenth-note grid (16 steps a bar):
// - drum patterns: 'X' accent, 'x' normal, 'o' ghost, '.' silence;
// - bass patterns: 'R' root, 'O' octave up, 'F' fifth, 'T' third, '-' holds
//   the previous note one step longer, '.' silence; lower case = no accent;
// - arpeggio patterns: digits index the chord's tones upwards across octaves;
// - melodies: "A4/3" is A4 for three sixteenths, "C#5/2", "Bb4/4", "-/4" a rest.
// A section's bars run from its first beat; a section whose length is not
// whole bars ends in one short bar, which carries a fill into the next one.
#include "music/score.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "music/rng.h"

namespace music {

namespace {

struct Chord {
    int root;                // pitch class, 0 = C .. 11 = B
    std::vector<int> tones;  // semitones above the root, root first
};

const Chord Am{9, {0, 3, 7}};
const Chord F{5, {0, 4, 7}};
const Chord C{0, {0, 4, 7}};
const Chord G{7, {0, 4, 7}};
const Chord Em{4, {0, 3, 7}};
const Chord E{4, {0, 4, 7}};  // the major dominant, with G sharp
const Chord Dm7{2, {0, 3, 7, 10}};
const Chord Fmaj7{5, {0, 4, 7, 11}};
const Chord Em7{4, {0, 3, 7, 10}};
const Chord Am9{9, {0, 3, 7, 14}};

constexpr double Step = 0.25;  // one sixteenth in beats

struct Bar {
    double start;  // first beat
    int beats;     // 4, or fewer for a section's closing short bar
};

std::vector<Bar> barsOf(int section) {
    const int first = SectionStartBeat[std::size_t(section)];
    const int end = section + 1 < SectionCount ? SectionStartBeat[std::size_t(section) + 1] : PieceBeats;
    std::vector<Bar> bars;
    for (int b = first; b < end; b += 4) bars.push_back(Bar{double(b), std::min(4, end - b)});
    return bars;
}

// The note of pitch class pc placed in [low, low + 12).
int place(int pc, int low) {
    int n = low + ((pc - low) % 12 + 12) % 12;
    return n;
}

// Chord tone i counted upwards from the chord's root placed at or above `low`.
int chordTone(const Chord& c, int i, int low) {
    const int size = int(c.tones.size());
    const int root = place(c.root, low);
    return root + c.tones[std::size_t(i % size)] + 12 * (i / size);
}

struct Writer {
    Score score;
    Rng humanise = seedRng(2026);
};

NoteEvent& add(Writer& w, Voice v, double beat, double length, int note, double velocity) {
    NoteEvent e;
    e.voice = v;
    e.startBeat = beat;
    e.lengthBeats = length;
    e.note = note;
    e.velocity = std::clamp(velocity, 0.0, 1.0);
    w.score.events.push_back(e);
    return w.score.events.back();
}

// Steps of a pattern that fit into a bar of `beats` beats.
std::size_t stepsIn(const Bar& bar, std::string_view pattern) {
    return std::min(pattern.size(), std::size_t(bar.beats * 4));
}

void drums(Writer& w, const Bar& bar, Voice v, std::string_view pattern, double velocity, double pan = 0.0,
           double reverb = 0.08) {
    for (std::size_t i = 0; i < stepsIn(bar, pattern); ++i) {
        double level = 0.0;
        switch (pattern[i]) {
            case 'X': level = 1.0; break;
            case 'x': level = 0.78; break;
            case 'o': level = 0.42; break;
            case '.': continue;
            default:
                w.score.problems.push_back("drum pattern: unknown step '" + std::string(1, pattern[i]) + "'");
                continue;
        }
        // Hats breathe a little; everything else hits as written.
        if (v == Voice::ClosedHat || v == Voice::OpenHat) level *= 0.9 + 0.1 * nextNoise(w.humanise);
        NoteEvent& e = add(w, v, bar.start + Step * double(i), Step, 0, level * velocity);
        e.pan = pan;
        e.reverbSend = reverb;
    }
}

// A snare roll over the whole bar whose level climbs from `from` to `to`.
void snareRoll(Writer& w, const Bar& bar, int stepsPerHit, double from, double to) {
    const int steps = bar.beats * 4;
    for (int i = 0; i < steps; i += stepsPerHit) {
        const double t = steps > 1 ? double(i) / double(steps - 1) : 1.0;
        NoteEvent& e = add(w, Voice::Snare, bar.start + Step * i, Step, 0, 0.75 * (from + (to - from) * t));
        e.reverbSend = 0.15;
    }
}

void crash(Writer& w, double beat, double velocity) {
    NoteEvent& e = add(w, Voice::Crash, beat, 4.0, 0, velocity);
    e.reverbSend = 0.25;
    e.pan = -0.2;
}

void riser(Writer& w, double beat, double beats, double velocity) {
    // Risers sit under the music: they lead into a change, they are not it.
    NoteEvent& e = add(w, Voice::Riser, beat, beats, 0, 0.6 * velocity);
    e.reverbSend = 0.3;
    e.delaySend = 0.2;
}

struct BassStyle {
    Voice voice = Voice::Bass;
    double velocity = 0.9;
    double brightness = 0.4;  // unaccented notes
    double accentBrightness = 0.7;
    double staccato = 0.8;  // fraction of the written length that sounds
};

void bassLine(Writer& w, const Bar& bar, const Chord& c, std::string_view pattern, const BassStyle& s) {
    const std::size_t steps = stepsIn(bar, pattern);
    const int root = place(c.root, 36);  // C2 .. B2
    for (std::size_t i = 0; i < steps; ++i) {
        const char ch = pattern[i];
        int note = 0;
        switch (ch) {
            case 'R':
            case 'r': note = root; break;
            case 'O':
            case 'o': note = root + 12; break;
            case 'F':
            case 'f': note = root + 7; break;
            case 'T':
            case 't': note = root + c.tones[1]; break;
            case '.':
            case '-': continue;
            default:
                w.score.problems.push_back("bass pattern: unknown step '" + std::string(1, ch) + "'");
                continue;
        }
        std::size_t held = 1;
        while (i + held < steps && pattern[i + held] == '-') ++held;
        const bool accent = ch >= 'A' && ch <= 'Z';
        NoteEvent& e = add(w, s.voice, bar.start + Step * double(i), Step * double(held) * s.staccato, note,
                           s.velocity * (accent ? 1.0 : 0.8));
        e.brightness = accent ? s.accentBrightness : s.brightness;
        e.brightnessEnd = e.brightness;
    }
}

// A long bass note under a bar or more, for the quiet sections.
void bassHold(Writer& w, double beat, double beats, const Chord& c, double velocity, double brightness) {
    NoteEvent& e = add(w, Voice::Bass, beat, beats - 0.1, place(c.root, 36), velocity);
    e.brightness = brightness;
    e.brightnessEnd = brightness;
}

struct PadStyle {
    double velocity = 0.8;
    double brightnessFrom = 0.5;
    double brightnessTo = 0.5;
    double reverb = 0.35;
};

void pad(Writer& w, double beat, double beats, const Chord& c, const PadStyle& s) {
    // Close voicing between G3 and F#4, with the root doubled an octave down.
    std::vector<int> notes;
    for (int t : c.tones) notes.push_back(place(c.root + t, 55));
    notes.push_back(place(c.root, 43));
    const double spread[] = {-0.5, 0.5, -0.2, 0.2, 0.0};
    for (std::size_t i = 0; i < notes.size(); ++i) {
        NoteEvent& e = add(w, Voice::Pad, beat, beats, notes[i], s.velocity);
        e.pan = spread[std::min<std::size_t>(i, 4)];
        e.brightness = s.brightnessFrom;
        e.brightnessEnd = s.brightnessTo;
        e.reverbSend = s.reverb;
    }
}

struct ArpStyle {
    Voice voice = Voice::Pluck;
    int low = 57;             // chord root placed at or above this note
    double stepBeats = Step;  // time per pattern step
    double length = 0.5;      // sounding fraction of a step (the tail rings on)
    double velocity = 0.6;
    double brightnessFrom = 0.5;  // across the bar
    double brightnessTo = 0.5;
    double pan = 0.45;  // alternate steps go left and right by this much
    double delay = 0.3;
    double reverb = 0.2;
};

void arp(Writer& w, const Bar& bar, const Chord& c, std::string_view pattern, const ArpStyle& s) {
    const auto steps = std::size_t(double(bar.beats) / s.stepBeats + 0.5);
    for (std::size_t i = 0; i < std::min(steps, pattern.size()); ++i) {
        const char ch = pattern[i];
        if (ch == '.') continue;
        if (ch < '0' || ch > '9') {
            w.score.problems.push_back("arpeggio pattern: unknown step '" + std::string(1, ch) + "'");
            continue;
        }
        const double t = steps > 1 ? double(i) / double(steps - 1) : 0.0;
        NoteEvent& e = add(w, s.voice, bar.start + s.stepBeats * double(i), s.stepBeats * s.length,
                           chordTone(c, ch - '0', s.low), s.velocity);
        e.brightness = s.brightnessFrom + (s.brightnessTo - s.brightnessFrom) * t;
        e.brightnessEnd = e.brightness;
        e.pan = (i % 2 == 0) ? s.pan : -s.pan;
        e.delaySend = s.delay;
        e.reverbSend = s.reverb;
    }
}

// Chord stabs: every chord tone on each marked step.
void stabs(Writer& w, const Bar& bar, const Chord& c, std::string_view pattern, double velocity) {
    for (std::size_t i = 0; i < stepsIn(bar, pattern); ++i) {
        if (pattern[i] == '.') continue;
        for (std::size_t k = 0; k < c.tones.size(); ++k) {
            NoteEvent& e = add(w, Voice::Pluck, bar.start + Step * double(i), Step, chordTone(c, int(k), 60),
                               velocity * 0.7);
            e.brightness = 0.45;
            e.brightnessEnd = 0.45;
            e.pan = k % 2 == 0 ? -0.35 : 0.35;
            e.delaySend = 0.25;
            e.reverbSend = 0.2;
        }
    }
}

// MIDI number of a note name such as "A4", "C#5" or "Bb3"; -1 when malformed.
int parsePitch(std::string_view s) {
    static const int letters[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (s.size() < 2 || s[0] < 'A' || s[0] > 'G') return -1;
    int pc = letters[s[0] - 'A'];
    std::size_t i = 1;
    if (s[i] == '#') {
        ++pc;
        ++i;
    } else if (s[i] == 'b') {
        --pc;
        ++i;
    }
    if (i + 1 != s.size() || s[i] < '0' || s[i] > '8') return -1;
    return 12 * (s[i] - '0' + 1) + pc;
}

struct MelodyStyle {
    Voice voice = Voice::Lead;
    int transpose = 0;  // semitones
    double velocity = 0.8;
    double legato = 0.92;  // sounding fraction of each written length
    double brightness = 0.5;
    double pan = 0.0;
    double delay = 0.3;
    double reverb = 0.25;
};

// Writes a melody from `beat`, `bars` bars long at most; returns the beats it used.
double melody(Writer& w, double beat, int bars, std::string_view text, const MelodyStyle& s) {
    const double limit = beat + 4.0 * bars;
    double at = beat;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '|')) ++pos;
        if (pos >= text.size()) break;
        std::size_t end = text.find_first_of(" |", pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view token = text.substr(pos, end - pos);
        pos = end;
        const std::size_t slash = token.find('/');
        int sixteenths = 0;
        if (slash != std::string_view::npos && slash + 1 < token.size()) {
            for (char ch : token.substr(slash + 1)) {
                if (ch < '0' || ch > '9' || sixteenths > 64) {
                    sixteenths = -1;
                    break;
                }
                sixteenths = sixteenths * 10 + (ch - '0');
            }
        }
        const std::string_view name = token.substr(0, slash);
        const int pitch = name == "-" ? 0 : parsePitch(name);
        if (sixteenths <= 0 || pitch < 0) {
            w.score.problems.push_back("melody: bad note '" + std::string(token) + "'");
            continue;
        }
        const double length = Step * sixteenths;
        if (at + length > limit + 1e-9) {
            w.score.problems.push_back("melody: runs past its bars at '" + std::string(token) + "'");
            break;
        }
        if (pitch > 0) {
            NoteEvent& e = add(w, s.voice, at, length * s.legato, pitch + s.transpose, s.velocity);
            e.brightness = s.brightness;
            e.brightnessEnd = s.brightness * 0.8;
            e.pan = s.pan;
            e.delaySend = s.delay;
            e.reverbSend = s.reverb;
        }
        at += length;
    }
    return at - beat;
}

// ---- Themes -----------------------------------------------------------------

// Over Am F C G, twice.
constexpr std::string_view ThemeA =
    "A4/3 C5/3 E5/2 D5/2 C5/2 E5/4 | F5/3 E5/3 C5/2 A4/4 -/4 | G4/3 C5/3 E5/2 G5/4 E5/2 D5/2 |"
    " D5/6 B4/2 G4/4 -/4 | A4/3 C5/3 E5/2 D5/2 C5/2 E5/4 | A5/3 G5/3 F5/2 E5/4 C5/4 |"
    " E5/3 D5/3 C5/2 D5/2 E5/2 G5/4 | A5/12 -/4";

// The same chords, higher and busier: the climax.
constexpr std::string_view ThemeB =
    "E5/2 A5/2 B5/2 C6/6 B5/2 A5/2 | A5/6 G5/2 F5/4 E5/4 | G5/2 E5/2 C5/2 E5/6 G5/4 |"
    " B5/6 A5/2 G5/4 D5/4 | E5/2 A5/2 B5/2 C6/6 D6/2 E6/2 | C6/6 A5/2 F5/4 A5/4 |"
    " G5/6 E5/2 C5/4 D5/4 | E5/8 D5/4 B4/4";

// Over F G Em Am, twice.
constexpr std::string_view ThemeC =
    "C5/4 A4/2 C5/2 F5/6 E5/2 | D5/4 B4/2 D5/2 G5/6 F5/2 | E5/3 G5/3 B5/2 A5/4 G5/4 |"
    " A5/8 E5/4 C5/4 | C5/4 A4/2 C5/2 F5/6 A5/2 | G5/4 F5/2 E5/2 D5/6 B4/2 |"
    " E5/3 G5/3 E5/2 B4/4 D5/4 | C5/4 B4/4 A4/8";

// Slow falling line for the break, over Fmaj7 Em7 Dm7 Am.
constexpr std::string_view ThemeFall = "E5/8 C5/8 | B4/12 -/4 | D5/8 A4/8 | G4/12 -/4 | C5/8 A4/8 | E4/16";

const std::vector<const Chord*> MainChords = {&Am, &F, &C, &G};
const std::vector<const Chord*> SecondChords = {&F, &G, &Em, &Am};

const Chord& cycle(const std::vector<const Chord*>& chords, std::size_t bar) {
    return *chords[bar % chords.size()];
}

// ---- Shared grooves ---------------------------------------------------------

constexpr std::string_view FourOnFloor = "X...X...X...X...";
constexpr std::string_view Backbeat = "....X.......X...";
constexpr std::string_view BackbeatGhost = "....X..o....X.o.";
constexpr std::string_view Sixteenths = "xoxoxoxoxoxoxoxo";
constexpr std::string_view OffbeatEighths = "..x...x...x...x.";
constexpr std::string_view GrooveBass = "R-.RR..OR-.RR.FO";
constexpr std::string_view PulseBass = "R.r.R.r.R.r.R.r.";
constexpr std::string_view ArpUp = "0123432101234321";

// The full groove of one bar: kick, snare, hats, bass.
void groove(Writer& w, const Bar& bar, const Chord& c, bool openHats, double level) {
    drums(w, bar, Voice::Kick, FourOnFloor, level);
    drums(w, bar, Voice::Snare, BackbeatGhost, 0.85 * level, 0.05, 0.15);
    drums(w, bar, Voice::ClosedHat, Sixteenths, 0.8 * level, 0.35);
    if (openHats) drums(w, bar, Voice::OpenHat, OffbeatEighths, 0.55 * level, -0.35);
    BassStyle bass;
    bassLine(w, bar, c, GrooveBass, bass);
}

// A section's closing short bar: a kick on its downbeat and a rising roll.
void fill(Writer& w, const Bar& bar, double from, double to) {
    drums(w, bar, Voice::Kick, "X", 1.0);
    snareRoll(w, bar, 1, from, to);
}

// ---- Sections ---------------------------------------------------------------

// 0: under the title. A dark pad opens up, bells join, then a soft pulse;
// a riser swells and the beat holds its breath before the groove.
void intro(Writer& w) {
    const std::vector<Bar> bars = barsOf(0);
    const std::size_t full = bars.size() - 1;  // the last bar is short
    for (std::size_t i = 0; i < 8; i += 2) {
        const Chord& c = cycle(MainChords, i / 2);
        const double t0 = double(i) / 8.0;
        const double t1 = double(i + 2) / 8.0;
        pad(w, bars[i].start, 8.0, c, PadStyle{0.45 + 0.3 * t0, 0.05 + 0.4 * t0, 0.05 + 0.4 * t1, 0.5});
        bassHold(w, bars[i].start, 8.0, c, 0.35 + 0.2 * t0, 0.0);
    }
    for (std::size_t i = 8; i < full; ++i) {
        const Chord& c = cycle(MainChords, i);
        const double t = double(i - 8) / double(full - 8);
        pad(w, bars[i].start, 4.0, c, PadStyle{0.85, 0.45 + 0.15 * t, 0.5 + 0.15 * t, 0.4});
        BassStyle pulse;
        pulse.velocity = 0.5 + 0.2 * t;
        pulse.brightness = 0.15 + 0.25 * t;
        pulse.accentBrightness = pulse.brightness + 0.1;
        bassLine(w, bars[i], c, PulseBass, pulse);
        drums(w, bars[i], Voice::Kick, FourOnFloor, 0.45 + 0.25 * t);
        drums(w, bars[i], Voice::ClosedHat, OffbeatEighths, 0.4 + 0.2 * t, 0.2);
        if (i + 1 == full) drums(w, bars[i], Voice::Snare, "........x.x.xxxx", 0.5);
    }
    for (std::size_t i = 4; i < full; ++i) {
        ArpStyle bells;
        bells.voice = Voice::Bell;
        bells.low = 69;
        bells.stepBeats = 0.5;
        bells.length = 0.9;
        bells.velocity = 0.35 + 0.25 * double(i - 4) / double(full - 4);
        bells.pan = 0.4;
        bells.delay = 0.45;
        bells.reverb = 0.45;
        arp(w, bars[i], cycle(MainChords, i < 8 ? i / 2 : i), "01234321", bells);
    }
    riser(w, bars[full - 2].start, 8.0 + bars[full].beats, 0.7);
    // The short bar is a held breath: the beat stops under the dominant
    // chord and the riser, so the groove lands with full weight.
    pad(w, bars[full].start, double(bars[full].beats), E, PadStyle{0.85, 0.6, 0.7, 0.4});
    drums(w, bars[full], Voice::Snare, "x.x.xxxx", 0.5);
}

// 1: the landscape. Full groove, the main theme, an arpeggio on the repeat.
void landscape(Writer& w) {
    const std::vector<Bar> bars = barsOf(1);
    const std::size_t full = bars.size() - 1;
    crash(w, bars[0].start, 0.9);
    for (std::size_t i = 0; i < full; ++i) {
        const Chord& c = cycle(MainChords, i);
        groove(w, bars[i], c, i >= 8, 1.0);
        pad(w, bars[i].start, 4.0, c, PadStyle{0.75, 0.55, 0.55, 0.3});
        if (i >= 8) {
            ArpStyle a;
            a.velocity = 0.45;
            a.brightnessFrom = 0.3;
            a.brightnessTo = 0.6;
            arp(w, bars[i], c, ArpUp, a);
        }
    }
    MelodyStyle lead;
    melody(w, bars[0].start, 8, ThemeA, lead);
    // The repeat: the theme's first half, then a new ending that hangs on B.
    lead.velocity = 0.7;
    melody(w, bars[8].start, 4, ThemeA.substr(0, ThemeA.find("| A4/3")), lead);
    melody(w, bars[12].start, 2, "A5/3 G5/3 F5/2 E5/4 C5/4 | E5/3 D5/3 C5/2 B4/8", lead);
    pad(w, bars[full].start, double(bars[full].beats), E, PadStyle{0.75, 0.55, 0.4, 0.4});
    bassHold(w, bars[full].start, double(bars[full].beats), E, 0.9, 0.4);
    fill(w, bars[full], 0.4, 0.9);
}

// 2: the falling lights. Drums stop; pads and a sub bass hold long chords
// while bells cascade downwards through echoes, like the falling sparks.
// A soft pulse and a slow falling line return in the second half.
void fallingLight(Writer& w) {
    const std::vector<Bar> bars = barsOf(2);
    const std::size_t full = bars.size() - 1;
    const std::vector<const Chord*> chords = {&Fmaj7, &Em7, &Dm7, &Am9};
    crash(w, bars[0].start, 0.7);
    for (std::size_t i = 0; i < full; i += 2) {
        const Chord& c = (i == 12) ? Dm7 : *chords[(i / 2) % chords.size()];
        const double t = double(i) / double(full);
        pad(w, bars[i].start, 8.0, c, PadStyle{0.8, 0.25 + 0.2 * t, 0.3 + 0.2 * t, 0.6});
        bassHold(w, bars[i].start, 8.0, c, 0.7, 0.0);
    }
    for (std::size_t i = 0; i < full; ++i) {
        const Chord& c = (i >= 12) ? Dm7 : *chords[(i / 2) % chords.size()];
        ArpStyle fall;
        fall.voice = Voice::Bell;
        fall.low = 60;
        fall.stepBeats = 0.5;
        fall.length = 0.9;
        fall.velocity = 0.45;
        fall.pan = 0.5;
        fall.delay = 0.55;
        fall.reverb = 0.55;
        arp(w, bars[i], c, i % 2 == 0 ? "76543210" : "6543.1..", fall);
        if (i >= 8) {
            drums(w, bars[i], Voice::ClosedHat, Sixteenths, 0.35, 0.3, 0.2);
            drums(w, bars[i], Voice::Kick, "X.........X.....", 0.5);
        }
    }
    MelodyStyle line;
    line.velocity = 0.55;
    line.brightness = 0.2;
    line.delay = 0.5;
    line.reverb = 0.5;
    melody(w, bars[8].start, 6, ThemeFall, line);
    riser(w, bars[12].start, 8.0 + bars[full].beats, 0.6);
    pad(w, bars[full].start, double(bars[full].beats), E, PadStyle{0.8, 0.5, 0.6, 0.5});
    drums(w, bars[full], Voice::Snare, "xxxx", 0.8);
}

// 3: the build. From a bare kick the arpeggio's filter opens bar by bar,
// hats, bass and snare join one after another; in the last bar only a roll
// climbs, and the beat holds its breath for one beat before the acid drops.
void build(Writer& w) {
    const std::vector<Bar> bars = barsOf(3);
    const std::size_t full = bars.size() - 1;
    const std::vector<const Chord*> chords = {&Am, &F, &C, &G, &Am, &F, &G};
    for (std::size_t i = 0; i < full; ++i) {
        const Chord& c = *chords[i];
        const double t0 = double(i) / double(full);
        const double t1 = double(i + 1) / double(full);
        // The last bar drops kick and bass and leaves the roll and riser.
        const bool last = i + 1 == full;
        if (!last) drums(w, bars[i], Voice::Kick, FourOnFloor, 0.6 + 0.35 * t0);
        if (i >= 2) drums(w, bars[i], Voice::ClosedHat, OffbeatEighths, 0.5 + 0.3 * t0, 0.2);
        if (i >= 4 && !last) drums(w, bars[i], Voice::Snare, Backbeat, 0.7);
        if (last) snareRoll(w, bars[i], 1, 0.3, 0.9);
        if (i >= 3 && !last) {
            BassStyle pump;
            pump.velocity = 0.7 + 0.2 * t0;
            pump.brightness = 0.1 + 0.25 * t0;
            pump.accentBrightness = pump.brightness + 0.1;
            bassLine(w, bars[i], c, PulseBass, pump);
        }
        pad(w, bars[i].start, 4.0, c, PadStyle{0.5, 0.3, 0.4, 0.35});
        ArpStyle a;
        a.velocity = 0.5 + 0.2 * t0;
        a.brightnessFrom = 0.05 + 0.85 * t0;
        a.brightnessTo = 0.05 + 0.85 * t1;
        arp(w, bars[i], c, ArpUp, a);
    }
    riser(w, bars[3].start, 16.0 + bars[full].beats, 0.8);
    pad(w, bars[full].start, double(bars[full].beats), G, PadStyle{0.6, 0.5, 0.5, 0.4});
}

// 4: the green cloud. A broken beat with an acid bass whose filter opens
// across the part, and offbeat chord stabs; no lead.
void acid(Writer& w) {
    const std::vector<Bar> bars = barsOf(4);
    const std::vector<const Chord*> chords = {&Am, &Am, &F, &G, &Am, &F, &G};
    crash(w, bars[0].start, 0.9);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const Chord& c = *chords[i % chords.size()];
        const double t = double(i) / double(bars.size() - 1);
        drums(w, bars[i], Voice::Kick, i % 2 == 0 ? "X.....X...X....." : "X.....X..X..X...", 1.0);
        drums(w, bars[i], Voice::Snare, "....X..o.o..X..o", 0.85, 0.05, 0.15);
        drums(w, bars[i], Voice::ClosedHat, Sixteenths, 0.8, 0.25);
        drums(w, bars[i], Voice::OpenHat, "......x.......x.", 0.45, -0.25);
        BassStyle squelch;
        squelch.voice = Voice::Acid;
        squelch.velocity = 1.0;
        squelch.staccato = 0.7;
        squelch.brightness = 0.15 + 0.35 * t;
        squelch.accentBrightness = 0.5 + 0.5 * t;
        bassLine(w, bars[i], c, i % 2 == 0 ? "RrOrRrfRr.OrR.Tr" : "Rr.OrRTrRr.OrFro", squelch);
        stabs(w, bars[i], c, "..x...x...x..x..", 0.6);
        BassStyle sub;  // the acid line's weight: the root held an octave down
        sub.velocity = 0.7;
        sub.brightness = 0.0;
        sub.accentBrightness = 0.0;
        sub.staccato = 0.95;
        bassLine(w, bars[i], c, "R-------R-------", sub);
    }
    drums(w, bars.back(), Voice::Snare, "............xxxx", 0.5);
}

// 5: the climax: everything, with the high theme and open hats.
void climax(Writer& w) {
    const std::vector<Bar> bars = barsOf(5);
    const std::size_t full = bars.size() - 1;
    crash(w, bars[0].start, 1.0);
    crash(w, bars[8].start, 0.8);
    for (std::size_t i = 0; i < full; ++i) {
        const Chord& c = cycle(MainChords, i);
        groove(w, bars[i], c, true, 1.0);
        pad(w, bars[i].start, 4.0, c, PadStyle{0.8, 0.7, 0.7, 0.3});
        ArpStyle a;
        a.velocity = 0.4;
        a.brightnessFrom = 0.5;
        a.brightnessTo = 0.7;
        a.low = 69;
        arp(w, bars[i], c, ArpUp, a);
    }
    MelodyStyle lead;
    lead.brightness = 0.6;
    melody(w, bars[0].start, 8, ThemeB, lead);
    lead.velocity = 0.75;
    melody(w, bars[8].start, 6, ThemeB.substr(0, ThemeB.find("| G5/6 E5/2") + 1), lead);
    fill(w, bars[full], 0.9, 1.0);
}

// 6: the long one. A second theme over new chords, a breakdown that
// drops the beat for bells and a riser, then the main theme returns over
// a half-time beat.
void journey(Writer& w) {
    const std::vector<Bar> bars = barsOf(6);
    const std::size_t full = bars.size() - 1;
    MelodyStyle lead;
    for (std::size_t i = 0; i < 8; ++i) {
        // A calm start after the climax: a soft kick, bass and the new theme
        // over bright pads; snare and hats join halfway.
        const Chord& c = cycle(SecondChords, i);
        drums(w, bars[i], Voice::Kick, FourOnFloor, i < 4 ? 0.6 : 0.85);
        if (i >= 4) {
            drums(w, bars[i], Voice::Snare, BackbeatGhost, 0.75, 0.05, 0.15);
            drums(w, bars[i], Voice::ClosedHat, OffbeatEighths, 0.7, 0.25);
        }
        BassStyle soft;
        soft.velocity = 0.7;
        soft.brightness = 0.2;
        soft.accentBrightness = 0.3;
        bassLine(w, bars[i], c, i < 4 ? "R-------R---F---" : GrooveBass, soft);
        pad(w, bars[i].start, 4.0, c, PadStyle{0.85, 0.55, 0.65, 0.45});
    }
    lead.velocity = 0.7;
    lead.brightness = 0.35;
    lead.reverb = 0.4;
    melody(w, bars[0].start, 8, ThemeC, lead);
    lead = MelodyStyle{};
    const std::vector<const Chord*> breakdown = {&Dm7, &Dm7, &Fmaj7, &E};
    for (std::size_t i = 8; i < 12; ++i) {
        const Chord& c = *breakdown[i - 8];
        pad(w, bars[i].start, 4.0, c,
            PadStyle{0.85, 0.3 + 0.1 * double(i - 8), 0.4 + 0.1 * double(i - 8), 0.6});
        bassHold(w, bars[i].start, 4.0, c, 0.7, 0.05);
        ArpStyle fall;
        fall.voice = Voice::Bell;
        fall.low = 60;
        fall.stepBeats = 0.5;
        fall.length = 0.9;
        fall.velocity = 0.45;
        fall.pan = 0.5;
        fall.delay = 0.5;
        fall.reverb = 0.5;
        arp(w, bars[i], c, "76543210", fall);
        drums(w, bars[i], Voice::ClosedHat, OffbeatEighths, 0.4, 0.2);
    }
    riser(w, bars[10].start, 8.0, 0.8);
    snareRoll(w, bars[11], 2, 0.3, 0.9);
    crash(w, bars[12].start, 1.0);
    for (std::size_t i = 12; i < full; ++i) {
        // Half time: the main theme floats over a slower beat.
        const Chord& c = cycle(MainChords, i - 12);
        drums(w, bars[i], Voice::Kick, "X.........X.....", 0.85);
        drums(w, bars[i], Voice::Snare, "........X.......", 0.8, 0.05, 0.3);
        drums(w, bars[i], Voice::ClosedHat, OffbeatEighths, 0.6, 0.25);
        BassStyle held;
        held.velocity = 0.75;
        held.staccato = 0.95;
        bassLine(w, bars[i], c, "R-------R---O-F-", held);
        pad(w, bars[i].start, 4.0, c, PadStyle{0.8, 0.65, 0.65, 0.3});
        ArpStyle a;
        a.velocity = 0.4;
        a.brightnessFrom = 0.45;
        a.brightnessTo = 0.65;
        arp(w, bars[i], c, ArpUp, a);
    }
    melody(w, bars[12].start, 8, ThemeA, lead);
    MelodyStyle sparkle;  // bells an octave above the lead
    sparkle.voice = Voice::Bell;
    sparkle.transpose = 12;
    sparkle.velocity = 0.3;
    sparkle.pan = 0.3;
    sparkle.delay = 0.4;
    melody(w, bars[12].start, 8, ThemeA, sparkle);
    // Bar 20 is a whole bar of A minor; the short bar after it rolls into the close.
    lead.transpose = 0;
    melody(w, bars[20].start, 1, "E5/4 D5/4 C5/4 B4/4", lead);
    riser(w, bars[20].start, 4.0 + bars[full].beats, 0.6);
    pad(w, bars[full].start, double(bars[full].beats), E, PadStyle{0.8, 0.6, 0.6, 0.4});
    drums(w, bars[full], Voice::Snare, "x.x.xxxx", 0.6);
}

// 7: the close. The landscape's groove and both themes once more, which
// the demo fades out; a final A minor chord rings into silence.
void closing(Writer& w) {
    const std::vector<Bar> bars = barsOf(7);
    crash(w, bars[0].start, 1.0);
    for (std::size_t i = 0; i < 16; ++i) {
        const Chord& c = cycle(MainChords, i);
        groove(w, bars[i], c, true, 1.0);
        pad(w, bars[i].start, 4.0, c, PadStyle{0.8, 0.6, 0.6, 0.3});
        ArpStyle a;
        a.velocity = 0.4;
        a.brightnessFrom = 0.4;
        a.brightnessTo = 0.6;
        arp(w, bars[i], c, ArpUp, a);
    }
    MelodyStyle lead;
    melody(w, bars[0].start, 8, ThemeA, lead);
    lead.brightness = 0.6;
    melody(w, bars[8].start, 8, ThemeB, lead);
    crash(w, bars[16].start, 0.8);
    drums(w, bars[16], Voice::Kick, "X", 1.0);
    pad(w, bars[16].start, 5.0, Am, PadStyle{0.85, 0.55, 0.3, 0.5});
    bassHold(w, bars[16].start, 4.0, Am, 0.9, 0.3);
    NoteEvent& last = add(w, Voice::Bell, bars[16].start, 2.0, 69, 0.5);
    last.reverbSend = 0.5;
    last.delaySend = 0.3;
}

}  // namespace

Score buildScore() {
    Writer w;
    intro(w);
    landscape(w);
    fallingLight(w);
    build(w);
    acid(w);
    climax(w);
    journey(w);
    closing(w);
    return std::move(w.score);
}

}  // namespace music
