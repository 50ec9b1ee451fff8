// SPDX-License-Identifier: MIT
#include "program/capture/completion_signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/sound/sound_clock.h"
#include "platform/speaker.h"
#include "program/screen/status_box.h"
#include "program/state/app_state.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/wav_analysis.h"

namespace {

// A quarter note at tempo 128 lasts 60000 / 128 = 468.75 ms, and a 32nd is an eighth of that.
constexpr double k32nd = 58.59375;  // at tempo 128
// About 824.2 ms.
constexpr double kBuzzerMs = 15 * 1000 / 18.2;

struct HeardTone {
    int hertz;
    double ms;
};

// The signal after a capture, which leaves the cursor at row 19, column 1; the speaker
// records into a WAV file by a clock that only waits move.
class CompletionSignalTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        clock = std::make_shared<ManualSoundClock>();
        // The clock is shared with the speaker, so a test can read how long a call waited and can
        // move time on by itself.
        configureSpeaker("wav:" + wavPath, clock);
        selectTextMode0();
        moveCursor(19, 1);
    }
    void TearDown() override {
        shutdownSpeaker();
        MachineTest::TearDown();
    }
    // Shutting the speaker down first completes the WAV file, so this must be a test's last look
    // at the speaker. Silent pieces are dropped: the gaps between notes don't count as tones.
    std::vector<HeardTone> tonesHeard() {
        shutdownSpeaker();
        std::vector<HeardTone> tones;
        for (const HeardPiece& piece : heardPieces(readWav(wavPath)))
            if (piece.tone) tones.push_back({static_cast<int>(std::lround(piece.hertz)), piece.milliseconds});
        return tones;
    }

    // Members are initialised in this order, and wavPath is built from folder, so folder has to
    // stay first.
    TemporaryFolder folder;
    std::string wavPath = folder.file("signal.wav");
    std::shared_ptr<ManualSoundClock> clock;
};

// waitedMs is the time the call itself spends before returning, and soundsOn tells whether the
// speaker is still busy at that moment.
struct SignalCase {
    const char* name;
    int16_t soundType;
    int bells;
    int cursorRow;
    double waitedMs;
    bool soundsOn;
    std::vector<HeardTone> tones;
};

TEST_F(CompletionSignalTest, EachSoundTypeGivesItsSignal) {
    // Each note sounds for 7/8 of its 32nd, about 51.3 ms, and rests for the other 7.3 ms. The
    // call waits for the rests too, so it takes 7 * 58.59 = 410.2 ms.
    const std::vector<HeardTone> scale = {{1047, k32nd * 7 / 8}, {1175, k32nd * 7 / 8}, {1319, k32nd * 7 / 8},
                                          {1397, k32nd * 7 / 8}, {1568, k32nd * 7 / 8}, {1760, k32nd * 7 / 8},
                                          {1976, k32nd * 7 / 8}};
    const SignalCase cases[] = {
        {"bell: two beeps, the cursor a row down", 1, 2, 20, 0, false, {}},
        {"chimes: the rising scale, waited for", 2, 0, 19, 7 * k32nd, false, scale},
        {"buzzer: returns while it sounds", 3, 0, 19, 0, true, {{400, kBuzzerMs}}},
        {"silent", 4, 0, 19, 0, false, {}},
        {"no such sound type", 5, 0, 19, 0, false, {}},
        {"zero", 0, 0, 19, 0, false, {}},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own machine, speaker and recording. The framework also runs SetUp
        // before the loop and TearDown after it, so both must bear being repeated.
        SetUp();
        // This is a copy, since auto drops a reference; a reference would compare the screen with
        // itself.
        const auto screenBefore = pc().video.memory();
        AppState.soundType = static_cast<SoundType>(c.soundType);
        playCompletionSignal();
        EXPECT_EQ(bellCount(), c.bells);
        EXPECT_EQ(cursorRow(), c.cursorRow);
        EXPECT_EQ(cursorColumn(), 1);
        EXPECT_TRUE(pc().video.memory() == screenBefore) << "something was drawn";
        EXPECT_NEAR(clock->now() * 1000, c.waitedMs, 1.0);
        EXPECT_EQ(speakerSounding(), c.soundsOn);
        // In the buzzer case the clock still stands at 0, yet the file must hold the full 824.2
        // ms: shutting down lets the pending tone be written out.
        const std::vector<HeardTone> tones = tonesHeard();
        ASSERT_EQ(tones.size(), c.tones.size());
        for (size_t i = 0; i < tones.size(); ++i) {
            EXPECT_NEAR(tones[i].hertz, c.tones[i].hertz, 1);
            EXPECT_NEAR(tones[i].ms, c.tones[i].ms, 1.0);
        }
        TearDown();
    }
}

TEST_F(CompletionSignalTest, TheBuzzerSoundsOnUnderThePrintingBoxUntilSilentStopsIt) {
    AppState.soundType = SoundType::buzzer;
    playCompletionSignal();
    showStatusBox(kPrintingLine);
    EXPECT_TRUE(speakerSounding());
    EXPECT_EQ(rowText(16, 31, 48), "\xB3    PRINTING    \xB3");
    // The buzzer is cut after 300 of its 824.2 ms, and the later second on the clock must add
    // nothing to the recording.
    clock->advance(0.3);
    AppState.soundType = SoundType::silent;
    playCompletionSignal();
    EXPECT_FALSE(speakerSounding());
    clock->advance(1);
    const std::vector<HeardTone> tones = tonesHeard();
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_NEAR(tones[0].hertz, 400, 1);
    EXPECT_NEAR(tones[0].ms, 300, 1.0);
}

// The first call returns at once, so the whole 824.2 ms on the clock is the bell's wait for the
// buzzer to finish.
TEST_F(CompletionSignalTest, TheBellWaitsForABuzzerStillSounding) {
    AppState.soundType = SoundType::buzzer;
    playCompletionSignal();
    AppState.soundType = SoundType::bell;
    playCompletionSignal();
    EXPECT_NEAR(clock->now() * 1000, kBuzzerMs, 1.0);
    EXPECT_EQ(bellCount(), 2);
}

}  // namespace
