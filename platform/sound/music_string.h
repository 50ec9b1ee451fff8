// SPDX-License-Identifier: MIT
// The PC's music-string notation: a string becomes a list of notes and pauses.
#pragma once

#include <string_view>
#include <vector>

// The notation's settings; they carry over from one string to the next.
struct MusicSettings {
    int tempo = 120;          // quarter notes per minute, 32-255
    int length = 4;           // 1 whole, 4 quarter, ... 64
    int octave = 4;           // 0-6
    int soundingEighths = 7;  // of each note: MN 7, ML 8, MS 6
    bool background = false;  // MB: the player does not wait
};

// A note sounds `frequency` for `soundSeconds`, then keeps quiet for `quietSeconds`;
// a pause has frequency 0 and sounds nothing.
struct MusicNote {
    double frequency = 0;
    double soundSeconds = 0;
    double quietSeconds = 0;
};

// The equal-tempered pitch of a note counted in semitones from C of octave 0.
double notePitch(int semitonesFromOctave0C);

// Reads a whole string; `settings` change only when it is valid. A bad string raises
// "Illegal function call".
std::vector<MusicNote> parseMusicString(std::string_view music, MusicSettings& settings);
