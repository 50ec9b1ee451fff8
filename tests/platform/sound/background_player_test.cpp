// SPDX-License-Identifier: MIT
#include "platform/sound/background_player.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/sound/sound_clock.h"
#include "platform/sound/sound_output.h"

namespace {

// A sound card with room for a whole tone takes it at once and plays it on by itself.
class WritesAheadOutput : public SoundOutput {
public:
    // Returns at once and leaves the timeline alone, so the player has to work out from the clock
    // how long the tone lasts. The count is atomic because the test polls it while the player may
    // be on another thread.
    void play(const ToneSpan&, SpanTimeline&) override { ++taken; }
    std::atomic<int> taken{0};
};

bool eventually(const std::function<bool()>& condition) {
    // Waits in real time, about five seconds at most, because the manual clock does not move by
    // itself.
    for (int i = 0; i < 5000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
}

TEST(BackgroundPlayerTest, AToneTakenAheadSoundsUntilItsTimeIsUp) {
    auto clock = std::make_shared<ManualSoundClock>();
    auto output = std::make_unique<WritesAheadOutput>();
    WritesAheadOutput& card = *output;
    BackgroundPlayer player(std::move(output), clock);

    // The tone lasts 15 / 18.2 = 0.824 s: it still sounds at 0.5 s and is over at 0.9 s. The clock
    // moves only after the card has taken the tone.
    player.play({{400, 15 / 18.2}});
    ASSERT_TRUE(eventually([&] { return card.taken == 1; }));
    clock->advance(0.5);
    EXPECT_TRUE(player.sounding()) << "the buzzer is still heard half-way";
    clock->advance(0.4);
    EXPECT_FALSE(player.sounding());

    player.play({{400, 15 / 18.2}});
    ASSERT_TRUE(eventually([&] { return card.taken == 2; }));
    clock->advance(0.1);
    EXPECT_TRUE(player.sounding());
    player.stop();
    EXPECT_FALSE(player.sounding());
    player.finish();
}

}  // namespace
