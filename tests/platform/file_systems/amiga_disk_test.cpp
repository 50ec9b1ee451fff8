// SPDX-License-Identifier: MIT
// Amiga floppies made by the test writer, each checked with unadf before our reader reads
// it: the tree, sizes, dates and free count, the bitmap not trusted, images cut short, and
// damaged disks with the reason for each.
#include "platform/file_systems/amiga_disk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/amiga_disk_writer.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/unadf_listing.h"

namespace {

using drive_test::ScratchFolder;

// Bytes that differ from block to block, so that a block read out of turn shows.
std::string patterned(size_t size) {
    std::string out(size, '\0');
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>(i * 7 + i / 300);
    return out;
}

const std::string kBig = patterned(50000);
const std::string kStartup = "echo \"Hello\"\n";
const std::string kConfiguration = patterned(232);

// Long names, a name in ISO-8859-1, an empty file, one that needs an extension block, a
// folder within a folder, and two names that share hash slot 22.
AmigaDiskPlan samplePlan(bool ffs, bool international, bool highDensity) {
    AmigaDiskPlan plan;
    plan.fastFileSystem = ffs;
    plan.internationalNames = international;
    plan.highDensity = highDensity;
    plan.volumeName = "Work Disk";
    plan.root = {
        amigaFile("Startup-Sequence", kStartup, {789, 61, 100}),
        amigaFile("An exactly thirty byte name.tx", std::string(1000, 'y')),
        amigaFile("Big", kBig, {16000, 1439, 2999}),
        amigaFile("Empty", ""),
        amigaFile("Caf\xe9", "x"),
        amigaFolder("Devs",
                    {amigaFile("system-configuration", kConfiguration), amigaFolder("Keymaps", {amigaFile("gb", "k")})},
                    {4800, 845, 1530}),
    };
    return plan;
}

// Folders before what they hold; names in UTF-8. Slots without international names:
// 22 "An exactly..." then "Devs", 35 "Café", 45 "Big", 49 "Startup-Sequence", 52 "Empty";
// in "Devs", 13 "Keymaps", 66 "system-configuration". With them "Café" is in slot 3.
const UnadfEntry kThirty{"An exactly thirty byte name.tx", "1000", "1978/01/01 0:00:00"};
const std::vector<UnadfEntry> kDevs{
    {"Devs/", "", "1991/02/22 14:05:30"},
    {"Devs/Keymaps/", "", "1978/01/01 0:00:00"},
    {"Devs/Keymaps/gb", "1", "1978/01/01 0:00:00"},
    {"Devs/system-configuration", "232", "1978/01/01 0:00:00"},
};
const UnadfEntry kCafe{"Café", "1", "1978/01/01 0:00:00"};
const std::vector<UnadfEntry> kLast{
    {"Big", "50000", "2021/10/22 23:59:59"},
    {"Startup-Sequence", "13", "1980/02/29 1:01:02"},
    {"Empty", "0", "1978/01/01 0:00:00"},
};

std::vector<UnadfEntry> sampleTree(bool international) {
    std::vector<UnadfEntry> tree;
    if (international) tree.push_back(kCafe);
    tree.push_back(kThirty);
    tree.insert(tree.end(), kDevs.begin(), kDevs.end());
    if (!international) tree.push_back(kCafe);
    tree.insert(tree.end(), kLast.begin(), kLast.end());
    return tree;
}

std::string latin1ToUtf8(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xc0 | byte >> 6);
            out += static_cast<char>(0x80 | (byte & 0x3f));
        }
    }
    return out;
}

