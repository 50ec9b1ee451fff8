// SPDX-License-Identifier: MIT
// The capture: the listing file read item by item into the state, and the whole capture from
// a real disk image through the command interpreter.
#include "program/capture/listing_capture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/console.h"
#include "platform/drives/drive_map.h"
#include "platform/failure.h"
#include "program/screen/status_box.h"
#include "program/state/app_state.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/machine_fixture.h"

namespace {

using namespace drive_test;

// Eight characters of name, the dot and three of extension: a table entry has this width even when
// the name is shorter.
const std::string kBlankEntry(12, ' ');

class CaptureTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        ::mkdir(driveC.c_str(), 0700);
        // The listing file lives on drive C, so the drive must be mapped before anything is read
        // or captured.
        mapDrive('C', driveC);
        selectTextMode0();
        presetState();
    }
    // An earlier disk's label and free space, and the blank table the capture starts from.
    void presetState() {
        // The label and the 4242 are markers. A listing that names no volume or free space must
        // leave them standing, and the cases below expect them back in that event.
        AppState.diskName = "OLD LABEL";
        AppState.bytesFree = 4242;
        for (int i = 1; i <= kFileTableSize; ++i) FileTable(i) = kBlankEntry;
    }
    // Puts the content where the program looks for its temporary file, then runs only the reading
    // step, without a disk or the command interpreter.
    void readListing(const std::string& content) {
        writeFile(tempFile, content);
        readListingFile();
    }
    ScratchFolder scratch;
    // Built from scratch, as tempFile is from driveC, so the declaration order matters.
    std::string driveC = scratch / "c";
    std::string tempFile = driveC + "/QUORVEX.TMP";
};

struct ListingCase {
    const char* what;
    std::string content;
    std::vector<std::string> names;  // FileTable from entry 1; the entry after them is blank
    int fileCount;
    int32_t totalBytes;
    int32_t bytesFree;
    std::string diskName;
};

