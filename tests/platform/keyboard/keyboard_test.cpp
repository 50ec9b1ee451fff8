// SPDX-License-Identifier: MIT
#include "platform/keyboard/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pushes typed and pasted keys into a keyboard, refuses pastes by number, and checks which keys
// remain and whether a bell is due. Keys pushed without a number count as paste 0, which is
// typing. The helper here empties the queue in order, so a test can compare all that is left at
// once.
std::vector<BufferedKey> takeAll(Keyboard& keyboard) {
    std::vector<BufferedKey> keys;
    while (keyboard.hasKey()) keys.push_back(keyboard.takeBuffered());
    return keys;
}

TEST(Keyboard, ARefusedPasteGoesWholeWithOneBellAndTypingStays) {
    Keyboard keyboard;
    keyboard.push("a");
    keyboard.push("x", 1);
    keyboard.push("y", 1);
    keyboard.push("b");
    // Drops x and y from between the typed keys, and paste 1 stays refused, so the z pushed later
    // is dropped too.
    keyboard.refusePaste(1);
    EXPECT_TRUE(keyboard.takeRefusalBell());
    // Asking for the bell also clears it, so a second call finds none.
    EXPECT_FALSE(keyboard.takeRefusalBell());
    keyboard.push("z", 1);  // the rest of it, read later
    keyboard.push("c", 2);  // the next paste is another matter
    keyboard.push("d");
    EXPECT_FALSE(keyboard.takeRefusalBell()) << "one bell per paste";
    const std::vector<BufferedKey> expected = {{"a", 0}, {"b", 0}, {"c", 2}, {"d", 0}};
    EXPECT_EQ(takeAll(keyboard), expected);
}

TEST(Keyboard, TheBellIsDueOnlyWhenSomethingOfThePasteWent) {
    struct Case {
        const char* what;
        bool keyTaken;
        bool restArrives;
        bool bell;
    };
    const Case cases[] = {
        {"the paste ended with the key that ended the entry", false, false, false},
        {"more of it arrives afterwards", false, true, true},
        {"the caller refused a key it took", true, false, true},
    };
    for (const Case& c : cases) {
        Keyboard keyboard;
        // With nothing queued, a bell can come from just two things: the flag for a key already
        // taken, or a later push of the same paste.
        keyboard.refusePaste(4, c.keyTaken);
        if (c.restArrives) keyboard.push("b", 4);
        EXPECT_EQ(keyboard.takeRefusalBell(), c.bell) << c.what;
        EXPECT_FALSE(keyboard.hasKey()) << c.what;
    }
}

TEST(Keyboard, TypingIsNeverRefusedAndNeverLost) {
    Keyboard keyboard;
    // Number 0 belongs to typing, so this refusal must have no effect on the keys that follow.
    keyboard.refusePaste(0);
    std::string typed;
    // A changing letter pattern shows lost or swapped keys, which a single repeated letter would
    // hide.
    for (int i = 0; i < 5000; ++i) typed += static_cast<char>('a' + i % 26);
    for (char c : typed) keyboard.push(std::string(1, c));
    std::string taken;
    while (keyboard.hasKey()) taken += keyboard.take();
    EXPECT_EQ(taken, typed);
    EXPECT_FALSE(keyboard.takeRefusalBell());
}

}  // namespace
