// SPDX-License-Identifier: MIT
// What the speaker is to play and when: spans of a square wave (or of quiet) on the sound
// clock, one after another. Not thread-safe; the player guards it.
#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <vector>

// One request's piece of sound, before it is placed in time; frequency 0 keeps quiet.
struct Sound {
    double frequency = 0;
    double seconds = 0;
};

struct ToneSpan {
    uint64_t id = 0;
    double frequency = 0;
    double start = 0;
    double end = 0;
};

class ToneSchedule {
public:
    // Places the sounds one after the other, beginning at `now` or where the schedule ends.
    void append(double now, const std::vector<Sound>& sounds);
    // Silence from `now` on: a sounding span is cut there, spans still to come are dropped.
    void stopAt(double now);
    // Where the last span ends; before the first one, minus infinity.
    double end() const { return end_; }
    bool soundingAt(double time) const;
    // The span with this id as it stands now; none once it was dropped or handed on.
    std::optional<ToneSpan> span(uint64_t id) const;
    // The earliest span after the one with id `last` (0: from the beginning).
    std::optional<ToneSpan> firstAfter(uint64_t last) const;
    // Forgets the spans up to and including `id` that are over at `now`: they have been played.
    // A span handed to the output ahead of its time still sounds until its end.
    void dropPlayedThrough(uint64_t id, double now);

private:
    std::deque<ToneSpan> spans_;
    uint64_t nextId_ = 1;
    double end_ = -std::numeric_limits<double>::infinity();
};
