// SPDX-License-Identifier: MIT
// What the speaker costs the program: how long a tone request takes to return, and how fast
// the square wave is rendered for a device or a recording.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound/music_string.h"
#include "platform/sound/sound_clock.h"
#include "platform/sound/square_wave.h"
#include "platform/speaker.h"

namespace {

void BM_BuzzerRequestReturns(benchmark::State& state) {
    configureSpeaker("none", std::make_shared<ManualSoundClock>());
    for (auto _ : state) {
        soundTone(400, 15);
        soundTone(0, 0);
    }
    shutdownSpeaker();
}
BENCHMARK(BM_BuzzerRequestReturns);

void BM_ParseTheChimes(benchmark::State& state) {
    for (auto _ : state) {
        MusicSettings settings;
        benchmark::DoNotOptimize(parseMusicString("T128L32CDEFGAB", settings));
    }
}
BENCHMARK(BM_ParseTheChimes);

// One second of sound per iteration.
void BM_RenderOneSecond(benchmark::State& state) {
    SquareWave wave;
    std::vector<int16_t> samples(kSampleRate);
    for (auto _ : state) {
        wave.render(1047, samples);
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetItemsProcessed(state.iterations() * kSampleRate);
}
BENCHMARK(BM_RenderOneSecond);

}  // namespace
