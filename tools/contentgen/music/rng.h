// rng.h - the synthesiser's own pseudo-random source (xorshift64*).
//
// Noise for drums and small humanising offsets come from here, never from
// rand() or the clock, so every render gives the same samples. Each voice
// seeds its own generator from its note, which keeps a note's noise the same
// however much of the piece around it is rendered. Header-only; no deps.
#pragma once

#include <cstdint>

namespace music {

struct Rng {
    std::uint64_t state;  // never 0 (seedRng makes sure)
};

// Mixes a seed (any value, 0 included) into a usable generator state.
inline Rng seedRng(std::uint64_t seed) {
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull;  // splitmix64 finaliser
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z = z ^ (z >> 31);
    return Rng{z != 0 ? z : 0x2545F4914F6CDD1Dull};
}

inline std::uint64_t nextBits(Rng& rng) {
    rng.state ^= rng.state >> 12;
    rng.state ^= rng.state << 25;
    rng.state ^= rng.state >> 27;
    return rng.state * 0x2545F4914F6CDD1Dull;
}

// Uniform in [-1, 1), from the top 53 bits.
inline double nextNoise(Rng& rng) { return double(nextBits(rng) >> 11) * (2.0 / 9007199254740992.0) - 1.0; }

}  // namespace music
