// SPDX-License-Identifier: MIT
#include "platform/cp437/cp437_unicode.h"

#include <gtest/gtest.h>

namespace {

// Checks the CP437 conversions in both directions and the UTF-8 encoder. A table pins chosen bytes
// to their glyphs, and a round trip then covers the printable bytes. Control codes, which decode
// to pictures but can also be typed, get a separate test.
struct GlyphCase {
    // An int, so that a failure message prints a number and not a character.
    int byte;
    char32_t unicode;
};

TEST(Cp437Unicode, GlyphSpotChecks) {
    const GlyphCase cases[] = {
        {0x00, U' '},      {0x01, U'\u263A'}, {0x07, U'\u2022'}, {0x0D, U'\u266A'}, {0x1B, U'\u2190'},
        {0x1F, U'\u25BC'}, {0x20, U' '},      {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'},
        {0x80, U'\u00C7'}, {0x9E, U'\u20A7'}, {0xAB, U'\u00BD'}, {0xAC, U'\u00BC'}, {0xB3, U'\u2502'},
        {0xBF, U'\u2510'}, {0xC0, U'\u2514'}, {0xC4, U'\u2500'}, {0xD9, U'\u2518'}, {0xDA, U'\u250C'},
        {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
    };
    for (const auto& c : cases) EXPECT_EQ(cp437::toUnicode(static_cast<uint8_t>(c.byte)), c.unicode) << c.byte;
}

// Bytes 0x00 and 0x20 both decode to a space, which can map back only to 0x20.
TEST(Cp437Unicode, EveryGlyphMapsBackToItsByte) {
    for (int byte = 1; byte < 256; ++byte) {
        if (byte < 0x20 || byte == 0x7F) continue;  // typed control characters keep their meaning
        auto back = cp437::fromUnicode(cp437::toUnicode(static_cast<uint8_t>(byte)));
        ASSERT_TRUE(back.has_value()) << byte;
        EXPECT_EQ(*back, byte);
    }
}

TEST(Cp437Unicode, ControlCharactersAndUnmappableCharacters) {
    // Gives 13 although byte 0x0D decodes to U+266A.
    EXPECT_EQ(cp437::fromUnicode(U'\r'), 13);
    EXPECT_EQ(cp437::fromUnicode(U'\x1b'), 27);
    EXPECT_EQ(cp437::fromUnicode(U'\u263A'), 1);
    EXPECT_FALSE(cp437::fromUnicode(U'\u20AC').has_value());  // euro sign
    EXPECT_FALSE(cp437::fromUnicode(U'\U0001F600').has_value());
    // One past U+10FFFF, the last code point.
    EXPECT_FALSE(cp437::fromUnicode(0x110000).has_value());
}

TEST(Cp437Unicode, Utf8Encoding) {
    // One case per UTF-8 length: U+00BC splits into 0x02 and 0x3C, giving C2 BC.
    const std::pair<char32_t, std::string> cases[] = {
        {U'A', "A"}, {U'\u00BC', "\xc2\xbc"}, {U'\u2502', "\xe2\x94\x82"}, {U'\U0001F600', "\xf0\x9f\x98\x80"}};
    for (const auto& [code, bytes] : cases) {
        std::string out;
        cp437::appendUtf8(out, code);
        EXPECT_EQ(out, bytes);
    }
}

}  // namespace
