// SPDX-License-Identifier: MIT
// Where the speaker's sound goes: a sound card, the PC-speaker device, a WAV file or nowhere.
#pragma once

#include <memory>
#include <string>

#include "platform/sound/tone_schedule.h"

// What an output sees of the schedule while it plays one span.
class SpanTimeline {
public:
    virtual ~SpanTimeline() = default;
    virtual double now() = 0;
    // The span's end as it stands now: a stop may cut it short, down to its start.
    virtual double end() = 0;
    // Returns at `time` or earlier, when the schedule changes.
    virtual void waitUntil(double time) = 0;
    // Returns once the span is due, or at once when it was dropped.
    void waitForStart(double start) {
        while (now() < start && end() > start) waitUntil(start);
    }
    // Returns once the span is over, however it ends.
    void waitForEnd() {
        for (double until = end(); now() < until; until = end()) waitUntil(until);
    }
};

// Called on the player's thread only, one span after another in time order.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void play(const ToneSpan& span, SpanTimeline& timeline) = 0;
    // Nothing more is to be played for now.
    virtual void idle() {}
    // The player has stopped; everything played is out.
    virtual void finish() {}
};

class SilentOutput : public SoundOutput {
public:
    void play(const ToneSpan&, SpanTimeline& timeline) override { timeline.waitForEnd(); }
};

// "auto", "alsa", "pcspkr", "none" or "wav:FILE"; throws std::invalid_argument for anything
// else and for an output that was asked for by name and cannot be opened.
std::unique_ptr<SoundOutput> openSoundOutput(const std::string& mode);

// Sound outputs; each returns null when it cannot be opened.
// `device` is an ALSA device name; the program uses "default".
std::unique_ptr<SoundOutput> openAlsaOutput(const char* device, std::string& error);
std::unique_ptr<SoundOutput> openPcSpeakerOutput();
// Async-signal-safe: stops the PC-speaker device's tone, if one is open.
void silencePcSpeakerAtOnce();
std::unique_ptr<SoundOutput> openWavOutput(const std::string& path, std::string& error);
