// SPDX-License-Identifier: MIT
#include "program/capture/completion_signal.h"

#include "platform/console.h"
#include "platform/speaker.h"
#include "program/state/app_state.h"

namespace {
// Turns the user's sound choice into one call to the console or the speaker, and does nothing when
// the choice is none of the four values tested.
constexpr char kTwoBells[] = "\a\a";
constexpr char kRisingScale[] = "T128L32CDEFGAB";
constexpr int kBuzzerHertz = 400;
constexpr int kBuzzerTicks = 15;
}  // namespace

void playCompletionSignal() {
    if (AppState.soundType == SoundType::bell) {
        writeText(kTwoBells, true);
    } else if (AppState.soundType == SoundType::chimes) {
        playMusicString(kRisingScale);
    } else if (AppState.soundType == SoundType::buzzer) {
        soundTone(kBuzzerHertz, kBuzzerTicks);
    } else if (AppState.soundType == SoundType::silent) {
        // The silent choice still goes through soundTone, with zero for both pitch and length.
        soundTone(0, 0);
    }
}
