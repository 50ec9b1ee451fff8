// SPDX-License-Identifier: MIT
// Images in libdsk's formats, compressed and archived, and raw images cut short: each read
// through drive A and checked against what mdir (mtools) says about the raw image it was
// made from.
#include "platform/drives/disk_image.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

#include "platform/disk_images/archive_stream.h"
#include "platform/drives/drive_map.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/posix/unique_fd.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/file_and_shell_text.h"
#include "tests/support/msa_writer.h"

namespace {

using namespace drive_test;

std::string q(const std::string& path) { return shellQuoted(path); }

// How a disk of a collection is kept: each makes its file from the raw image disk.img.
struct DiskKind {
    const char* name;
    std::string (*make)(const ScratchFolder& scratch);
};

// dsktrans stops at the first sector it cannot read, so an image made from a raw image cut
// short lacks its last tracks, as such an image made from a damaged disk would.
std::string converted(const ScratchFolder& scratch, const std::string& type, const std::string& options = "") {
    std::string out = scratch / ("disk." + type + (options.empty() ? "" : ".packed"));
    shell("dsktrans -otype " + type + " " + options + " " + q(scratch / "disk.img") + " " + q(out) +
          " >/dev/null || test -s " + q(out));
    return out;
}

void putLittleEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// dsktrans cannot write ApriDisk, so the image is put together here from the format's published
// layout: a 128-byte signature block, then a 16-byte header before each stored sector (record
// type, no compression, header size, data size, head, sector from 1, cylinder).
std::string apriDisk(const ScratchFolder& scratch) {
    const std::string raw = readFile(scratch / "disk.img");
    const auto word = [&](size_t at) { return static_cast<uint8_t>(raw[at]) | static_cast<uint8_t>(raw[at + 1]) << 8; };
    const uint32_t perTrack = word(24), heads = word(26);
    std::string out = "ACT Apricot disk image\x1a\x04";
    out.resize(128, '\0');
    for (uint32_t lba = 0; (lba + 1) * 512 <= raw.size(); ++lba) {
        putLittleEndian(out, 0xE31D0001, 4);
        putLittleEndian(out, 0x9E90, 2);
        putLittleEndian(out, 16, 2);
        putLittleEndian(out, 512, 4);
        putLittleEndian(out, lba / perTrack % heads, 1);
        putLittleEndian(out, lba % perTrack + 1, 1);
        putLittleEndian(out, lba / perTrack / heads, 2);
        out += raw.substr(static_cast<size_t>(lba) * 512, 512);
    }
    writeFile(scratch / "disk.apr", out);
    return scratch / "disk.apr";
}

const DiskKind kKinds[] = {
    {"Raw", [](const ScratchFolder& s) { return s / "disk.img"; }},
    {"ImageDisk", [](const ScratchFolder& s) { return converted(s, "imd"); }},
    {"TeleDisk", [](const ScratchFolder& s) { return converted(s, "tele"); }},
    // Squeezed by libdsk itself, which unpacks it into a file in the helper's scratch folder.
    {"SqueezedTeleDisk", [](const ScratchFolder& s) { return converted(s, "tele", "-ocomp sq"); }},
    {"CopyQM", [](const ScratchFolder& s) { return converted(s, "copyqm"); }},
    {"Ldbs", [](const ScratchFolder& s) { return converted(s, "ldbs"); }},
    {"Cfi", [](const ScratchFolder& s) { return converted(s, "cfi"); }},
    {"ApriDisk", apriDisk},
    {"Gzip",
     [](const ScratchFolder& s) {
         shell("gzip -c " + q(s / "disk.img") + " > " + q(s / "disk.bin"));
         return s / "disk.bin";
     }},
    // Its stated size is its last member's alone: the buffer sized from it has to grow.
    {"GzipInTwoMembers",
     [](const ScratchFolder& s) {
         shell("head -c 100000 " + q(s / "disk.img") + " | gzip -c > " + q(s / "two.gz") + " && tail -c +100001 " +
               q(s / "disk.img") + " | gzip -c >> " + q(s / "two.gz"));
         return s / "two.gz";
     }},
    {"Zip",
     [](const ScratchFolder& s) {
         shell("cd " + q(s.path()) + " && zip -q packed disk.img");
         return s / "packed.zip";
     }},
    {"SevenZip",
     [](const ScratchFolder& s) {
         shell("cd " + q(s.path()) + " && bsdtar --format 7zip -cf packed.7z disk.img");
         return s / "packed.7z";
     }},
    {"Xz",
     [](const ScratchFolder& s) {
         shell("xz -c " + q(s / "disk.img") + " > " + q(s / "disk.xz"));
         return s / "disk.xz";
     }},
    {"Bzip2",
     [](const ScratchFolder& s) {
         shell("bzip2 -c " + q(s / "disk.img") + " > " + q(s / "disk.bz2"));
         return s / "disk.bz2";
     }},
    {"Iso9660",
     [](const ScratchFolder& s) {
         shell("mkdir -p " + q(s / "cd") + " && cp " + q(s / "disk.img") + " " + q(s / "cd"));
         shell("xorriso -as mkisofs -quiet -R -J -o " + q(s / "disk.iso") + " " + q(s / "cd"));
         return s / "disk.iso";
     }},
    {"GzippedTar",
     [](const ScratchFolder& s) {
         shell("cd " + q(s.path()) + " && tar -czf packed.tgz disk.img");
         return s / "packed.tgz";
     }},
    {"GzipOfImageDisk",
     [](const ScratchFolder& s) {
         shell("gzip -c " + q(converted(s, "imd")) + " > " + q(s / "imd.gz"));
         return s / "imd.gz";
     }},
};

struct FatKind {
    const char* name;
    int kilobytes;
    const char* options;
};

// The FATs and root directory of the third start past cylinder 0, where an archival image is
// first read from.
const FatKind kFats[] = {{"Fat12", 1440, ""}, {"Fat16", 4096, "-F 16 -s 1"}, {"Fat12PastCylinder0", 360, "-R 20"}};

std::string trimmedRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

void PrintTo(const DiskKind& kind, std::ostream* out) { *out << kind.name; }
void PrintTo(const FatKind& fat, std::ostream* out) { *out << fat.name; }

using FormatCase = std::tuple<DiskKind, FatKind, bool>;

class DiskFormatTest : public ::testing::TestWithParam<FormatCase> {
protected:
    void TearDown() override { mapDrive('A', ""); }
    ScratchFolder scratch;
};

TEST_P(DiskFormatTest, ListingAgreesWithMdirOfTheRawImage) {
    const auto& [kind, fat, truncated] = GetParam();
    const std::string raw = scratch / "disk.img";
    makeImage(raw, fat.kilobytes, "COLLECTED", fat.options);
    addFile(scratch, raw, "COMMAND.COM", 47845);
    addFile(scratch, raw, "README", 1200);
    shell("mmd -i " + q(raw) + " ::UTILS");
    // Past the root directory, so that only the data area's unused end is lost.
    if (truncated) shell("truncate -s " + std::to_string(fat.kilobytes * 1024 / 3) + " " + q(raw));
    const MdirListing reference = mdir(raw);

    mapDrive('A', kind.make(scratch));
    const DriveReading reading = readDriveDirectory('A');
    ASSERT_EQ(reading.fault, DriveFault::none);
    std::vector<MdirEntry> ours;
    for (const DirectoryEntry& e : reading.listing.entries)
        ours.push_back({e.name, e.extension, e.directory ? "<DIR>" : std::to_string(e.size)});
    EXPECT_EQ(ours, reference.entries);
    EXPECT_EQ(std::to_string(reading.listing.freeBytes), reference.freeBytes);
    EXPECT_EQ(" Volume in drive : is " + trimmedRight(reading.listing.label), trimmedRight(reference.labelLine));
    EXPECT_TRUE(reading.listing.hasSerial);
}

INSTANTIATE_TEST_SUITE_P(Collection, DiskFormatTest,
                         ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::ValuesIn(kFats), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name +
                                    (std::get<2>(info.param) ? "Truncated" : "Whole");
                         });

