// SPDX-License-Identifier: MIT
#include "platform/sound/music_string.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "platform/failure.h"

namespace {

// Turns a music string into notes with a pitch, a sounding time and a quiet time. A reader walks
// the text once, one command letter at a time; each command either changes the reader's settings
// or appends a note worked out from the settings at that point. The reader works on a copy of the
// settings, which is handed back only after the whole string has been read. Whatever doesn't fit
// the notation ends in the same failure.
constexpr int kHighestOctave = 6;
// Seven octaves of twelve notes: N84 is semitone 83, the B of octave 6 (12 * 6 + 11).
constexpr int kNotesInRange = 84;
constexpr int kSemitonesA440 = 33;  // A of octave 2 in this counting is 440 Hz

[[noreturn]] void illegal() { raiseFailure("Illegal function call", failure_at::musicString); }

class MusicReader {
public:
    MusicReader(std::string_view music, MusicSettings settings) : text_(music), settings_(settings) {}
    std::vector<MusicNote> readAll();
    const MusicSettings& settings() const { return settings_; }

private:
    void readCommand(char command);
    void readNote(char letter);
    void readNumberedNote();
    void readPause();
    void readMode();
    std::optional<int> number();
    int numberIn(int low, int high);
    double dots();
    char next();
    bool atEnd();
    double wholeNoteSeconds() const { return 240.0 / settings_.tempo; }
    void addNote(int semitones, int length, double dotFactor);

    std::string_view text_;
    size_t at_ = 0;
    MusicSettings settings_;
    std::vector<MusicNote> notes_;
};

// Also skips blanks, so it moves the position; after it returns false, text_[at_] is a valid
// character that is not a blank.
bool MusicReader::atEnd() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
    return at_ >= text_.size();
}

// Gives '\0' at the end of the text; no command or mode matches that, so a string ending in a bare
// M is illegal.
char MusicReader::next() {
    if (atEnd()) return '\0';
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text_[at_++])));
}

std::optional<int> MusicReader::number() {
    // Called for its skipping of blanks. Blanks inside a number are not skipped: "L1 6" reads 1,
    // then fails on 6 as a command.
    atEnd();
    if (at_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[at_]))) return std::nullopt;
    long value = 0;
    while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) {
        value = value * 10 + (text_[at_++] - '0');
        if (value > 99999) value = 99999;  // far out of every range; keeps it from overflowing
    }
    return static_cast<int>(value);
}

int MusicReader::numberIn(int low, int high) {
    const std::optional<int> value = number();
    // A missing number is as illegal as one out of range; these commands have no default.
    if (!value || *value < low || *value > high) illegal();
    return *value;
}

// Each dot makes the note half as long again.
double MusicReader::dots() {
    double factor = 1;
    while (!atEnd() && text_[at_] == '.') {
        // The factors multiply: one dot gives 1.5, two give 2.25.
        factor *= 1.5;
        ++at_;
    }
    return factor;
}

// A negative semitone stands for a pause. At tempo 120 a whole note lasts 2 s, so a quarter takes
// 0.5 s; with 7 eighths sounding that is 0.4375 s of tone and 0.0625 s of quiet.
void MusicReader::addNote(int semitones, int length, double dotFactor) {
    const double seconds = wholeNoteSeconds() / length * dotFactor;
    if (semitones < 0) {
        notes_.push_back({0, 0, seconds});
        return;
    }
    const double sounding = seconds * settings_.soundingEighths / 8;
    notes_.push_back({notePitch(semitones), sounding, seconds - sounding});
}

void MusicReader::readNote(char letter) {
    static constexpr int kSemitoneOfLetter[] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    // The letter must be A to G, which readCommand has checked; it indexes the table directly.
    const int natural = kSemitoneOfLetter[letter - 'A'];
    int semitone = natural;
    if (!atEnd() && (text_[at_] == '#' || text_[at_] == '+' || text_[at_] == '-')) {
        // Only a black key can be reached: B#, E#, C- and F- are not notes.
        const bool sharp = text_[at_++] != '-';
        const bool whiteKeyAbove = natural == 4 || natural == 11;
        const bool whiteKeyBelow = natural == 0 || natural == 5;
        if ((sharp && whiteKeyAbove) || (!sharp && whiteKeyBelow)) illegal();
        semitone += sharp ? 1 : -1;
    }
    int length = settings_.length;
    // A length written after the note holds for this note alone; settings_.length stays as it was.
    if (const std::optional<int> given = number()) {
        if (*given < 1 || *given > 64) illegal();
        length = *given;
    }
    // The dots come last in the text, after the sign and the length. C# in octave 4 is 12 * 4 + 1
    // = 49.
    addNote(12 * settings_.octave + semitone, length, dots());
}

void MusicReader::readNumberedNote() {
    const int note = numberIn(0, kNotesInRange);
    // Numbers count from 1 and ignore the current octave: N34 is semitone 33, which is 440 Hz.
    addNote(note - 1, settings_.length, dots());  // N0 is a pause
}

void MusicReader::readPause() {
    const int length = numberIn(1, 64);
    addNote(-1, length, dots());
}

void MusicReader::readMode() {
    switch (next()) {
        case 'N': settings_.soundingEighths = 7; break;
        case 'L': settings_.soundingEighths = 8; break;
        case 'S': settings_.soundingEighths = 6; break;
        // F and B act on the string as a whole: the caller looks at the flag after reading, so the
        // last one decides.
        case 'F': settings_.background = false; break;
        case 'B': settings_.background = true; break;
        default: illegal();
    }
}

void MusicReader::readCommand(char command) {
    if (command >= 'A' && command <= 'G') return readNote(command);
    switch (command) {
        case 'N': return readNumberedNote();
        case 'P': return readPause();
        case 'M': return readMode();
        case 'T': settings_.tempo = numberIn(32, 255); return;
        case 'L': settings_.length = numberIn(1, 64); return;
        case 'O': settings_.octave = numberIn(0, kHighestOctave); return;
        // Steps past either end stay at the end, whereas O with a number out of range is illegal.
        case '>': settings_.octave = std::min(settings_.octave + 1, kHighestOctave); return;
        case '<': settings_.octave = std::max(settings_.octave - 1, 0); return;
        default: illegal();
    }
}

std::vector<MusicNote> MusicReader::readAll() {
    while (!atEnd()) readCommand(next());
    // Moves the notes out, so a reader is good for one call.
    return std::move(notes_);
}

}  // namespace

double notePitch(int semitonesFromOctave0C) {
    // Twelve semitones double the frequency: A of octave 4 is semitone 57, 24 above the reference,
    // so 1760 Hz.
    return 440.0 * std::exp2((semitonesFromOctave0C - kSemitonesA440) / 12.0);
}

std::vector<MusicNote> parseMusicString(std::string_view music, MusicSettings& settings) {
    MusicReader reader(music, settings);
    std::vector<MusicNote> notes = reader.readAll();
    // Reached only when readAll returns normally; a failure leaves the caller's settings
    // untouched.
    settings = reader.settings();
    return notes;
}
