// SPDX-License-Identifier: MIT
// The image hashes: the digests as sha1sum, md5sum and Python's zlib give them for the same
// file, and one content hash for one disk whatever holds it (raw, gzip, DiskCopy, ImageDisk).
#include "host/catalogue/survey/disk_hashes.h"

#include <gtest/gtest.h>

#include <string>

#include "host/catalogue/survey/image_hashes.h"
#include "tests/support/diskcopy_writer.h"
#include "tests/support/drive_test_support.h"

namespace {

using namespace drive_test;

TEST(ImageHashes, TheDigestsOfKnownTexts) {
    const std::string abc = "abc";
    const Digests digests = digestsOf(reinterpret_cast<const uint8_t*>(abc.data()), abc.size());
    EXPECT_EQ(digests.crc32, "352441c2");
    EXPECT_EQ(digests.md5, "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(digests.sha1, "a9993e364706816aba3e25717850c26c9cd0d89d");
    const Digests none = digestsOf(nullptr, 0);
    EXPECT_EQ(none.crc32, "00000000");
    EXPECT_EQ(none.sha1, "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

// The first word of a digest tool's line for the file.
std::string toolDigest(const std::string& command) {
    const std::string line = shell(command);
    return line.substr(0, line.find_first_of(" \n"));
}

class DiskHashesTest : public ::testing::Test {
protected:
    void SetUp() override {
        makeImage(scratch / "disk.img", 720, "HASHED");
        addFile(scratch, scratch / "disk.img", "README.TXT", 1234, "1992-10-07 14:30");
    }
    ScratchFolder scratch;
};

TEST_F(DiskHashesTest, AStoredImageAgreesWithTheDigestTools) {
    const std::string image = scratch / "disk.img";
    const auto hashes = hashDisk(DiskRef{image, {}, nullptr}, nullptr);
    ASSERT_TRUE(hashes);
    EXPECT_EQ(hashes->imageBytes, 737280u);
    EXPECT_EQ(hashes->sha1, toolDigest("sha1sum " + shellQuoted(image)));
    EXPECT_EQ(hashes->md5, toolDigest("md5sum " + shellQuoted(image)));
    EXPECT_EQ(hashes->crc32, toolDigest("python3 -c 'import sys, zlib; print(\"%08x\" % zlib.crc32(open(sys.argv[1], "
                                        "\"rb\").read()))' " +
                                        shellQuoted(image)));
    EXPECT_EQ(hashes->contentSha1, hashes->sha1) << "a raw image is its sectors";
    EXPECT_FALSE(hashes->unpackedBytes);
}

TEST_F(DiskHashesTest, OneDiskInEveryContainerHasOneContentHash) {
    const std::string image = scratch / "disk.img";
    const std::string sectors = readFile(image);
    const std::string raw = toolDigest("sha1sum " + shellQuoted(image));
    shell("gzip -k -n " + shellQuoted(image));
    writeFile(scratch / "disk.dc42", diskcopy_writer::wrapInDiskCopy(sectors, "HASHED"));
    shell("dsktrans -otype imd " + shellQuoted(image) + " " + shellQuoted(scratch / "disk.imd") + " >/dev/null");
    SealedHelper helper;
    for (const char* name : {"disk.img.gz", "disk.dc42", "disk.imd"}) {
        const auto hashes = hashDisk(DiskRef{scratch / name, {}, nullptr}, &helper);
        ASSERT_TRUE(hashes) << name;
        EXPECT_EQ(hashes->contentSha1, raw) << name;
        EXPECT_EQ(hashes->sha1, toolDigest("sha1sum " + shellQuoted(scratch / name))) << name;
    }
    const auto gzipped = hashDisk(DiskRef{scratch / "disk.img.gz", {}, nullptr}, nullptr);
    ASSERT_TRUE(gzipped && gzipped->unpackedBytes);
    EXPECT_EQ(*gzipped->unpackedBytes, 737280u);
    EXPECT_EQ(gzipped->unpackedSha1, raw);
    const auto noHelper = hashDisk(DiskRef{scratch / "disk.imd", {}, nullptr}, nullptr);
    ASSERT_TRUE(noHelper);
    EXPECT_EQ(noHelper->contentSha1, "") << "without the helper the sectors are not at hand";
}

TEST_F(DiskHashesTest, AFolderOrAMissingFileHasNoHashes) {
    EXPECT_FALSE(hashDisk(DiskRef{scratch.path(), {}, nullptr}, nullptr));
    EXPECT_FALSE(hashDisk(DiskRef{scratch / "none.img", {}, nullptr}, nullptr));
}

}  // namespace
