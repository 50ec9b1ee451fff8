// SPDX-License-Identifier: MIT
// Amiga disks kept as flux decoded to the ADF they were written from: ADFs of bytes from a
// seeded generator, written as SCP (the disk's speed swinging, transitions off, several
// revolutions) and HFE by the tests' own Amiga MFM writer, whose HFE mame's floptool also reads.
#include "platform/disk_images/flux/amiga_mfm_track.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/disk_images/flux/clock_recovery.h"
#include "platform/disk_images/flux/flux_image.h"
#include "platform/disk_images/flux/mfm_sectors.h"
#include "tests/support/amiga_flux_writer.h"
#include "tests/support/drive_test_support.h"

namespace {

using namespace drive_test;
using namespace flux_writer;

constexpr size_t kDoubleDensityBytes = 901120, kHighDensityBytes = 1802240;

std::string adfOf(const FloppyKind& kind, unsigned seed) {
    std::mt19937 random(seed);
    std::string adf(size_t(kind.kilobytes) * 1024, '\0');
    for (char& byte : adf) byte = static_cast<char>(random());
    return adf;
}

std::string sectorOf(const std::string& adf, const FloppyKind& kind, int cylinder, int head, int sector) {
    return adf.substr(((size_t(cylinder) * 2 + head) * kind.sectorsPerTrack + sector) * 512, 512);
}

FluxDecoding decode(const std::string& file) {
    return decodeFluxImage(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

std::string bytesOf(SectorImage& image) {
    std::string out(image.size(), '\0');
    EXPECT_TRUE(image.read(0, out.size(), reinterpret_cast<uint8_t*>(out.data()))) << "a sector unreadable";
    return out;
}

enum class Container { scp, hfe };

struct RoundTrip {
    const char* name;
    FloppyKind kind;
    Container container;
    size_t bytes;
};

const RoundTrip kRoundTrips[] = {
    {"ScpDoubleDensity", kAmigaDD, Container::scp, kDoubleDensityBytes},
    {"ScpHighDensity", kAmigaHD, Container::scp, kHighDensityBytes},
    {"HfeDoubleDensity", kAmigaDD, Container::hfe, kDoubleDensityBytes},
    {"HfeHighDensity", kAmigaHD, Container::hfe, kHighDensityBytes},
};

class AmigaFluxRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

// Every track's index falls inside its sector 0: an SCP gives that sector whole where one
// revolution runs into the next, an HFE where its loop of cells does.
TEST_P(AmigaFluxRoundTripTest, DecodesToTheAdfByteForByte) {
    const RoundTrip& c = GetParam();
    const std::string adf = adfOf(c.kind, 7);
    ASSERT_EQ(adf.size(), c.bytes);
    const std::string file =
        c.container == Container::scp ? amigaScpImage(adf, c.kind, 2, {0.03, 0.08, 9}) : amigaHfeImage(adf, c.kind);
    FluxDecoding decoded = decode(file);
    ASSERT_TRUE(decoded.sectors) << decoded.reason;
    EXPECT_EQ(decoded.sectors->sectorSize(), 512u);
    EXPECT_EQ(decoded.sectors->sectorCount(), c.bytes / 512);
    EXPECT_TRUE(bytesOf(*decoded.sectors) == adf) << "the decoded disk differs from the ADF";
}

INSTANTIATE_TEST_SUITE_P(AmigaKinds, AmigaFluxRoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// floptool turns the writer's HFE into an ADF (it checks each sector's checksums): the whole
// ADF when each track starts at sector 0; every sector but the one the index cuts when it
// does not, as floptool reads a track from the index once round.
TEST(AmigaFluxOracleTest, FloptoolReadsTheWritersHfeAsTheAdf) {
    if (commandOutput("command -v floptool").empty()) GTEST_SKIP() << "needs floptool (mame-tools)";
    ScratchFolder scratch;
    const std::string adf = adfOf(kAmigaDD, 11);
    for (const AmigaIndex index : {AmigaIndex::beforeSectorZero, AmigaIndex::inSectorZero}) {
        const bool cut = index == AmigaIndex::inSectorZero;
        SCOPED_TRACE(cut ? "index in sector 0" : "index before sector 0");
        writeFile(scratch / "disk.hfe", amigaHfeImage(adf, kAmigaDD, {}, index));
        shell("rm -f " + shellQuoted(scratch / "disk.adf"));
        shell("floptool flopconvert hfe adf " + shellQuoted(scratch / "disk.hfe") + " " +
              shellQuoted(scratch / "disk.adf"));
        const std::string read = readFile(scratch / "disk.adf");
        ASSERT_EQ(read.size(), kDoubleDensityBytes);
        for (int track = 0; track < 160; ++track) {
            for (int sector = cut ? 1 : 0; sector < 11; ++sector) {
                const size_t at = (size_t(track) * 11 + sector) * 512;
                ASSERT_TRUE(read.compare(at, 512, adf, at, 512) == 0) << "track " << track << " sector " << sector;
            }
        }
    }
}

// Two revolutions of a high-density track read through the clock recovery: each copy of a
// sector that the stream holds whole, however the disk's speed swings and its transitions
// wander.
TEST(AmigaFluxTrackTest, FindsEverySectorThroughSpeedSwingAndNoise) {
    const std::string adf = adfOf(kAmigaHD, 3);
    const struct {
        double speedSwing, noise;
    } cases[] = {{0, 0}, {0.03, 0.10}, {0.05, 0.10}, {0.08, 0.05}, {0.10, 0.15}};
    for (const auto& c : cases) {
        SCOPED_TRACE("speed swing " + std::to_string(c.speedSwing) + ", noise " + std::to_string(c.noise));
        const auto cells = amigaTrackCells(adf, kAmigaHD, 41, 1);
        std::vector<uint32_t> ticks;  // in tenths of a nanosecond
        for (double t : fluxTimes({cells, cells}, kAmigaHD, {c.speedSwing, c.noise, 5}))
            ticks.push_back(static_cast<uint32_t>(t * 10));
        const double cell = estimateCellLength(ticks.data(), ticks.size());
        const std::vector<AmigaSector> found = findAmigaSectors(recoverCells(ticks.data(), ticks.size(), cell));
        // Sectors 1 to 21 in each revolution, and sector 0 where the first runs into the second.
        ASSERT_EQ(found.size(), 43u);
        std::multiset<int> numbers;
        for (const AmigaSector& sector : found) {
            numbers.insert(sector.sector);
            EXPECT_EQ(sector.track, 83);
            ASSERT_TRUE(sector.dataGood) << "sector " << int{sector.sector};
            EXPECT_TRUE(std::string(sector.data.begin(), sector.data.end()) ==
                        sectorOf(adf, kAmigaHD, 41, 1, sector.sector));
        }
        EXPECT_EQ(numbers.count(0), 1u);
        for (int number = 1; number < 22; ++number) EXPECT_EQ(numbers.count(number), 2u) << number;
    }
}

// One cell of sector 2's header changed (a bit of its sector number, making it claim to be
// sector 0): the header checksum keeps it out. Sector 7's data spoilt: its header is found,
// its data marked bad.
TEST(AmigaFluxTrackTest, ChecksBothChecksums) {
    const std::string adf = adfOf(kAmigaDD, 5);
    std::vector<unsigned char> cells = amigaTrackCells(adf, kAmigaDD, 5, 1, {7}, AmigaIndex::beforeSectorZero);
    size_t syncs = 0;
    uint32_t window = 0;
    for (size_t i = 0; i < cells.size() && syncs < 3; ++i) {
        window = window << 1 | cells[i];
        if (window != 0x44894489 || ++syncs < 3) continue;
        cells[i + 1 + 2 * 11 + 1] ^= 1;  // the odd half's 12th data bit: bit 9 of the header
    }
    ASSERT_EQ(syncs, 3u);
    std::set<int> numbers;
    for (const AmigaSector& sector : findAmigaSectors(cells)) {
        EXPECT_TRUE(numbers.insert(sector.sector).second) << "sector " << int{sector.sector} << " twice";
        EXPECT_EQ(sector.track, 11);
        EXPECT_EQ(sector.dataGood, sector.sector != 7) << "sector " << int{sector.sector};
        if (!sector.dataGood) continue;
        EXPECT_TRUE(std::string(sector.data.begin(), sector.data.end()) ==
                    sectorOf(adf, kAmigaDD, 5, 1, sector.sector));
    }
    EXPECT_EQ(numbers, (std::set<int>{0, 1, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// What tells the disks apart on track 0: neither's sectors are found on the other's track.
TEST(AmigaFluxTrackTest, PcAndAmigaTracksAreToldApart) {
    const std::string pc(720 * 1024, '\x4e'), amiga = adfOf(kAmigaDD, 1);
    const std::vector<unsigned char> pcTrack = trackCells(pc, k720K, 0, 0);
    const std::vector<unsigned char> amigaTrack = amigaTrackCells(amiga, kAmigaDD, 0, 0);
    EXPECT_EQ(findMfmSectors(pcTrack).size(), 9u);
    EXPECT_EQ(findAmigaSectors(pcTrack).size(), 0u);
    EXPECT_EQ(findAmigaSectors(amigaTrack).size(), 10u) << "sector 0 is cut by the index";
    EXPECT_EQ(findMfmSectors(amigaTrack).size(), 0u);
}

// Each sector is taken from a revolution whose data checksum is good, whichever that is.
TEST(AmigaFluxDamageTest, ASectorSpoiltInSomeRevolutionsComesFromAnother) {
    const std::string adf = adfOf(kAmigaDD, 13);
    const std::vector<Damage> damage = {{0, 0, 3, {0}}, {40, 1, 5, {0, 1}}, {79, 1, 10, {1, 2}}};
    FluxDecoding decoded = decode(amigaScpImage(adf, kAmigaDD, 3, {0.02, 0.05, 17}, damage));
    ASSERT_TRUE(decoded.sectors) << decoded.reason;
    EXPECT_TRUE(bytesOf(*decoded.sectors) == adf);
}

std::string withCylinderBlank(std::string hfe, int cylinder) {
    const size_t entry = 512 + size_t(cylinder) * 4;
    const size_t at = size_t(uint8_t(hfe[entry]) | uint8_t(hfe[entry + 1]) << 8) * 512;
    const size_t length = size_t(uint8_t(hfe[entry + 2]) | uint8_t(hfe[entry + 3]) << 8);
    hfe.replace(at, length, length, '\0');
    return hfe;
}

// A sector that no revolution gave whole, or a track that gave nothing, and the disk is not
// read, with the first such sector named.
TEST(AmigaFluxDamageTest, ASectorSpoiltInEveryRevolutionMakesTheDiskUnreadable) {
    const std::string dd = adfOf(kAmigaDD, 19), hd = adfOf(kAmigaHD, 23);
    const struct {
        const char* what;
        std::string file;
        const char* reason;
    } cases[] = {
        {"an SCP of three revolutions", amigaScpImage(dd, kAmigaDD, 3, {0.02, 0.05, 29}, {{40, 1, 3, {}}}),
         "Amiga track 40 side 1 sector 3 unreadable"},
        {"a high-density HFE", amigaHfeImage(hd, kAmigaHD, {{12, 0, 17, {}}, {50, 1, 2, {}}}),
         "Amiga track 12 side 0 sector 17 unreadable"},
        {"an HFE whose last cylinder is blank", withCylinderBlank(amigaHfeImage(dd, kAmigaDD), 79),
         "Amiga track 79 side 0 sector 0 unreadable"},
    };
    for (const auto& c : cases) {
        const FluxDecoding decoded = decode(c.file);
        EXPECT_FALSE(decoded.sectors) << c.what;
        EXPECT_EQ(decoded.reason, c.reason) << c.what;
    }
}

}  // namespace
