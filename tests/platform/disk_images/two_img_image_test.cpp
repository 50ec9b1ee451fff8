// SPDX-License-Identifier: MIT
// 2IMG files made by the test writer: the disk they wrap comes out as it went in, in either
// order, and the Apple II readers list it; floptool checks the 800K one (it loads no 140K
// 2IMG). Broken headers, and files that are no 2IMG.
#include "platform/disk_images/two_img_image.h"

#include <gtest/gtest.h>

#include "platform/file_systems/foreign_disk.h"
#include "tests/support/apple2_disk_writer.h"
#include "tests/support/case_names.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/prodos_floptool.h"

namespace {

using namespace apple2_disk;

// Wraps sample Apple II disks in 2IMG headers and checks what unwrapTwoImg hands back: the sectors
// unchanged, a reason for damage, or the verdict that the file is no container. The sampleTree
// volumes go through unwrap and then readUnwrapped, whose listing must match kSampleLines. For the
// damage cases put32 overwrites one header field of an otherwise good image, and no sectors may
// come out.
UnwrappedSectors unwrap(const Bytes& file) { return unwrapTwoImg(file.data(), file.size()); }

ForeignReading readUnwrapped(const UnwrappedSectors& unwrapped) {
    MemorySource disk(unwrapped.sectors.data(), unwrapped.sectors.size());
    return readForeignDisk(disk);
}

ProdosFile file(const std::string& name, uint32_t size) {
    ProdosFile f;
    f.name = name;
    f.size = size;
    return f;
}

std::vector<ProdosFile> sampleTree() {
    ProdosFile docs;
    docs.name = "DOCS";
    docs.folder = true;
    docs.children = {file("README", 1500)};
    return {file("PRODOS", 17128), docs};
}

// The listing expected of sampleTree, to be changed along with it: a folder ends in a slash
// without a size, and its files follow under its path.
const std::vector<std::string> kSampleLines{"PRODOS 17128", "DOCS/", "DOCS/README 1500"};

// Writes the lowest byte first, as 2IMG header fields are stored: 143361, or 0x00023001, becomes
// 01 30 02 00. Nothing checks the bounds, so out must already hold at + 4 bytes.
void put32(Bytes& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// 1600 blocks of 512 bytes make the 800K disk. Each call builds it anew, so comparing two calls
// needs a writer that repeats itself byte for byte.
Bytes sampleVolume() { return prodosDisk("SYSTEM.DISK", 1600, sampleTree()); }

TEST(TwoImgFixture, AgreesWithFloptool) {
    if (!floptoolPresent()) GTEST_SKIP() << "floptool (mame-tools) is not installed";
    const Bytes image = twoImg(sampleVolume(), 1);
    drive_test::ScratchFolder scratch;
    drive_test::writeFile(scratch / "disk.2mg", std::string(image.begin(), image.end()));
    const ProdosTreeLines listed = floptoolProdosListing("apple_2mg", scratch / "disk.2mg");
    EXPECT_EQ(listed.volumeName, "SYSTEM.DISK");
    EXPECT_EQ(listed.lines, kSampleLines);
}

TEST(TwoImgImage, ProdosOrderedVolumeComesOutWhole) {
    const UnwrappedSectors unwrapped = unwrap(twoImg(sampleVolume(), 1));
    ASSERT_EQ(unwrapped.verdict, ContainerVerdict::unwrapped) << unwrapped.reason;
    EXPECT_TRUE(unwrapped.sectors == sampleVolume());
    const ForeignReading reading = readUnwrapped(unwrapped);
    ASSERT_EQ(reading.verdict, ForeignVerdict::read) << reading.reason;
    EXPECT_EQ(reading.disk.volumeName, "SYSTEM.DISK");
    EXPECT_EQ(treeLines(reading.disk.root), kSampleLines);
}

// A DOS-ordered 2IMG passes its sectors on as they stand: the readers find the order.
TEST(TwoImgImage, DosOrderedFloppiesOfBothSystemsAreRead) {
    const Bytes prodos = toDosOrder(prodosDisk("FLOPPY", 280, sampleTree()));
    const UnwrappedSectors unwrappedProdos = unwrap(twoImg(prodos, 0));
    ASSERT_EQ(unwrappedProdos.verdict, ContainerVerdict::unwrapped) << unwrappedProdos.reason;
    EXPECT_TRUE(unwrappedProdos.sectors == prodos);
    const ForeignReading prodosReading = readUnwrapped(unwrappedProdos);
    ASSERT_EQ(prodosReading.verdict, ForeignVerdict::read) << prodosReading.reason;
    EXPECT_EQ(prodosReading.disk.volumeName, "FLOPPY");
    EXPECT_EQ(treeLines(prodosReading.disk.root), kSampleLines);

    const ForeignReading dos33 = readUnwrapped(unwrap(twoImg(dos33Disk({{"HELLO", 0x02, 2}}), 0)));
    ASSERT_EQ(dos33.verdict, ForeignVerdict::read) << dos33.reason;
    ASSERT_EQ(dos33.disk.root.size(), 1u);
    EXPECT_EQ(dos33.disk.root[0].name, "HELLO");
    EXPECT_EQ(dos33.disk.root[0].size, 768u);
}

TEST(TwoImgImage, ProdosOrderedImageWithoutItsLengthIsAsLongAsItsBlocks) {
    const Bytes volume = prodosDisk("FLOPPY", 280, sampleTree());
    Bytes image = twoImg(volume, 1);
    // With the length at 0x1C zeroed, the size has to come from the block count: 280 blocks of 512
    // bytes are 143360. The 100 bytes added next would turn up in the sectors if the rest of the
    // file were taken instead.
    put32(image, 0x1C, 0);
    image.resize(image.size() + 100);  // a comment after the data
    const UnwrappedSectors unwrapped = unwrap(image);
    ASSERT_EQ(unwrapped.verdict, ContainerVerdict::unwrapped) << unwrapped.reason;
    EXPECT_TRUE(unwrapped.sectors == volume);
}

struct DamageCase {
    const char* name;
    size_t field;
    uint32_t value;
    const char* reason;
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

// Each row spoils one field: 0x0C is the format, 0x18 the start of the data, 0x1C its length.
// 0xFFFFFFF0 plus a floppy's 143360 bytes wraps in 32 bits to 143344, which would seem to lie
// inside the file, so that row needs an end check that does not wrap. A start of 16 falls within
// the 64-byte header.
const DamageCase kDamages[] = {
    {"Nibbles", 0x0C, 2, "2IMG nibble images are not supported"},
    {"UnknownFormat", 0x0C, 7, "2IMG image format 7 is unknown"},
    {"DataPastTheEnd", 0x1C, kFloppyBytes + 1, "2IMG disk data runs past the end of the file"},
    {"OffsetPastTheEnd", 0x18, 0xFFFFFFF0, "2IMG disk data runs past the end of the file"},
    {"DataOverTheHeader", 0x18, 16, "2IMG disk data overlaps the header"},
    {"NoData", 0x1C, 0, "2IMG image holds no disk"},
};

class TwoImgDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(TwoImgDamageTest, IsDamagedWithItsReason) {
    // The image is DOS-ordered, so a zero length is refused here, although the ProDOS-ordered
    // image above may leave its length out.
    Bytes image = twoImg(dos33Disk({}), 0);
    put32(image, GetParam().field, GetParam().value);
    const UnwrappedSectors unwrapped = unwrap(image);
    EXPECT_EQ(unwrapped.verdict, ContainerVerdict::damaged);
    EXPECT_EQ(unwrapped.reason, GetParam().reason);
    EXPECT_TRUE(unwrapped.sectors.empty());
}

INSTANTIATE_TEST_SUITE_P(Headers, TwoImgDamageTest, ::testing::ValuesIn(kDamages), CasesNamedAsPrinted());

TEST(TwoImgImage, OtherFilesAreNoContainer) {
    Bytes otherMagic = twoImg(dos33Disk({}), 0);
    otherMagic[1] = 'i';
    // A bare 64-byte header cut to 63: its magic is intact, and only the last byte is lacking.
    Bytes headerCut = twoImg(Bytes(), 1);
    headerCut.resize(63);
    const std::pair<const char*, Bytes> files[] = {
        {"a raw DOS 3.3 floppy", dos33Disk({})},
        {"another magic", otherMagic},
        {"a header cut short", headerCut},
        {"empty", Bytes()},
    };
    // An empty vector's data() may be null, so the last case can reach unwrapTwoImg as a null
    // pointer with size 0.
    for (const auto& [name, bytes] : files) EXPECT_EQ(unwrap(bytes).verdict, ContainerVerdict::none) << name;
}

}  // namespace
