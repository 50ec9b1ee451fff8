// SPDX-License-Identifier: MIT
// DAT files through the real program: a disk whose image (raw, or inside a gzip) is a DAT's
// rom by the hashes sha1sum and Python's zlib give gets its game as title, in the catalogue and
// on the label with --title=dat; a disk in no DAT says so; a DAT that is no DAT stops the run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "tests/support/batch_run.h"
#include "tests/support/drive_test_support.h"

namespace {

using namespace drive_test;

using batch_run::Outcome;
using batch_run::runQuorvex;

// Cuts at the first space or newline, so sha1sum's "hash  path" line gives the hash alone. Text
// with neither comes back whole, since substr takes npos as the full length.
std::string firstWord(const std::string& text) { return text.substr(0, text.find_first_of(" \n")); }

// One disk is known to the DAT by CRC, one by SHA-1 and one not at all, so each test can tell the
// ways of matching apart.
class CatalogueDatTest : public ::testing::Test {
protected:
    void SetUp() override {
        makeImage(scratch / "quest.img", 720, "DISK1");
        addFile(scratch, scratch / "quest.img", "SQ3.EXE", 5000, "1989-05-06 10:00");
        makeImage(scratch / "other.img", 720, "OTHER");
        makeImage(scratch / "packed.img", 360, "PACKED");
        // %08x keeps leading zeros, so the CRC always has eight digits in the DAT.
        const std::string crc =
            firstWord(shell("python3 -c 'import sys, zlib; print(\"%08x\" % zlib.crc32(open("
                            "sys.argv[1], \"rb\").read()))' " +
                            shellQuoted(scratch / "quest.img")));
        // The hash must be taken before the next step: gzip replaces packed.img with
        // packed.img.gz, and the DAT describes the unpacked image.
        const std::string sha1 = firstWord(shell("sha1sum " + shellQuoted(scratch / "packed.img")));
        shell("gzip -n " + shellQuoted(scratch / "packed.img"));
        // The sizes are those of the raw images: 720 * 1024 = 737280 and 360 * 1024 = 368640.
        writeFile(scratch / "set.dat",
                  "<?xml version=\"1.0\"?>\n<datafile>\n<header><name>Set</name></header>\n"
                  "<game name=\"Space Quest III (1989)(Sierra)\"><rom name=\"sq3.img\" size=\"737280\" crc=\"" +
                      crc + "\"/></game>\n<game name=\"Packed Game\"><rom name=\"p.img\" size=\"368640\" sha1=\"" +
                      sha1 + "\"/></game>\n</datafile>\n");
    }
    ScratchFolder scratch;
};

TEST_F(CatalogueDatTest, ADisksImageInADatGetsItsGameAsTitleAndHeading) {
    const Outcome outcome = runQuorvex(
        "--batch --dat=set.dat --title=dat --catalog=box.sqlite --printer=labels.prn --drive-a quest.img other.img "
        "packed.img.gz",
        scratch.path());
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(shell("sqlite3 " + shellQuoted(scratch / "box.sqlite") +
                    " 'SELECT source, title, in_dat FROM disks ORDER BY id'"),
              "quest.img|Space Quest III (1989)(Sierra)|1\nother.img||0\npacked.img.gz|Packed Game|1\n");
    // A DOS label holds 11 characters, so only "SPACE QUEST" of the long title is looked for;
    // "PACKED GAME" fits exactly.
    const std::string labels = readFile(scratch / "labels.prn");
    EXPECT_NE(labels.find("SPACE QUEST"), std::string::npos) << "the game's name heads the label, as a DOS label";
    EXPECT_NE(labels.find("OTHER"), std::string::npos) << "the volume label where no DAT names the disk";
    EXPECT_NE(labels.find("PACKED GAME"), std::string::npos);
}

TEST_F(CatalogueDatTest, ADatThatIsNotWellFormedStopsTheRunWithItsLine) {
    writeFile(scratch / "bad.dat", "<datafile>\n<game name=\"a\">\n<rom size=\"1\" crc=\"1\"\n</datafile>\n");
    const Outcome outcome =
        runQuorvex("--batch --dat=set.dat --dat=bad.dat --printer=labels.prn --drive-a quest.img", scratch.path());
    EXPECT_EQ(outcome.status, 2);
    EXPECT_TRUE(outcome.errors.starts_with("quorvex: bad.dat:4: ")) << outcome.errors;
    EXPECT_FALSE(exists(scratch / "labels.prn"));
    EXPECT_EQ(runQuorvex("--batch --title=dat --drive-a quest.img", scratch.path()).status, 2)
        << "--title=dat without a DAT";
}

}  // namespace
