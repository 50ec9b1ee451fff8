// SPDX-License-Identifier: MIT
// Flux images decoded to the raw image they were made from: FAT images made by mkfs.fat and
// mtools, written as flux by the tests' own MFM encoder (with a disk whose speed swings,
// noisy transitions, several revolutions and spoilt sectors), then read by the decoder.
#include "platform/disk_images/flux/flux_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/disk_images/flux/clock_recovery.h"
#include "platform/disk_images/flux/mfm_sectors.h"
#include "platform/drives/drive_map.h"
#include "platform/drives/fat_volume.h"
#include "platform/exit_notes/exit_notes.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/mfm_flux_writer.h"

namespace {

using namespace drive_test;
using namespace flux_writer;

// A collector's disk of that kind: a label and files in the root and a folder.
std::string rawDisk(const ScratchFolder& scratch, const FloppyKind& kind) {
    const std::string image = scratch / (std::string(kind.name) + ".img");
    makeImage(image, kind.kilobytes, "FLUX" + std::string(kind.name));
    addFile(scratch, image, "COMMAND.COM", 25307);
    addFile(scratch, image, "README.TXT", 1200);
    shell("mmd -i " + shellQuoted(image) + " ::UTILS");
    return readFile(image);
}

FluxDecoding decode(const std::string& file) {
    return decodeFluxImage(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

// The decoded disk's bytes; a sector it could not read is "?" throughout.
std::string bytesOf(SectorImage& image) {
    std::string out(image.size(), '\0');
    for (uint32_t s = 0; s < image.sectorCount(); ++s) {
        const uint64_t at = uint64_t{s} * image.sectorSize();
        if (!image.read(at, image.sectorSize(), reinterpret_cast<uint8_t*>(&out[at])))
            std::memset(&out[at], '?', image.sectorSize());
    }
    return out;
}

size_t sectorOffset(const FloppyKind& kind, int cylinder, int head, int record) {
    return ((size_t(cylinder) * 2 + head) * kind.sectorsPerTrack + record - 1) * 512;
}

enum class Container { scp, hfe };

struct RoundTrip {
    const char* name;
    FloppyKind kind;
    Container container;
    Jitter jitter;
};

const RoundTrip kRoundTrips[] = {
    {"Scp360K", k360K, Container::scp, {0.03, 0.08, 3}},
    {"Scp720K", k720K, Container::scp, {0.03, 0.08, 4}},
    {"Scp1200K", k1200K, Container::scp, {0.03, 0.08, 5}},
    {"Scp1440K", k1440K, Container::scp, {0.03, 0.08, 6}},
    {"Hfe360K", k360K, Container::hfe, {}},
    {"Hfe720K", k720K, Container::hfe, {}},
    {"Hfe1200K", k1200K, Container::hfe, {}},
    {"Hfe1440K", k1440K, Container::hfe, {}},
};

class FluxRoundTripTest : public ::testing::TestWithParam<RoundTrip> {
protected:
    ScratchFolder scratch;
};

TEST_P(FluxRoundTripTest, DecodesToTheRawImageByteForByte) {
    const RoundTrip& c = GetParam();
    const std::string raw = rawDisk(scratch, c.kind);
    ASSERT_EQ(raw.size(), size_t(c.kind.kilobytes) * 1024);
    const std::string file = c.container == Container::scp ? scpImage(raw, c.kind, 2, c.jitter) : hfeImage(raw, c.kind);
    FluxDecoding decoded = decode(file);
    ASSERT_TRUE(decoded.sectors) << decoded.reason;
    EXPECT_EQ(decoded.reason, "");
    EXPECT_TRUE(bytesOf(*decoded.sectors) == raw) << "the decoded disk differs from the raw image";
}

INSTANTIATE_TEST_SUITE_P(Kinds, FluxRoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// The clock recovery on one high-density track: every sector of it found with good data,
// however the disk's speed swings and its transitions wander.
TEST(FluxClockTest, HoldsThroughSpeedSwingAndNoise) {
    std::string raw(1440 * 1024, '\0');
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<char>(i * 7 + i / 512);
    const struct {
        double speedSwing, noise;
    } cases[] = {{0, 0}, {0.02, 0}, {0.05, 0}, {0, 0.15}, {0.03, 0.10}, {0.05, 0.10}, {0.08, 0.05}, {0.10, 0.15}};
    for (const auto& c : cases) {
        SCOPED_TRACE("speed swing " + std::to_string(c.speedSwing) + ", noise " + std::to_string(c.noise));
        const auto cells = trackCells(raw, k1440K, 3, 1);
        const std::vector<double> times = fluxTimes({cells, cells}, k1440K, {c.speedSwing, c.noise, 11});
        std::vector<uint32_t> ticks;  // in tenths of a nanosecond
        for (double t : times) ticks.push_back(static_cast<uint32_t>(t * 10));
        const double cell = estimateCellLength(ticks.data(), ticks.size());
        EXPECT_NEAR(cell, 10000, 500) << "a high-density cell is 1 microsecond";
        const std::vector<FoundSector> found = findMfmSectors(recoverCells(ticks.data(), ticks.size(), cell));
        ASSERT_EQ(found.size(), 36u) << "18 sectors in each of two revolutions";
        for (const FoundSector& sector : found) {
            EXPECT_EQ(sector.id.cylinder, 3);
            EXPECT_EQ(sector.id.head, 1);
            ASSERT_TRUE(sector.dataGood) << "sector " << int{sector.id.record};
            const size_t at = sectorOffset(k1440K, 3, 1, sector.id.record);
            EXPECT_TRUE(std::string(sector.data.begin(), sector.data.end()) == raw.substr(at, 512));
        }
    }
}

class FluxDamageTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
};

// Each sector is taken from a revolution where its CRC is good, whichever that is.
TEST_F(FluxDamageTest, ASectorSpoiltInSomeRevolutionsComesFromAnother) {
    const std::string raw = rawDisk(scratch, k720K);
    const std::vector<Damage> damage = {{0, 0, 1, {0, 1}}, {0, 1, 2, {1, 2}}, {5, 0, 9, {0, 2}}};
    FluxDecoding decoded = decode(scpImage(raw, k720K, 3, {0.02, 0.05, 21}, damage));
    ASSERT_TRUE(decoded.sectors) << decoded.reason;
    EXPECT_TRUE(bytesOf(*decoded.sectors) == raw);
}

// Spoilt in every revolution: that sector alone cannot be read, and where it holds the root
// directory the disk gives the read error any unreadable disk gives.
TEST_F(FluxDamageTest, ASectorSpoiltInEveryRevolutionIsUnreadable) {
    const std::string raw = rawDisk(scratch, k1440K);
    // The root directory of a 1.44M disk starts at sector 19: cylinder 0, head 1, record 2.
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"scp", scpImage(raw, k1440K, 3, {0.02, 0.05, 31}, {{0, 1, 2, {}}})},
        {"hfe", hfeImage(raw, k1440K, {{0, 1, 2, {}}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FluxDecoding decoded = decode(c.file);
        ASSERT_TRUE(decoded.sectors) << decoded.reason;
        std::string expected = raw;
        expected.replace(sectorOffset(k1440K, 0, 1, 2), 512, std::string(512, '?'));
        EXPECT_TRUE(bytesOf(*decoded.sectors) == expected) << "only that sector is lost";
        EXPECT_EQ(readFatVolume(*decoded.sectors).fault, DriveFault::generalFailure);
    }
}

// The last cylinder gave no sector at all: the disk is still as long as its boot sector says,
// those sectors unreadable rather than missing.
TEST_F(FluxDamageTest, ALostLastCylinderKeepsTheDiskItsLength) {
    const std::string raw = rawDisk(scratch, k720K);
    std::string file = hfeImage(raw, k720K);
    // Cylinder 79's track: blank, both sides.
    const size_t entry = 512 + 79 * 4;
    const size_t at = size_t(uint8_t(file[entry]) | uint8_t(file[entry + 1]) << 8) * 512;
    const size_t length = size_t(uint8_t(file[entry + 2]) | uint8_t(file[entry + 3]) << 8);
    std::memset(&file[at], 0, length);
    FluxDecoding decoded = decode(file);
    ASSERT_TRUE(decoded.sectors) << decoded.reason;
    std::string expected = raw;
    expected.replace(sectorOffset(k720K, 79, 0, 1), 18 * 512, std::string(18 * 512, '?'));
    EXPECT_TRUE(bytesOf(*decoded.sectors) == expected);
}

std::string withTrackZeroBlank(std::string scp) {
    // Track 0's first revolution: the same count of flux times, all far too long for MFM.
    const size_t header = uint8_t(scp[0x10]) | uint8_t(scp[0x11]) << 8 | uint8_t(scp[0x12]) << 16;
    const size_t entries = uint8_t(scp[header + 8]) | uint8_t(scp[header + 9]) << 8 | uint8_t(scp[header + 10]) << 16;
    const size_t data = header + (uint8_t(scp[header + 12]) | uint8_t(scp[header + 13]) << 8);
    for (size_t i = 0; i < entries; ++i) scp.replace(data + 2 * i, 2, "\x30\x00", 2);
    return scp;
}

TEST(FluxReasonTest, AFileWithNoMfmSectorsOrNoFluxSaysSo) {
    std::string raw(360 * 1024, '\0');
    std::string blankHfe = hfeImage(raw, k360K);
    std::memset(&blankHfe[1024], 0, blankHfe.size() - 1024);
    std::string fmLikeHfe = hfeImage(raw, k360K);
    for (size_t i = 1024; i < fmLikeHfe.size(); ++i) fmLikeHfe[i] = '\x55';  // a transition every other cell
    const struct {
        const char* what;
        std::string file;
        const char* reason;
    } cases[] = {
        {"not flux at all", std::string(2048, 'x'), "not a flux image (neither HFE nor SCP)"},
        {"an HFE with blank tracks", blankHfe, "no MFM sectors found on track 0"},
        {"an HFE of one steady tone", fmLikeHfe, "no MFM sectors found on track 0"},
        {"an SCP whose track 0 is blank", withTrackZeroBlank(scpImage(raw, k360K, 1)),
         "no MFM sectors found on track 0"},
        {"an SCP cut in its header", std::string("SCP\x19\x80\x02"), "SCP header cut short"},
        {"an SCP without track 0",
         std::string("SCP\x19\x80\x02\x00\x4f\x01\x00\x00\x00\x00\x00\x00\x00", 16) + std::string(168 * 4, '\0'),
         "the flux image has no track 0"},
        {"an HFE of version 3", std::string("HXCHFEV3") + std::string(1024, '\0'),
         "HFE version 3 images are not read, only version 1"},
        {"an HFE cut in its header", std::string("HXCPICFE\x00\x50\x02", 11), "HFE header cut short"},
        {"an HFE with no sides", std::string("HXCPICFE\x00\x50\x00", 11) + std::string(1024, '\0'),
         "HFE header gives 80 tracks and 0 sides"},
    };
    for (const auto& c : cases) {
        const FluxDecoding decoded = decode(c.file);
        EXPECT_FALSE(decoded.sectors) << c.what;
        EXPECT_EQ(decoded.reason, c.reason) << c.what;
    }
}

// Through drive A, as the program reads a disk: a flux image found by its first bytes,
// whatever its name and however it is packed; a file called a flux image that is none says so.
class FluxDriveTest : public ::testing::Test {
protected:
    void SetUp() override { clearExitNotes(); }
    void TearDown() override { mapDrive('A', ""); }
    ScratchFolder scratch;
};

TEST_F(FluxDriveTest, AFluxImageIsADiskHoweverItIsKept) {
    writeFile(scratch / "disk.scp", scpImage(rawDisk(scratch, k360K), k360K, 1, {0.02, 0.05, 41}));
    const std::string q = shellQuoted(scratch.path());
    shell("cd " + q + " && cp disk.scp disk.bin && gzip -k disk.scp && zip -q box.zip disk.scp");
    for (const char* name : {"disk.scp", "disk.bin", "disk.scp.gz", "box.zip"}) {
        mapDrive('A', scratch / name);
        const DriveReading reading = readDriveDirectory('A');
        ASSERT_EQ(reading.fault, DriveFault::none) << name;
        EXPECT_EQ(reading.listing.label, "FLUX360K   ") << name;
        ASSERT_EQ(reading.listing.entries.size(), 3u) << name;
        EXPECT_EQ(reading.listing.entries[0].name + reading.listing.entries[0].extension, "COMMAND COM") << name;
    }
    EXPECT_EQ(exitNotes().size(), 0u);
}

TEST_F(FluxDriveTest, AFileCalledAFluxImageThatIsNoneSaysSo) {
    writeFile(scratch / "disk.scp", std::string(4096, 'x'));
    mapDrive('A', scratch / "disk.scp");
    EXPECT_EQ(readDriveDirectory('A').fault, DriveFault::invalidMedia);
    ASSERT_EQ(exitNotes().size(), 1u);
    EXPECT_EQ(exitNotes()[0], scratch / "disk.scp" + ": not a flux image (neither HFE nor SCP)");
}

// A flux image keeps every revolution, so one floppy may take more than any sector image;
// past the flux limit it is refused, with a note, without being read.
TEST_F(FluxDriveTest, AFluxImageMayBeLargerThanASectorImageUpToItsOwnLimit) {
    writeFile(scratch / "large.scp", scpImage(rawDisk(scratch, k360K), k360K, 1));
    shell("truncate -s 150M " + shellQuoted(scratch / "large.scp"));
    mapDrive('A', scratch / "large.scp");
    const DriveReading large = readDriveDirectory('A');
    ASSERT_EQ(large.fault, DriveFault::none);
    EXPECT_EQ(large.listing.label, "FLUX360K   ");
    // Packed, it may unpack to as much: the limit is the flux image's, not a sector image's.
    shell("cd " + shellQuoted(scratch.path()) + " && gzip -1 -k large.scp && zip -q -1 large.zip large.scp");
    for (const char* packed : {"large.scp.gz", "large.zip"}) {
        mapDrive('A', scratch / packed);
        const DriveReading unpacked = readDriveDirectory('A');
        ASSERT_EQ(unpacked.fault, DriveFault::none) << packed;
        EXPECT_EQ(unpacked.listing.label, "FLUX360K   ") << packed;
    }
    writeFile(scratch / "huge.scp", std::string("SCP\x19\x80\x01", 6));
    shell("truncate -s 257M " + shellQuoted(scratch / "huge.scp"));
    mapDrive('A', scratch / "huge.scp");
    EXPECT_EQ(readDriveDirectory('A').fault, DriveFault::generalFailure);
    ASSERT_EQ(exitNotes().size(), 1u);
    EXPECT_EQ(exitNotes()[0], scratch / "huge.scp" + ": more than 256 MiB, too large for a flux image of a floppy");
}

}  // namespace
