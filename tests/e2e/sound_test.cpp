// SPDX-License-Identifier: MIT
// The completion signal of a real print run, heard through a WAV recording and seen as the
// terminal's bell.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/tmux_session.h"
#include "tests/support/wav_analysis.h"

namespace {

// A quarter note lasts 60000 / 128 = 468.75 ms, and an eighth of that is 58.59375 ms.
constexpr double k32nd = 58.59375;  // at tempo 128
// 15000 / 18.2 is about 824.2 ms; the double divisor keeps the fraction.
constexpr double kBuzzerMs = 15 * 1000 / 18.2;

struct Tone {
    int hertz;
    double ms;
};

struct SignalRun {
    const char* name;
    const char* option;
    // Says whether the terminal's bell must be seen; the bell is checked apart from the tones in
    // the recording.
    bool bell;
    std::vector<Tone> tones;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SignalRun.
void PrintTo(const SignalRun& run, std::ostream* out) { *out << run.name; }

// Drops the pieces that are not tones, so gaps between notes affect neither the count nor the
// comparison.
std::vector<Tone> tonesIn(const WavRecording& wav) {
    std::vector<Tone> tones;
    for (const HeardPiece& piece : heardPieces(wav))
        if (piece.tone) tones.push_back({static_cast<int>(std::lround(piece.hertz)), piece.milliseconds});
    return tones;
}

// Polls until `done` holds, for at most ten seconds.
template <typename Condition>
bool eventually(Condition done) {
    for (int tries = 0; tries < 1000; ++tries) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One more look after the last sleep, in case the condition came true during it.
    return done();
}

class SoundEndToEnd : public ::testing::TestWithParam<SignalRun> {
protected:
    void SetUp() override {
        std::filesystem::create_directory(folder.file("a"));
        std::filesystem::create_directory(folder.file("c"));
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the program starts.
        std::ofstream(folder.file("a/README.TXT")) << "a file to list\r\n";
    }
    std::string program(const std::string& option) const {
        // The paths stand in single quotes, so none of them may contain one.
        return std::string("exec ") + QUORVEX_BINARY + " --drive-a='" + folder.file("a") + "' --drive-c='" +
               folder.file("c") + "' --printer='" + folder.file("labels.prn") + "' --sound=wav:'" + wavPath + "' " +
               option;
    }
    TemporaryFolder folder;
    // Initialised from folder, which must therefore stay declared above it.
    std::string wavPath = folder.file("sound.wav");
};

TEST_P(SoundEndToEnd, EnterSoundsTheSignal) {
    const SignalRun& run = GetParam();
    TmuxSession session(program(run.option));
    ASSERT_TRUE(session.waitFor("ENTER To", 10000)) << session.capture();
    session.sendKeys("Enter");
    // The WAV file can be read while the program runs; the run is over once its labels are out.
    ASSERT_TRUE(eventually([&] {
        // With no tones expected, the counts agree at zero and the labels file alone ends the
        // wait.
        return std::filesystem::exists(folder.file("labels.prn")) &&
               tonesIn(readWav(wavPath)).size() == run.tones.size();
    })) << session.capture();
    if (run.bell) {
        EXPECT_TRUE(eventually([&] { return session.bellSeen(); }));
    } else {
        EXPECT_FALSE(session.bellSeen());
    }
    session.sendKeys("q");
    int status = -1;
    ASSERT_TRUE(session.waitForExit(20000, &status)) << session.capture();
    EXPECT_EQ(status, 0);

    const WavRecording wav = readWav(wavPath);
    EXPECT_TRUE(wav.wellFormed);
    const std::vector<Tone> tones = tonesIn(wav);
    // Must stop the test on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(tones.size(), run.tones.size());
    for (size_t i = 0; i < tones.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(tones[i].hertz, run.tones[i].hertz, 1);
        EXPECT_NEAR(tones[i].ms, run.tones[i].ms, 1.0);
    }
}

// Seven eighths of 58.59375 ms is about 51.27 ms.
const double kNote = k32nd * 7 / 8;

INSTANTIATE_TEST_SUITE_P(
    Signals, SoundEndToEnd,
    ::testing::Values(
        SignalRun{"bell", "S1", true, {}},
        SignalRun{
            "chimes",
            "S2",
            false,
            {{1047, kNote}, {1175, kNote}, {1319, kNote}, {1397, kNote}, {1568, kNote}, {1760, kNote}, {1976, kNote}}},
        SignalRun{"buzzer", "S3", false, {{400, kBuzzerMs}}}, SignalRun{"silent", "S4", false, {}}),
    [](const ::testing::TestParamInfo<SignalRun>& info) { return std::string(info.param.name); });

}  // namespace
