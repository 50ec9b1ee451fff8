// SPDX-License-Identifier: MIT
// Commodore names in UTF-8: letters, the characters ASCII lacks, graphics and the padding.
#include "platform/file_systems/petscii.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
    std::string field;
    const char* utf8;
};

std::string name(const std::string& field) {
    return petsciiName(reinterpret_cast<const uint8_t*>(field.data()), field.size());
}

TEST(Petscii, NamesAsTheC64ShowsThemOnPowerUp) {
    const NameCase cases[] = {
        {"GAME 2: 1-UP!", "GAME 2: 1-UP!"},
        {"@[]$%&*+,./<=>?", "@[]$%&*+,./<=>?"},
        {"\x5c\x5e\x5f", "\u00A3\u2191\u2190"},
        {"\x7e\xde\xff", "\u03C0\u03C0\u03C0"},
        // The shifted letters, in both their ranges.
        {"\xc1\xda\x61\x7a", "azaz"},
        // Colour and cursor codes and graphics have no character of their own.
        {std::string("\x00\x0d\x05\x93\x60\x7b\xa1\xc0\xe0", 9), "_________"},
        {"AB\xa0\xa0\xa0", "AB"},
        {"AB\xa0\x43\x44", "AB"},
        {"\xa0\x41\x42", ""},
    };
    for (const NameCase& c : cases) EXPECT_EQ(name(c.field), c.utf8) << c.utf8;
}

TEST(Petscii, StopsAtTheEndOfTheField) {
    const uint8_t field[] = {'A', 'B', 'C'};
    EXPECT_EQ(petsciiName(field, 2), "AB");
}

}  // namespace
