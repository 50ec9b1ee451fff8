// SPDX-License-Identifier: MIT
// Apple II images read through drive A as DOS lists them: a ProDOS .po, a DOS 3.3 .dsk and
// an 800K ProDOS 2IMG, each as it stands, gzipped and in a zip. The images come from the
// test writer, checked against floptool in the readers' own tests.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "platform/drives/drive_map.h"
#include "platform/exit_notes/exit_notes.h"
#include "tests/support/apple2_disk_writer.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/file_and_shell_text.h"

namespace {

using namespace drive_test;
using namespace apple2_disk;

ProdosFile file(const std::string& name, uint32_t size) {
    ProdosFile f;
    f.name = name;
    f.size = size;
    return f;
}

// The folder stands between two files, so the expected rows also show that entries keep the disk's
// order.
std::vector<ProdosFile> prodosTree() {
    ProdosFile games;
    games.name = "GAMES";
    games.folder = true;
    // 5000 bytes need ten blocks of 512, and an index block makes the 11 counted in the used
    // blocks. In the same way README.TXT takes three and an index, while the 300 bytes of HELLO
    // fit in one block with no index.
    games.children = {file("CHESS", 5000)};
    return {file("HELLO", 300), games, file("README.TXT", 1200)};
}

// One DOS entry as "NAME    EXT size" or "NAME    EXT <DIR>".
using Rows = std::vector<std::string>;

// The name is padded to eight characters and the extension to three, with the size straight after
// them. CHESS is missing because only the root is listed. This must stay above kImages, which
// copies it while the file's globals are initialised from top to bottom.
const Rows kProdosRows{"HELLO      300", "GAMES      <DIR>", "README  TXT1200"};
// 7 blocks before the files, HELLO 1, GAMES 1 and CHESS 11, README.TXT 4.
constexpr uint64_t kProdosUsedBlocks = 24;

// One disk and the listing it must give. The image is made by a function pointer, so it is built
// inside the test that uses it and not at program start.
struct ImageCase {
    const char* name;
    const char* fileName;
    Bytes (*make)();
    Rows rows;
    std::string label;  // empty: the disk has no name
    uint64_t freeBytes;
};

// Free space is what the files leave, in the disk's own unit: (280 - 24) x 512 = 131072 bytes for
// the .po, and (496 - 3 - 6) x 256 = 124672 for the DOS 3.3 disk.
const ImageCase kImages[] = {
    {"ProdosPo", "disk.po", [] { return prodosDisk("MYDISK", 280, prodosTree()); }, kProdosRows, "MYDISK     ",
     (280 - kProdosUsedBlocks) * 512},
    {"Dos33Dsk", "disk.dsk",
     [] {
         // A DOS 3.3 file is listed by the sectors it takes, one more than its last number here
         // for the track and sector list. HELLO has 2 + 1 = 3 sectors, or 768 bytes, and STARTUP 5
         // + 1 = 6, or 1536.
         return dos33Disk({{"HELLO", 0x02, 2}, {"STARTUP", 0x04, 5}});
     },
     Rows{"HELLO      768", "STARTUP    1536"}, "", (496 - 3 - 6) * 256},
    {"ProdosTwoImg", "disk.2mg", [] { return twoImg(prodosDisk("BIGDISK", 1600, prodosTree()), 1); }, kProdosRows,
     "BIGDISK    ", (1600 - kProdosUsedBlocks) * 512},
};

// GoogleTest finds this by the argument's type and prints the name in place of the raw bytes of
// the struct.
void PrintTo(const ImageCase& c, std::ostream* out) { *out << c.name; }

// A way to wrap an image. The function gets the image's path and returns the path to put in the
// drive, which is the same one when nothing is wrapped.
struct Packing {
    const char* name;
    std::string (*pack)(const ScratchFolder& scratch, const std::string& image);
};

const Packing kPackings[] = {
    {"AsItStands", [](const ScratchFolder&, const std::string& image) { return image; }},
    {"Gzip",
     [](const ScratchFolder& s, const std::string& image) {
         // With -c the image stays where it is. The new name drops the image's own extension, so
         // the reader gets no hint of .po, .dsk or .2mg from it.
         shell("gzip -c " + shellQuoted(image) + " > " + shellQuoted(s / "packed.gz"));
         return s / "packed.gz";
     }},
    {"Zip",
     [](const ScratchFolder& s, const std::string& image) {
         // zip adds .zip to a name without an extension, and running it in the scratch folder
         // makes the archive land there.
         shell("cd " + shellQuoted(s.path()) + " && zip -q packed " + shellQuoted(image));
         return s / "packed.zip";
     }},
};

void PrintTo(const Packing& p, std::ostream* out) { *out << p.name; }

// Name and extension come already padded to eleven characters, so joining them gives the form of
// kProdosRows. Nothing is sorted, so a comparison checks the order too.
Rows rowsOf(const DiskListing& listing) {
    Rows rows;
    for (const DirectoryEntry& e : listing.entries)
        rows.push_back(e.name + e.extension + (e.directory ? "<DIR>" : std::to_string(e.size)));
    return rows;
}

void save(const std::string& path, const Bytes& image) { writeFile(path, std::string(image.begin(), image.end())); }

class Apple2ImageTest : public ::testing::TestWithParam<std::tuple<ImageCase, Packing>> {
protected:
    void TearDown() override { mapDrive('A', ""); }
    ScratchFolder scratch;
};

TEST_P(Apple2ImageTest, DriveListsTheDiskAsDosWould) {
    const auto& [image, packing] = GetParam();
    save(scratch / image.fileName, image.make());
    mapDrive('A', packing.pack(scratch, scratch / image.fileName));
    const DriveReading reading = readDriveDirectory('A');
    ASSERT_EQ(reading.fault, DriveFault::none);
    EXPECT_EQ(reading.listing.system, DiskSystem::apple2);
    EXPECT_EQ(rowsOf(reading.listing), image.rows);
    // A DOS 3.3 disk has no volume name, so for it both the flag and the text must say so.
    EXPECT_EQ(reading.listing.hasLabel, !image.label.empty());
    EXPECT_EQ(reading.listing.label, image.label);
    EXPECT_EQ(reading.listing.freeBytes, image.freeBytes);
}

// Three images in three packings make nine tests, with names such as ProdosPoGzip. The names may
// hold only letters, digits and underscores, and no two may be alike.
INSTANTIATE_TEST_SUITE_P(Images, Apple2ImageTest,
                         ::testing::Combine(::testing::ValuesIn(kImages), ::testing::ValuesIn(kPackings)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

class Apple2DriveTest : public ::testing::Test {
protected:
    void SetUp() override { clearExitNotes(); }
    void TearDown() override { mapDrive('A', ""); }
    ScratchFolder scratch;
};

TEST_F(Apple2DriveTest, ProdosFolderListsItsFilesAfterTheDotEntries) {
    save(scratch / "disk.po", prodosDisk("MYDISK", 280, prodosTree()));
    mapDrive('A', scratch / "disk.po");
    // The folder is named in the padded eleven-character form that a listing gives, not as GAMES
    // alone.
    const DriveReading reading = readDriveDirectory('A', {"GAMES      "});
    ASSERT_EQ(reading.fault, DriveFault::none);
    // The two dot entries are not among the files given to the writer. The drive puts them in
    // front, as DOS shows them in a subfolder.
    EXPECT_EQ(rowsOf(reading.listing), (Rows{".          <DIR>", "..         <DIR>", "CHESS      5000"}));
}

// The volume directory's second block leads back to its first.
TEST_F(Apple2DriveTest, DamagedVolumeIsAGeneralFailureWithItsReason) {
    Bytes image = prodosDisk("MYDISK", 280, prodosTree());
    // Bytes 2 and 3 of a ProDOS directory block hold the number of the next one, low byte first.
    // The volume directory starts at block 2, so block 3 now leads back to it, and a reader
    // without a check would go round for good.
    image[3 * 512 + 2] = 2;
    save(scratch / "loop.po", image);
    mapDrive('A', scratch / "loop.po");
    EXPECT_EQ(readDriveDirectory('A').fault, DriveFault::generalFailure);
    ASSERT_EQ(exitNotes().size(), 1u);
    EXPECT_EQ(exitNotes()[0], scratch / "loop.po" + ": ProDOS directory chain loops");
}

TEST_F(Apple2DriveTest, NibbleTwoImgIsAGeneralFailureWithItsReason) {
    // The 2IMG format is 2 here, where the ProDOS image in kImages has 1. It is refused for its
    // format, so the blank bytes need not hold a disk.
    save(scratch / "disk.2mg", twoImg(Bytes(232960), 2));
    mapDrive('A', scratch / "disk.2mg");
    EXPECT_EQ(readDriveDirectory('A').fault, DriveFault::generalFailure);
    ASSERT_EQ(exitNotes().size(), 1u);
    EXPECT_EQ(exitNotes()[0], scratch / "disk.2mg" + ": 2IMG nibble images are not supported");
}

}  // namespace
