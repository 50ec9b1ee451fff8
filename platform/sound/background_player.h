// SPDX-License-Identifier: MIT
// Plays the schedule on a thread of its own, so that a tone sounds on while the program
// goes on. Every call here comes from the program's one thread.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sound/sound_clock.h"
#include "platform/sound/sound_output.h"
#include "platform/sound/tone_schedule.h"

class BackgroundPlayer {
public:
    BackgroundPlayer(std::unique_ptr<SoundOutput> output, std::shared_ptr<SoundClock> clock);
    // Stops at once, without waiting for a sound to end.
    ~BackgroundPlayer();
    BackgroundPlayer(const BackgroundPlayer&) = delete;
    BackgroundPlayer& operator=(const BackgroundPlayer&) = delete;

    // Queues the sounds after whatever is still to play; returns at once.
    void play(const std::vector<Sound>& sounds);
    // Silence now: cuts what sounds and drops what was still to come.
    void stop();
    bool sounding();
    // Returns when everything queued has been played, calling `meanwhile` now and then;
    // gives up at `longest` seconds from now and silences the rest.
    void waitUntilQuiet(const std::function<void()>& meanwhile, double longest);
    // Lets the output finish; the player plays nothing more.
    void finish();

private:
    class Timeline;
    void run();
    void playNext(std::unique_lock<std::mutex>& lock, const ToneSpan& span);

    std::unique_ptr<SoundOutput> output_;
    std::shared_ptr<SoundClock> clock_;
    std::mutex mutex_;
    std::condition_variable wake_;
    ToneSchedule schedule_;
    uint64_t changes_ = 0;  // counts the requests that changed the schedule
    bool quitting_ = false;
    bool finished_ = false;
    std::thread thread_;
};
