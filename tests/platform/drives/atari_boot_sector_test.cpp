// SPDX-License-Identifier: MIT
// Which boot sectors are taken for an Atari ST floppy's: TOS's BPB on a disk of its size, and
// never one that carries a PC's marks.
#include "platform/drives/atari_boot_sector.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/atari_st_disk.h"

namespace {

using atari_st_disk::blankAtariStDisk;

constexpr uint64_t k720K = 1440 * 512;

// Takes the sector as a string so that tests can edit it with string calls. The disk size is
// separate because it is judged against the sector count in the BPB. The callers here pass a full
// 512 bytes.
std::optional<DiskGeometry> geometryOf(const std::string& boot, uint64_t diskBytes = k720K) {
    return atariStGeometry(reinterpret_cast<const uint8_t*>(boot.data()), diskBytes);
}

std::string stBoot() { return blankAtariStDisk().substr(0, 512); }

TEST(AtariBootSector, TosFloppyGivesItsBpbAndNoSerial) {
    std::string boot = stBoot();
    // In a DOS boot sector 0x29 at this offset announces a serial number. On this disk it must
    // not, which the last check confirms.
    boot[38] = 0x29;  // boot code there, not DOS's extended BPB
    const auto g = geometryOf(boot);
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->bytesPerSector, 512u);
    EXPECT_EQ(g->sectorsPerCluster, 2u);
    EXPECT_EQ(g->reservedSectors, 1u);
    EXPECT_EQ(g->fatCount, 2u);
    EXPECT_EQ(g->rootEntries, 112u);
    EXPECT_EQ(g->totalSectors, 1440u);
    EXPECT_EQ(g->sectorsPerFat, 5u);
    EXPECT_FALSE(g->hasSerial);
}

TEST(AtariBootSector, MediaByteAndBootCodeDoNotMatter) {
    for (const uint8_t media : {0x00, 0xF7, 0xF8, 0xF9}) {
        std::string boot = blankAtariStDisk({.media = media}).substr(0, 512);
        boot.replace(0, 2, std::string(2, '\0'));  // a disk TOS does not boot from
        // The braces turn the byte into a number, which would otherwise be printed as a character.
        EXPECT_TRUE(geometryOf(boot).has_value()) << int{media};
    }
}

// One change to a boot sector that is accepted without it, so a refusal can only come from that
// change.
struct Spoilt {
    const char* name;
    std::function<void(std::string&)> spoil;
};

void PrintTo(const Spoilt& s, std::ostream* out) { *out << s.name; }

class NotAtariBootSector : public ::testing::TestWithParam<Spoilt> {};

TEST_P(NotAtariBootSector, IsRefused) {
    std::string boot = stBoot();
    GetParam().spoil(boot);
    EXPECT_FALSE(geometryOf(boot).has_value());
}

// Stores a 16-bit value low byte first, as the BPB holds it: 1449 is 0x05A9 and becomes A9 05.
void setWord(std::string& b, size_t at, unsigned v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

// 100 root entries of 32 bytes make 3200, which is not a multiple of 512, while the usual 112 make
// exactly seven sectors. The counts 1449 and 1431 are nine sectors, one whole track, above and
// below the image's 1440. The near jump needs its length given because it holds a NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotAtariBootSector,
    ::testing::Values(Spoilt{"ShortX86Jump", [](std::string& b) { b.replace(0, 3, "\xEB\x3C\x90"); }},
                      Spoilt{"NearX86Jump", [](std::string& b) { b.replace(0, 3, std::string("\xE9\x00\x01", 3)); }},
                      Spoilt{"PcSignature", [](std::string& b) { b.replace(510, 2, "\x55\xAA"); }},
                      Spoilt{"Blank", [](std::string& b) { b.assign(512, '\0'); }},
                      Spoilt{"LargeSectors", [](std::string& b) { setWord(b, 11, 1024); }},
                      Spoilt{"FourSectorsACluster", [](std::string& b) { b[13] = 4; }},
                      Spoilt{"TwoReservedSectors", [](std::string& b) { setWord(b, 14, 2); }},
                      Spoilt{"OneFat", [](std::string& b) { b[16] = 1; }},
                      Spoilt{"RootNotWholeSectors", [](std::string& b) { setWord(b, 17, 100); }},
                      Spoilt{"NoRoot", [](std::string& b) { setWord(b, 17, 0); }},
                      Spoilt{"NoFat", [](std::string& b) { setWord(b, 22, 0); }},
                      Spoilt{"NoSectorsATrack", [](std::string& b) { setWord(b, 24, 0); }},
                      Spoilt{"ThreeSides", [](std::string& b) { setWord(b, 26, 3); }},
                      Spoilt{"TrackMoreThanTheImage", [](std::string& b) { setWord(b, 19, 1449); }},
                      Spoilt{"TrackLessThanTheImage", [](std::string& b) { setWord(b, 19, 1431); }}),
    [](const auto& info) { return std::string(info.param.name); });

// An image a few sectors short of its last track, or with some bytes past it, is still the disk.
TEST(AtariBootSector, ImageWithinATrackOfTheBpbIsTheDisk) {
    // The difference must stay below one track of nine sectors, 4608 bytes. Eight sectors short or
    // 4000 bytes over still pass, and nine sectors short is refused.
    EXPECT_TRUE(geometryOf(stBoot(), k720K - 8 * 512).has_value());
    EXPECT_TRUE(geometryOf(stBoot(), k720K + 4000).has_value());
    EXPECT_FALSE(geometryOf(stBoot(), k720K - 9 * 512).has_value());
    EXPECT_FALSE(geometryOf(stBoot(), k720K / 2).has_value());
}

}  // namespace