// Items end at a comma or a line end. A file's size is added to the total from its own line: 47845
// + 120 + 1200 = 49165 in the first case, where the directory UTILS counts as a fourth entry with
// no bytes.
TEST_F(CaptureTest, ReadsListingFiles) {
    // The number columns have fixed widths. "1,213,952 bytes free" splits at its commas and leaves
    // "952 bytes free"; 2147450880 is read from its last nine digits as 147450880, and the size
    // 12345678 from its last seven as 2345678. The NUL case passes the length 33 because a plain
    // literal would end at its first NUL.
    const std::vector<ListingCase> cases = {
        {"DOS 5 listing",
         "\r\n Volume in drive A is WORK\r\n Volume Serial Number is 1A2B-3C4D\r\n Directory of A:\\\r\n\r\n"
         "COMMAND  COM     47845 04-09-91   5:00a\r\n"
         "AUTOEXEC BAT       120 10-07-92   2:30p\r\n"
         "README            1200 10-07-92   2:30p\r\n"
         "UTILS        <DIR>     06-14-92  10:30a\r\n"
         "        4 file(s)      49165 bytes\r\n"
         "                     1408000 bytes free\r\n",
         {"COMMAND.COM ", "AUTOEXEC.BAT", "README.     ", "UTILS.      "},
         4,
         49165,
         1408000,
         "WORK"},
        {"no label", "\r\n Volume in drive A has no label\r\n", {}, 0, 0, 4242, " no label"},
        {"DOS 3 heading and free space after the count",
         " Volume in drive B is DATA\r\n Directory of  B:\\\r\n\r\n"
         "REPORT   DOC     12345 01-02-92  11:15a\r\n"
         "        1 File(s)    362496 bytes free\r\n",
         {"REPORT.DOC  "},
         1,
         12345,
         362496,
         "DATA"},
        {"thousands separators split the items",
         "COMMAND  COM        54,645 05-31-94   6:22a\r\n              1,213,952 bytes free\r\n",
         {},
         0,
         0,
         952,
         "OLD LABEL"},
        {"ten-digit free space loses its first digit",
         "                  2147450880 bytes free\r\n",
         {},
         0,
         0,
         147450880,
         "OLD LABEL"},
        {"eight-digit size read from its last seven",
         "BIG      DAT  12345678 01-01-92  12:00p\r\n",
         {"BIG.DAT     "},
         1,
         2345678,
         4242,
         "OLD LABEL"},
        {"Ctrl-Z ends the file",
         "A        TXT         1 01-01-92  12:00p\r\n\x1a"
         "B        TXT         2 01-01-92  12:00p\r\n",
         {"A.TXT       "},
         1,
         1,
         4242,
         "OLD LABEL"},
        {"NUL dropped", std::string(" Volume in drive A is WO\0RK\r\n\0\0\r\n", 33), {}, 0, 0, 4242, "WORK"},
        {"quoted item keeps commas and blanks", "\"Volume in drive A is  A,B\"  ,\"x\"\r\n", {}, 0, 0, 4242, " A,B"},
        {"line feed inside an item dropped, with a CR after it",
         " Volume in drive A is AB\n\rCD\nEF\r\n",
         {},
         0,
         0,
         4242,
         "ABCDEF"},
        {"tab at the start trimmed", "\tVolume in drive A is TAB\r\n", {}, 0, 0, 4242, "TAB"},
        {"last volume and free-space items win",
         " Volume in drive A is FIRST\r\n100 bytes free\r\n Volume in drive A is SECOND\r\n200 bytes free\r\n",
         {},
         0,
         0,
         200,
         "SECOND"},
        {"volume item without a label", "Volume in drive\r\n", {}, 0, 0, 4242, ""},
        {"empty file", "", {}, 0, 0, 4242, "OLD LABEL"},
    };
    for (const ListingCase& c : cases) {
        // Resets the label, free space and table only. The count and total are left from the case
        // before, so the zeros expected by later cases show that reading starts both afresh.
        presetState();
        readListing(c.content);
        for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(FileTable(static_cast<int>(i) + 1), c.names[i]) << c.what;
        // The entry after the last name must still be blank, which catches a heading or summary
        // line stored as a file.
        EXPECT_EQ(FileTable(static_cast<int>(c.names.size()) + 1), kBlankEntry) << c.what;
        EXPECT_EQ(AppState.fileCount, c.fileCount) << c.what;
        EXPECT_EQ(AppState.totalBytes, c.totalBytes) << c.what;
        EXPECT_EQ(AppState.bytesFree, c.bytesFree) << c.what;
        EXPECT_EQ(AppState.diskName, c.diskName) << c.what;
        // Reading uses the file up, even when it was empty.
        EXPECT_FALSE(exists(tempFile)) << c.what << ": the file is deleted";
    }
}

// The table holds 1024 entries. Files 1025 to 1030 are still counted and their sizes added, 1030 *
// 10 = 10300, so fileCount may exceed the table and can't be used unchecked as an index.
TEST_F(CaptureTest, ItemsBeyondTheTableCountButAreNotStored) {
    std::string content;
    for (int i = 1; i <= 1030; ++i) {
        char line[64];
        // F and four digits, padded to the eight-column name and one blank, put TXT in the
        // extension column.
        std::snprintf(line, sizeof line, "F%04d    TXT        10 01-01-92  12:00p\r\n", i);
        content += line;
    }
    readListing(content);
    EXPECT_EQ(FileTable(1), "F0001.TXT   ");
    EXPECT_EQ(FileTable(1024), "F1024.TXT   ");
    EXPECT_EQ(AppState.fileCount, 1030);
    EXPECT_EQ(AppState.totalBytes, 10300);
}

// 214 files of 9999999 bytes make 2139999786, which still fits 32 bits; the 215th brings
// 2149999785 and passes 2147483647. The free space is written with an exponent and is too large as
// well. Both must stop at the limit, not wrap to a negative number.
TEST_F(CaptureTest, TotalsBeyondTheirFieldsStayAtTheLargestValue) {
    std::string content;
    for (int i = 0; i < 215; ++i) content += "BIG      DAT   9999999 01-01-92  12:00p\r\n";
    content += "1E10 bytes free\r\n";
    readListing(content);
    EXPECT_EQ(AppState.fileCount, 215);
    EXPECT_EQ(AppState.totalBytes, 2147483647);
    EXPECT_EQ(AppState.bytesFree, 2147483647);
}

