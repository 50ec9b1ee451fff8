// SPDX-License-Identifier: MIT
#include "platform/sound/square_wave.h"

#include <cmath>

namespace {

constexpr double kAmplitude = 8000;

// The integral of a wave of one cycle per unit, high in the first half, from 0 to `cycles`.
double areaUpTo(double cycles) {
    const double part = cycles - std::floor(cycles);
    return part < 0.5 ? part : 1 - part;
}

}  // namespace

void SquareWave::render(double frequency, std::span<int16_t> out) {
    if (frequency <= 0) {
        for (int16_t& sample : out) sample = 0;
        return;
    }
    const double step = frequency / kSampleRate;
    for (int16_t& sample : out) {
        const double mean = (areaUpTo(phase_ + step) - areaUpTo(phase_)) / step;
        sample = static_cast<int16_t>(std::lround(kAmplitude * mean));
        phase_ += step;
        phase_ -= std::floor(phase_);
    }
}
