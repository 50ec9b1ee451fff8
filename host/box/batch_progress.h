// SPDX-License-Identifier: MIT
// What batch mode shows on standard error: a progress bar when it is a terminal, kept up to
// date by a ticker so it moves on even while one slow disk is read, and the lines of failed
// disks above it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

// "disk 42 of 300 [#####.....]  12.5 disks/s  0:21 left": done disks finished, the next one
// under way, after seconds since the first began. No rate or time before the first is done.
std::string progressLine(size_t done, size_t total, double seconds);

class BatchProgress {
public:
    // shown: standard error is a terminal, where the bar is drawn and redrawn in place.
    BatchProgress(size_t total, bool shown);
    ~BatchProgress();
    BatchProgress(const BatchProgress&) = delete;
    BatchProgress& operator=(const BatchProgress&) = delete;

    void diskDone();
    // The stack's count as it is known now: an archive's disks may be counted only as it is read.
    void setTotal(size_t total);
    // A line of its own above the bar ("box1/0042.img: Invalid media type reading drive A").
    void say(const std::string& line);
    // Takes the bar away for good.
    void finish();

private:
    void drawLocked();
    void clearLocked();

    std::mutex mutex_;
    std::condition_variable_any tick_;
    size_t total_;
    size_t done_ = 0;
    const bool shown_;
    bool finished_ = false;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::jthread ticker_;
};
