// SPDX-License-Identifier: MIT
// The archive stream on real archives made by zip, 7zz, tar, xz and xorriso: the images come
// out in the archive's order byte for byte, other files are passed over, a damaged member is
// handed on with libarchive's reason and the next one still comes, and a member larger than
// any disk is refused by name without being unpacked.
#include "platform/disk_images/archive_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/disk_images/sector_image.h"
#include "platform/posix/unique_fd.h"
#include "tests/support/apple2_disk_writer.h"
#include "tests/support/diskcopy_writer.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/msa_writer.h"
#include "tests/support/zip_writer.h"

namespace {

using namespace drive_test;

std::string q(const std::string& path) { return shellQuoted(path); }

struct Found {
    std::string name;
    std::string reason;
    std::string bytes;
    bool operator==(const Found&) const = default;
};

void PrintTo(const Found& found, std::ostream* out) {
    *out << "{" << found.name << ", \"" << found.reason << "\", " << found.bytes.size() << " bytes}";
}

class ArchiveStreamTest : public ::testing::Test {
protected:
    // Every disk the stream finds, read whole, then why it stopped (empty at a clean end).
    std::vector<Found> readAll(const std::string& archive, std::string* stopReason = nullptr) {
        const UniqueFd fd(::open(archive.c_str(), O_RDONLY | O_CLOEXEC));
        const auto stream = ArchiveStream::open(fd.get());
        std::vector<Found> found;
        if (!stream) return found;
        while (stream->findNextDisk()) {
            const PackedMember member = stream->readFound();
            found.push_back({member.name, member.reason, std::string(member.bytes.begin(), member.bytes.end())});
            EXPECT_EQ(member.fault == DriveFault::none, member.reason.empty()) << member.name;
        }
        if (stopReason != nullptr) *stopReason = stream->stopReason();
        return found;
    }

    // count floppies of 360 KB, each with a file of noise so that they differ all through.
    std::vector<std::string> makeFloppies(int count, const std::string& folder = {}) {
        std::vector<std::string> names;
        if (!folder.empty()) shell("mkdir -p " + q(scratch / folder));
        for (int i = 1; i <= count; ++i) {
            const std::string name = (folder.empty() ? "" : folder + "/") + "disk" + std::to_string(10 + i) + ".img";
            makeImage(scratch / name, 360, "DISK" + std::to_string(i));
            shell("head -c 150000 /dev/urandom > " + q(scratch / "noise") + " && mcopy -i " + q(scratch / name) + " " +
                  q(scratch / "noise") + " ::NOISE.BIN");
            names.push_back(name);
        }
        return names;
    }

    Found image(const std::string& name) { return {name, "", readFile(scratch / name)}; }

    // Runs command in the scratch folder.
    void inScratch(const std::string& command) { shell("cd " + q(scratch.path()) + " && " + command); }

