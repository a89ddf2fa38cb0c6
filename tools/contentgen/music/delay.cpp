// delay.cpp - ping-pong echo.
#include "music/delay.h"

#include <algorithm>

namespace music {

PingPongDelay makePingPongDelay(std::size_t delaySamples, double feedback, double dampHertz,
                                double sampleRate) {
    PingPongDelay d;
    // At least one slot, because processing reads slot 0 before it tests for the wrap.
    const std::size_t n = std::max<std::size_t>(delaySamples, 1);
    d.left.assign(n, 0.0);
    d.right.assign(n, 0.0);
    d.feedback = std::clamp(feedback, 0.0, 0.95);
    setOnePole(d.dampLeft, dampHertz, sampleRate);
    setOnePole(d.dampRight, dampHertz, sampleRate);
    return d;
}

// Lines, position and filters carry over between calls, so a long signal can be fed in successive
// blocks of whole frames.
void processDelayInPlace(PingPongDelay& d, std::vector<float>& signal) {
    const std::size_t frames = signal.size() / 2;
    const std::size_t n = d.left.size();
    for (std::size_t i = 0; i < frames; ++i) {
        const double in = 0.5 * (double(signal[2 * i]) + double(signal[2 * i + 1]));
        // Both slots are read before either is overwritten, so a value comes out n frames after it
        // went in: with n = 4, input at frame 0 sounds left at 4, right at 8, left at 12.
        const double l = d.left[d.position];
        const double r = d.right[d.position];
        d.left[d.position] = in + processOnePole(d.dampLeft, r) * d.feedback;
        d.right[d.position] = processOnePole(d.dampRight, l) * d.feedback;
        signal[2 * i] = float(l);
        signal[2 * i + 1] = float(r);
        if (++d.position == n) d.position = 0;
    }
}

}  // namespace music
