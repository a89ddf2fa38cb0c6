// delay.h - stereo ping-pong echo, timed in samples.
//
// The mono sum of the send enters the left line; each line's output feeds
// the other line, so repeats alternate left and right. A one-pole lowpass in
// the loop darkens every repeat like a tape echo. Works on interleaved
// stereo float buffers. Depends on filter.h.
#pragma once

#include <cstddef>
#include <vector>

#include "music/filter.h"

namespace music {

struct PingPongDelay {
    std::vector<double> left;   // left line, one slot per sample of delay
    std::vector<double> right;  // right line, same length
    std::size_t position = 0;   // next slot to read and overwrite
    double feedback = 0.4;      // gain of each repeat, 0..0.95
    OnePole dampLeft;           // loop lowpass per line
    OnePole dampRight;
};

// delaySamples >= 1; feedback is clamped to 0..0.95.
PingPongDelay makePingPongDelay(std::size_t delaySamples, double feedback, double dampHertz,
                                double sampleRate);

// Replaces the send signal (interleaved stereo) by its echoes.
void processDelayInPlace(PingPongDelay& d, std::vector<float>& signal);

}  // namespace music
