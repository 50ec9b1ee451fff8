// SPDX-License-Identifier: MIT
// One batch through the real program over a stack of every computer's floppies, in every file
// they come in: each labelled as a PC disk is, headed by its own name, in the stack's order; a
// damaged one named with its system's reason and the disks after it still labelled; each row
// of the catalogue saying whose disk it was; and a nameless disk headed by its file's name.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/amiga_disk_writer.h"
#include "tests/support/apple2_disk_writer.h"
#include "tests/support/atari_st_disk.h"
#include "tests/support/batch_run.h"
#include "tests/support/commodore_images.h"
#include "tests/support/cpm_images.h"
#include "tests/support/dfs_disk_writer.h"
#include "tests/support/diskcopy_writer.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/hfs_fixture.h"
#include "tests/support/mfs_disk_writer.h"
#include "tests/support/msa_writer.h"
#include "tests/support/prodos_floptool.h"
#include "tests/support/unadf_listing.h"

namespace {

using namespace drive_test;
using namespace batch_run;

std::string q(const std::string& path) { return shellQuoted(path); }

void save(const std::string& path, const std::vector<uint8_t>& bytes) {
    writeFile(path, std::string(bytes.begin(), bytes.end()));
}

// Root: ReadMe 100, Devs (system-configuration 232), Startup-Sequence 13. Blocks taken: the
// root, the bitmap, 2 + 1 + 2 + 2 (488 bytes of data a block): 9 of 1758.
AmigaDiskPlan workDisk() {
    AmigaDiskPlan plan;
    plan.volumeName = "Work Disk";
    plan.root = {
        amigaFile("Startup-Sequence", "echo \"Hello\"\n"),
        amigaFile("ReadMe", std::string(100, 'r')),
        amigaFolder("Devs", {amigaFile("system-configuration", std::string(232, 's'))}),
    };
    return plan;
}

// Elite: a header and 40 blocks of 512 bytes of data; with the root and bitmap 43 of 1758.
AmigaDiskPlan gamesDisk() {
    AmigaDiskPlan plan;
    plan.fastFileSystem = true;
    plan.volumeName = "Games";
    plan.root = {amigaFile("Elite", std::string(20000, 'e'))};
    return plan;
}

std::vector<apple2_disk::ProdosFile> prodosTree() {
    apple2_disk::ProdosFile hello, games, chess, readme;
    hello.name = "HELLO", hello.size = 300;
    chess.name = "CHESS", chess.size = 5000;
    games.name = "GAMES", games.folder = true, games.children = {chess};
    readme.name = "README.TXT", readme.size = 1200;
    return {hello, games, readme};
}

// An Atari disk as TOS formats it, labelled, with files of these sizes.
std::string atariDisk(const ScratchFolder& scratch, const std::string& label,
                      const std::vector<std::pair<std::string, size_t>>& files) {
    const std::string image = scratch / "atari.tmp";
    writeFile(image, atari_st_disk::blankAtariStDisk());
    shell("mlabel -i " + q(image) + " ::" + label);
    for (const auto& [name, size] : files) addFile(scratch, image, name, size);
    const std::string bytes = readFile(image);
    std::remove(image.c_str());
    return bytes;
}

void makeHfs(const ScratchFolder& scratch, const std::string& image, const std::string& name,
             const std::vector<std::string>& folders, const std::vector<hfs_fixture::HfsFile>& files) {
    hfs_fixture::makeHfsImage(scratch / image, 819200, name, folders, files);
}

void makeDamagedD64(const std::string& image) {
    ASSERT_TRUE(commodore_test::makeCommodoreImage(image, "broken", {{"demo", "PRG", 5000}}));
    std::string bytes = readFile(image);
    bytes.replace(358 * 256, 2, "\x12\x01");  // the first directory sector, 18/1, links to itself
    writeFile(image, bytes);
}

void makeZipOfSignaturelessImages(const ScratchFolder& scratch) {
    ASSERT_TRUE(commodore_test::makeCommodoreImage(scratch / "side1.d64", "zip one", {{"intro", "PRG", 300}}));
    ASSERT_TRUE(commodore_test::makeCommodoreImage(scratch / "side2.d64", "zip two", {{"main", "PRG", 9000}}));
    save(scratch / "extra.ssd", dfs_writer::singleSided({"ZIPPED", 400, 0, {{"MENU", '$', 1000}}}));
    writeFile(scratch / "readme.txt", "Two sides and an extra.\n");
    shell("cd " + q(scratch.path()) + " && zip -q box.zip side1.d64 readme.txt side2.d64 extra.ssd");
}

// Every disk of the stack, once for all the tests: each made by the tools or the tests' writers.
void makeStack(const ScratchFolder& s) {
    makeImage(s / "pc.img", 1440, "PC DISK");
    addFile(s, s / "pc.img", "README.TXT", 100);
    addFile(s, s / "pc.img", "GAME.EXE", 3000);
    save(s / "work.adf", writeAmigaDisk(workDisk()).bytes);
    save(s / "games.adf", writeAmigaDisk(gamesDisk()).bytes);
    shell("gzip -c " + q(s / "games.adf") + " > " + q(s / "games.adz"));
    ASSERT_TRUE(commodore_test::makeCommodoreImage(s / "game.d64", "game disk",
                                                   {{"game", "PRG", 1000}, {"notes", "SEQ", 600}}));
    ASSERT_TRUE(commodore_test::makeCommodoreImage(s / "tools.d81", "tools disk", {{"copy", "PRG", 5000}}));
    ASSERT_NO_FATAL_FAILURE(makeDamagedD64(s / "broken.d64"));
    save(s / "mydisk.po", apple2_disk::prodosDisk("MYDISK", 280, prodosTree()));
    save(s / "apple-dos.dsk", apple2_disk::dos33Disk({{"HELLO", 0x02, 2}, {"STARTUP", 0x04, 5}}));
    makeHfs(s, "mac.img", "Mac Files", {":Docs"},
            {{":README", 1234}, {":Letter to Mom", 2000}, {":Docs:Notes.txt", 500}});
    makeHfs(s, "copy.raw", "Mac Copy", {}, {{":Read Me", 100}});
    writeFile(s / "copy.image", diskcopy_writer::wrapInDiskCopy(readFile(s / "copy.raw"), "Mac Copy"));
    writeFile(s / "paint.img", mfs_writer::writeMfsDisk({"MacPaint", {{"MacPaint", 50000, 1}, {"Paper", 9, 1}}}));
    writeFile(s / "st.st", atariDisk(s, "STDISK", {{"GAME.PRG", 3000}}));
    writeFile(s / "menu.msa", msa_writer::msaImage(atariDisk(s, "MENUDISK", {{"README.TXT", 1200}}), {}));
    cpm_images::makeRawCpmImage(s / "cpc.raw", "cpcdata",
                                {{"HELLO.TXT", "hello\n"}, {"NUMBERS.DAT", std::string(23893, 'n')}}, 184320);
    cpm_images::makeCpcemuImage(s / "cpc.raw", "cpcdata", "dsk", s / "cpc-games.dsk");
    save(s / "elite.ssd",
         dfs_writer::singleSided({"GAMES DISK 1", 400, 0, {{"ELITE", '$', 20000}, {"DOC", 'T', 700}}}));
    ASSERT_NO_FATAL_FAILURE(makeZipOfSignaturelessImages(s));
}

// The summary of a long label: files, bytes used and bytes free in their fields.
std::string summary(int files, int used, int free) {
    char text[96];
    std::snprintf(text, sizeof text, "%3d FILES USED %7d BYTES, WITH %7d BYTES FREE. ", files, used, free);
    return text;
}

struct StackDisk {
    const char* file;     // given to --drive-a; a zip stands for its members
    const char* system;   // the catalogue's name for it
    const char* heading;  // the label's heading: the disk's name as a DOS label
    std::string summary;  // empty where it is not checked
};

// In the stack's order. The free counts, by hand from what was put on each disk: PC 2847
// clusters less 1 + 6; Amiga (1758 - 9) and (1758 - 43) blocks; 664 and 3160 blocks on an
// empty 1541 and 1581 disk, files in blocks of 254 bytes; ProDOS 280 blocks less 7 before
// the files and 1 + 1 + 11 + 4; DOS 3.3 496 sectors less DOS's and 6; HFS 1594 blocks less
// 12 + 12 for its files and 3 + 4 + 1; MFS 391 blocks less 49 + 1; TOS 711 clusters less 3;
// CP/M 180 blocks less 2 + 25, records of 128 bytes; DFS 398 sectors less 79 + 3.
const std::vector<StackDisk> kStack = {
    {"pc.img", "pc", "PC DISK    ", summary(2, 3100, (2847 - 7) * 512)},
    {"work.adf", "amiga", "WORK DISK  ", summary(3, 113, (1758 - 9) * 512)},
    {"games.adz", "amiga", "GAMES      ", summary(1, 20000, (1758 - 43) * 512)},
    {"game.d64", "c64", "GAME DISK  ", summary(2, (4 + 3) * 254, (664 - 7) * 254)},
    {"tools.d81", "c64", "TOOLS DISK ", summary(1, 20 * 254, (3160 - 20) * 254)},
    {"broken.d64", "", nullptr, {}},
    {"mydisk.po", "apple2", "MYDISK     ", summary(3, 1500, (280 - 24) * 512)},
    {"apple-dos.dsk", "apple2", " no label  ", summary(2, 768 + 1536, (496 - 3 - 6) * 256)},
    {"mac.img", "mac", "MAC FILES  ", summary(3, 3234, 1562 * 512)},
    {"copy.image", "mac", "MAC COPY   ", {}},
    {"paint.img", "mac", "MACPAINT   ", summary(2, 50009, (391 - 49 - 1) * 1024)},
    {"st.st", "atari-st", "STDISK     ", summary(1, 3000, (711 - 3) * 1024)},
    {"menu.msa", "atari-st", "MENUDISK   ", {}},
    {"cpc-games.dsk", "cpm", " no label  ", summary(2, 128 + 187 * 128, (180 - 2 - 25) * 1024)},
    {"elite.ssd", "bbc", "GAMES DISK ", summary(2, 20700, (398 - 79 - 3) * 256)},
    {"box.zip", "c64", "ZIP ONE    ", {}},
    {"", "c64", "ZIP TWO    ", {}},
    {"", "bbc", "ZIPPED     ", summary(1, 1000, (398 - 4) * 256)},
};

class ForeignBatchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const char* tool : {"cc1541", "hformat", "mkfs.cpm", "dsktrans", "zip", "mlabel"})
            if (!commodore_test::installed(tool)) missing = tool;
        if (!missing.empty()) return;
        stack = std::make_unique<ScratchFolder>();
        makeStack(*stack);
        made = !HasFailure();
    }
    static void TearDownTestSuite() { stack.reset(); }
    void SetUp() override {
        if (!missing.empty()) GTEST_SKIP() << missing << " is not installed";
        ASSERT_TRUE(made) << "the stack could not be made";
    }
    static std::string stackArguments() {
        std::string arguments;
        for (const StackDisk& disk : kStack)
            if (*disk.file != '\0') arguments += std::string(" --drive-a=") + disk.file;
        return arguments;
    }
    static std::string missing;
    static std::unique_ptr<ScratchFolder> stack;
    static bool made;
};

