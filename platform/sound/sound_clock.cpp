// SPDX-License-Identifier: MIT
#include "platform/sound/sound_clock.h"

#include <thread>

namespace {
// How often the player looks at a clock that does not tell it when it moves.
constexpr auto kManualPoll = std::chrono::milliseconds(2);
}  // namespace

// The time has to be finite to convert; waitUntilQuiet sees to that by sleeping no further than
// one step past now.
std::chrono::steady_clock::time_point MonotonicSoundClock::at(double time) const {
    return origin_ +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(time));
}

double MonotonicSoundClock::now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
}

void MonotonicSoundClock::sleepUntil(double time) { std::this_thread::sleep_until(at(time)); }

void MonotonicSoundClock::waitOn(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, double time) {
    // May return early, on a notification or spuriously; the callers check the time again in a
    // loop.
    wake.wait_until(lock, at(time));
}

void ManualSoundClock::sleepUntil(double time) {
    double current = time_.load();
    // Time only moves forward: a failed exchange reloads `current`, and the loop ends if another
    // thread has already gone past `time`.
    while (current < time && !time_.compare_exchange_weak(current, time)) {
    }
}

void ManualSoundClock::waitOn(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, double time) {
    // Moving this clock notifies nobody, hence the short wait before the caller looks again.
    if (now() < time) wake.wait_for(lock, kManualPoll);
}

void ManualSoundClock::advance(double seconds) { sleepUntil(now() + seconds); }
