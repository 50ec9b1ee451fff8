// SPDX-License-Identifier: MIT
// ImageDisk and TeleDisk images cut after their first tracks: the cut's length worked out by
// hand from each small image's records, no cut wherever the records leave any doubt, and
// libdsk reading a real image from its cut until a sector beyond it is asked for.
#include "platform/disk_images/sealed_helper/first_tracks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/disk_images/sealed_helper/image_formats.h"
#include "tests/support/drive_test_support.h"

namespace {

using namespace drive_test;

using Bytes = std::string;

const Bytes kImdHeader = "IMD 1.18: test\r\n\x1a";  // 17 bytes

// An ImageDisk track of one 128-byte sector: mode, cylinder, head (and map flags), one
// sector, size code 0, the sector map, then type 1 and the data, or type 2 and a fill byte.
Bytes imdTrack(int cylinder, int head, bool compressed = false, int sectorType = -1) {
    Bytes t = {'\x05', static_cast<char>(cylinder), static_cast<char>(head), '\x01', '\x00', '\x01'};
    if (head & 0x80) t += static_cast<char>(cylinder);  // cylinder map
    const int type = sectorType >= 0 ? sectorType : compressed ? 2 : 1;
    t += static_cast<char>(type);
    t += type % 2 == 1 ? Bytes(128, 'd') : Bytes(1, '\xe5');
    return t;
}

// A TeleDisk header ("TD", no comment unless told), the rest of its fields left zero.
Bytes tdHeader(const char* signature = "TD", int commentLength = -1) {
    Bytes h = Bytes(signature, 2) + Bytes(10, '\0');
    if (commentLength < 0) return h;
    h[7] = '\x80';
    Bytes comment(10, '\0');
    comment[2] = static_cast<char>(commentLength);
    return h + comment + Bytes(static_cast<size_t>(commentLength), 'c');
}

// A TeleDisk track of one 128-byte sector stored plainly (a block of 129 bytes: encoding 0
// and the data), or one whose syndrome says it has no data.
Bytes tdTrack(int cylinder, int head, bool noData = false) {
    Bytes t = {'\x01', static_cast<char>(cylinder), static_cast<char>(head), '\0'};
    t += Bytes{static_cast<char>(cylinder), static_cast<char>(head), '\x01', '\0', noData ? '\x10' : '\0', '\0'};
    if (!noData) t += Bytes{'\x81', '\0', '\0'} + Bytes(128, 'd');
    return t;
}

const Bytes kTdEnd = {'\xff', '\0', '\0', '\0'};

struct CutCase {
    const char* name;
    Bytes image;
    size_t cutLength;  // 0: no cut
    uint32_t cylinders;
    uint32_t heads;
};

// imdTrack is 5 + 1 + 1 + 128 = 135 bytes (8 compressed, 136 with a cylinder map); tdTrack
// is 4 + 6 + 2 + 129 = 141 bytes (10 without data).
const CutCase kCuts[] = {
    {"ImageDiskTwoSides", kImdHeader + imdTrack(0, 0) + imdTrack(0, 1) + imdTrack(1, 0, true) + imdTrack(1, 1, true),
     17 + 135 + 135, 2, 2},
    {"ImageDiskOneSide", kImdHeader + imdTrack(0, 0) + imdTrack(1, 0, true) + imdTrack(2, 0), 17 + 135 + 8, 3, 1},
    {"ImageDiskCylinderMap", kImdHeader + imdTrack(0, 0x80) + imdTrack(0, 1) + imdTrack(1, 0), 17 + 136 + 135, 2, 2},
    {"ImageDiskOfOneTrack", kImdHeader + imdTrack(0, 0), 17 + 135, 1, 1},
    {"ImageDiskTrackTwice", kImdHeader + imdTrack(0, 0) + imdTrack(0, 1) + imdTrack(0, 1), 0, 0, 0},
    {"ImageDiskHeadsSwapped", kImdHeader + imdTrack(0, 1) + imdTrack(0, 0) + imdTrack(1, 0), 0, 0, 0},
    {"ImageDiskCutShort", kImdHeader + imdTrack(0, 0) + imdTrack(0, 1) + imdTrack(1, 0).substr(0, 60), 0, 0, 0},
    {"ImageDiskUnknownSectorType", kImdHeader + imdTrack(0, 0) + imdTrack(0, 1, false, 9), 0, 0, 0},
    {"ImageDiskWithoutCommentEnd", "IMD 1.18: no end" + imdTrack(0, 0), 0, 0, 0},
    {"TeleDiskTwoSides", tdHeader() + tdTrack(0, 0) + tdTrack(0, 1) + tdTrack(1, 0) + kTdEnd, 12 + 141 + 141 + 4, 2, 2},
    {"TeleDiskSectorWithoutData", tdHeader() + tdTrack(0, 0, true) + tdTrack(0, 1) + tdTrack(1, 0) + kTdEnd,
     12 + 10 + 141 + 4, 2, 2},
    {"TeleDiskComment", tdHeader("TD", 5) + tdTrack(0, 0) + tdTrack(0, 1) + tdTrack(1, 1) + kTdEnd,
     12 + 15 + 141 + 141 + 4, 2, 2},
    {"TeleDiskAdvancedCompression", tdHeader("td") + tdTrack(0, 0) + tdTrack(0, 1) + kTdEnd, 0, 0, 0},
    {"TeleDiskWithoutEnd", tdHeader() + tdTrack(0, 0) + tdTrack(0, 1) + tdTrack(1, 0), 0, 0, 0},
    {"TeleDiskJunkAfterEnd", tdHeader() + tdTrack(0, 0) + tdTrack(0, 1) + kTdEnd + "junk", 0, 0, 0},
    {"NeitherFormat", Bytes(600, 'x'), 0, 0, 0},
};

class FirstTracksTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(FirstTracksTest, CutsAfterTwoTracksOrNotAtAll) {
    const CutCase& c = GetParam();
    const std::vector<uint8_t> image(c.image.begin(), c.image.end());
    const std::optional<FirstTracks> cut = firstTracksOf(image, 2);
    if (c.cutLength == 0) {
        EXPECT_FALSE(cut.has_value());
        return;
    }
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->cylinders, c.cylinders);
    EXPECT_EQ(cut->heads, c.heads);
    EXPECT_EQ(cut->tracks, c.cylinders * c.heads == 1 ? 1u : 2u);
    ASSERT_EQ(cut->image.size(), c.cutLength);
    const bool teleDisk = c.image.rfind("TD", 0) == 0;
    // The image's own bytes up to the cut, and TeleDisk's closing record after them.
    const size_t kept = c.cutLength - (teleDisk ? kTdEnd.size() : 0);
    EXPECT_EQ(Bytes(cut->image.begin(), cut->image.begin() + static_cast<long>(kept)), c.image.substr(0, kept));
    if (teleDisk) {
        EXPECT_EQ(Bytes(cut->image.end() - 4, cut->image.end()), kTdEnd);
    }
}