// SetUp writes no listing file, so the open fails. The failure has to carry both the message and
// the program address at which it is reported.
TEST_F(CaptureTest, MissingListingFileIsAnErrorStop) {
    try {
        readListingFile();
        FAIL() << "no failure raised";
    } catch (const PlatformFailure& failure) {
        EXPECT_EQ(failure.message(), "File not found");
        EXPECT_EQ(failure.address().offset, failure_at::openListing.offset);
    }
}

// Adds a real disk image in drive A, so captureListing runs the whole way from the disk through
// the listing file to the table.
class DiskCaptureTest : public CaptureTest {
protected:
    void SetUp() override {
        CaptureTest::SetUp();
        mapDrive('A', std::string(QUORVEX_SOURCE_DIR) + "/samples/sample-disk.img");
    }
    // Trusts fileCount as the number of stored entries, which holds only for disks with no more
    // files than the table.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (int i = 1; i <= AppState.fileCount; ++i) out.push_back(FileTable(i));
        return out;
    }
};

// The thirteen entries include the directory UTILS, and entry 14 must still be blank. The status
// box stays on the screen after the capture, since nothing here clears it.
TEST_F(DiskCaptureTest, SortedListingOfTheSampleDisk) {
    AppState.sortListing = 1;
    captureListing();
    const std::vector<std::string> expected = {
        "BARN.FNT    ", "HARVEST.BAS ", "INSTALL.EXE ", "LICENSE.DOC ", "ORCHARD.DAT ", "ORCHARD.IDX ", "PLANTER.CFG ",
        "README.TXT  ", "SEASONS.HLP ", "SETUP.EXE   ", "TREES.PCX   ", "UPDATE.BAT  ", "UTILS.      "};
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(FileTable(14), kBlankEntry);
    EXPECT_EQ(AppState.fileCount, 13);
    EXPECT_EQ(AppState.totalBytes, 314984);
    EXPECT_EQ(AppState.bytesFree, 1140224);
    EXPECT_EQ(AppState.diskName, "ORCHARD 92");
    EXPECT_EQ(AppState.tempPath, "C:\\QUORVEX.TMP");
    EXPECT_FALSE(exists(tempFile));
    EXPECT_EQ(rowText(16, 31, 48), kReadingFloppyLine);
}

// Remembers what the user saw at the first present.
class FirstFramePresenter : public HeadlessPresenter {
public:
    void present(const VideoAdapter& video, CursorPosition cursor) override {
        // Only the first frame is kept; later ones could show a screen from after the disk was
        // read. The columns are those rowText(16, 31, 48) covers in the other tests.
        if (presents == 0)
            for (int c = 31; c <= 48; ++c) statusRow += static_cast<char>(video.charAt(16, c));
        // The base class must still see each frame, as the condition above relies on its count.
        HeadlessPresenter::present(video, cursor);
    }
    std::string statusRow;
};

TEST_F(DiskCaptureTest, StatusBoxIsShownBeforeTheDiskIsRead) {
    auto presenter = std::make_unique<FirstFramePresenter>();
    // The machine takes over the presenter in the next line, so the plain pointer is fetched
    // first. It stays valid while that presenter is installed.
    FirstFramePresenter* seen = presenter.get();
    pc().presenter = std::move(presenter);
    captureListing();
    EXPECT_EQ(seen->statusRow, kReadingFloppyLine);
}

// The same thirteen files and total as in the sorted test, in the order the disk's directory holds
// them.
TEST_F(DiskCaptureTest, UnsortedListingFollowsTheDirectory) {
    AppState.sortListing = 0;
    AppState.readDrive = "A:";
    captureListing();
    const std::vector<std::string> expected = {
        "INSTALL.EXE ", "SETUP.EXE   ", "README.TXT  ", "LICENSE.DOC ", "ORCHARD.DAT ", "ORCHARD.IDX ", "PLANTER.CFG ",
        "HARVEST.BAS ", "TREES.PCX   ", "SEASONS.HLP ", "UPDATE.BAT  ", "BARN.FNT    ", "UTILS.      "};
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(AppState.totalBytes, 314984);
}

