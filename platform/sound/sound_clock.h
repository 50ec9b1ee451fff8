// SPDX-License-Identifier: MIT
// The time the speaker plays by, in seconds. The program runs on the machine's monotonic
// clock; tests hand in a clock they move themselves, so that what is recorded depends on
// the requests alone and not on how fast the machine is.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

class SoundClock {
public:
    virtual ~SoundClock() = default;
    virtual double now() = 0;
    // The program waits until `time`.
    virtual void sleepUntil(double time) = 0;
    // The player's thread waits until `time` or until `wake` is notified.
    virtual void waitOn(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, double time) = 0;
};

class MonotonicSoundClock : public SoundClock {
public:
    double now() override;
    void sleepUntil(double time) override;
    void waitOn(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, double time) override;

private:
    std::chrono::steady_clock::time_point at(double time) const;
    const std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

// Time stands still until someone moves it; a wait of the program moves it at once.
class ManualSoundClock : public SoundClock {
public:
    double now() override { return time_.load(); }
    void sleepUntil(double time) override;
    void waitOn(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, double time) override;
    void advance(double seconds);

private:
    std::atomic<double> time_{0};
};
