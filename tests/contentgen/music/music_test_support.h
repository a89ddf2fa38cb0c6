// music_test_support.h - shared helpers of the music tests: decoding a file
// with libsndfile, a cached render of the whole piece, an FFT and a pitch
// estimate.
//
// The whole piece takes seconds to synthesise (many more under the
// sanitizers) and ctest runs every test in its own process, so the first
// test to need it writes it once into the working directory under a name
// taken from this test program's own size and time stamp: a rebuilt program
// (and so a changed synthesiser) never reads an old render. It is written
// under another name and renamed, so a killed run leaves no half file.
#pragma once

#include <fcntl.h>
#include <sndfile.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "music/music.h"

namespace musictest {

struct Decoded {
    int sampleRate = 0;
    int channels = 0;
    int format = 0;              // libsndfile format word
    std::vector<float> samples;  // interleaved
};

inline bool decodeFile(const std::string& path, Decoded& out, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        error = "cannot open " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    out.sampleRate = info.samplerate;
    out.channels = info.channels;
    out.format = info.format;
    out.samples.assign(std::size_t(info.frames) * std::size_t(info.channels), 0.0f);
    const sf_count_t got = sf_readf_float(file, out.samples.data(), info.frames);
    sf_close(file);
    if (got != info.frames) {
        error = "short read from " + path;
        return false;
    }
    return true;
}

// Path of the whole piece as written by music::writeMusic, made on first use.
inline std::string sharedPiecePath(std::string& error) {
    struct stat self {};
    if (stat("/proc/self/exe", &self) != 0) {
        error = "cannot stat the test program";
        return {};
    }
    const std::string folder = TALV_MUSIC_CACHE_DIR;
    const std::string name = folder + "/music_piece_" + std::to_string(self.st_mtime) + "_" +
                             std::to_string(self.st_size) + ".ogg";
    // ctest runs tests in parallel: the first process writes the piece while
    // the others wait on the lock, then find it written.
    struct Lock {
        int fd;
        explicit Lock(const std::string& path) : fd(open(path.c_str(), O_CREAT | O_RDWR, 0644)) {
            if (fd >= 0) flock(fd, LOCK_EX);
        }
        ~Lock() {
            if (fd >= 0) close(fd);
        }
    } lock(folder + "/music_piece.lock");
    if (std::filesystem::exists(name)) return name;
    const std::string temporary = name + ".tmp" + std::to_string(getpid());
    if (!music::writeMusic(temporary, error)) return {};
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string old = entry.path().filename().string();
        if (old.rfind("music_piece_", 0) == 0 && old.find(".tmp") == std::string::npos &&
            entry.path().string() != name)
            std::filesystem::remove(entry.path(), ec);
    }
    std::filesystem::rename(temporary, name, ec);
    if (ec) {
        error = "cannot rename " + temporary + ": " + ec.message();
        return {};
    }
    return name;
}

// Mono mix of interleaved stereo frames [first, last).
inline std::vector<double> monoOf(const std::vector<float>& stereo, std::size_t first, std::size_t last) {
    last = std::min(last, stereo.size() / 2);
    std::vector<double> mono;
    for (std::size_t n = first; n < last; ++n)
        mono.push_back(0.5 * (double(stereo[2 * n]) + double(stereo[2 * n + 1])));
    return mono;
}

// In-place radix-2 FFT; the size must be a power of two.
inline void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    const double pi = 3.14159265358979323846;
    for (std::size_t len = 2; len <= n; len <<= 1) {
        for (std::size_t i = 0; i < n; i += len) {
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> w = std::polar(1.0, -2.0 * pi * double(k) / double(len));
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Fundamental in Hz: the lowest spectral peak between minHz and maxHz that
// reaches a tenth of the strongest peak there, refined by a parabola through
// the log magnitudes (a peak within 4 % above it that is higher wins).
// Uses the longest power-of-two stretch (at most 65536
// samples) under a Hann window. 0 when the stretch is too short or silent.
inline double lowestPeakHz(const std::vector<double>& x, double sampleRate, double minHz, double maxHz) {
    std::size_t n = 1;
    while (n * 2 <= x.size() && n < 65536) n *= 2;
    if (n < 1024) return 0.0;
    const double pi = 3.14159265358979323846;
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < n; ++i)
        a[i] = x[i] * (0.5 - 0.5 * std::cos(2.0 * pi * double(i) / double(n)));
    fft(a);
    const double binHz = sampleRate / double(n);
    const auto lo = std::max<std::size_t>(2, std::size_t(minHz / binHz));
    const auto hi = std::min(n / 2 - 2, std::size_t(maxHz / binHz) + 1);
    std::vector<double> mag(n / 2);
    double strongest = 0.0;
    for (std::size_t b = 0; b < n / 2; ++b) mag[b] = std::abs(a[b]);
    for (std::size_t b = lo; b <= hi; ++b) strongest = std::max(strongest, mag[b]);
    if (!(strongest > 0.0)) return 0.0;
    for (std::size_t b = lo; b <= hi; ++b) {
        if (mag[b] >= 0.1 * strongest && mag[b] >= mag[b - 1] && mag[b] >= mag[b + 1]) {
            // Ripples on the low skirt of a modulated partial can pass the
            // test first; the partial is the highest point of its cluster.
            const std::size_t top = std::min(hi, b + b / 25 + 1);
            for (std::size_t k = b + 1; k <= top; ++k)
                if (mag[k] > mag[b] && mag[k] >= mag[k + 1]) b = k;
            const double l = std::log(mag[b - 1] + 1e-30), c = std::log(mag[b]),
                         r = std::log(mag[b + 1] + 1e-30);
            const double denom = l - 2.0 * c + r;
            const double shift = denom != 0.0 ? 0.5 * (l - r) / denom : 0.0;
            return (double(b) + shift) * binHz;
        }
    }
    return 0.0;
}

}  // namespace musictest