class PackedDiskTest : public ::testing::Test {
protected:
    void SetUp() override { clearExitNotes(); }
    void TearDown() override { mapDrive('A', ""); }
    DriveFault readFault(const std::string& path) {
        mapDrive('A', path);
        return readDriveDirectory('A').fault;
    }
    ScratchFolder scratch;
};

// With no name, the first image the archive holds; files that are no image are passed over.
TEST_F(PackedDiskTest, ArchiveOfSeveralImagesGivesEachByNameAndSkipsOtherFiles) {
    makeImage(scratch / "b.img", 360, "DISKB");
    makeImage(scratch / "a.img", 360, "DISKA");
    writeFile(scratch / "readme.txt", "Two disks of a collection.\r\n");
    shell("cd " + q(scratch.path()) + " && zip -q box readme.txt b.img a.img");
    insertDisk('A', {scratch / "box.zip", "a.img"});
    EXPECT_EQ(readDriveDirectory('A').listing.label, "DISKA      ");
    insertDisk('A', {scratch / "box.zip", ""});
    EXPECT_EQ(readDriveDirectory('A').listing.label, "DISKB      ");
}

// A few bytes that unpack to more than any disk: refused, not held in memory.
TEST_F(PackedDiskTest, HugeUnpackedSizeIsAGeneralFailureWithANote) {
    shell("head -c 70M /dev/zero | gzip -c > " + q(scratch / "bomb.gz"));
    EXPECT_EQ(readFault(scratch / "bomb.gz"), DriveFault::generalFailure);
    ASSERT_EQ(exitNotes().size(), 1u);
    EXPECT_NE(exitNotes()[0].find("bomb.gz"), std::string::npos);
    EXPECT_NE(exitNotes()[0].find("64 MiB"), std::string::npos);
}

