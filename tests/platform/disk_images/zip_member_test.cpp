// SPDX-License-Identifier: MIT
// Zip members inflated from the file a piece at a time, on zips made by zip (without extra
// fields, so that each member's data follows its 30-byte header and its name): the central
// directory as zipinfo reads it, the member's bytes as they went in, and a spoilt member
// refused with its reason once read to the end.
#include "platform/disk_images/zip_member.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix/unique_fd.h"
#include "tests/support/drive_test_support.h"

namespace {

using namespace drive_test;

std::string q(const std::string& path) { return shellQuoted(path); }

struct ZipInfo {
    uint64_t localHeader = 0, compressedSize = 0, size = 0;
    uint32_t crc = 0;
    bool deflated = false;
};

// What zipinfo -v says of each member, in the directory's order.
std::vector<ZipInfo> zipinfo(const std::string& zip) {
    std::istringstream lines(shell("zipinfo -v " + q(zip)));
    std::vector<ZipInfo> members;
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(':');
        if (line.rfind("Central directory entry #", 0) == 0) members.emplace_back();
        if (members.empty() || colon == std::string::npos) continue;
        const size_t valueAt = line.find_first_not_of(' ', colon + 1);
        if (valueAt == std::string::npos) continue;
        const std::string key = line.substr(0, colon), value = line.substr(valueAt);
        if (key.find("offset of local header") != std::string::npos) members.back().localHeader = std::stoull(value);
        if (key.find("compression method") != std::string::npos) members.back().deflated = value == "deflated";
        if (key.find("32-bit CRC value") != std::string::npos) members.back().crc = std::stoul(value, nullptr, 16);
        if (key.find("  compressed size") == 0) members.back().compressedSize = std::stoull(value);
        if (key.find("uncompressed size") != std::string::npos) members.back().size = std::stoull(value);
    }
    return members;
}

class ZipMemberTest : public ::testing::Test {
protected:
    // Two images of noise and zeros, deflated, and a text stored: a.img, b.img, c.txt.
    void SetUp() override {
        if (commandOutput("command -v zipinfo").empty()) GTEST_SKIP() << "needs zipinfo (unzip)";
        std::mt19937 random(3);
        for (const char* name : {"a.img", "b.img"}) {
            std::string image(368640, '\0');
            for (size_t i = 100000; i < 160000; ++i) image[i] = static_cast<char>(random());
            images.push_back(image);
            writeFile(scratch / name, image);
        }
        writeFile(scratch / "c.txt", "stored as it stands\n");
        shell("cd " + q(scratch.path()) + " && zip -q -X -n .txt box.zip a.img b.img c.txt");
        fd = UniqueFd(::open((scratch / "box.zip").c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(fd.valid());
    }
    ScratchFolder scratch;
    std::vector<std::string> images;
    UniqueFd fd;
};

TEST_F(ZipMemberTest, TheDirectoryGivesEachDeflatedMemberWhereItsDataBegins) {
    const std::vector<ZipInfo> members = zipinfo(scratch / "box.zip");
    ASSERT_EQ(members.size(), 3u);
    ASSERT_FALSE(members[2].deflated) << "the text is stored";
    const ZipDirectory directory = ZipDirectory::of(fd.get());
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(members[i].deflated);
        const uint64_t dataAt = members[i].localHeader + 30 + 5;  // its name, "a.img" or "b.img"
        const ZipEntry* entry = directory.deflatedAt(dataAt, members[i].size);
        ASSERT_NE(entry, nullptr) << i;
        EXPECT_EQ(entry->compressedSize, members[i].compressedSize);
        EXPECT_EQ(entry->crc, members[i].crc);
        EXPECT_EQ(directory.deflatedAt(dataAt, members[i].size + 1), nullptr) << "a size the directory does not give";
        EXPECT_EQ(directory.deflatedAt(dataAt + 1, members[i].size), nullptr);
    }
    EXPECT_EQ(directory.deflatedAt(members[2].localHeader + 30 + 5, members[2].size), nullptr) << "stored";
    const UniqueFd notAZip(::open("/etc/passwd", O_RDONLY | O_CLOEXEC));
    EXPECT_EQ(ZipDirectory::of(notAZip.get()).deflatedAt(0, 0), nullptr);
}

TEST_F(ZipMemberTest, AMemberReadPieceByPieceIsTheFileThatWentIn) {
    const ZipInfo b = zipinfo(scratch / "box.zip")[1];
    const ZipDirectory directory = ZipDirectory::of(fd.get());
    const ZipEntry* entry = directory.deflatedAt(b.localHeader + 35, b.size);
    ASSERT_NE(entry, nullptr);
    const std::unique_ptr<ZipMember> member = ZipMember::open(fd.get(), *entry);
    ASSERT_TRUE(member);
    std::vector<uint8_t> bytes;
    std::string failure;
    for (size_t upTo : {size_t{1024}, size_t{1024}, size_t{20000}, size_t{150000}}) {
        ASSERT_TRUE(member->readOn(upTo, bytes, failure)) << failure;
        ASSERT_EQ(bytes.size(), upTo);
    }
    ASSERT_TRUE(member->readOn(SIZE_MAX, bytes, failure)) << failure;
    EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == images[1]);
    EXPECT_TRUE(member->readOn(SIZE_MAX, bytes, failure)) << "at its end, nothing more";
    EXPECT_EQ(bytes.size(), images[1].size());
}

// A byte of the noise's compressed data spoilt: the first kilobytes still come, the member read
// to its end does not, with the reason libarchive gives for it.
TEST_F(ZipMemberTest, ASpoiltMemberIsRefusedWithItsReasonWhenReadToItsEnd) {
    const ZipInfo a = zipinfo(scratch / "box.zip")[0];
    std::string zip = readFile(scratch / "box.zip");
    zip[a.localHeader + 35 + a.compressedSize * 3 / 4] ^= 0x10;
    writeFile(scratch / "spoilt.zip", zip);
    const UniqueFd spoilt(::open((scratch / "spoilt.zip").c_str(), O_RDONLY | O_CLOEXEC));
    const ZipDirectory directory = ZipDirectory::of(spoilt.get());
    const ZipEntry* entry = directory.deflatedAt(a.localHeader + 35, a.size);
    ASSERT_NE(entry, nullptr);
    const std::unique_ptr<ZipMember> member = ZipMember::open(spoilt.get(), *entry);
    std::vector<uint8_t> bytes;
    std::string failure;
    ASSERT_TRUE(member->readOn(16384, bytes, failure)) << failure;
    EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == images[0].substr(0, 16384));
    EXPECT_FALSE(member->readOn(SIZE_MAX, bytes, failure));
    const bool inflateFailed = failure.rfind("ZIP decompression failed (", 0) == 0;
    EXPECT_TRUE(inflateFailed || failure.rfind("ZIP bad CRC: 0x", 0) == 0 ||
                failure.rfind("ZIP uncompressed data is wrong size", 0) == 0)
        << failure;
    EXPECT_EQ(member->dataBroken(), inflateFailed);
}

}  // namespace
