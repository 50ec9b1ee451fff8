// SPDX-License-Identifier: MIT
#include "platform/sound/music_string.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace {

// A note as the ear takes it: pitch to the hertz, lengths in milliseconds.
struct HeardNote {
    int hertz;  // 0 for a pause
    // Sounding and quiet time together make the note's full length; a pause is all quiet.
    double soundMs;
    double quietMs;
};

struct MusicCase {
    const char* music;
    std::vector<HeardNote> notes;
};

constexpr double k32ndAt128 = 58.59375;  // 60 / 128 / 8 seconds
// A note sounds for 7/8 of its length unless ML or MS says otherwise: here 51.27 ms, then 7.32 ms
// of quiet.
constexpr double kSounding32nd = k32ndAt128 * 7 / 8;

TEST(MusicStringTest, NotesLengthsAndPauses) {
    // Without settings a note is a quarter at tempo 120, 500 ms, in the octave where C is 1047 Hz.
    // ML sounds all of it and MS 6/8, so 375 and 125 ms. Each dot multiplies the length by 1.5, so
    // "C.." lasts 500 * 2.25 = 1125 ms, split 984.375 and 140.625. '<' and '>' stop at octaves 0
    // and 6: "O6>C" is still 4186 Hz, the C of octave 6.
    const MusicCase cases[] = {
        {"T128L32CDEFGAB",
         {{1047, kSounding32nd, k32ndAt128 / 8},
          {1175, kSounding32nd, k32ndAt128 / 8},
          {1319, kSounding32nd, k32ndAt128 / 8},
          {1397, kSounding32nd, k32ndAt128 / 8},
          {1568, kSounding32nd, k32ndAt128 / 8},
          {1760, kSounding32nd, k32ndAt128 / 8},
          {1976, kSounding32nd, k32ndAt128 / 8}}},
        {"", {}},
        {"A", {{1760, 437.5, 62.5}}},
        {"ML C", {{1047, 500, 0}}},
        {"MS C", {{1047, 375, 125}}},
        {"MS MN C", {{1047, 437.5, 62.5}}},
        {"C8", {{1047, 218.75, 31.25}}},
        {"L16 A4 A", {{1760, 437.5, 62.5}, {1760, 109.375, 15.625}}},
        {"C.", {{1047, 656.25, 93.75}}},
        {"C..", {{1047, 984.375, 140.625}}},
        {"P4", {{0, 0, 500}}},
        {"P8.", {{0, 0, 375}}},
        {"N0", {{0, 0, 500}}},
        {"N1 N49 N84", {{65, 437.5, 62.5}, {1047, 437.5, 62.5}, {7902, 437.5, 62.5}}},
        {"O0C O6B", {{65, 437.5, 62.5}, {7902, 437.5, 62.5}}},
        {"C# D- C+ E- B-",
         {{1109, 437.5, 62.5}, {1109, 437.5, 62.5}, {1109, 437.5, 62.5}, {1245, 437.5, 62.5}, {1865, 437.5, 62.5}}},
        {"<C >>C", {{523, 437.5, 62.5}, {2093, 437.5, 62.5}}},
        {"O6>C O0<C", {{4186, 437.5, 62.5}, {65, 437.5, 62.5}}},
        {"T255 L64 A", {{1760, 240.0 / 255 / 64 * 7 / 8 * 1000, 240.0 / 255 / 64 / 8 * 1000}}},
        {"T32 L1 ML A", {{1760, 7500, 0}}},
        {"c d mlE", {{1047, 437.5, 62.5}, {1175, 437.5, 62.5}, {1319, 500, 0}}},
    };
    for (const MusicCase& c : cases) {
        SCOPED_TRACE(c.music);
        // Fresh for each case, since the parser carries tempo, octave and length over in it.
        MusicSettings settings;
        const std::vector<MusicNote> notes = parseMusicString(c.music, settings);
        // An assertion that ends the test, because the loop below indexes both lists by the same
        // position.
        ASSERT_EQ(notes.size(), c.notes.size());
        for (size_t i = 0; i < notes.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(std::lround(notes[i].frequency), c.notes[i].hertz);
            EXPECT_NEAR(notes[i].soundSeconds * 1000, c.notes[i].soundMs, 1e-6);
            EXPECT_NEAR(notes[i].quietSeconds * 1000, c.notes[i].quietMs, 1e-6);
        }
    }
}

TEST(MusicStringTest, BadStringsAreIllegalFunctionCalls) {
    // Many of these lie just past a limit: T31 and T256, L0 and L65, O7, N85, P0 and P65. Others
    // lack their number, or put a sharp or flat on a note that does not take it. The last ones
    // begin with good notes, which does not save them.
    const char* const cases[] = {"H",   "X",   "T31", "T256", "T",   "L0", "L65",  "L",   "O7",
                                 "O",   "N85", "N",   "P0",   "P65", "P",  "M",    "MX",  "C0",
                                 "C65", "B#",  "E+",  "C-",   "F-",  "#",  "CDE;", "C,D", "T128L32CDEFGAB!"};
    for (const char* music : cases) {
        SCOPED_TRACE(music);
        MusicSettings settings;
        try {
            parseMusicString(music, settings);
            ADD_FAILURE() << "accepted";
        } catch (const PlatformFailure& failure) {
            EXPECT_EQ(failure.message(), "Illegal function call");
            EXPECT_EQ(failure.address().segment, failure_at::musicString.segment);
            EXPECT_EQ(failure.address().offset, failure_at::musicString.offset);
        }
    }
}

TEST(MusicStringTest, SettingsCarryOverButNotFromABadString) {
    MusicSettings settings;
    parseMusicString("T60 O2 L8 ML MB", settings);
    // H is refused only after the other commands have been read, so this shows that none of them
    // stick. Had they done so, A would be in octave 5 with 0.375 s of sound and 0.125 s of quiet,
    // and MF would have cleared background. Instead T60, L8 and ML give 60 / 60 / 2 = 0.5 s
    // without a gap, and octave 2 gives 440 Hz.
    EXPECT_THROW(parseMusicString("T240 O5 L2 MS MF H", settings), PlatformFailure);
    const std::vector<MusicNote> notes = parseMusicString("A", settings);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(std::lround(notes[0].frequency), 440);
    EXPECT_NEAR(notes[0].soundSeconds, 0.5, 1e-9);
    EXPECT_NEAR(notes[0].quietSeconds, 0, 1e-9);
    EXPECT_TRUE(settings.background);
}

}  // namespace
