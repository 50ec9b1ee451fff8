// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/sound/background_player.h"
#include "platform/sound/sound_clock.h"
#include "platform/sound/sound_output.h"

namespace {

// ALSA's "null" device takes samples like a sound card and plays them nowhere, so the
// output's writing, pausing and stopping run here as they would on a real card.
TEST(AlsaOutputTest, PlaysPausesAndStopsOnTheNullDevice) {
    std::string error;
    std::unique_ptr<SoundOutput> output = openAlsaOutput("null", error);
    if (!output) GTEST_SKIP() << "no ALSA null device: " << error;
    auto clock = std::make_shared<ManualSoundClock>();
    BackgroundPlayer player(std::move(output), clock);
    player.play({{1047, 0.05}, {0, 0.007}, {1175, 0.05}, {0, 0.007}});
    player.waitUntilQuiet([] {}, 10);
    EXPECT_FALSE(player.sounding());
    clock->advance(2);
    player.play({{400, 0.8}});
    clock->advance(0.1);
    EXPECT_TRUE(player.sounding());
    player.stop();
    EXPECT_FALSE(player.sounding());
    player.finish();
}

TEST(AlsaOutputTest, AMissingDeviceIsReportedNotFatal) {
    std::string error;
    testing::internal::CaptureStderr();
    EXPECT_EQ(openAlsaOutput("no-such-alsa-device", error), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "ALSA wrote to the terminal";
    EXPECT_FALSE(error.empty());
}

}  // namespace
