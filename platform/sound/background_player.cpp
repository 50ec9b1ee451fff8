// SPDX-License-Identifier: MIT
#include "platform/sound/background_player.h"

#include <algorithm>
#include <limits>

namespace {
// How long the program's view may go without an update while it waits for a sound.
constexpr double kPresentEvery = 0.05;
}  // namespace

// The schedule as the output sees one span of it.
class BackgroundPlayer::Timeline : public SpanTimeline {
public:
    // Holds its own copy of the span, so it still has the id and the start after the schedule has
    // dropped the entry.
    Timeline(BackgroundPlayer& player, const ToneSpan& span) : player_(player), span_(span) {}
    double now() override { return player_.clock_->now(); }
    double end() override {
        std::lock_guard lock(player_.mutex_);
        // Remembers which state of the schedule this end belongs to; waitUntil compares against
        // it, so end() has to be called before each wait.
        seenChanges_ = player_.changes_;
        const std::optional<ToneSpan> current = player_.schedule_.span(span_.id);
        // A span that is gone counts as ending at its start, which makes waitForStart return.
        return current ? current->end : span_.start;
    }
    // A change since the caller last looked at the end is not slept through.
    void waitUntil(double time) override {
        std::unique_lock lock(player_.mutex_);
        if (player_.quitting_ || player_.changes_ != seenChanges_) return;
        player_.clock_->waitOn(player_.wake_, lock, time);
    }

private:
    BackgroundPlayer& player_;
    ToneSpan span_;
    uint64_t seenChanges_ = 0;
};

// The thread starts in the initializer list, so thread_ has to stay the last member: run() uses
// the others at once.
BackgroundPlayer::BackgroundPlayer(std::unique_ptr<SoundOutput> output, std::shared_ptr<SoundClock> clock)
    : output_(std::move(output)), clock_(std::move(clock)), thread_([this] { run(); }) {}

BackgroundPlayer::~BackgroundPlayer() { finish(); }

void BackgroundPlayer::play(const std::vector<Sound>& sounds) {
    std::lock_guard lock(mutex_);
    schedule_.append(clock_->now(), sounds);
    ++changes_;
    wake_.notify_all();
}

void BackgroundPlayer::stop() {
    std::lock_guard lock(mutex_);
    schedule_.stopAt(clock_->now());
    ++changes_;
    wake_.notify_all();
}

bool BackgroundPlayer::sounding() {
    std::lock_guard lock(mutex_);
    return schedule_.soundingAt(clock_->now());
}

void BackgroundPlayer::waitUntilQuiet(const std::function<void()>& meanwhile, double longest) {
    const double giveUp = clock_->now() + longest;
    for (;;) {
        double end;
        {
            std::lock_guard lock(mutex_);
            end = std::min(schedule_.end(), giveUp);
            // sleepUntil may move a manual clock without telling anyone, so the player's thread is
            // nudged to look at the time again.
            wake_.notify_all();
        }
        const double now = clock_->now();
        if (now >= end) break;
        meanwhile();
        // With 0.12 s left this sleeps to 0.05, 0.10 and 0.12, calling `meanwhile` before each
        // sleep.
        clock_->sleepUntil(std::min(end, now + kPresentEvery));
    }
    if (clock_->now() >= giveUp) stop();
}

void BackgroundPlayer::finish() {
    if (finished_) return;
    // Cutting the schedule first lets the output return soon. The join is done without the mutex,
    // which run() needs in order to leave, and the output is finished only after its thread has
    // ended.
    stop();
    {
        std::lock_guard lock(mutex_);
        quitting_ = true;
        wake_.notify_all();
    }
    thread_.join();
    output_->finish();
    finished_ = true;
}

void BackgroundPlayer::playNext(std::unique_lock<std::mutex>& lock, const ToneSpan& span) {
    // The output runs unlocked because Timeline takes the same mutex, and so that play() and
    // stop() can get through meanwhile.
    lock.unlock();
    Timeline timeline(*this, span);
    output_->play(span, timeline);
    lock.lock();
    schedule_.dropPlayedThrough(span.id, clock_->now());
}

void BackgroundPlayer::run() {
    std::unique_lock lock(mutex_);
    uint64_t last = 0;
    bool idle = true;
    for (;;) {
        // A span may stay in the schedule after the output returns early, so progress is kept by
        // id rather than by taking the front.
        if (const std::optional<ToneSpan> span = schedule_.firstAfter(last)) {
            idle = false;
            last = span->id;
            playNext(lock, *span);
        } else if (quitting_) {
            break;
        } else if (!idle) {
            idle = true;
            lock.unlock();
            output_->idle();
            lock.lock();
        } else {
            // The mutex is held from the checks to this wait, so no request slips in between; a
            // spurious wake just repeats the checks.
            wake_.wait(lock);
        }
    }
    lock.unlock();
    if (!idle) output_->idle();
}