    ScratchFolder scratch;
};

struct ArchiveKind {
    const char* name;
    const char* file;
    const char* command;  // packs disk11.img readme.txt disk12.img disk13.img, in that order
};

const ArchiveKind kKinds[] = {
    {"Zip", "box.zip", "zip -q box.zip disk11.img readme.txt disk12.img disk13.img"},
    {"SolidSevenZip", "box.7z", "7zz a -bd -ms=on box.7z disk11.img readme.txt disk12.img disk13.img >/dev/null"},
    {"Tar", "box.tar", "tar -cf box.tar disk11.img readme.txt disk12.img disk13.img"},
    {"GzippedTar", "box.tgz", "tar -czf box.tgz disk11.img readme.txt disk12.img disk13.img"},
    {"XzTar", "box.tar.xz", "tar -cJf box.tar.xz disk11.img readme.txt disk12.img disk13.img"},
    {"Bzip2Tar", "box.tar.bz2", "tar -cjf box.tar.bz2 disk11.img readme.txt disk12.img disk13.img"},
};

class ArchiveKindTest : public ArchiveStreamTest, public ::testing::WithParamInterface<ArchiveKind> {};

TEST_P(ArchiveKindTest, GivesTheImagesInTheArchivesOrderAndPassesOverOtherFiles) {
    makeFloppies(3);
    writeFile(scratch / "readme.txt", "Three disks of a collection.\r\n");
    inScratch(GetParam().command);
    std::string stopped = "not set";
    EXPECT_EQ(readAll(scratch / GetParam().file, &stopped),
              (std::vector<Found>{image("disk11.img"), image("disk12.img"), image("disk13.img")}));
    EXPECT_EQ(stopped, "");
    const UniqueFd fd(::open((scratch / GetParam().file).c_str(), O_RDONLY | O_CLOEXEC));
    const std::optional<size_t> files = countArchiveFiles(fd.get());
    // A compressed tar's headers are not read ahead: that would unpack it twice.
    if (std::string(GetParam().name).find("Tar") != std::string::npos && std::string(GetParam().name) != "Tar")
        EXPECT_EQ(files, std::nullopt);
    else
        EXPECT_EQ(files, 4u);
}

INSTANTIATE_TEST_SUITE_P(Archives, ArchiveKindTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// libarchive's skip inside a solid block loses its place after some members; every image of a
// long solid stack must come out whole.
TEST_F(ArchiveStreamTest, EveryImageOfALongSolidSevenZipComesOutWhole) {
    const std::vector<std::string> names = makeFloppies(20);
    std::string list;
    for (const std::string& name : names) list += " " + name;
    inScratch("7zz a -bd -ms=on box.7z" + list + " >/dev/null");
    std::vector<Found> expected;
    for (const std::string& name : names) expected.push_back(image(name));
    EXPECT_EQ(readAll(scratch / "box.7z"), expected);
}

// An ISO 9660 image with Rock Ridge and Joliet names: its images in path order, subfolders
// included, under their long names.
TEST_F(ArchiveStreamTest, AnIsoImageGivesItsImagesInPathOrderWithTheirLongNames) {
    shell("mkdir -p " + q(scratch / "cd/b-second") + " " + q(scratch / "cd/a-first"));
    makeImage(scratch / "cd/a-first/Wing Commander II.img", 360, "WING");
    makeImage(scratch / "cd/b-second/zork.img", 360, "ZORK");
    makeImage(scratch / "cd/top level disk.img", 360, "TOP");
    writeFile(scratch / "cd/readme.txt", "Read me.\r\n");
    shell("xorriso -as mkisofs -quiet -R -J -o " + q(scratch / "cd.iso") + " " + q(scratch / "cd"));
    std::vector<std::string> names;
    for (const Found& found : readAll(scratch / "cd.iso")) {
        names.push_back(found.name);
        EXPECT_EQ(found.bytes, readFile(scratch / ("cd/" + found.name))) << found.name;
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"a-first/Wing Commander II.img", "b-second/zork.img", "top level disk.img"}));
}

// The byte at offset in the file flipped, as a bad sector of the medium it was kept on would.
void damage(const std::string& path, size_t offset) {
    std::string bytes = readFile(path);
    ASSERT_LT(offset, bytes.size());
    bytes[offset] = static_cast<char>(bytes[offset] ^ 0x55);
    writeFile(path, bytes);
}

TEST_F(ArchiveStreamTest, ADamagedMemberIsHandedOnWithItsReasonAndTheNextStillComes) {
    makeFloppies(3);
    // Stored, so that the second image's data is found by its place: after the first member
    // and the second's header (30 bytes and its name).
    inScratch("zip -q -0 box.zip disk11.img disk12.img disk13.img");
    const size_t secondData = 30 + 10 + 368640 + 30 + 10;
    damage(scratch / "box.zip", secondData + 200000);
    const std::vector<Found> found = readAll(scratch / "box.zip");
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], image("disk11.img"));
    EXPECT_EQ(found[1].name, "disk12.img");
    EXPECT_EQ(found[1].bytes, "");
    EXPECT_NE(found[1].reason.find("CRC"), std::string::npos) << found[1].reason;
    EXPECT_EQ(found[2], image("disk13.img"));
}

