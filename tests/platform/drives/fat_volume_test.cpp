// SPDX-License-Identifier: MIT
// The FAT reader against real images made by mkfs.fat and mcopy, checked against what mdir
// (mtools' own reader) says about the same image.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/drives/drive_map.h"
#include "tests/support/drive_test_support.h"

namespace {

using namespace drive_test;

// Builds disk images in a scratch folder, maps one as drive A, reads it through readDriveDirectory
// and checks the listing or the fault. Good images are compared with mdir's output; the others
// start as good ones and are then changed byte by byte. The drive map outlives a test, so the
// fixture unmaps A afterwards. Offsets into the FAT and root rest on the 1.44 MB layout: one boot
// sector, two FATs of nine sectors, 14 root sectors, then data from sector 33.
std::string trimmedRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

class FatImageTest : public ::testing::Test {
protected:
    void TearDown() override { mapDrive('A', ""); }

    // Maps the drive anew at each call, so a test can change the image and read again. An empty
    // list means the root directory.
    DriveReading readA(const std::vector<std::string>& directory = {}) {
        mapDrive('A', image);
        return readDriveDirectory('A', directory);
    }

    // Names, sizes, label and free bytes as mdir reports them.
    void expectAgreesWithMdir(const std::vector<std::string>& directory = {}, const std::string& folder = "::") {
        const DriveReading reading = readA(directory);
        // A failed ASSERT leaves only this helper; the test that called it runs on.
        ASSERT_EQ(reading.fault, DriveFault::none);
        const MdirListing reference = mdir(image, folder);
        std::vector<MdirEntry> ours;
        for (const DirectoryEntry& e : reading.listing.entries)
            ours.push_back({e.name, e.extension, e.directory ? "<DIR>" : std::to_string(e.size)});
        EXPECT_EQ(ours, reference.entries);
        EXPECT_EQ(std::to_string(reading.listing.freeBytes), reference.freeBytes);
        // A label is blank-filled to 11 characters, so both sides are trimmed before the lines are
        // compared.
        const std::string labelLine = reading.listing.hasLabel
                                          ? " Volume in drive : is " + trimmedRight(reading.listing.label)
                                          : " Volume in drive : has no label";
        EXPECT_EQ(labelLine, trimmedRight(reference.labelLine));
    }

    // Overwrites bytes in place and keeps the image's length. A range that runs past the end fails
    // the test and writes nothing.
    void patch(size_t offset, const std::string& bytes) {
        std::string content = readFile(image);
        ASSERT_LE(offset + bytes.size(), content.size());
        content.replace(offset, bytes.size(), bytes);
        writeFile(image, content);
    }

    // Offset of the root directory entry whose 11-byte name is name11 (1.44 MB layout).
    size_t rootEntryOffset(const std::string& name11) { return drive_test::rootEntryOffset(readFile(image), name11); }