std::string ForeignBatchTest::missing;
std::unique_ptr<ScratchFolder> ForeignBatchTest::stack;
bool ForeignBatchTest::made = false;

// The printer's bytes cut at the start of each label.
std::vector<std::string> labelsOf(const std::string& printed) {
    const std::string start = draftHeading("").substr(0, 4);
    std::vector<std::string> labels;
    for (size_t at = printed.find(start); at != std::string::npos;) {
        const size_t next = printed.find(start, at + 1);
        labels.push_back(printed.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return labels;
}

TEST_F(ForeignBatchTest, EveryDiskIsLabelledInTurnAndTheDamagedOneNamed) {
    const Outcome outcome = runBatch(stackArguments() + " --printer=labels.prn L4", stack->path());
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.errors,
              "broken.d64: General failure reading drive A\n"
              "quorvex: 17 of 18 disks labelled, 1 failed\n"
              "quorvex: broken.d64: directory track 18 chain loops\n"
              "quorvex: 17 labels in labels.prn\n");
    const std::vector<std::string> labels = labelsOf(readFile(*stack / "labels.prn"));
    std::vector<const StackDisk*> read;
    for (const StackDisk& disk : kStack)
        if (disk.heading != nullptr) read.push_back(&disk);
    ASSERT_EQ(labels.size(), read.size());
    for (size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(std::string(read[i]->heading) + " (label " + std::to_string(i + 1) + ")");
        EXPECT_EQ(labels[i].rfind(draftHeading(read[i]->heading), 0), 0u);
        if (!read[i]->summary.empty()) {
            EXPECT_NE(labels[i].find(read[i]->summary), std::string::npos) << labels[i];
        }
    }
}

// Where the field after the count'th comma of a row starts (no field here holds a comma).
size_t fieldStart(const std::string& row, int count) {
    size_t at = 0;
    for (int i = 0; i < count; ++i) at = row.find(',', at) + 1;
    return at;
}

// Each row with its newest date cut out, as hfsutils dates its files today; the dates by source.
std::vector<std::string> rowsWithoutNewest(const std::string& csv, std::map<std::string, std::string>& newest) {
    std::vector<std::string> rows;
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        line.erase(line.find_last_not_of('\r') + 1);
        // newest, then labelled_at, which is the day the test ran
        const size_t start = fieldStart(line, 6), end = line.find(',', start);
        const size_t labelledEnd = line.find(',', end + 1);
        newest[line.substr(0, line.find(','))] = line.substr(start, end - start);
        rows.push_back(line.substr(0, start) + line.substr(labelledEnd + 1));
    }
    return rows;
}