INSTANTIATE_TEST_SUITE_P(Records, FirstTracksTest, ::testing::ValuesIn(kCuts),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 720 KB disk (9 sectors a track, two sides) in each format: libdsk is handed its first two
// tracks, and the whole image once a sector past them is read, which reads as the raw one.
TEST(FirstTracksInLibdsk, WholeImageOpenedOnlyForASectorPastTheCut) {
    ScratchFolder scratch;
    const std::string raw = scratch / "disk.img";
    makeImage(raw, 720, "CUT");
    addFile(scratch, raw, "FAR.DAT", 200000);
    const std::vector<uint8_t> rawBytes = fileBytes(raw);
    for (const char* type : {"imd", "tele"}) {
        SCOPED_TRACE(type);
        const std::string converted = scratch / (std::string("disk.") + type);
        shell(std::string("dsktrans -otype ") + type + " " + shellQuoted(raw) + " " + shellQuoted(converted) +
              " >/dev/null");
        const std::vector<uint8_t> image = fileBytes(converted);
        Opening opening = openWithLibdsk(image);
        ASSERT_TRUE(opening.disk);
        OpenedDisk& disk = *opening.disk;
        EXPECT_EQ(disk.sectorCount(), 1440u);
        EXPECT_EQ(disk.sectorsAtHand(), 18u);
        uint8_t sector[512];
        ASSERT_TRUE(disk.readSector(17, sector));
        EXPECT_EQ(std::vector<uint8_t>(sector, sector + 512),
                  std::vector<uint8_t>(rawBytes.begin() + 17 * 512, rawBytes.begin() + 18 * 512));
        EXPECT_EQ(disk.sectorsAtHand(), 18u);
        ASSERT_TRUE(disk.readSector(300, sector));
        EXPECT_EQ(disk.sectorsAtHand(), 1440u);
        EXPECT_EQ(std::vector<uint8_t>(sector, sector + 512),
                  std::vector<uint8_t>(rawBytes.begin() + 300 * 512, rawBytes.begin() + 301 * 512));
    }
}

}  // namespace
