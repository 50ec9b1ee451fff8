// SPDX-License-Identifier: MIT
// CP/M disks made by cpmtools (mkfs.cpm, cpmcp) in each format the reader knows, read back
// against listings written out by hand; directories spoilt byte by byte; and disks of other
// kinds of the same sizes, which must not be taken for CP/M.
#include "platform/file_systems/cpm_disk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/drive_test_support.h"
#include "tests/support/file_and_shell_text.h"

namespace {

using namespace drive_test;

bool haveCpmtools() { return !commandOutput("command -v mkfs.cpm cpmcp").empty(); }

ForeignReading readBytes(const std::string& bytes) {
    MemorySource disk(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return readCpmDisk(disk);
}

void putFile(const ScratchFolder& scratch, const std::string& image, const std::string& format,
             const std::string& userAndName, size_t size) {
    const std::string source = scratch / "source.bin";
    writeFile(source, std::string(size, 'c'));
    shell("cpmcp -f " + format + " " + shellQuoted(image) + " " + shellQuoted(source) + " " + userAndName);
}

// The same five files on every disk: one record, two extents, a whole extent, no record at
// all, and the first again under another user. mkfs.cpm writes only up to the directory, so
// the image is brought to its disk's full size.
std::string sampleImage(const ScratchFolder& scratch, const std::string& format, uint64_t diskBytes) {
    const std::string image = scratch / "disk.img";
    shell("mkfs.cpm -f " + format + " " + shellQuoted(image));
    putFile(scratch, image, format, "0:HELLO.TXT", 6);
    putFile(scratch, image, format, "0:NUMBERS.DAT", 23893);
    putFile(scratch, image, format, "0:EXACT.BIN", 16384);
    putFile(scratch, image, format, "0:EMPTY", 0);
    putFile(scratch, image, format, "5:HELLO.TXT", 6);
    shell("truncate -s " + std::to_string(diskBytes) + " " + shellQuoted(image));
    return readFile(image);
}

std::vector<std::pair<std::string, uint64_t>> namesAndSizes(const ForeignDisk& disk) {
    std::vector<std::pair<std::string, uint64_t>> out;
    for (const ForeignEntry& e : disk.root) out.emplace_back(e.name, e.size);
    return out;
}

struct Format {
    const char* name;  // cpmtools' diskdefs name
    uint64_t diskBytes;
    uint64_t freeBytes;  // the format's data blocks less the directory's two and the files' 42
};

void PrintTo(const Format& f, std::ostream* out) { *out << f.name; }

const Format kFormats[] = {
    {"cpcdata", 184320, (180 - 2 - 42) * 1024},
    {"cpcsys", 184320, (171 - 2 - 42) * 1024},
    {"pcw", 184320, (175 - 2 - 42) * 1024},
    {"ibm-3740", 256256, (243 - 2 - 42) * 1024},
};

class CpmtoolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveCpmtools()) GTEST_SKIP() << "cpmtools is not installed";
    }
    ScratchFolder scratch;
};

class CpmFormatTest : public CpmtoolsTest, public ::testing::WithParamInterface<Format> {};

// Sizes are whole records: 6 bytes take one, 23893 take 187 over two extents. The 3740's
// directory is skewed across its track, so its later entries lie sectors apart.
TEST_P(CpmFormatTest, ListsEveryUsersFilesOnceWithRecordSizesAndFreeBlocks) {
    const Format& format = GetParam();
    const ForeignReading reading = readBytes(sampleImage(scratch, format.name, format.diskBytes));
    ASSERT_EQ(reading.verdict, ForeignVerdict::read) << reading.reason;
    EXPECT_EQ(reading.disk.system, DiskSystem::cpm);
    EXPECT_EQ(reading.disk.volumeName, "");
    const std::vector<std::pair<std::string, uint64_t>> expected = {
        {"HELLO.TXT", 128}, {"NUMBERS.DAT", 187 * 128}, {"EXACT.BIN", 16384}, {"EMPTY", 0}, {"HELLO.TXT", 128}};
    EXPECT_EQ(namesAndSizes(reading.disk), expected);
    EXPECT_EQ(reading.disk.freeBytes, format.freeBytes);
}