// The rows' numbers are those the labels' summaries show; the system is whose reader read it.
TEST_F(ForeignBatchTest, TheCatalogueNamesEachDisksSystem) {
    const Outcome outcome = runBatch(stackArguments() + " --catalog=box.csv --printer=/dev/null", stack->path());
    EXPECT_EQ(outcome.status, 1) << outcome.errors;
    const std::string csv = readFile(*stack / "box.csv");
    ASSERT_EQ(csv.rfind("source,system,label,files,bytes_used,bytes_free,newest,labelled_at,error\r\n", 0), 0u) << csv;
    std::map<std::string, std::string> newest;
    const std::vector<std::string> expected = {
        "pc.img,pc,PC DISK,2,3100,1454080,",
        "work.adf,amiga,WORK DISK,3,113,895488,",
        "games.adz,amiga,GAMES,1,20000,878080,",
        "game.d64,c64,GAME DISK,2,1778,166878,",
        "tools.d81,c64,TOOLS DISK,1,5080,797560,",
        "broken.d64,,,,,,General failure reading drive A",
        "mydisk.po,apple2,MYDISK,3,1500,131072,",
        "apple-dos.dsk,apple2,,2,2304,124672,",
        "mac.img,mac,MAC FILES,3,3234,799744,",
        "copy.image,mac,MAC COPY,1,100,803328,",
        "paint.img,mac,MACPAINT,2,50009,349184,",
        "st.st,atari-st,STDISK,1,3000,724992,",
        "menu.msa,atari-st,MENUDISK,1,1200,726016,",
        "cpc-games.dsk,cpm,,2,24064,156672,",
        "elite.ssd,bbc,GAMES DISK,2,20700,80896,",
        "box.zip:side1.d64,c64,ZIP ONE,1,508,168148,",
        "box.zip:side2.d64,c64,ZIP TWO,1,9144,159512,",
        "box.zip:extra.ssd,bbc,ZIPPED,1,1000,100864,",
    };
    EXPECT_EQ(rowsWithoutNewest(csv, newest), expected);
    EXPECT_EQ(newest["pc.img"], "1992-10-07");
    EXPECT_EQ(newest["mydisk.po"], "1989-09-17");
    EXPECT_EQ(newest["st.st"], "1992-10-07");
    EXPECT_EQ(newest["cpc-games.dsk"], "") << "CP/M keeps no dates";
    EXPECT_EQ(newest["game.d64"], "") << "nor does a 1541";
}