// An unreadable drive must not leave the last disk's files behind: the stale entry is cleared and
// the count and total are zero. The label and free space keep their old values, because no listing
// line replaced them.
TEST_F(DiskCaptureTest, EmptyDriveBGivesUpWithAnEmptyListing) {
    AppState.readDrive = "B:";
    FileTable(1) = "STALE.TXT   ";
    // The answer to the Abort, Retry, Fail question must be queued first, since captureListing
    // asks while it runs.
    typeKeys("F");
    captureListing();
    EXPECT_EQ(rowText(20, 1, 25), "Not ready reading drive B");
    EXPECT_EQ(rowText(21, 1, 20), "Abort, Retry, Fail?F");
    EXPECT_EQ(AppState.fileCount, 0);
    EXPECT_EQ(AppState.totalBytes, 0);
    EXPECT_EQ(FileTable(1), kBlankEntry);
    EXPECT_EQ(FileTable(1024), kBlankEntry);
    EXPECT_EQ(AppState.diskName, "OLD LABEL");
    EXPECT_EQ(AppState.bytesFree, 4242);
    EXPECT_FALSE(exists(tempFile));
}

// A quote or a comma, which FAT forbids in a short name, would mislead the reading of the DIR
// listing: the name and the label read with "_" in their place, and the count and the bytes
// are the disk's own.
TEST_F(DiskCaptureTest, BytesFatForbidsInANameOrTheLabelReadAsUnderscores) {
    const std::string image = scratch / "hostile.img";
    makeImage(image, 1440);
    shell("mlabel -i " + shellQuoted(image) + " ::MYDISK");
    // The file is made under a legal name and its directory entry is then overwritten byte for
    // byte. Both names fill the eleven bytes of a FAT entry, so the rest of the entry stays in
    // place.
    addFile(scratch, image, "QZ.CSV", 0);
    patchRootEntry(image, "QZ      CSV", "\"Q\",Z   CSV");
    patchRootEntry(image, "MYDISK     ", "MY,DISK");
    // Checks the patched image with a separate tool before the capture, so a broken fixture isn't
    // mistaken for a fault in the program.
    const MdirListing reference = mdir(image);
    ASSERT_EQ(reference.entries, (std::vector<MdirEntry>{{"\"Q\",Z   ", "CSV", "0"}}))
        << "the fixture as mdir reads it";
    ASSERT_EQ(reference.labelLine, " Volume in drive : is MY,DISK    ");
    mapDrive('A', image);
    AppState.sortListing = 0;
    captureListing();
    // The quote, Q, quote, comma and Z become _Q__Z: each forbidden byte gives one underscore, so
    // the name keeps its length.
    EXPECT_EQ(names(), (std::vector<std::string>{"_Q__Z.CSV   "}));
    EXPECT_EQ(AppState.fileCount, 1);
    EXPECT_EQ(AppState.totalBytes, 0);
    EXPECT_EQ(AppState.diskName, "MY_DISK");
}

// A long name appears as its first six letters, ~1 and the extension, all in capitals. The sizes
// add up to 300 + 20 + 1000 = 1320, and each file fits one 1024-byte cluster, hence the three in
// use.
TEST_F(DiskCaptureTest, FolderDriveWithLongNames) {
    const std::string folder = scratch / "floppy";
    ::mkdir(folder.c_str(), 0700);
    writeFile(folder + "/Quarterly Report.txt", std::string(300, 'q'));
    writeFile(folder + "/notes.md", std::string(20, 'n'));
    writeFile(folder + "/SETUP.EXE", std::string(1000, 's'));
    mapDrive('A', folder);
    captureListing();
    const std::vector<std::string> expected = {"NOTES.MD    ", "QUARTE~1.TXT", "SETUP.EXE   "};
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(AppState.totalBytes, 1320);
    EXPECT_EQ(AppState.diskName, "FLOPPY") << "the folder's name as its label";
    EXPECT_EQ(AppState.bytesFree, 351 * 1024) << "a 360 KB floppy: 354 clusters of 1024 bytes, 3 in use";
}

}  // namespace
