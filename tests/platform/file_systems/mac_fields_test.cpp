// SPDX-License-Identifier: MIT
// Mac Roman names and 1904-based dates, as HFS and MFS keep them.
#include "platform/file_systems/mac_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/support/file_and_shell_text.h"

namespace {

std::string utf8Of(const std::string& macRoman) {
    return macRomanToUtf8(reinterpret_cast<const uint8_t*>(macRoman.data()), macRoman.size());
}

// glibc's iconv knows Mac Roman too; it differs from Apple's own table only at 0xC6, where it
// has the Greek capital delta for the increment sign, and at 0xF0, the Apple logo, which it
// puts elsewhere in the private use area.
TEST(MacRoman, UpperHalfAgreesWithIconvAndApplesTableWhereItDiffers) {
    int status = -1;
    const std::string viaIconv =
        commandOutput("printf \"$(printf '\\\\%03o' $(seq 128 255))\" | iconv -f MACINTOSH -t UTF-8", &status);
    ASSERT_EQ(status, 0) << "iconv could not convert from MACINTOSH";
    std::string expected = viaIconv;
    const auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    replace("\u0394", "\u2206");
    replace("\U0000E01E", "\U0000F8FF");
    std::string upperHalf;
    for (int byte = 0x80; byte <= 0xFF; ++byte) upperHalf += static_cast<char>(byte);
    EXPECT_EQ(utf8Of(upperHalf), expected);
    EXPECT_EQ(utf8Of("Big/File 1.0"), "Big/File 1.0");
    EXPECT_EQ(utf8Of("Caf\x8E"), "Caf\u00E9");
}

struct DateCase {
    uint32_t seconds;
    ForeignTime time;
};

TEST(MacTime, SecondsSince1904AreTheDateAsKept) {
    const DateCase cases[] = {
        {1, {1904, 1, 1, 0, 0, 1}},
        {31622399, {1904, 12, 31, 23, 59, 59}},  // 1904 was a leap year
        {2703486600u, {1989, 9, 1, 8, 30, 0}},
        {3034670400u, {2000, 2, 29, 12, 0, 0}},
        {0xFFFFFFFFu, {2040, 2, 6, 6, 28, 15}},
    };
    for (const DateCase& c : cases) {
        const ForeignTime t = macTime(c.seconds);
        EXPECT_EQ((std::array{t.year, t.month, t.day, t.hour, t.minute, t.second}),
                  (std::array{c.time.year, c.time.month, c.time.day, c.time.hour, c.time.minute, c.time.second}))
            << c.seconds;
    }
    EXPECT_FALSE(macTime(0).known());
}

}  // namespace
