// Tests of the finished music file: what a player decodes from it. The
// piece is written once per build of this program (music_test_support.h)
// and every test decodes it; one test writes it a second time.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "music/loudness.h"
#include "music/music.h"
#include "music/score.h"
#include "music_test_support.h"
#include "support/fixture_writers.h"

namespace {

constexpr double Rate = music::SampleRate;

// The piece as decoded from the file; fails the test when it cannot be had.
bool decodedPiece(musictest::Decoded& out, std::string* pathOut = nullptr) {
    std::string error;
    const std::string path = musictest::sharedPiecePath(error);
    if (path.empty()) {
        ADD_FAILURE() << error;
        return false;
    }
    if (!musictest::decodeFile(path, out, error)) {
        ADD_FAILURE() << error;
        return false;
    }
    if (pathOut) *pathOut = path;
    return true;
}

std::size_t frameAt(double seconds) { return std::size_t(std::llround(seconds * Rate)); }

TEST(MusicPiece, DecodesToAbout212SecondsOfStereoVorbisAtAFewMegabytes) {
    musictest::Decoded d;
    std::string path;
    ASSERT_TRUE(decodedPiece(d, &path));
    EXPECT_EQ(d.format & SF_FORMAT_TYPEMASK, SF_FORMAT_OGG);
    EXPECT_EQ(d.format & SF_FORMAT_SUBMASK, SF_FORMAT_VORBIS);
    EXPECT_EQ(d.sampleRate, 44100);
    EXPECT_EQ(d.channels, 2);
    const double seconds = double(d.samples.size() / 2) / Rate;
    EXPECT_NEAR(seconds, 212.0, 0.5);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_GT(info.st_size, 1'500'000);
    EXPECT_LT(info.st_size, 8'000'000);
}

// Levels of each section: the quiet intro and break sit clearly under the
// grooves; nothing clips, nothing carries DC, the whole is comfortably loud.
TEST(MusicPiece, IsMasteredWithoutClippingOrDcAtAComfortableLoudness) {
    musictest::Decoded d;
    ASSERT_TRUE(decodedPiece(d));
    struct Range {
        const char* name;
        double lowDb, highDb;
    };
    const Range ranges[music::SectionCount] = {
        {"intro", -26.0, -16.0},   {"landscape", -17.0, -10.0}, {"break", -25.0, -15.0},
        {"build", -18.0, -10.0},   {"acid", -18.0, -10.0},      {"climax", -17.0, -10.0},
        {"journey", -18.0, -10.0}, {"closing", -18.0, -10.0},
    };
    double sectionRms[music::SectionCount] = {};
    for (int s = 0; s < music::SectionCount; ++s) {
        const double from = music::beatSeconds(music::SectionStartBeat[std::size_t(s)]);
        const double to = s + 1 < music::SectionCount
                              ? music::beatSeconds(music::SectionStartBeat[std::size_t(s) + 1])
                              : music::pieceSeconds();
        const music::Levels m = music::measureLevels(d.samples, frameAt(from), frameAt(to));
        sectionRms[s] = music::toDb(m.rms);
        EXPECT_GE(sectionRms[s], ranges[s].lowDb) << ranges[s].name;
        EXPECT_LE(sectionRms[s], ranges[s].highDb) << ranges[s].name;
        EXPECT_LE(music::toDb(m.peak), -1.0) << ranges[s].name;
        EXPECT_LT(std::fabs(m.dcLeft), 0.002) << ranges[s].name;
        EXPECT_LT(std::fabs(m.dcRight), 0.002) << ranges[s].name;
    }
    EXPECT_LT(sectionRms[0], sectionRms[1] - 4.0) << "the intro should sit under the landscape groove";
    EXPECT_LT(sectionRms[2], sectionRms[1] - 3.0) << "the break should sit under the groove around it";
    const double introStart = music::toDb(music::measureLevels(d.samples, 0, frameAt(8.0)).rms);
    const double introEnd = music::toDb(music::measureLevels(d.samples, frameAt(17.0), frameAt(24.9)).rms);
    EXPECT_LT(introStart, introEnd - 4.0) << "the intro should build";

    const double lufs = music::integratedLoudness(d.samples, Rate);
    EXPECT_GE(lufs, -16.0);
    EXPECT_LE(lufs, -12.0);
    // The piece plays on through the closing fade and only then falls silent.
    EXPECT_GT(music::toDb(music::measureLevels(d.samples, frameAt(200.0), frameAt(205.0)).rms), -20.0);
    EXPECT_LT(
        music::toDb(music::measureLevels(d.samples, d.samples.size() / 2 - 100, d.samples.size() / 2).peak),
        -40.0);
}

// Log energy (dB) per 10 ms hop in three bands: lows under 150 Hz, mids,
// and highs over 4 kHz, split with one-pole lowpasses.
constexpr std::size_t Hop = 441;
constexpr std::size_t Bands = 3;

std::vector<std::array<double, Bands>> bandEnergies(const std::vector<float>& stereo) {
    const double pi = 3.14159265358979323846;
    const double lowCoeff = 1.0 - std::exp(-2.0 * pi * 150.0 / Rate);
    const double highCoeff = 1.0 - std::exp(-2.0 * pi * 4000.0 / Rate);
    double low = 0.0, low2 = 0.0, below = 0.0, below2 = 0.0;
    const std::size_t frames = stereo.size() / 2;
    std::vector<std::array<double, Bands>> out(frames / Hop);
    std::array<double, Bands> sum{};
    for (std::size_t n = 0; n < out.size() * Hop; ++n) {
        const double x = 0.5 * (double(stereo[2 * n]) + double(stereo[2 * n + 1]));
        low += (x - low) * lowCoeff;
        low2 += (low - low2) * lowCoeff;
        below += (x - below) * highCoeff;
        below2 += (below - below2) * highCoeff;
        const double bands[Bands] = {low2, below2 - low2, x - below2};
        for (std::size_t b = 0; b < Bands; ++b) sum[b] += bands[b] * bands[b];
        if ((n + 1) % Hop == 0) {
            for (std::size_t b = 0; b < Bands; ++b) out[n / Hop][b] = 10.0 * std::log10(sum[b] / Hop + 1e-12);
            sum = {};
        }
    }
    return out;
}

// The picture changes: at each one the music changes. Around a moment the
// band levels of 4 s either side are split in two at the point that best
// explains them (two constant levels, least squares); at a real change that
// split explains a clear share of their variance, and it falls within a beat
// of the picture change. In the middle of a steady groove no split explains
// much, which shows the measure does not find changes everywhere.
struct Split {
    double seconds;  // where the best split lies
    double share;    // fraction of the variance it explains, 0..1
};

Split bestSplit(const std::vector<std::array<double, Bands>>& energy, double around) {
    constexpr std::size_t Span = 400;   // hops either side (4 s)
    constexpr std::size_t Reach = 300;  // candidate splits either side (3 s)
    const std::size_t centre = std::size_t(std::llround(around * 100.0));
    const std::size_t first = centre - Span;
    const std::size_t last = centre + Span;
    // Sum of squared deviations from the mean over hops [a, z), all bands.
    auto spread = [&](std::size_t a, std::size_t z) {
        double total = 0.0;
        for (std::size_t b = 0; b < Bands; ++b) {
            double sum = 0.0, squares = 0.0;
            for (std::size_t h = a; h < z; ++h) {
                sum += energy[h][b];
                squares += energy[h][b] * energy[h][b];
            }
            total += squares - sum * sum / double(z - a);
        }
        return total;
    };
    const double whole = spread(first, last);
    Split best{around, 0.0};
    double lowest = whole;
    for (std::size_t k = centre - Reach; k <= centre + Reach; k += 2) {
        const double split = spread(first, k) + spread(k, last);
        if (split < lowest) {
            lowest = split;
            best.seconds = double(k) / 100.0;
        }
    }
    best.share = 1.0 - lowest / whole;
    return best;
}

TEST(MusicPiece, SectionsChangeWithinABeatOfEachPictureChange) {
    musictest::Decoded d;
    ASSERT_TRUE(decodedPiece(d));
    const auto energy = bandEnergies(d.samples);
    const double beat = music::beatSeconds(1.0);
    for (double mark : music::PictureChangeSeconds) {
        const Split s = bestSplit(energy, mark);
        EXPECT_LE(std::fabs(s.seconds - mark), beat)
            << "picture change at " << mark << " s; music changes at " << s.seconds << " s";
        EXPECT_GT(s.share, 0.10) << "the change at " << mark << " s is too faint";
    }
    // Mid-phrase moments of the landscape, the climax and the close.
    for (double steady : {34.0, 120.0, 186.0})
        EXPECT_LT(bestSplit(energy, steady).share, 0.05) << steady << " s";
}

// In time: the low-band onsets (the kicks) of the grooves fall on a grid of
// 0.48 s beats counted from the start. In tune: the held bass under the
// break's first chord is an F (F2, with its sub octave F1 at 43.65 Hz).
TEST(MusicPiece, PlaysOnItsBeatGridAndInTune) {
    musictest::Decoded d;
    ASSERT_TRUE(decodedPiece(d));
    const auto energy = bandEnergies(d.samples);
    std::vector<double> onset(energy.size(), 0.0);
    for (std::size_t h = 1; h < energy.size(); ++h) onset[h] = std::max(0.0, energy[h][0] - energy[h - 1][0]);
    const std::size_t beatHops = 48;  // 0.48 s in 10 ms hops
    // Groove sections: the landscape, the climax and the close.
    const int grooves[] = {1, 5, 7};
    std::vector<double> phase(beatHops, 0.0);
    for (int s : grooves) {
        const std::size_t from =
            frameAt(music::beatSeconds(music::SectionStartBeat[std::size_t(s)] + 1)) / Hop;
        const std::size_t to =
            frameAt(music::beatSeconds(music::SectionStartBeat[std::size_t(s)] + 48)) / Hop;
        for (std::size_t h = from; h < to; ++h) phase[h % beatHops] += onset[h];
    }
    const auto strongest = std::size_t(std::max_element(phase.begin(), phase.end()) - phase.begin());
    const std::size_t offset = std::min(strongest, beatHops - strongest);
    EXPECT_LE(offset, 2u) << "onsets peak " << strongest << " hops after the beat";
    double others = 0.0;
    for (std::size_t p = 0; p < beatHops; ++p)
        if (p + 3 < strongest || p > strongest + 3) others = std::max(others, phase[p]);
    EXPECT_GT(phase[strongest], 2.0 * others) << "the beat does not stand out";

    const double breakStart = music::beatSeconds(music::SectionStartBeat[2]);
    const std::vector<double> bass =
        musictest::monoOf(d.samples, frameAt(breakStart + 0.3), frameAt(breakStart + 3.8));
    const double hz = musictest::lowestPeakHz(bass, Rate, 30.0, 200.0);
    EXPECT_NEAR(hz, 43.654, 43.654 * 0.007);
}

TEST(MusicPiece, TwoRunsDecodeToTheSameSamples) {
    musictest::Decoded first;
    std::string firstPath;
    ASSERT_TRUE(decodedPiece(first, &firstPath));
    const std::string path = "music_second_run.ogg";
    std::string error;
    ASSERT_TRUE(music::writeMusic(path, error)) << error;
    musictest::Decoded second;
    ASSERT_TRUE(musictest::decodeFile(path, second, error)) << error;
    // The files themselves are the same too (no random stream serial).
    const bool sameBytes = testsupport::readFileBytes(path) == testsupport::readFileBytes(firstPath);
    std::remove(path.c_str());
    EXPECT_TRUE(sameBytes);
    ASSERT_EQ(first.samples.size(), second.samples.size());
    for (std::size_t i = 0; i < first.samples.size(); ++i)
        ASSERT_EQ(first.samples[i], second.samples[i]) << "sample " << i;
}

}  // namespace