INSTANTIATE_TEST_SUITE_P(Formats, CpmFormatTest, ::testing::ValuesIn(kFormats), [](const auto& info) {
    std::string name = info.param.name;
    std::erase(name, '-');
    return name;
});

// A freshly formatted disk is 0xE5 throughout: an empty disk of the first format of its size.
TEST(CpmDisk, FormattedDiskWithNothingOnItIsEmpty) {
    for (const auto& [bytes, free] : {std::pair{184320, 178 * 1024}, std::pair{256256, 241 * 1024}}) {
        const ForeignReading reading = readBytes(std::string(bytes, '\xE5'));
        ASSERT_EQ(reading.verdict, ForeignVerdict::read) << bytes;
        EXPECT_TRUE(reading.disk.root.empty());
        EXPECT_EQ(reading.disk.freeBytes, static_cast<uint64_t>(free));
    }
}

// Where cpcdata's mkfs.cpm and cpmcp put them: the label in entry 0, HELLO.TXT in entry 1 (its
// one block is 2), NUMBERS.DAT's first extent in entry 2.
struct Spoiling {
    const char* name;
    size_t offset;
    uint8_t value;
    const char* reason;  // empty: no longer a CP/M directory at all
};

const Spoiling kSpoilings[] = {
    {"BlockPastTheDisk", 32 + 16, 180, "CP/M directory entry 1 points past the disk"},
    {"BlockOfTheDirectory", 32 + 16, 1, "CP/M directory entry 1 points into the directory"},
    {"BlockOfAnotherFile", 64 + 16, 2, "CP/M directory entry 2 holds block 2 already in use"},
    {"UserPast15", 32, 16, ""},
    {"ControlCharacterInName", 32 + 3, 0x07, ""},
    {"ExtentPast31", 32 + 12, 32, ""},
    {"RecordsPast128", 32 + 15, 129, ""},
    {"DateStampsOutOfPlace", 32, 0x21, ""},
};

void PrintTo(const Spoiling& s, std::ostream* out) { *out << s.name; }

class CpmSpoiltTest : public CpmtoolsTest, public ::testing::WithParamInterface<Spoiling> {};

TEST_P(CpmSpoiltTest, DirectoryThatChecksOutButPointsAmissIsDamagedAnyOtherIsNotCpm) {
    const Spoiling& s = GetParam();
    std::string image = sampleImage(scratch, "cpcdata", 184320);
    image[s.offset] = static_cast<char>(s.value);
    const ForeignReading reading = readBytes(image);
    if (*s.reason == '\0') {
        EXPECT_EQ(reading.verdict, ForeignVerdict::notThisSystem) << reading.reason;
    } else {
        EXPECT_EQ(reading.verdict, ForeignVerdict::damaged);
        EXPECT_EQ(reading.reason, s.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(Directory, CpmSpoiltTest, ::testing::ValuesIn(kSpoilings),
                         [](const auto& info) { return std::string(info.param.name); });

// Zeros read as user 0 with a name of NULs, which no CP/M entry has.
TEST(CpmDisk, OtherDisksOfItsSizesAreNotCpm) {
    const std::string sizes[] = {std::string(184320, '\0'), std::string(256256, '\0'), std::string(901120, '\0'),
                                 std::string(184320 - 512, '\xE5'), std::string(143360, '\xE5')};
    for (const std::string& bytes : sizes) EXPECT_EQ(readBytes(bytes).verdict, ForeignVerdict::notThisSystem);
    ScratchFolder scratch;
    makeImage(scratch / "fat.img", 180, "PCDISK");
    addFile(scratch, scratch / "fat.img", "README.TXT", 3000);
    EXPECT_EQ(readBytes(readFile(scratch / "fat.img")).verdict, ForeignVerdict::notThisSystem);
}

}  // namespace
