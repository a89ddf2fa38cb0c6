// music.cpp - renderScore and the file writers (libsndfile).
#include "music/music.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "music/master.h"
#include "music/mixer.h"
#include "music/ogg_serial.h"
#include "music/score.h"

namespace music {

namespace {

constexpr double VorbisQuality = 0.55;  // 0..1; about 160 kbit/s for this material
constexpr std::size_t WriteBlockFrames = 8192;

struct SndfileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

// Frame range of a seconds range, clamped to the piece; false when empty.
bool frameRange(double fromSeconds, double toSeconds, std::size_t& first, std::size_t& last) {
    if (std::isnan(fromSeconds) || std::isnan(toSeconds)) return false;
    const double end = pieceSeconds();
    fromSeconds = std::fmax(0.0, std::fmin(fromSeconds, end));
    toSeconds = std::fmax(0.0, std::fmin(toSeconds, end));
    first = std::size_t(std::llround(fromSeconds * SampleRate));
    last = std::size_t(std::llround(toSeconds * SampleRate));
    if (last > std::size_t(PieceFrames)) last = std::size_t(PieceFrames);
    return first < last;
}

// Opens `path` for writing; false with a reason when it cannot be created.
SndfileHandle openForWriting(const std::string& path, int format, std::string& error) {
    SF_INFO info{};
    info.samplerate = SampleRate;
    info.channels = Channels;
    info.format = format;
    SndfileHandle file(sf_open(path.c_str(), SFM_WRITE, &info));
    if (!file) error = "cannot write " + path + ": " + sf_strerror(nullptr);
    return file;
}

// Writes all samples and closes the file; removes it on any failure.
bool finishFile(SndfileHandle file, const std::string& path, double quality,
                const std::vector<float>& samples, std::string& error) {
    std::string problem;
    if (quality >= 0.0) {
        double q = quality;
        if (sf_command(file.get(), SFC_SET_VBR_ENCODING_QUALITY, &q, sizeof(q)) != SF_TRUE)
            problem = "the encoder refused quality " + std::to_string(quality);
    }
    // In blocks: the Vorbis encoder behind libsndfile sizes its analysis
    // buffer by the frames of one call and fails on a whole piece at once.
    const std::size_t frames = samples.size() / Channels;
    for (std::size_t at = 0; problem.empty() && at < frames; at += WriteBlockFrames) {
        const auto count = sf_count_t(std::min(WriteBlockFrames, frames - at));
        if (sf_writef_float(file.get(), samples.data() + at * Channels, count) != count)
            problem = sf_strerror(file.get());
    }
    // Closing flushes the last pages; a failure there is a failed write too.
    if (problem.empty() && sf_close(file.release()) == 0) return true;
    if (problem.empty()) problem = "closing the file failed";
    file.reset();
    std::remove(path.c_str());
    error = "cannot write " + path + ": " + problem;
    return false;
}

}  // namespace

double pieceSeconds() { return double(PieceFrames) / SampleRate; }

std::vector<float> renderScore(double fromSeconds, double toSeconds) {
    std::size_t first = 0;
    std::size_t last = 0;
    if (!frameRange(fromSeconds, toSeconds, first, last)) return {};
    // The limiter looks ahead, so render a little past the end of the range.
    const std::size_t rendered = std::min<std::size_t>(PieceFrames, last + LimiterLookahead + 1);
    std::vector<float> mix = mixScore(buildScore(), rendered);
    masterMix(mix, PieceFrames);
    return std::vector<float>(mix.begin() + std::ptrdiff_t(2 * first),
                              mix.begin() + std::ptrdiff_t(2 * last));
}

bool writeMusic(const std::string& path, std::string& error) {
    // Open first: a bad path fails at once instead of after the render.
    SndfileHandle file = openForWriting(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, error);
    if (!file) return false;
    const std::vector<float> piece = renderScore(0.0, pieceSeconds());
    if (!finishFile(std::move(file), path, VorbisQuality, piece, error)) return false;
    // A fixed stream serial: the same piece makes the same bytes every run.
    if (setOggSerial(path, FixedOggSerial, error)) return true;
    std::remove(path.c_str());
    return false;
}

bool writeWavExcerpt(const std::string& path, double fromSeconds, double toSeconds, std::string& error) {
    std::size_t first = 0;
    std::size_t last = 0;
    if (!frameRange(fromSeconds, toSeconds, first, last)) {
        error = "empty excerpt: the range must overlap 0.." + std::to_string(pieceSeconds()) + " s";
        return false;
    }
    SndfileHandle file = openForWriting(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, error);
    if (!file) return false;
    return finishFile(std::move(file), path, -1.0, renderScore(fromSeconds, toSeconds), error);
}

}  // namespace music
