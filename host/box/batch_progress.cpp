// SPDX-License-Identifier: MIT
#include "host/box/batch_progress.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "platform/exit_notes/terminal_safe.h"

namespace {

constexpr int kBarWidth = 24;
constexpr auto kTickInterval = std::chrono::milliseconds(250);

// Rounds to whole seconds and shows hours only when needed: 59.6 gives 1:00, 75 gives 1:15 and
// 3,725 gives 1:02:05.
std::string clockText(double seconds) {
    const long whole = std::lround(seconds);
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

// write may take only part of the text, so the loop goes on from where it stopped.
void writeAll(const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + at, text.size() - at);
        if (n <= 0) return;  // a closed or broken standard error loses the bar, nothing more
        at += static_cast<size_t>(n);
    }
}

}  // namespace

// With 41 of 300 done, current is 42 and 41 * 24 / 300 fills 3 places. An empty total gives a full
// bar instead of a division by zero. done must not exceed total, as the subtractions are unsigned.
std::string progressLine(size_t done, size_t total, double seconds) {
    const size_t current = done < total ? done + 1 : total;
    const size_t filled = total == 0 ? kBarWidth : done * kBarWidth / total;
    std::string line = "disk " + std::to_string(current) + " of " + std::to_string(total) + " [" +
                       std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "]";
    // Also keeps the divisions below away from zero.
    if (done == 0 || seconds <= 0) return line;
    const double rate = static_cast<double>(done) / seconds;
    char figures[64];
    // A slow drive reads better as seconds a disk than as a rate that rounds to nothing.
    if (rate >= 1)
        std::snprintf(figures, sizeof figures, "  %.1f disks/s  ", rate);
    else
        std::snprintf(figures, sizeof figures, "  %.1f s/disk  ", seconds / static_cast<double>(done));
    // With 41 of 300 done in 82 seconds the rate is 0.5, shown as 2.0 s/disk, and the other 259
    // need 518 seconds: 8:38.
    return line + figures + clockText(static_cast<double>(total - done) / rate) + " left";
}

BatchProgress::BatchProgress(size_t total, bool shown) : total_(total), shown_(shown) {
    if (!shown_) return;
    std::lock_guard lock(mutex_);
    drawLocked();
    ticker_ = std::jthread([this](const std::stop_token& stop) {
        std::unique_lock held(mutex_);
        while (!stop.stop_requested()) {
            // The predicate is always false, so the wait ends only on the interval or a stop
            // request. The mutex is released meanwhile, which lets the other methods in.
            tick_.wait_for(held, stop, kTickInterval, [] { return false; });
            if (!stop.stop_requested() && !finished_) drawLocked();
        }
    });
}

BatchProgress::~BatchProgress() { finish(); }

void BatchProgress::diskDone() {
    std::lock_guard lock(mutex_);
    ++done_;
    if (shown_ && !finished_) drawLocked();
}

// Draws nothing itself; the new total appears at the next redraw.
void BatchProgress::setTotal(size_t total) {
    std::lock_guard lock(mutex_);
    total_ = total;
}

// Clearing, writing and redrawing happen under one lock, so the ticker cannot draw a bar into the
// middle of the line.
void BatchProgress::say(const std::string& line) {
    std::lock_guard lock(mutex_);
    if (shown_ && !finished_) clearLocked();
    writeAll(terminalSafe(line) + "\n");
    if (shown_ && !finished_) drawLocked();
}

// The ticker is joined before the mutex is taken: it needs the mutex to leave its wait, so joining
// while holding it would deadlock. Repeated calls do no harm, and without a bar there is no thread
// to join.
void BatchProgress::finish() {
    ticker_.request_stop();
    if (ticker_.joinable()) ticker_.join();
    std::lock_guard lock(mutex_);
    if (shown_ && !finished_) clearLocked();
    finished_ = true;
}

// The caller holds mutex_. The carriage return goes back to the line's start, and the closing
// escape erases what a longer earlier bar left behind.
void BatchProgress::drawLocked() {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    writeAll("\r" + progressLine(done_, total_, seconds) + "\x1b[K");
}

void BatchProgress::clearLocked() { writeAll("\r\x1b[K"); }
