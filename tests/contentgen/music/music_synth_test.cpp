// Tests of the synthesiser's parts and of the score: band-limited
// oscillators, the resonant filter, notes that start and end at silence and
// sound at their written pitch, a sound score, and excerpt rendering.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "music/filter.h"
#include "music/mixer.h"
#include "music/music.h"
#include "music/oscillator.h"
#include "music/score.h"
#include "music/voices.h"
#include "music_test_support.h"

namespace {

// Checks the synthesiser from the bottom up without comparing against stored audio. Expected
// values come from arithmetic, from a naive oscillator computed alongside, or from a second render
// of the same stretch. Signals are reduced to a few numbers, such as energy shares, gains, peaks
// and the lowest spectral peak, and held to decibel or percentage bounds. One table of voices
// feeds both the envelope and the pitch tests. Buffers of rendered sound are interleaved stereo,
// so a frame count is half the sample count and index 2 * n is the left channel.
constexpr double Pi = 3.14159265358979323846;

// Share of a signal's energy (dB) that lies away from the harmonics of a
// tone sitting exactly on FFT bin `fundamentalBin`: the aliasing.
double aliasShareDb(const std::vector<double>& x, std::size_t fundamentalBin) {
    std::vector<std::complex<double>> a(x.begin(), x.end());
    musictest::fft(a);
    double total = 0.0;
    double alias = 0.0;
    // Bin 0 is left out so that DC does not count, and the upper half only mirrors the lower for a
    // real signal.
    for (std::size_t b = 1; b < a.size() / 2; ++b) {
        const double e = std::norm(a[b]);
        total += e;
        // Distance above the nearest harmonic below. Bins within one of a harmonic count as tone,
        // the rest as aliasing: with the fundamental on bin 1000, harmonic 17 would lie at 17000,
        // folds to 32768 - 17000 = 15768, and its remainder of 768 marks it as alias.
        const std::size_t off = b % fundamentalBin;
        if (off > 1 && off + 1 < fundamentalBin) alias += e;
    }
    return 10.0 * std::log10(alias / total);
}

TEST(MusicOscillator, SawAndPulseKeepAliasingFarBelowANaiveOscillator) {
    constexpr std::size_t N = 32768;
    constexpr std::size_t Bin = 1000;  // 1345.8 Hz: its harmonics fold between each other
    // Exactly 1000 cycles fit into the N samples, so the tone does not leak into neighbouring bins
    // and the transform needs no window. Changing N or Bin must keep this whole-cycle relation.
    const double hz = double(Bin) * music::SampleRate / double(N);
    std::vector<double> naive(N), saw(N), pulse(N);
    // One oscillator for each waveform, as every call moves its oscillator on by a sample; sharing
    // one would double the pitch of both.
    music::Oscillator a, b;
    music::setFrequency(a, hz, music::SampleRate);
    music::setFrequency(b, hz, music::SampleRate);
    for (std::size_t n = 0; n < N; ++n) {
        // The phase is worked out afresh from n rather than summed up, so rounding errors do not
        // build up over the run.
        const double phase = std::fmod(double(n) * hz / music::SampleRate, 1.0);
        naive[n] = 2.0 * phase - 1.0;
        saw[n] = music::nextSaw(a);
        pulse[n] = music::nextPulse(b, 0.3);
    }
    // The naive saw sets the scale for the relative bound; the fixed bounds after it still hold
    // the result down should the naive figure itself come out high.
    const double naiveDb = aliasShareDb(naive, Bin);
    EXPECT_LT(aliasShareDb(saw, Bin), naiveDb - 10.0);
    EXPECT_LT(aliasShareDb(saw, Bin), -28.0);
    EXPECT_LT(aliasShareDb(pulse, Bin), -28.0);
}

TEST(MusicOscillator, SineMatchesTheLibraryAcrossTheCycle) {
    // Three whole cycles, starting below zero, so that wrapping of negative phases and of phases
    // beyond one cycle is covered too.
    for (double phase = -1.5; phase <= 1.5; phase += 0.001)
        ASSERT_NEAR(music::sineOfCycle(phase), std::sin(2.0 * Pi * phase), 1e-7) << "phase " << phase;
}

// Steady-state gain in dB of a filter setting for a sine of `hz`.
double svfGainDb(double cutoff, double q, double hz) {
    // A fresh filter for each measurement, so no ringing from an earlier setting gets into the
    // result.
    music::SvfFilter f;
    music::setSvf(f, cutoff, q, music::SampleRate);
    double in = 0.0, out = 0.0;
    // Two seconds are run and the last one is measured. For a whole number of hertz that second
    // holds whole cycles, so the sums do not depend on where the sine is cut.
    for (int n = 0; n < 2 * music::SampleRate; ++n) {
        const double x = std::sin(2.0 * Pi * hz * n / music::SampleRate);
        const double y = music::processSvf(f, x).low;
        if (n >= music::SampleRate) {  // skip the settling second
            in += x * x;
            out += y * y;
        }
    }
    // The sums are energies, hence 10 and not 20 times the logarithm: half the amplitude gives a
    // quarter of the energy, about -6 dB.
    return 10.0 * std::log10(out / in);
}

TEST(MusicFilter, LowpassPassesBelowCutsAboveAndResonatesAtTheCutoff) {
    struct Case {
        double cutoff, q, hz, lowDb, highDb;
    };
    // The bounds follow from theory with some margin: 8000 Hz lies three octaves above 1000 Hz, so
    // about -36 dB is expected and -34 allowed, and a Q of 5 gives 20 log10(5) = 13.98 dB. The
    // -200 merely stands for no real lower limit.
    const Case cases[] = {
        {1000.0, 0.7071, 100.0, -0.5, 0.5},       // passband
        {1000.0, 0.7071, 1000.0, -3.5, -2.5},     // -3 dB at the cutoff
        {1000.0, 0.7071, 8000.0, -200.0, -34.0},  // 12 dB an octave
        {1000.0, 5.0, 1000.0, 13.0, 15.0},        // resonance: about 20 log10(Q)
        {20000.0, 0.7071, 100.0, -0.5, 0.5},      // cutoff clamped below Nyquist stays stable
    };
    for (const Case& c : cases) {
        // An unstable filter that ends in NaN fails both bounds, since comparisons with NaN are
        // false.
        const double g = svfGainDb(c.cutoff, c.q, c.hz);
        EXPECT_GE(g, c.lowDb) << c.cutoff << " Hz, q " << c.q << ", tone " << c.hz;
        EXPECT_LE(g, c.highDb) << c.cutoff << " Hz, q " << c.q << ", tone " << c.hz;
    }
}

struct VoiceCase {
    music::Voice voice;
    const char* name;
    int note;
    double expectedHz;  // fundamental of the waveform; 0 for unpitched drums
};

// Notes are semitone numbers with 69 at 440 Hz, so 64 gives 440 * 2^(-5/12) = 329.63 Hz. Where a
// voice adds a lower octave, the expected value is that of the lower tone, because the pitch test
// looks for the lowest peak.
const VoiceCase VoiceCases[] = {
    {music::Voice::Bass, "bass", 45, 55.0},  // A2 with its sub octave: period of A1
    {music::Voice::Acid, "acid", 45, 110.0},
    {music::Voice::Pad, "pad", 57, 220.0},
    {music::Voice::Lead, "lead", 69, 220.0},  // its pulse an octave down sets the period
    {music::Voice::Pluck, "pluck", 64, 329.63},
    {music::Voice::Bell, "bell", 76, 659.26},
    {music::Voice::Kick, "kick", 0, 0.0},
    {music::Voice::Snare, "snare", 0, 0.0},
    {music::Voice::ClosedHat, "closed hat", 0, 0.0},
    {music::Voice::OpenHat, "open hat", 0, 0.0},
    {music::Voice::Crash, "crash", 0, 0.0},
    {music::Voice::Riser, "riser", 0, 0.0},
};

TEST(MusicVoices, EveryNoteStartsAndEndsAtSilenceWithinItsLength) {
    for (const VoiceCase& c : VoiceCases) {
        music::NoteEvent e;
        e.voice = c.voice;
        e.note = c.note;
        e.lengthBeats = 2.0;
        e.velocity = 1.0;
        std::vector<float> out;
        music::renderVoice(e, 42, out);
        // Stops the test on a very short buffer, as the loops below read the first 4 and the last
        // 32 frames; with fewer than 32 frames, frames - 32 would wrap around.
        ASSERT_GE(out.size(), 2u * 100) << c.name;
        const std::size_t frames = out.size() / 2;
        // Two beats of 0.48 s plus the longest tail allowed; the extra frame leaves room for
        // rounding.
        EXPECT_LE(frames,
                  std::size_t((music::beatSeconds(2.0) + music::MaxTailSeconds) * music::SampleRate) + 1)
            << c.name;
        double peak = 0.0;
        // The peak is taken over both channels, while the opening and closing checks read the left
        // one and are measured against this peak, so they hold for loud and soft voices alike.
        for (float s : out) peak = std::max(peak, double(std::fabs(s)));
        EXPECT_GT(peak, 0.05) << c.name << " is nearly silent";
        EXPECT_LT(peak, 1.5) << c.name;
        // The first sample is silent and the first few only ramp up.
        EXPECT_LT(std::fabs(out[0]), 1e-3) << c.name;
        double opening = 0.0;
        for (std::size_t n = 0; n < 4; ++n) opening = std::max(opening, double(std::fabs(out[2 * n])));
        EXPECT_LT(opening, 0.25 * peak) << c.name << " starts with a step";
        // The last samples have faded to (near) nothing.
        double closing = 0.0;
        for (std::size_t n = frames - 32; n < frames; ++n)
            closing = std::max(closing, double(std::fabs(out[2 * n])));
        EXPECT_LT(closing, 0.01 * peak) << c.name << " ends with a step";
    }
}

TEST(MusicVoices, PitchedNotesSoundAtTheirWrittenPitch) {
    for (const VoiceCase& c : VoiceCases) {
        // Unpitched drums have no fundamental to look for.
        if (c.expectedHz == 0.0) continue;
        music::NoteEvent e;
        e.voice = c.voice;
        e.note = c.note;
        e.lengthBeats = 2.0;
        // Brightness is the same at both ends, so the timbre is not asked to sweep while the pitch
        // is measured.
        e.brightness = 0.5;
        e.brightnessEnd = 0.5;
        std::vector<float> out;
        music::renderVoice(e, 7, out);
        // The first 0.19 s after the attack: before the lead's vibrato grows.
        const auto first = std::size_t(0.01 * music::SampleRate);
        // 8192 frames last 0.186 s, which makes a plain transform bin 5.4 Hz wide. The 0.5 %
        // allowed at 55 Hz is only 0.275 Hz, so the peak has to be placed more finely than to the
        // nearest bin.
        const std::vector<double> mono = musictest::monoOf(out, first, first + 8192);
        const double hz = musictest::lowestPeakHz(mono, music::SampleRate, 30.0, 2000.0);
        EXPECT_NEAR(hz, c.expectedHz, c.expectedHz * 0.005) << c.name;
    }
}

TEST(MusicVoices, MalformedNotesGiveFiniteBoundedSound) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        music::NoteEvent note;
    };
    // Builds a note from the defaults with one voice and one change applied, so each case differs
    // from a sound note just in the fields it names.
    auto with = [](music::Voice v, auto change) {
        music::NoteEvent e;
        e.voice = v;
        change(e);
        return e;
    };
    const Case cases[] = {
        {"NaN velocity", with(music::Voice::Lead, [&](music::NoteEvent& e) { e.velocity = nan; })},
        {"NaN brightness", with(music::Voice::Acid,
                                [&](music::NoteEvent& e) {
                                    e.brightness = nan;
                                    e.brightnessEnd = inf;
                                })},
        {"endless gate", with(music::Voice::Pad, [&](music::NoteEvent& e) { e.lengthBeats = inf; })},
        {"NaN gate", with(music::Voice::Riser, [&](music::NoteEvent& e) { e.lengthBeats = nan; })},
        {"negative gate", with(music::Voice::Bass, [&](music::NoteEvent& e) { e.lengthBeats = -3.0; })},
        {"note far out of range", with(music::Voice::Bell, [&](music::NoteEvent& e) { e.note = 100000; })},
        {"negative velocity", with(music::Voice::Kick, [&](music::NoteEvent& e) { e.velocity = -2.0; })},
    };
    // Whatever length a note claims, its sound may last no longer than the whole piece plus the
    // longest tail. This is what catches an endless gate before it turns into a huge buffer.
    const std::size_t limit =
        std::size_t((music::PieceBeats * 60.0 / music::BeatsPerMinute + music::MaxTailSeconds) *
                    music::SampleRate) +
        1;
    for (const Case& c : cases) {
        std::vector<float> out;
        music::renderVoice(c.note, 1, out);
        EXPECT_LE(out.size() / 2, limit) << c.what;
        for (float s : out) ASSERT_TRUE(std::isfinite(s) && std::fabs(s) < 4.0f) << c.what;
    }

    // The mixer skips notes that do not start inside the mix.
    music::Score score;
    // Of these starts only 0.5 lies inside the two-beat mix. The 1e300 is finite but far too large
    // for a frame index, so a finiteness check alone would not do.
    for (double start : {nan, inf, -inf, -1.0, 1e300, 0.5}) {
        music::NoteEvent e;
        e.voice = music::Voice::Kick;
        e.startBeat = start;
        // The broken pan and sends are set on the valid kick as well, so the mixer has to cope
        // with them and not just skip the note.
        e.pan = nan;
        e.delaySend = inf;
        e.reverbSend = nan;
        score.events.push_back(e);
    }
    // The length is given in frames, so two beats come back as 4 * SamplesPerBeat interleaved
    // samples.
    const std::vector<float> mix = music::mixScore(score, 2 * music::SamplesPerBeat);
    ASSERT_EQ(mix.size(), std::size_t(4 * music::SamplesPerBeat));
    double energy = 0.0;
    for (float s : mix) {
        ASSERT_TRUE(std::isfinite(s));
        energy += double(s) * double(s);
    }
    EXPECT_GT(energy, 0.0);  // the one sound kick at half a beat
}

