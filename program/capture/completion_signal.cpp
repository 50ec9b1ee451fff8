// SPDX-License-Identifier: MIT
#include "program/capture/completion_signal.h"

#include "platform/console.h"
#include "platform/speaker.h"
#include "program/state/app_state.h"

namespace {
constexpr char kTwoBells[] = "\a\a";
constexpr char kRisingScale[] = "T128L32CDEFGAB";
constexpr int kBuzzerHertz = 400;
constexpr int kBuzzerTicks = 15;
}  // namespace

void playCompletionSignal() {
    if (AppState.soundType == 1) {
        writeText(kTwoBells, true);
    } else if (AppState.soundType == 2) {
        playMusicString(kRisingScale);
    } else if (AppState.soundType == 3) {
        soundTone(kBuzzerHertz, kBuzzerTicks);
    } else if (AppState.soundType == 4) {
        soundTone(0, 0);
    }
}
