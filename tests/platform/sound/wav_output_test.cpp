// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/console.h"
#include "platform/failure.h"
#include "platform/machine.h"
#include "platform/machine/virtual_pc.h"
#include "platform/sound/sound_clock.h"
#include "platform/speaker.h"
#include "tests/support/wav_analysis.h"

namespace {

struct Expected {
    bool tone;
    int hertz;  // tones only
    double ms;
};

// One clock tick is about 54.95 ms, so the 15 ticks of the buzzer last about 824.2 ms.
constexpr double kTick = 1000 / 18.2;
constexpr double k32nd = 58.59375;  // at tempo 128
constexpr double kBuzzerMs = 15 * kTick;

// The speaker recording into a WAV file by a clock that moves only when the test or a wait
// of the program moves it.
class SoundRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetVirtualPc();
        configureSpeaker("wav:" + wavPath, clock);
    }
    // Also runs after heard() has shut the speaker down, so a second shutdown in a row must do no
    // harm.
    void TearDown() override { shutdownSpeaker(); }

    std::vector<HeardPiece> heard() {
        // Ends the recording before the file is read, so a test that wants more sound afterwards
        // must configure the speaker again.
        shutdownSpeaker();
        const WavRecording wav = readWav(wavPath);
        EXPECT_TRUE(wav.wellFormed);
        EXPECT_EQ(wav.sampleRate, 48000);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.bitsPerSample, 16);
        return heardPieces(wav);
    }
    void expectHeard(const std::vector<Expected>& expected) {
        const std::vector<HeardPiece> pieces = heard();
        // Ends only this helper, not the calling test, and keeps the loop from indexing past the
        // shorter list.
        ASSERT_EQ(pieces.size(), expected.size());
        for (size_t i = 0; i < pieces.size(); ++i) {
            SCOPED_TRACE("piece " + std::to_string(i));
            EXPECT_EQ(pieces[i].tone, expected[i].tone);
            EXPECT_NEAR(pieces[i].milliseconds, expected[i].ms, 1.0);
            if (expected[i].tone) {
                EXPECT_NEAR(pieces[i].hertz, expected[i].hertz, 1.0);
            }
        }
    }

    // Declared before wavPath, whose initializer uses it; members are initialized in this order.
    TemporaryFolder folder;
    std::string wavPath = folder.file("sound.wav");
    std::shared_ptr<ManualSoundClock> clock = std::make_shared<ManualSoundClock>();
};

TEST_F(SoundRecordingTest, TheScaleRisesInSeventhsOfA32ndAndTheProgramWaitsForIt) {
    playMusicString("T128L32CDEFGAB");
    // Nothing in the test moves the clock, so the 7 * 58.59 = 410.2 ms come from the program's own
    // wait.
    EXPECT_NEAR(clock->now() * 1000, 7 * k32nd, 1.0);
    EXPECT_FALSE(speakerSounding());
    std::vector<Expected> expected;
    for (int hertz : {1047, 1175, 1319, 1397, 1568, 1760, 1976}) {
        expected.push_back({true, hertz, k32nd * 7 / 8});
        expected.push_back({false, 0, k32nd / 8});
    }
    expectHeard(expected);
}

TEST_F(SoundRecordingTest, BackgroundMusicReturnsAtOnce) {
    playMusicString("MB T128 L32 CDEFGAB");
    // With MB nothing waits, so the clock still stands at zero while the notes are due.
    EXPECT_EQ(clock->now(), 0);
    EXPECT_TRUE(speakerSounding());
}

TEST_F(SoundRecordingTest, ATonePlaysForItsClockTicksWhileTheProgramGoesOn) {
    soundTone(400, 15);
    EXPECT_EQ(clock->now(), 0);  // returned without waiting
    EXPECT_TRUE(speakerSounding());
    // The tone ends at 0.824 s, between the two checks at 0.8 and 0.83 s.
    clock->advance(0.8);
    EXPECT_TRUE(speakerSounding());
    clock->advance(0.03);
    EXPECT_FALSE(speakerSounding());
    expectHeard({{true, 400, kBuzzerMs}});
}

TEST_F(SoundRecordingTest, DurationZeroStopsTheToneAndDropsWhatWasQueued) {
    soundTone(400, 15);
    soundTone(800, 15);
    clock->advance(0.5);
    // Cuts the first tone at 500 of its 824 ms and drops the second. The two seconds that follow
    // would bring the 800 Hz tone into the recording if it were still queued.
    soundTone(0, 0);
    EXPECT_FALSE(speakerSounding());
    clock->advance(2);
    expectHeard({{true, 400, 500}});
}

TEST_F(SoundRecordingTest, DurationZeroWithNothingSoundingChangesNothing) {
    // Nothing sounds yet, so the odd frequency leaves no trace: the recording holds just the
    // second tone, two ticks or 109.9 ms.
    soundTone(12345, 0);
    soundTone(1000, 2);
    expectHeard({{true, 1000, 2 * kTick}});
}