std::string stampText(const ForeignTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

// Our tree in unadf's form, folders before what they hold.
void flatten(const std::vector<ForeignEntry>& entries, const std::string& prefix, std::vector<UnadfEntry>& out) {
    for (const ForeignEntry& e : entries) {
        out.push_back(
            {prefix + e.name + (e.folder ? "/" : ""), e.folder ? "" : std::to_string(e.size), stampText(e.modified)});
        if (e.folder) flatten(e.children, prefix + e.name + "/", out);
    }
}

ForeignReading readImage(const std::vector<uint8_t>& image) {
    MemorySource source(image.data(), image.size());
    return readAmigaDisk(source);
}

struct ListingCase {
    const char* name;
    bool ffs, international, highDensity;
    const char* fileSystem;  // as unadf names it
    uint32_t blocks;
    uint64_t freeBytes;
};

// Taken: root and bitmap, then header and data blocks: "Startup-Sequence" 2, the thirty
// byte name 1 + 1000 bytes, "Big" 1 + 50000 bytes + 1 extension block, "Empty" 1, "Café" 2,
// "Devs" 1, "system-configuration" 2, "Keymaps" 1, "gb" 2. OFS data blocks hold 488 bytes
// (3 and 103 of them), FFS 512 (2 and 98): 122 and 116 blocks of the 1758 or 3518 past the
// boot blocks.
const ListingCase kListingCases[] = {
    {"OfsDoubleDensity", false, false, false, "OFS", 1760, (1758 - 122) * 512},
    {"FfsDoubleDensity", true, false, false, "FFS", 1760, (1758 - 116) * 512},
    {"OfsHighDensity", false, false, true, "OFS", 3520, (3518 - 122) * 512},
    {"FfsInternationalHighDensity", true, true, true, "FFS INTL", 3520, (3518 - 116) * 512},
};

class AmigaListing : public ::testing::TestWithParam<ListingCase> {
protected:
    ScratchFolder scratch;
};

void expectUnadfAgrees(const std::string& path, const ListingCase& c) {
    const UnadfListing unadf = unadfListing(path);
    EXPECT_EQ(unadf.volumeName, "Work Disk");
    EXPECT_EQ(unadf.fileSystem, c.fileSystem);
    std::vector<UnadfEntry> tree = unadf.entries;
    for (UnadfEntry& e : tree) e.path = latin1ToUtf8(e.path);
    EXPECT_EQ(tree, sampleTree(c.international));
    // It counts the two boot blocks as taken.
    const uint64_t takenBlocks = c.blocks - c.freeBytes / 512;
    const double taken = 100.0 * static_cast<double>(takenBlocks) / c.blocks;
    EXPECT_LE(std::fabs(unadf.filledPercent - taken), 0.051) << unadf.filledPercent << " against " << taken;
    EXPECT_EQ(unadfFileBytes(path, "Big"), kBig);
    EXPECT_EQ(unadfFileBytes(path, "Startup-Sequence"), kStartup);
    EXPECT_EQ(unadfFileBytes(path, "Devs/system-configuration"), kConfiguration);
}

TEST_P(AmigaListing, TreeDatesAndFreeCountAgreeWithUnadf) {
    const ListingCase& c = GetParam();
    const AmigaImage image = writeAmigaDisk(samplePlan(c.ffs, c.international, c.highDensity));
    ASSERT_EQ(image.bytes.size(), c.blocks * 512u);
    if (haveUnadf()) {
        drive_test::writeFile(scratch / "disk.adf", std::string(image.bytes.begin(), image.bytes.end()));
        expectUnadfAgrees(scratch / "disk.adf", c);
    }
    const ForeignReading reading = readImage(image.bytes);
    ASSERT_EQ(reading.verdict, ForeignVerdict::read) << reading.reason;
    EXPECT_EQ(reading.disk.system, DiskSystem::amiga);
    EXPECT_EQ(reading.disk.volumeName, "Work Disk");
    std::vector<UnadfEntry> ours;
    flatten(reading.disk.root, "", ours);
    EXPECT_EQ(ours, sampleTree(c.international));
    EXPECT_EQ(reading.disk.freeBytes, c.freeBytes);
    if (!haveUnadf()) GTEST_SKIP() << "unadf is not installed: the fixture is unchecked";
}

INSTANTIATE_TEST_SUITE_P(Amiga, AmigaListing, ::testing::ValuesIn(kListingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A bitmap the root says is out of date, or one that sums wrong or lies outside the disk, is
// not counted: the blocks the tree takes are. The bitmap below also lacks one free block, so
// a count from it shows.
struct BitmapCase {
    const char* name;
    bool ffs;
    bool flagValid;
    bool bitmapSumsRight;
    uint32_t bitmapPage;
    uint64_t freeBytes;
};

const BitmapCase kBitmapCases[] = {
    {"TrustedBitmapIsCounted", true, true, true, 881, (1758 - 116 - 1) * 512},
    {"OutOfDateOfs", false, false, true, 881, (1758 - 122) * 512},
    {"OutOfDateFfs", true, false, true, 881, (1758 - 116) * 512},
    {"SumsWrong", false, true, false, 881, (1758 - 122) * 512},
    {"PageOutsideTheDisk", false, true, true, 5000, (1758 - 122) * 512},
};

TEST(AmigaDisk, FreeCountComesFromTheTreeWhenTheBitmapCannotBeTrusted) {
    for (const BitmapCase& c : kBitmapCases) {
        SCOPED_TRACE(c.name);
        AmigaDiskPlan plan = samplePlan(c.ffs, false, false);
        plan.bitmapValid = c.flagValid;
        std::vector<uint8_t> image = writeAmigaDisk(plan).bytes;
        // Block 1000 is free: bit 6 of the bitmap's long 31 (block 2 is bit 0 of long 0).
        setAmigaLong(image, 881, 4 + 31 * 4, amigaLong(image, 881, 4 + 31 * 4) & ~(1u << 6));
        if (c.bitmapSumsRight) putAmigaChecksum(image, 881, 0);
        setAmigaLong(image, 880, 316, c.bitmapPage);
        putAmigaChecksum(image, 880);
        const ForeignReading reading = readImage(image);
        ASSERT_EQ(reading.verdict, ForeignVerdict::read) << reading.reason;
        EXPECT_EQ(reading.disk.freeBytes, c.freeBytes);
    }
}

// "Alpha" (600 bytes) at 882 with data at 883 and 884, folder "Sub" at 885, "Beta" in it at
// 886 with data at 887: 8 blocks taken of 1758. Slots: 13 "Sub", 23 "Alpha"; "Beta" 0.
AmigaDiskPlan smallPlan() {
    AmigaDiskPlan plan;
    plan.fastFileSystem = true;
    plan.volumeName = "Small";
    plan.root = {amigaFile("Alpha", std::string(600, 'a')), amigaFolder("Sub", {amigaFile("Beta", "0123456789")})};
    return plan;
}

const std::vector<UnadfEntry> kSmallTree{
    {"Sub/", "", "1978/01/01 0:00:00"},
    {"Sub/Beta", "10", "1978/01/01 0:00:00"},
    {"Alpha", "600", "1978/01/01 0:00:00"},
};

void expectSmallTree(const ForeignReading& reading) {
    ASSERT_EQ(reading.verdict, ForeignVerdict::read) << reading.reason;
    EXPECT_EQ(reading.disk.volumeName, "Small");
    std::vector<UnadfEntry> ours;
    flatten(reading.disk.root, "", ours);
    EXPECT_EQ(ours, kSmallTree);
    EXPECT_EQ(reading.disk.freeBytes, (1758 - 8) * 512u);
}

TEST(AmigaDisk, SmallDiskAsUnadfListsIt) {
    if (!haveUnadf()) GTEST_SKIP() << "unadf is not installed";
    ScratchFolder scratch;
    const AmigaImage image = writeAmigaDisk(smallPlan());
    drive_test::writeFile(scratch / "small.adf", std::string(image.bytes.begin(), image.bytes.end()));
    const UnadfListing unadf = unadfListing(scratch / "small.adf");
    EXPECT_EQ(unadf.volumeName, "Small");
    EXPECT_EQ(unadf.entries, kSmallTree);
    EXPECT_EQ(unadf.filledPercent, 0.6);  // 10 of 1760 with the boot blocks
    expectSmallTree(readImage(image.bytes));
}

// An image whose last tracks are missing is read while what the tree needs is in it.
TEST(AmigaDisk, ImageCutShortIsReadWhileItsTreeIsInside) {
    std::vector<uint8_t> image = writeAmigaDisk(smallPlan()).bytes;
    image.resize(888 * 512);
    expectSmallTree(readImage(image));
    image.resize(886 * 512);
    const ForeignReading cut = readImage(image);
    EXPECT_EQ(cut.verdict, ForeignVerdict::damaged);
    EXPECT_EQ(cut.reason, "Amiga block 886 is past the end of the image");
    image.resize(880 * 512);
    EXPECT_EQ(readImage(image).verdict, ForeignVerdict::notThisSystem);
}

TEST(AmigaDisk, RootElsewhereIsFoundWhereTheBootBlockPoints) {
    AmigaDiskPlan plan = smallPlan();
    plan.rootBlock = 900;
    const AmigaImage image = writeAmigaDisk(plan);
    EXPECT_EQ(image.headers.at("Alpha"), 902u);
    expectSmallTree(readImage(image.bytes));
}

TEST(AmigaDisk, StampThatCannotBeIsNoDate) {
    AmigaDiskPlan plan = smallPlan();
    plan.root[0].stamp = {100, 24 * 60, 0};
    plan.root[1].stamp = {100, 0, 60 * 50};
    const ForeignReading reading = readImage(writeAmigaDisk(plan).bytes);
    ASSERT_EQ(reading.verdict, ForeignVerdict::read) << reading.reason;
    ASSERT_EQ(reading.disk.root.size(), 2u);
    EXPECT_FALSE(reading.disk.root[0].modified.known());
    EXPECT_FALSE(reading.disk.root[1].modified.known());
}

AmigaItem nestedFolders(int depth) {
    AmigaItem folder = amigaFolder("Deepest", {amigaFile("Leaf", "x")});
    for (int i = 1; i < depth; ++i) folder = amigaFolder("Level", {folder});
    return folder;
}

TEST(AmigaDisk, ThirtyTwoFoldersDeepIsRead) {
    AmigaDiskPlan plan;
    plan.root = {nestedFolders(32)};
    const ForeignReading reading = readImage(writeAmigaDisk(plan).bytes);
    ASSERT_EQ(reading.verdict, ForeignVerdict::read) << reading.reason;
    const ForeignEntry* folder = &reading.disk.root.at(0);
    for (int i = 1; i < 32; ++i) folder = &folder->children.at(0);
    EXPECT_EQ(folder->name, "Deepest");
    EXPECT_EQ(folder->children.at(0).name, "Leaf");
}

using Damage = void (*)(std::vector<uint8_t>&);

// A long of a header block, its checksum put right again.
void patch(std::vector<uint8_t>& image, uint32_t block, size_t offset, uint32_t value) {
    setAmigaLong(image, block, offset, value);
    putAmigaChecksum(image, block);
}

struct DamageCase {
    const char* name;
    AmigaFault fault;
    Damage damage;
    const char* reason;
};

// Header fields: 0 type, 324 byte size, 432 name length (first byte), 496 next in the hash
// chain, 508 secondary type.
const DamageCase kDamageCases[] = {
    {"RootChecksum", AmigaFault::rootChecksum, nullptr, "Amiga root block checksum wrong"},
    {"ChainLoops", AmigaFault::hashChainLoop, nullptr, "Amiga hash chain loops at block 885"},
    {"ChainLeavesTheDisk", AmigaFault::none, [](auto& image) { patch(image, 882, 496, 5000); },
     "Amiga block 5000 is outside the disk"},
    {"ChainToADataBlock", AmigaFault::none, [](auto& image) { patch(image, 882, 496, 883); },
     "Amiga block 883 is not a header block"},
    {"HeaderChecksum", AmigaFault::none, [](auto& image) { setAmigaLong(image, 882, 324, 601); },
     "Amiga header block 882 checksum wrong"},
    {"UnknownType", AmigaFault::none, [](auto& image) { patch(image, 882, 508, 7); },
     "Amiga header block 882 type unknown"},
    {"NameTooLong", AmigaFault::none,
     [](auto& image) { patch(image, 882, 432, 31u << 24 | (amigaLong(image, 882, 432) & 0xffffff)); },
     "Amiga header block 882 name length wrong"},
    {"EmptyName", AmigaFault::none, [](auto& image) { patch(image, 882, 432, amigaLong(image, 882, 432) & 0xffffff); },
     "Amiga header block 882 name length wrong"},
    {"FileLargerThanTheDisk", AmigaFault::none, [](auto& image) { patch(image, 882, 324, 901121); },
     "Amiga file at block 882 is larger than the disk"},
    {"FolderHoldsItself", AmigaFault::none, [](auto& image) { patch(image, 886, 496, 885); },
     "Amiga hash chain loops at block 885"},
    {"FolderHoldsTheRoot", AmigaFault::none, [](auto& image) { patch(image, 886, 496, 880); },
     "Amiga hash chain loops at block 880"},
    {"NoRoot", AmigaFault::none, [](auto& image) { patch(image, 880, 508, 2); }, "Amiga root block missing"},
    {"UnknownFileSystem", AmigaFault::none, [](auto& image) { image[3] = 8; }, "Amiga file system type unknown"},
};

TEST(AmigaDisk, DamagedDiskSaysWhatIsWrong) {
    for (const DamageCase& c : kDamageCases) {
        SCOPED_TRACE(c.name);
        AmigaDiskPlan plan = smallPlan();
        plan.fault = c.fault;
        std::vector<uint8_t> image = writeAmigaDisk(plan).bytes;
        if (c.damage != nullptr) c.damage(image);
        const ForeignReading reading = readImage(image);
        EXPECT_EQ(reading.verdict, ForeignVerdict::damaged);
        EXPECT_EQ(reading.reason, c.reason);
    }
}

TEST(AmigaDisk, ThirtyThreeFoldersDeepIsDamaged) {
    AmigaDiskPlan plan;
    plan.root = {nestedFolders(33)};
    const ForeignReading reading = readImage(writeAmigaDisk(plan).bytes);
    EXPECT_EQ(reading.verdict, ForeignVerdict::damaged);
    EXPECT_EQ(reading.reason, "Amiga directory tree too deep");
}

TEST(AmigaDisk, OtherDisksAreNotAmigaDisks) {
    ScratchFolder scratch;
    drive_test::makeImage(scratch / "pc.img", 880, "PCDISK");
    const std::string pc = readFile(scratch / "pc.img");
    ASSERT_EQ(pc.size(), 901120u);
    std::vector<uint8_t> other = writeAmigaDisk(smallPlan()).bytes;
    std::copy_n("PFS\1", 4, other.begin());
    std::vector<uint8_t> tooLarge(3 << 20, 0);
    std::copy_n("DOS\0", 4, tooLarge.begin());
    const std::vector<std::vector<uint8_t>> disks{
        std::vector<uint8_t>(pc.begin(), pc.end()),
        std::vector<uint8_t>(901120, 0),
        std::vector<uint8_t>(1802240, 0),
        other,
        tooLarge,
        {'D', 'O'},
    };
    for (const std::vector<uint8_t>& disk : disks) {
        SCOPED_TRACE(disk.size());
        EXPECT_EQ(readImage(disk).verdict, ForeignVerdict::notThisSystem);
    }
}

}  // namespace
