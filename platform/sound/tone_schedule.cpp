// SPDX-License-Identifier: MIT
#include "platform/sound/tone_schedule.h"

#include <algorithm>

// Lays sounds end to end as spans on the clock and keeps them in order of both id and time.
// Searches and removals rely on that order. New sounds start at the end of the queue, or now if
// that has passed.
void ToneSchedule::append(double now, const std::vector<Sound>& sounds) {
    double at = std::max(now, end_);
    for (const Sound& sound : sounds) {
        if (sound.seconds <= 0) continue;
        const double until = at + sound.seconds;
        spans_.push_back({nextId_++, sound.frequency, at, until});
        at = until;
    }
    end_ = std::max(end_, at);
}

void ToneSchedule::stopAt(double now) {
    // A stop at 2 cuts a span from 1 to 3 down to 1 to 2; one from 3 to 4 shrinks to nothing at 3
    // and is erased below.
    for (ToneSpan& span : spans_) span.end = std::min(span.end, std::max(span.start, now));
    std::erase_if(spans_, [](const ToneSpan& span) { return span.end <= span.start; });
    // Pulled back so that the next sound starts at once and not where the dropped ones would have
    // ended.
    end_ = std::min(end_, now);
}

bool ToneSchedule::soundingAt(double time) const {
    return std::any_of(spans_.begin(), spans_.end(), [time](const ToneSpan& span) {
        return span.frequency > 0 && span.start <= time && time < span.end;
    });
}

std::optional<ToneSpan> ToneSchedule::span(uint64_t id) const {
    for (const ToneSpan& span : spans_)
        if (span.id == id) return span;
    return std::nullopt;
}

std::optional<ToneSpan> ToneSchedule::firstAfter(uint64_t last) const {
    for (const ToneSpan& span : spans_)
        if (span.id > last) return span;
    return std::nullopt;
}

void ToneSchedule::dropPlayedThrough(uint64_t id, double now) {
    while (!spans_.empty() && spans_.front().id <= id && spans_.front().end <= now) spans_.pop_front();
}