    // Must stay declared before image, whose initializer uses it: members are set up in order of
    // declaration.
    ScratchFolder scratch;
    std::string image = scratch / "disk.img";
};

struct FloppySize {
    int kilobytes;
    const char* label;
};

class FloppySizeTest : public FatImageTest, public ::testing::WithParamInterface<FloppySize> {};

// The sizes cover a long chain, a short one and none: with the 512-byte clusters of 1.44 MB,
// 47,845 bytes take 94 clusters, 1,200 take 3 and the empty file takes none.
TEST_P(FloppySizeTest, ListingAgreesWithMdir) {
    makeImage(image, GetParam().kilobytes, GetParam().label);
    addFile(scratch, image, "COMMAND.COM", 47845);
    addFile(scratch, image, "README", 1200);
    addFile(scratch, image, "EMPTY.DAT", 0);
    expectAgreesWithMdir();
}

// BACKUP 1992 fills all 11 characters of a label, and DOS 1 has an inner blank that trimming must
// leave. The lambda names each case after its size, such as 360K.
INSTANTIATE_TEST_SUITE_P(EveryFloppy, FloppySizeTest,
                         ::testing::Values(FloppySize{160, "SMALL"}, FloppySize{180, ""}, FloppySize{320, "DOS 1"},
                                           FloppySize{360, ""}, FloppySize{720, "WORK"}, FloppySize{1200, ""},
                                           FloppySize{1440, "BACKUP 1992"}, FloppySize{2880, ""}),
                         [](const auto& info) { return std::to_string(info.param.kilobytes) + "K"; });

TEST_F(FatImageTest, OnlyVisibleEntriesAreListed) {
    makeImage(image, 1440, "MIXED");
    addFile(scratch, image, "FIRST.TXT", 10);
    addFile(scratch, image, "GONE.TXT", 20);
    addFile(scratch, image, "HIDDEN.SYS", 30);
    addFile(scratch, image, "SYSTEM.SYS", 40);
    addFile(scratch, image, "A long file name.text", 50);
    addFile(scratch, image, "LAST.TXT", 60);
    shell("mmd -i " + shellQuoted(image) + " ::UTILS");
    // Deleted only after LAST.TXT and UTILS are in place, so neither can take over the freed entry
    // and the deleted one stays in the middle of the directory.
    shell("mdel -i " + shellQuoted(image) + " ::GONE.TXT");
    shell("mattrib -i " + shellQuoted(image) + " +h ::HIDDEN.SYS");
    shell("mattrib -i " + shellQuoted(image) + " +s ::SYSTEM.SYS");
    expectAgreesWithMdir();

    const DriveReading reading = readA();
    std::vector<std::string> names;
    for (const DirectoryEntry& e : reading.listing.entries) names.push_back(e.name + e.extension);
    // Eight characters plus three, blank-filled, with no dot. The long name loses its blanks,
    // keeps six letters before ~1, and its extension is cut to TEX.
    const std::vector<std::string> expected = {"FIRST   TXT", "ALONGF~1TEX", "LAST    TXT", "UTILS      "};
    EXPECT_EQ(names, expected) << "no deleted, hidden, system or long-name entry; the alias of the long name";
    EXPECT_TRUE(reading.listing.entries.back().directory);
    EXPECT_EQ(reading.listing.entries.back().size, 0u);
}

TEST_F(FatImageTest, SubdirectoryAgreesWithMdir) {
    makeImage(image, 720, "TREE");
    shell("mmd -i " + shellQuoted(image) + " ::UTILS");
    // With . and .. these make 42 entries of 32 bytes, 1,344 bytes in all. One cluster holds
    // 1,024, so the reader has to follow the directory's chain.
    for (int i = 0; i < 40; ++i) addFile(scratch, image, "UTILS/TOOL" + std::to_string(i) + ".EXE", 900 + i);
    expectAgreesWithMdir({"UTILS      "}, "::UTILS");
    const DriveReading reading = readA({"UTILS      "});
    ASSERT_GE(reading.listing.entries.size(), 2u);
    EXPECT_EQ(reading.listing.entries[0].name, ".       ");
    EXPECT_EQ(reading.listing.entries[1].name, "..      ");
    EXPECT_EQ(readA({"NOSUCH     "}).fault, DriveFault::pathNotFound);
}

TEST_F(FatImageTest, FirstByte05StandsForE5) {
    makeImage(image, 1440, "");
    addFile(scratch, image, "XBC.TXT", 7);
    // E5h as the first byte marks a deleted entry, so a name that really begins with that
    // character is stored with 05h. Only the X is overwritten.
    patch(rootEntryOffset("XBC     TXT"), "\x05");
    const DriveReading reading = readA();
    ASSERT_EQ(reading.listing.entries.size(), 1u);
    // The literal is split because B and C are hex digits and would be read as part of the escape.
    EXPECT_EQ(reading.listing.entries[0].name,
              "\xE5"
              "BC     ");
    EXPECT_EQ(reading.listing.entries[0].size, 7u);
}

TEST_F(FatImageTest, BytesFatForbidsInANameShowAsUnderscores) {
    const struct {
        const char* placeholder;  // the name mcopy writes, then overwritten
        // Exactly 11 bytes, as the directory entry stores them; a longer text would overwrite the
        // attribute byte that follows.
        std::string hostile;
        std::string shown;
    } cases[] = {
        {"FILE1.TXT",
         std::string("A\x0C"
                     "B     TXT"),
         "A_B     TXT"},  // form feed
        {"FILE2.TXT",
         std::string("\x1B"
                     "@      PRN"),
         "_@      PRN"},  // printer reset
        {"FILE3.TXT",
         std::string("X\x7F"
                     "Y     DAT"),
         "X_Y     DAT"},
        {"FILE4.TXT",
         std::string("AB\x05"
                     "     TXT"),
         "AB_     TXT"},  // 05h means E5h only first
        {"FILE5.TXT", std::string("NAME    T\tT"), "NAME    T_T"},
        {"FILE6.TXT",
         std::string("\x05"
                     "Z\x01     TXT"),
         "\xE5"
         "Z_     TXT"},
        {"FILE7.TXT", "\"Q\",Z   CSV", "_Q__Z   CSV"},  // the listing's quote and comma
        {"FILE8.TXT", "*+./:;<=>?[", "___________"},
        {"FILE9.TXT", "\\]|low  a.b", "___low  a_b"},  // lower case as it stands
    };
    makeImage(image, 1440, "");
    shell("mlabel -i " + shellQuoted(image) + " ::SAFE");
    // Every file is added before the first patch, so mcopy never meets a broken name, and entry i
    // stays case i.
    for (const auto& c : cases) addFile(scratch, image, c.placeholder, 3);
    for (const auto& c : cases) {
        std::string placeholder11 = std::string(c.placeholder).substr(0, 5) + "   TXT";
        patch(rootEntryOffset(placeholder11), c.hostile);
    }
    // The label is a root entry too, found by its name like a file. Escape, CR and LF each show as
    // one underscore.
    patch(rootEntryOffset("SAFE       "), std::string("SA\x1B"
                                                      "E\r\n     "));
    const DriveReading reading = readA();
    ASSERT_EQ(reading.fault, DriveFault::none);
    EXPECT_EQ(reading.listing.label, "SA_E__     ");
    ASSERT_EQ(reading.listing.entries.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const DirectoryEntry& e = reading.listing.entries[i];
        EXPECT_EQ(e.name + e.extension, cases[i].shown) << cases[i].placeholder;
    }
}

// A directory normally ends at an entry whose first byte is zero. Here 112 files fill all 112
// entries, so the reader has to stop at the root's size or it would take file data for entries.
TEST_F(FatImageTest, FullRootDirectoryHasNoEndMark) {
    makeImage(image, 720, "", "-r 112");  // one label-free root of 112 entries
    std::string sources;
    for (int i = 0; i < 112; ++i) {
        const std::string name = scratch / ("F" + std::to_string(i) + ".DAT");
        // File i is i bytes long, so an entry read from the wrong place shows a wrong size.
        writeFile(name, std::string(static_cast<size_t>(i), 'q'));
        sources += " " + shellQuoted(name);
    }
    shell("mcopy -i " + shellQuoted(image) + sources + " ::");
    expectAgreesWithMdir();
    EXPECT_EQ(readA().listing.entries.size(), 112u);
}

// The boot sector's label field at offset 43 and the root's volume entry are made to differ, so
// the result tells which one was read.
TEST_F(FatImageTest, VolumeEntryOfTheRootIsTheLabel) {
    makeImage(image, 1440, "BOOTSECTOR");
    shell("mlabel -i " + shellQuoted(image) + " ::ROOT-LABEL");
    // mlabel writes both; put the old text back into the boot sector's copy.
    patch(43, "BOOTSECTOR ");
    const DriveReading reading = readA();
    EXPECT_TRUE(reading.listing.hasLabel);
    EXPECT_EQ(reading.listing.label, "ROOT-LABEL ");
}

struct OldDiskFormat {
    int kilobytes;
    const char* mkfsOptions;
};

class DosOneDiskTest : public FatImageTest, public ::testing::WithParamInterface<OldDiskFormat> {};

// A DOS 1.x disk has no BPB: the media byte at the start of the FAT gives its format.
TEST_P(DosOneDiskTest, ReadWithoutBpb) {
    makeImage(image, GetParam().kilobytes, "", GetParam().mkfsOptions);
    addFile(scratch, image, "OLDFILE.BAS", 2345);
    const DriveReading withBpb = readA();
    ASSERT_EQ(withBpb.fault, DriveFault::none);
    expectAgreesWithMdir();
    // Bytes 11 to 61 go, so cluster size, root size and serial number can no longer be read from
    // them.
    patch(11, std::string(51, '\0'));  // the whole BPB and extended BPB gone
    const DriveReading withoutBpb = readA();
    ASSERT_EQ(withoutBpb.fault, DriveFault::none);
    ASSERT_EQ(withoutBpb.listing.entries.size(), 1u);
    EXPECT_EQ(withoutBpb.listing.entries[0].name, "OLDFILE ");
    EXPECT_EQ(withoutBpb.listing.entries[0].size, 2345u);
    // Free bytes depend on the cluster size: 2,345 bytes take five clusters of 512 or three of
    // 1,024.
    EXPECT_EQ(withoutBpb.listing.freeBytes, withBpb.listing.freeBytes);
    EXPECT_FALSE(withoutBpb.listing.hasSerial);
}

// The options fix the layout that the media byte alone must later stand for. With any other root
// or cluster size, the reader would look in the wrong place once the BPB is gone.
INSTANTIATE_TEST_SUITE_P(MediaBytes, DosOneDiskTest,
                         ::testing::Values(OldDiskFormat{160, "-a -M 0xFE -s 1 -r 64 -f 2 -R 1 -F 12"},
                                           OldDiskFormat{180, "-a -M 0xFC -s 1 -r 64 -f 2 -R 1 -F 12"},
                                           OldDiskFormat{320, "-a -M 0xFF -s 2 -r 112 -f 2 -R 1 -F 12"},
                                           OldDiskFormat{360, "-a -M 0xFD -s 2 -r 112 -f 2 -R 1 -F 12"}),
                         [](const auto& info) { return std::to_string(info.param.kilobytes) + "K"; });

// FAT16 entries are two whole bytes, unlike the packed 12-bit ones of the floppies, and the 3 MB
// file fills many of them.
TEST_F(FatImageTest, LargerFat16ImageAgreesWithMdir) {
    makeImage(image, 32768, "BIGDISK", "-F 16");
    addFile(scratch, image, "HUGE.BIN", size_t{3} * 1024 * 1024);
    addFile(scratch, image, "SMALL.TXT", 12);
    expectAgreesWithMdir();
}

TEST_F(FatImageTest, LoopingDirectoryChainIsAGeneralFailure) {
    makeImage(image, 1440, "");
    shell("mmd -i " + shellQuoted(image) + " ::LOOP");
    const std::string content = readFile(image);
    const size_t entry = rootEntryOffset("LOOP       ");
    // Bytes 26 and 27 of an entry hold its first cluster, low byte first. The casts keep a byte of
    // 80h or more from turning negative.
    const unsigned cluster =
        static_cast<unsigned char>(content[entry + 26]) | (static_cast<unsigned char>(content[entry + 27]) << 8);
    // The cluster's FAT12 entry points back at the cluster itself.
    const size_t at = 512 + cluster + cluster / 2;
    // Two 12-bit entries share three bytes. Entry 2 starts at 512 + 2 + 1 = 515 and is the low 12
    // bits of the pair; entry 3 starts at 516 and is the high 12 bits.
    unsigned pair = static_cast<unsigned char>(content[at]) | (static_cast<unsigned char>(content[at + 1]) << 8);
    // The masks keep the four bits that belong to the neighbouring entry.
    pair = (cluster & 1) ? (pair & 0x000F) | (cluster << 4) : (pair & 0xF000) | cluster;
    patch(at, std::string{static_cast<char>(pair & 0xFF), static_cast<char>(pair >> 8)});
    EXPECT_EQ(readA({"LOOP       "}).fault, DriveFault::generalFailure);
    EXPECT_EQ(readA().fault, DriveFault::none) << "the root is still readable";
}

// A boot sector may claim far more sectors than the image has (they read as empty); a
// directory chain through them must not fill memory: FAT ends a directory at 65,536 entries.
TEST_F(FatImageTest, DirectoryChainLongerThanFatAllowsIsAGeneralFailure) {
    makeImage(image, 1440, "");
    shell("mmd -i " + shellQuoted(image) + " ::DEEP");
    std::string bytes = readFile(image);
    // The chain built below starts at cluster 2, so it belongs to DEEP only if DEEP begins there.
    ASSERT_EQ(bytes[drive_test::rootEntryOffset(bytes, "DEEP       ") + 26], 2) << "the directory's first cluster";
    // 3,000 clusters of 64 KB, far past the image's end; clusters 2 to 3000 one chain.
    bytes[13] = static_cast<char>(128);
    // A zero 16-bit sector count makes the 32-bit count at offset 32 the valid one.
    bytes[19] = bytes[20] = 0;
    // The 33 sectors before the data are 1 boot, 2 * 9 FAT and 14 root. 3,000 clusters stay below
    // the 4,085 at which FAT16 begins, so the entries keep their 12 bits.
    const uint32_t total = 33 + 128 * 3000;
    for (int i = 0; i < 4; ++i) bytes[32 + i] = static_cast<char>(total >> (8 * i));
    for (unsigned cluster = 2; cluster <= 3000; ++cluster) {
        // The chain ends in a proper end mark, so it is too long but does not loop. A 64 KB
        // cluster holds 2,048 entries; 32 clusters already reach 65,536.
        const unsigned next = cluster == 3000 ? 0xFFF : cluster + 1;
        const size_t at = 512 + cluster + cluster / 2;
        unsigned pair = static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
        pair = (cluster & 1) ? (pair & 0x000F) | (next << 4) : (pair & 0xF000) | next;
        bytes[at] = static_cast<char>(pair & 0xFF);
        bytes[at + 1] = static_cast<char>(pair >> 8);
    }
    writeFile(image, bytes);
    EXPECT_EQ(readA().fault, DriveFault::none);
    EXPECT_EQ(readA({"DEEP       "}).fault, DriveFault::generalFailure);
}

struct BrokenDisk {
    const char* name;
    DriveFault expected;
    // Turns a good 1.44 MB image's bytes into the broken disk.
    std::string (*spoil)(const std::string&);
};

// GoogleTest finds these overloads through the parameter's type, so they must share its namespace.
// Without them a failing parameter would be printed as raw bytes.
void PrintTo(const BrokenDisk& disk, std::ostream* out) { *out << disk.name; }
void PrintTo(const FloppySize& size, std::ostream* out) { *out << size.kilobytes << " KB"; }
void PrintTo(const OldDiskFormat& format, std::ostream* out) { *out << format.kilobytes << " KB"; }

class BrokenDiskTest : public FatImageTest, public ::testing::WithParamInterface<BrokenDisk> {};

TEST_P(BrokenDiskTest, GivesDosFault) {
    makeImage(image, 1440, "GOOD");
    addFile(scratch, image, "FILE.TXT", 100);
    // Spoiled last, because mcopy needs a good image to add the file to.
    writeFile(image, GetParam().spoil(readFile(image)));
    EXPECT_EQ(readA().fault, GetParam().expected);
}

// Returns a copy with value stored low byte first: 500 becomes F4h 01h. The caller must keep both
// bytes inside the string and value within 16 bits.
std::string withU16(std::string bytes, size_t at, unsigned value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
    return bytes;
}

// Offset 11 holds the bytes per sector, 17 the root entries, 19 the total sectors and 22 the
// sectors per FAT. The root starts at sector 19, so a cut at 19 * 512 + 700 falls in its second
// sector; 1,000 bytes end in the FAT's first. 65,535 root entries of 32 bytes need more than the
// whole image. 5,760 sectors make 5,727 clusters, while nine FAT sectors hold at most 3,072
// entries. All zeros is a general failure, a disk full of Z invalid media.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenDiskTest,
    ::testing::Values(
        BrokenDisk{"EmptyFile", DriveFault::generalFailure, [](const std::string&) { return std::string(); }},
        BrokenDisk{"ShorterThanBootSector", DriveFault::generalFailure,
                   [](const std::string& b) { return b.substr(0, 300); }},
        BrokenDisk{"Unformatted", DriveFault::generalFailure,
                   [](const std::string& b) { return std::string(b.size(), '\0'); }},
        // Cut short past the root directory, an image still reads (its lost sectors as empty).
        BrokenDisk{"TruncatedInTheData", DriveFault::none,
                   [](const std::string& b) { return b.substr(0, b.size() / 2); }},
        BrokenDisk{"CutInsideTheRootDirectory", DriveFault::generalFailure,
                   [](const std::string& b) { return b.substr(0, 19 * 512 + 700); }},
        BrokenDisk{"CutInsideTheFat", DriveFault::generalFailure,
                   [](const std::string& b) { return b.substr(0, 1000); }},
        BrokenDisk{"NotFat", DriveFault::invalidMedia, [](const std::string& b) { return std::string(b.size(), 'Z'); }},
        BrokenDisk{"ZeroBytesPerSector", DriveFault::invalidMedia,
                   [](const std::string& b) { return withU16(b, 11, 0); }},
        BrokenDisk{"OddBytesPerSector", DriveFault::invalidMedia,
                   [](const std::string& b) { return withU16(b, 11, 500); }},
        BrokenDisk{"ZeroSectorsPerFat", DriveFault::invalidMedia,
                   [](const std::string& b) { return withU16(b, 22, 0); }},
        BrokenDisk{"FatTooSmallForClusters", DriveFault::generalFailure,
                   [](const std::string& b) { return withU16(withU16(b, 22, 1), 19, 60000); }},
        BrokenDisk{"RootBeyondTheEnd", DriveFault::generalFailure,
                   [](const std::string& b) { return withU16(b, 17, 65535); }},
        BrokenDisk{"MoreSectorsThanTheImage", DriveFault::generalFailure,
                   [](const std::string& b) { return withU16(b, 19, 5760); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FatImageTest, Fat32IsNotADosDisk) {
    makeImage(image, 66000, "", "-F 32");
    EXPECT_EQ(readA().fault, DriveFault::invalidMedia);
}

// The fixture names the image but does not create it, so the first read finds nothing at the path;
// the second has no path at all.
TEST_F(FatImageTest, MissingImageOrUnmappedDriveIsNotReady) {
    EXPECT_EQ(readA().fault, DriveFault::notReady) << "the image does not exist yet";
    mapDrive('A', "");
    EXPECT_EQ(readDriveDirectory('A').fault, DriveFault::notReady);
}

// Opening a pipe for reading normally waits for a writer, and none comes here, so a reader that
// opened it like a file would block the whole run.
TEST_F(FatImageTest, PipesAndCharacterDevicesAreNoDisksAndDoNotHang) {
    ASSERT_EQ(::mkfifo(image.c_str(), 0600), 0);
    EXPECT_EQ(readA().fault, DriveFault::generalFailure);
    mapDrive('A', "/dev/null");
    EXPECT_EQ(readDriveDirectory('A').fault, DriveFault::generalFailure);
}

}  // namespace
