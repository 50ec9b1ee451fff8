// SPDX-License-Identifier: MIT
// The PC speaker's square wave as 16-bit samples.
#pragma once

#include <cstdint>
#include <span>

constexpr int kSampleRate = 48000;

class SquareWave {
public:
    // Starts a new tone at the beginning of its high half.
    void restart() { phase_ = 0; }
    // Fills `out` with the next samples of a wave of `frequency`; 0 gives silence. Each sample
    // is the wave's mean over its own interval, so an edge between two samples lands at its
    // true time instead of on the nearest sample.
    void render(double frequency, std::span<int16_t> out);

private:
    double phase_ = 0;  // in cycles, 0 <= phase < 1
};