// A gzip whose length field is forged past the limit: the drive's general failure, and the
// reason on standard error at the end.
TEST_F(PackedDiskTest, AForgedLengthFieldIsAGeneralFailureThatSaysWhy) {
    makeImage(scratch / "disk.img", 720, "WHOLE");
    shell("gzip -c " + q(scratch / "disk.img") + " > " + q(scratch / "forged.gz"));
    std::string bytes = readFile(scratch / "forged.gz");
    bytes.replace(bytes.size() - 4, 4, "\xff\xff\xff\xff");
    writeFile(scratch / "forged.gz", bytes);
    EXPECT_EQ(readFault(scratch / "forged.gz"), DriveFault::generalFailure);
    EXPECT_EQ(exitNotes(),
              std::vector<std::string>{scratch / "forged.gz: gzip length field 4 GiB is past the 64 MiB limit"});
}

TEST_F(PackedDiskTest, DamagedPackingIsAGeneralFailure) {
    makeImage(scratch / "disk.img", 720, "WHOLE");
    shell("gzip -c " + q(scratch / "disk.img") + " | head -c 600 > " + q(scratch / "cut.gz"));
    EXPECT_EQ(readFault(scratch / "cut.gz"), DriveFault::generalFailure);
    writeFile(scratch / "junk.zip", "PK\x03\x04 not really a zip file at all");
    EXPECT_EQ(readFault(scratch / "junk.zip"), DriveFault::generalFailure);
}

TEST_F(PackedDiskTest, TextThatIsNoImageOfAnyKindIsInvalidMedia) {
    writeFile(scratch / "notes.imd", std::string(4096, 'Z'));
    EXPECT_EQ(readFault(scratch / "notes.imd"), DriveFault::invalidMedia);
}

// The names, sizes, label and free space of a listing, one line each.
std::string summaryOf(const DriveReading& reading) {
    std::string text = std::to_string(static_cast<int>(reading.fault)) + " " + reading.listing.label + " " +
                       std::to_string(reading.listing.freeBytes) + "\n";
    for (const DirectoryEntry& e : reading.listing.entries)
        text += e.name + e.extension + " " + std::to_string(e.size) + "\n";
    return text;
}