TEST(MusicScore, IsWrittenWithoutFaultsInsideThePiece) {
    const music::Score score = music::buildScore();
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(score.problems.empty()) << score.problems.front();
    ASSERT_GT(score.events.size(), 1000u);
    for (const music::NoteEvent& e : score.events) {
        ASSERT_GE(e.startBeat, 0.0);
        // It is the written length that must end inside the piece; a tail that rings on is not
        // counted here.
        ASSERT_LE(e.startBeat + e.lengthBeats, double(music::PieceBeats));
        ASSERT_GT(e.lengthBeats, 0.0);
        ASSERT_GE(e.note, 0);
        ASSERT_LE(e.note, 96);
    }
    // Each section starts within half a beat of its picture change.
    for (std::size_t i = 0; i < music::PictureChangeSeconds.size(); ++i) {
        // Section 0 opens the piece and has no picture change, so change i belongs to section i +
        // 1.
        const double start = music::beatSeconds(music::SectionStartBeat[i + 1]);
        EXPECT_LE(std::fabs(start - music::PictureChangeSeconds[i]), music::beatSeconds(0.5))
            << "section " << i + 1;
    }
    EXPECT_NEAR(music::pieceSeconds(), 212.0, 0.5);
}

TEST(MusicRender, RangesAreClampedAndExcerptsMatchTheLongerRender) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double from, to;
        std::size_t frames;
    };
    // A negative start is moved to 0 without shifting the end: -5 to 0.5 gives half a second, not
    // 5.5. Reversed, NaN and past-the-end ranges give an empty buffer.
    const Case cases[] = {
        {-5.0, 0.5, std::size_t(0.5 * music::SampleRate)},
        {3.0, 3.0, 0},
        {4.0, 3.0, 0},
        {nan, 1.0, 0},
        {0.0, nan, 0},
        {music::pieceSeconds() + 1.0, music::pieceSeconds() + 2.0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(music::renderScore(c.from, c.to).size(), 2 * c.frames) << c.from << ".." << c.to;

    // An excerpt is exactly the same stretch of a longer render, limiter
    // look-ahead included: it ends 1 ms before the peak of the groove's
    // second kick, which the limiter is already turning down for.
    const std::vector<float> longer = music::renderScore(0.0, 27.0);
    // At 0.48 s a beat, beat 55 falls at 26.4 s, so this cut lies 3 ms into it. Moving either
    // number loses the look-ahead case.
    const std::vector<float> excerpt = music::renderScore(25.4, 26.403);
    ASSERT_EQ(excerpt.size(), 2 * (std::size_t(std::llround(26.403 * music::SampleRate)) -
                                   std::size_t(25.4 * music::SampleRate)));
    // Frames are doubled for the two channels: 25.4 s is frame 1120140, so the comparison starts
    // at sample 2240280. Equality is exact, so any state that started afresh at the excerpt's
    // beginning would show.
    const std::size_t offset = 2 * std::size_t(std::llround(25.4 * music::SampleRate));
    for (std::size_t i = 0; i < excerpt.size(); ++i)
        ASSERT_EQ(excerpt[i], longer[offset + i]) << "sample " << i;
}

TEST(MusicFiles, BadPathsAndEmptyRangesFailWithAReason) {
    std::string error;
    EXPECT_FALSE(music::writeMusic("/nonexistent-dir/matrix2.voc", error));
    EXPECT_NE(error.find("/nonexistent-dir/matrix2.voc"), std::string::npos) << error;
    // Cleared before each call, so that a message left from the previous failure cannot satisfy
    // the next check.
    error.clear();
    EXPECT_FALSE(music::writeWavExcerpt("excerpt.wav", 10.0, 5.0, error));
    EXPECT_NE(error.find("empty"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(music::writeWavExcerpt("/nonexistent-dir/excerpt.wav", 0.0, 1.0, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

TEST(MusicFiles, WavExcerptHoldsTheRenderedSamples) {
    const std::string path = "music_excerpt_test.wav";
    std::string error;
    ASSERT_TRUE(music::writeWavExcerpt(path, 2.0, 3.0, error)) << error;
    musictest::Decoded d;
    ASSERT_TRUE(musictest::decodeFile(path, d, error)) << error;
    // Removed right after decoding, so a failed comparison below does not leave the file behind.
    std::remove(path.c_str());
    EXPECT_EQ(d.sampleRate, music::SampleRate);
    EXPECT_EQ(d.channels, 2);
    // Rendered a second time for comparison, which relies on equal ranges rendering equally.
    // Rounding costs up to half a 16-bit step and the 32767 to 32768 scaling up to one more,
    // within the two steps allowed.
    const std::vector<float> expected = music::renderScore(2.0, 3.0);
    ASSERT_EQ(d.samples.size(), expected.size());
    // 16-bit quantisation: libsndfile writes with 32767 and reads with 32768.
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR(d.samples[i], expected[i], 2.0 / 32768.0) << "sample " << i;
}

}  // namespace