// Deflate data damaged past what libarchive steps over loses its place in the archive; the
// members after it still come, each whole, and the damaged one is named.
TEST_F(ArchiveStreamTest, ADeflatedMemberDamagedPastItsStreamCostsThatMemberAlone) {
    const std::vector<std::string> names = makeFloppies(20);
    inScratch("zip -q box.zip disk*.img");
    const std::string zip = readFile(scratch / "box.zip");
    size_t eighth = 0;
    for (int i = 0; i < 8; ++i) eighth = zip.find("PK\x03\x04", i == 0 ? 0 : eighth + 4);
    // The local header, then the name (disk18.img) and the extra field whose lengths it gives.
    const auto lengthAt = [&zip](size_t at) {
        return static_cast<uint8_t>(zip[at]) | static_cast<uint8_t>(zip[at + 1]) << 8;
    };
    const size_t data = eighth + 30 + lengthAt(eighth + 26) + lengthAt(eighth + 28);
    std::string broken = zip;
    for (size_t i = data + 10; i < data + 60; ++i) broken[i] = static_cast<char>(broken[i] ^ 0x5a);
    writeFile(scratch / "box.zip", broken);
    const std::vector<Found> found = readAll(scratch / "box.zip");
    ASSERT_EQ(found.size(), 20u);
    for (size_t i = 0; i < found.size(); ++i) {
        if (i == 7) continue;
        EXPECT_EQ(found[i], image(names[i])) << i;
    }
    EXPECT_EQ(found[7].name, "disk18.img");
    EXPECT_EQ(found[7].bytes, "");
    EXPECT_FALSE(found[7].reason.empty());
}

// A member that says it is larger than any disk is refused by what it says; one that says
// nothing (a lone xz stream) is counted as it unpacks. What follows it comes where the
// archive lets the member be passed without unpacking it (a zip); where it does not (a solid
// 7z, a compressed tar), the stream stops there and says so.
TEST_F(ArchiveStreamTest, AMemberLargerThanAnyDiskIsRefusedByNameAndNeverUnpackedToBeSkipped) {
    makeFloppies(1);
    inScratch("head -c 65M /dev/zero > big.img");
    inScratch(
        "zip -q box.zip big.img disk11.img && 7zz a -bd -ms=on box.7z big.img disk11.img >/dev/null && "
        "tar -czf box.tgz big.img disk11.img && xz -0 -c big.img > bomb.img.xz");
    const Found refused{"big.img", tooLargeReason(), ""};
    EXPECT_EQ(tooLargeReason(), "more than 64 MiB unpacked, not a floppy image");
    EXPECT_EQ(readAll(scratch / "box.zip"), (std::vector<Found>{refused, image("disk11.img")}));
    for (const char* stops : {"box.7z", "box.tgz"}) {
        std::string stopped;
        EXPECT_EQ(readAll(scratch / stops, &stopped), std::vector<Found>{refused}) << stops;
        EXPECT_EQ(stopped, "not read past big.img: more than 64 MiB unpacked, not a floppy image") << stops;
    }
    EXPECT_EQ(readAll(scratch / "bomb.img.xz"), (std::vector<Found>{{"", tooLargeReason(), ""}}));
    // 7-Zip keeps what it read from standard input as a pipe, not as a file: still a member.
    inScratch("head -c 65M /dev/zero | 7zz a -bd -sipiped.img piped.7z >/dev/null");
    EXPECT_EQ(readAll(scratch / "piped.7z"), (std::vector<Found>{{"piped.img", tooLargeReason(), ""}}));
}

