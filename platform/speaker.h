// SPDX-License-Identifier: MIT
// The PC speaker and the console bell.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class SoundClock;

// "auto", "alsa", "pcspkr", "none" or "wav:FILE"; throws std::invalid_argument otherwise.
void configureSpeaker(const std::string& mode);
// The same, playing by a clock of the caller's (tests move time themselves).
void configureSpeaker(const std::string& mode, std::shared_ptr<SoundClock> clock);
// The console's bell, after any tone still sounding.
void consoleBell();
// A square wave of a frequency for a number of 18.2 Hz clock ticks; returns at once and
// sounds on. Duration 0 only stops a tone that is still sounding.
void soundTone(int frequency, int ticks);
// A music string in the PC's notation; in the default foreground mode it returns when played.
void playMusicString(std::string_view music);
// Whether the speaker sounds a tone at this moment.
bool speakerSounding();
// For a crash handler (async-signal-safe): the PC-speaker device goes quiet, which it would
// not do by itself when the program dies.
void silenceSpeakerAtOnce();
// Lets a sounding tone end and closes the sound device.
void shutdownSpeaker();
