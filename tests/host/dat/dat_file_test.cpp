// SPDX-License-Identifier: MIT
// DAT files: the roms of games and machines read from Logiqx XML, entries without a hash
// passed over, a file that is not well-formed named by its line, and an image found by its
// size with any one of its hashes, as stored or unpacked.
#include "host/dat/dat_file.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/drive_test_support.h"

namespace {

using namespace drive_test;

const char* const kDat =
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
    "\"http://www.logiqx.com/Dats/datafile.dtd\">\n"
    "<datafile>\n"
    "  <header><name>Test - Disks</name></header>\n"
    "  <game name=\"Alpha (1990)\"><rom name=\"alpha.img\" size=\"737280\" crc=\"0BADF00D\"/></game>\n"
    "  <machine name=\"Beta &amp; Gamma\"><rom name=\"b.img\" size=\"100\" "
    "md5=\"900150983CD24FB0D6963F7D28E17F72\"/></machine>\n"
    "  <game name=\"No hash\"><rom name=\"n.img\" size=\"5\"/></game>\n"
    "  <game name=\"Bad size\"><rom name=\"s.img\" size=\"many\" crc=\"12345678\"/></game>\n"
    "  <game name=\"Delta\"><rom name=\"d.img\" size=\"3\" sha1=\"a9993e364706816aba3e25717850c26c9cd0d89d\"/>"
    "<rom name=\"d2.img\" size=\"4\" crc=\"11111111\"/></game>\n"
    "</datafile>\n";

TEST(DatFile, TheRomsOfGamesAndMachinesWithAHash) {
    ScratchFolder scratch;
    writeFile(scratch / "t.dat", kDat);
    std::string error;
    const std::vector<DatRom> roms = readDatFile(scratch / "t.dat", error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(roms.size(), 4u);
    EXPECT_EQ(roms[0].game, "Alpha (1990)");
    EXPECT_EQ(roms[0].size, 737280u);
    EXPECT_EQ(roms[0].crc32, "0badf00d");
    EXPECT_EQ(roms[1].game, "Beta & Gamma");
    EXPECT_EQ(roms[1].md5, "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(roms[2].game, "Delta");
    EXPECT_EQ(roms[3].crc32, "11111111");
}

TEST(DatFile, AFileThatIsNoDatIsNamedWithItsLine) {
    ScratchFolder scratch;
    const struct {
        const char* what;
        std::string text;
        std::string error;  // after the file's path
    } cases[] = {
        {"an unclosed tag", "<datafile>\n<game name=\"x\">\n<rom size=\"1\"\n</datafile>\n", ":4: "},
        {"a stray ampersand", "<datafile>\n\n<game name=\"A & B\"/>\n</datafile>\n", ":3: "},
        {"another XML document", "<?xml version=\"1.0\"?>\n<svg/>\n", ":2: not a Logiqx DAT (no <datafile>)"},
    };
    for (const auto& c : cases) {
        writeFile(scratch / "bad.dat", c.text);
        std::string error;
        EXPECT_TRUE(readDatFile(scratch / "bad.dat", error).empty()) << c.what;
        EXPECT_TRUE(error.starts_with(scratch / "bad.dat" + c.error)) << c.what << ": [" << error << "]";
    }
    std::string error;
    readDatFile(scratch / "none.dat", error);
    EXPECT_EQ(error, scratch / "none.dat" + ":0: No such file or directory");
}

TEST(DatIndex, AnImageIsFoundByItsSizeAndAnyOfItsHashes) {
    ScratchFolder scratch;
    writeFile(scratch / "t.dat", kDat);
    std::string error;
    DatIndex index;
    index.add(readDatFile(scratch / "t.dat", error));
    const auto image = [](uint64_t size, std::string crc, std::string md5, std::string sha1) {
        return ImageHashes{size, std::move(crc), std::move(md5), std::move(sha1), {}, {}, {}, {}, {}};
    };
    EXPECT_EQ(index.gameOf(image(737280, "0badf00d", "", "")), "Alpha (1990)");
    EXPECT_EQ(index.gameOf(image(737281, "0badf00d", "", "")), std::nullopt) << "the size too";
    EXPECT_EQ(index.gameOf(image(100, "ffffffff", "900150983cd24fb0d6963f7d28e17f72", "")), "Beta & Gamma");
    EXPECT_EQ(index.gameOf(image(3, "", "", "a9993e364706816aba3e25717850c26c9cd0d89d")), "Delta");
    ImageHashes gzipped = image(40, "12121212", "", "");
    gzipped.unpackedBytes = 4;
    gzipped.unpackedCrc32 = "11111111";
    EXPECT_EQ(index.gameOf(gzipped), "Delta") << "the image a gzip unpacks to";
    EXPECT_EQ(index.gameOf(image(5, "", "", "")), std::nullopt);
}

}  // namespace