struct GapCase {
    const char* name;
    double secondsBetweenRequests;
    std::vector<Expected> heard;
};

TEST_F(SoundRecordingTest, SilenceBetweenSoundsIsKeptUpToOneSecond) {
    // Times run from request to request. After 0.5 s the gap is 500 - 109.9 = 390.1 ms; after 3 s
    // it would be 2890 ms but is cut to 1000. At 0.05 s the first tone still sounds, so the second
    // joins on and both are heard as one piece of 219.8 ms.
    const GapCase cases[] = {
        {"a short wait", 0.5, {{true, 1000, 2 * kTick}, {false, 0, 500 - 2 * kTick}, {true, 1000, 2 * kTick}}},
        {"a long wait", 3, {{true, 1000, 2 * kTick}, {false, 0, 1000}, {true, 1000, 2 * kTick}}},
        {"a request while the tone sounds follows it", 0.05, {{true, 1000, 4 * kTick}}},
    };
    for (const GapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed in each round, because expectHeard shut the speaker down in the last one. The
        // path is the same, so the recording must start afresh or earlier pieces would be counted
        // too.
        configureSpeaker("wav:" + wavPath, clock);
        soundTone(1000, 2);
        clock->advance(c.secondsBetweenRequests);
        soundTone(1000, 2);
        expectHeard(c.heard);
    }
}

TEST_F(SoundRecordingTest, TheBellRingsAfterTheTone) {
    soundTone(400, 15);
    writeText("\a", false);
    // The bell waits for the tone to end, and that wait is what moves the clock here.
    EXPECT_NEAR(clock->now() * 1000, kBuzzerMs, 1.0);
    EXPECT_EQ(static_cast<HeadlessPresenter&>(*pc().presenter).bells, 1);
}

TEST_F(SoundRecordingTest, TheFileIsValidWhileItGrows) {
    soundTone(400, 15);
    clock->advance(1);
    WavRecording wav;
    // Polls in real time, up to about five seconds, until samples show up. The speaker is still
    // on, so each read must find a well-formed file, even one without samples yet.
    for (int tries = 0; tries < 500 && wav.samples.empty(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        wav = readWav(wavPath);
        ASSERT_TRUE(wav.wellFormed);
    }
    const std::vector<HeardPiece> pieces = heardPieces(wav);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_NEAR(pieces[0].milliseconds, kBuzzerMs, 1.0);
    EXPECT_NEAR(pieces[0].hertz, 400, 1.0);
}

TEST_F(SoundRecordingTest, TonesOutsideTheSpeakersRangeAreIllegalFunctionCalls) {
    // Each pair has one value out of range: the frequency in the first two, the ticks in the last
    // two.
    const std::pair<int, int> cases[] = {{36, 5}, {32768, 5}, {400, -1}, {400, 65536}};
    for (auto [frequency, ticks] : cases) {
        SCOPED_TRACE(std::to_string(frequency) + " Hz, " + std::to_string(ticks) + " ticks");
        try {
            soundTone(frequency, ticks);
            ADD_FAILURE() << "accepted";
        } catch (const PlatformFailure& failure) {
            EXPECT_EQ(failure.message(), "Illegal function call");
            EXPECT_EQ(failure.address().offset, failure_at::soundTone.offset);
        }
    }
    // The notes before the bad X are good, but the empty recording shows that none of them was
    // played.
    EXPECT_THROW(playMusicString("T128L32CDEFGAB X"), PlatformFailure);
    expectHeard({});
}

TEST(SoundModeTest, UnknownModesAndUnwritableFilesAreRefused) {
    // Names must match exactly, capitals included, and "wav" needs a path after its colon.
    for (const char* mode : {"beep", "", "ALSA", "wav", "wav:", "pcspeaker"}) {
        SCOPED_TRACE(mode);
        try {
            configureSpeaker(mode);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()).rfind("unknown sound mode", 0), 0u) << e.what();
        }
    }
    // The mode is known here but the file cannot be created; the exception type is the same, so
    // only that is checked.
    EXPECT_THROW(configureSpeaker("wav:/nonexistent-folder/x.wav"), std::invalid_argument);
    shutdownSpeaker();
}

TEST(SoundModeTest, WithoutADeviceTheSpeakerIsSilentAndSaysNothing) {
    for (const char* mode : {"auto", "pcspkr", "none"}) {
        SCOPED_TRACE(mode);
        testing::internal::CaptureStderr();
        EXPECT_NO_THROW(configureSpeaker(mode, std::make_shared<ManualSoundClock>()));
        // Shut down before the captured text is fetched, so that anything printed on the way out
        // counts too. Each capture must end before the next round starts another.
        shutdownSpeaker();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

}  // namespace