// No name on the disk: the file's name heads the label, as on an unlabelled PC disk.
TEST_F(ForeignBatchTest, ANamelessDiskIsHeadedByItsFileName) {
    const struct {
        const char* options;
        const char* heading;
    } cases[] = {
        {"--title=file --drive-a=cpc-games.dsk", "CPC-GAMES  "},
        {"--title=auto --drive-a=cpc-games.dsk", "CPC-GAMES  "},
        {"--title=volume --drive-a=cpc-games.dsk", " no label  "},
        {"--title=file --drive-a=apple-dos.dsk", "APPLE-DOS  "},
        {"--title=auto --drive-a=apple-dos.dsk", "APPLE-DOS  "},
        {"--title=auto --drive-a=work.adf", "WORK DISK  "},
        {"--title=file --drive-a=work.adf", "WORK       "},
    };
    for (const auto& c : cases) {
        const Outcome outcome = runBatch(std::string(c.options) + " --printer=title.prn L4", stack->path());
        EXPECT_EQ(outcome.status, 0) << c.options << ": " << outcome.errors;
        EXPECT_EQ(readFile(*stack / "title.prn").rfind(draftHeading(c.heading), 0), 0u) << c.options;
        std::remove((*stack / "title.prn").c_str());
    }
}

// The fixtures of the tests' own writers as the other readers see them, and the free counts
// worked out by hand above as the tools that made the other disks count them.
TEST_F(ForeignBatchTest, TheStackIsWhatTheOtherReadersSee) {
    const MdirListing pc = mdir(*stack / "pc.img"), st = mdir(*stack / "st.st");
    EXPECT_EQ(pc.labelLine.substr(0, 29), " Volume in drive : is PC DISK");
    EXPECT_EQ(pc.freeBytes, std::to_string((2847 - 7) * 512));
    EXPECT_EQ(st.labelLine.substr(0, 28), " Volume in drive : is STDISK");
    EXPECT_EQ(st.entries, (std::vector<MdirEntry>{{"GAME    ", "PRG", "3000"}}));
    EXPECT_EQ(st.freeBytes, std::to_string((711 - 3) * 1024));
    EXPECT_EQ(commodore_test::cc1541Listing(*stack / "game.d64").blocksFree, 664u - 7);
    EXPECT_EQ(commodore_test::cc1541Listing(*stack / "tools.d81").blocksFree, 3160u - 20);
    EXPECT_EQ(hfs_fixture::hmount(*stack / "mac.img").freeBytes, 1562u * 512);
    if (haveUnadf()) {
        const UnadfListing work = unadfListing(*stack / "work.adf"), games = unadfListing(*stack / "games.adf");
        EXPECT_EQ(work.volumeName, "Work Disk");
        std::vector<std::string> entries;
        for (const UnadfEntry& e : work.entries) entries.push_back(e.path + " " + e.size);
        EXPECT_EQ(entries, (std::vector<std::string>{"ReadMe 100", "Devs/ ", "Devs/system-configuration 232",
                                                     "Startup-Sequence 13"}));
        EXPECT_EQ(games.volumeName, "Games");
        EXPECT_EQ(games.fileSystem, "FFS");
        ASSERT_EQ(games.entries.size(), 1u);
        EXPECT_EQ(games.entries[0].size, "20000");
    }
    if (floptoolPresent()) {
        const ProdosTreeLines prodos = floptoolListingOf140K(*stack / "mydisk.po", *stack / "padded.img");
        EXPECT_EQ(prodos.volumeName, "MYDISK");
        EXPECT_EQ(prodos.lines,
                  (std::vector<std::string>{"HELLO 300", "GAMES/", "GAMES/CHESS 5000", "README.TXT 1200"}));
    }
}

}  // namespace