// The members of the zip as the stack's pass opens them (deflated ones unpacked as they are
// read) and as they are read whole, each listed through the drive's road for a packed image.
std::vector<std::pair<std::string, std::string>> listedBothWays(const std::string& zip) {
    SealedHelper helper;
    const UniqueFd fd(::open(zip.c_str(), O_RDONLY | O_CLOEXEC));
    const auto asRead = ArchiveStream::open(fd.get()), whole = ArchiveStream::open(fd.get());
    std::vector<std::pair<std::string, std::string>> listings;
    while (asRead && whole && asRead->findNextDisk() && whole->findNextDisk()) {
        const PackedMember opened = asRead->openFound(), read = whole->readFound();
        EXPECT_TRUE(opened.unpackedAsRead) << opened.name << " is deflated";
        listings.emplace_back(summaryOf(readPackedMember(opened, zip, {}, helper)),
                              summaryOf(readPackedMember(read, zip, {}, helper)));
    }
    return listings;
}

// A FAT image, the same in an MSA container (known from its first bytes) and as ImageDisk
// (libdsk's, taken whole): each the same listing, the disk's own.
TEST_F(PackedDiskTest, AMemberUnpackedAsItIsReadListsAsTheMemberReadWhole) {
    const std::string raw = scratch / "disk.img";
    makeImage(raw, 720, "ASREAD");
    addFile(scratch, raw, "COMMAND.COM", 47845);
    writeFile(scratch / "disk.msa", msa_writer::msaImage(readFile(raw), {}));
    converted(scratch, "imd");
    shell("cd " + q(scratch.path()) + " && zip -q -9 box.zip disk.img disk.msa disk.imd");
    const std::string expected = "0 ASREAD      " + std::to_string(713 * 1024 - 47 * 1024) + "\nCOMMAND COM 47845\n";
    const auto listings = listedBothWays(scratch / "box.zip");
    ASSERT_EQ(listings.size(), 3u);
    for (const auto& [asRead, whole] : listings) {
        EXPECT_EQ(asRead, expected);
        EXPECT_EQ(whole, expected);
    }
    EXPECT_EQ(exitNotes().size(), 0u);
}

// Only what is unpacked is checked: a byte spoilt late in a deflated image's data is past
// what the listing reads, so the listing stands; read whole, the member is refused with the
// reason the archive gives (its CRC, or data that cannot be inflated).
TEST_F(PackedDiskTest, DamagePastWhatAListingReadsIsNotSeenByIt) {
    const std::string raw = scratch / "disk.img";
    makeImage(raw, 1440, "SPOILT");
    shell("head -c 900000 /dev/urandom > " + q(scratch / "noise") + " && mcopy -i " + q(raw) + " " +
          q(scratch / "noise") + " ::NOISE.BIN");
    shell("cd " + q(scratch.path()) + " && zip -q -X box.zip disk.img");
    std::string zip = readFile(scratch / "box.zip");
    zip[30 + 8 + 900000 * 3 / 4] ^= 0x10;  // well into the noise, which deflate stores as it stands
    writeFile(scratch / "box.zip", zip);
    const auto listings = listedBothWays(scratch / "box.zip");
    ASSERT_EQ(listings.size(), 1u);
    EXPECT_EQ(listings[0].first, "0 SPOILT      " + std::to_string(2847 * 512 - 1758 * 512) + "\nNOISE   BIN 900000\n");
    EXPECT_EQ(listings[0].second, "2  0\n") << "read whole: a general failure";
    ASSERT_EQ(exitNotes().size(), 1u);
    EXPECT_EQ(exitNotes()[0].rfind(scratch / "box.zip:disk.img: ZIP ", 0), 0u) << exitNotes()[0];
}

// libdsk opens images read-write; the image file must come out of a read as it went in.
TEST_F(PackedDiskTest, ReadingAnImageChangesNoFile) {
    makeImage(scratch / "disk.img", 1440, "KEPT");
    const std::string imd = converted(scratch, "imd");
    shell("chmod 644 " + q(imd) + " && touch -d '2001-01-01 00:00' " + q(imd));
    const std::string before = readFile(imd) + shell("stat -c %Y " + q(imd));
    const std::string listingBefore = shell("ls -a " + q(scratch.path()));
    EXPECT_EQ(readFault(imd), DriveFault::none);
    EXPECT_EQ(readFile(imd) + shell("stat -c %Y " + q(imd)), before);
    EXPECT_EQ(shell("ls -a " + q(scratch.path())), listingBefore);
}

}  // namespace