// The members 7-Zip lists in a zip, in its order: the name's bytes, and " UTF8" where the
// member is flagged so. The archive is tested whole first.
std::vector<std::string> sevenZipMembers(const std::string& archive) {
    shell("7zz t " + shellQuoted(archive) + " >/dev/null");
    std::vector<std::string> members;
    std::istringstream listing(shell("LC_ALL=C.UTF-8 7zz l -slt " + shellQuoted(archive)));
    for (std::string line; std::getline(listing, line);) {
        if (line.starts_with("Path = ")) members.push_back(line.substr(7));
        if (line == "Characteristics = UTF8") members.back() += " UTF8";
    }
    if (!members.empty()) members.erase(members.begin());  // the archive itself
    return members;
}

// A member's name comes as UTF-8 whatever the archive keeps it in: flagged as UTF-8, in code
// page 437 as DOS wrote it, or in UTF-8 without the flag as Debian's zip writes it.
TEST_F(ArchiveStreamTest, MemberNamesComeAsUtf8WhateverTheArchiveKeepsThem) {
    makeFloppies(1);
    const std::string disk = readFile(scratch / "disk11.img");
    writeFile(scratch / "names.zip", zip_writer::zipArchive({{"caf\xc3\xa9.img", true, disk},
                                                             {"plain.img", false, disk},
                                                             {"CAF\x90 \x82T\x82.IMG", false, disk}}));
    ASSERT_EQ(sevenZipMembers(scratch / "names.zip"),
              (std::vector<std::string>{"caf\xc3\xa9.img UTF8", "plain.img", "CAF\x90 \x82T\x82.IMG"}))
        << "the fixture as 7-Zip reads it";
    const std::vector<std::string> expected = {"caf\xc3\xa9.img", "plain.img", "CAF\xc3\x89 \xc3\xa9T\xc3\xa9.IMG"};
    std::vector<std::string> names;
    for (const Found& found : readAll(scratch / "names.zip")) {
        names.push_back(found.name);
        EXPECT_EQ(found.bytes, disk) << found.name;
    }
    EXPECT_EQ(names, expected);

    inScratch("cp disk11.img 'na\xc3\xafve.img' && zip -q unix.zip 'na\xc3\xafve.img'");
    ASSERT_EQ(readAll(scratch / "unix.zip").size(), 1u);
    EXPECT_EQ(readAll(scratch / "unix.zip")[0].name, "na\xc3\xafve.img");
}

// With no image in it, the archive's first file is its disk, for the drive to say what it is.
TEST_F(ArchiveStreamTest, AnArchiveWithoutAnImageGivesItsFirstFile) {
    writeFile(scratch / "notes.txt", "Not a disk.\r\n");
    writeFile(scratch / "more.txt", "Nor this.\r\n");
    inScratch("zip -q box.zip notes.txt more.txt");
    EXPECT_EQ(readAll(scratch / "box.zip"), (std::vector<Found>{{"notes.txt", "", "Not a disk.\r\n"}}));
}

// Containers are known by their readers, whatever the member is called and whatever comes
// before them; a readme first must not stand in for them.
TEST_F(ArchiveStreamTest, ContainersAreImagesEvenAfterAnotherFile) {
    makeImage(scratch / "pc.img", 720, "PC");
    const std::string sectors = readFile(scratch / "pc.img");
    writeFile(scratch / "readme.txt", "Read me.\r\n");
    writeFile(scratch / "a.bin", msa_writer::msaImage(sectors, msa_writer::MsaLayout{}));
    writeFile(scratch / "b.bin", diskcopy_writer::wrapInDiskCopy(sectors, "PC"));
    const apple2_disk::Bytes po = apple2_disk::prodosDisk("WORK", 280, {});
    const apple2_disk::Bytes wrapped = apple2_disk::twoImg(po, 1);
    writeFile(scratch / "c.bin", std::string(wrapped.begin(), wrapped.end()));
    inScratch("zip -q box.zip readme.txt a.bin b.bin c.bin");
    std::vector<std::string> names;
    for (const Found& found : readAll(scratch / "box.zip")) names.push_back(found.name);
    EXPECT_EQ(names, (std::vector<std::string>{"a.bin", "b.bin", "c.bin"}));
}

}  // namespace
