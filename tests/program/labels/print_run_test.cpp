// SPDX-License-Identifier: MIT
#include "program/labels/print_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/console.h"
#include "platform/drives/drive_map.h"
#include "program/screen/status_box.h"
#include "tests/program/labels/label_fixture.h"
#include "tests/support/case_names.h"
#include "tests/support/drive_test_support.h"

namespace {

using namespace lpt;

// Drives whole print runs through runPrintJob and checks what they leave in the program state, on
// the screen and in the captured printer bytes. Tests on this base make blank runs, which clear
// file names but keep the totals and disk name already in the state; those on NormalRunTest map an
// image or folder to drive A: and expect its names on the label. JobSink replaces the plain memory
// sink where a test must see when a job is handed over. Runs change shared state such as the
// serial number, so a second run starts from what the first one left.
class PrintRunTest : public LabelTest {
protected:
    void SetUp() override {
        LabelTest::SetUp();
        AppState.blankLabels = 1;
    }
};

// serialAfter is serialBefore plus one in 16 bits, so 32767 is followed by -32768. sequenceName is
// the eleven-column text built from the new number.
struct SequenceCase {
    std::string templateName;
    int16_t serialBefore;
    int16_t serialAfter;
    std::string sequenceName;
};

// Two cases share the template DISK, so the serial number is needed to tell them apart.
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.templateName << " " << c.serialBefore; }

class SequenceNumbering : public PrintRunTest, public ::testing::WithParamInterface<SequenceCase> {};

// The number goes up before the name is built: DISK at 6 gives DISK 7. A number of zero or more
// brings a leading blank, a negative one just its minus sign, and the text is then filled or cut
// to eleven columns. BACKUP-32768 has twelve characters, so it loses its last digit.
TEST_P(SequenceNumbering, EveryRunUsesUpOneNumber) {
    AppState.templateName = GetParam().templateName;
    AppState.serialNumber = GetParam().serialBefore;
    AppState.copies = 0;
    runPrintJob();
    EXPECT_EQ(AppState.serialNumber, GetParam().serialAfter);
    EXPECT_EQ(AppState.sequenceName, GetParam().sequenceName);
    EXPECT_EQ(printed, "") << "no copies, no bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Names, SequenceNumbering,
    ::testing::Values(SequenceCase{"DISK", 6, 7, "DISK 7     "}, SequenceCase{" NO NAME ", 0, 1, " NO NAME  1"},
                      SequenceCase{"ABCDEFGHI", 11, 12, "ABCDEFGHI 1"}, SequenceCase{"ABCDEFGHIJ", 0, 1, "ABCDEFGHIJ "},
                      SequenceCase{"", -5, -4, "-4         "}, SequenceCase{"DISK", 32767, -32768, "DISK-32768 "},
                      SequenceCase{"BACKUP", 32767, -32768, "BACKUP-3276"}),
    CasesNamedAsPrinted());

TEST_F(PrintRunTest, SequenceHeadingAtTheWrapPrintsTheNewName) {
    AppState.templateName = "DISK";
    AppState.serialNumber = 32767;
    AppState.headingStyle = HeadingStyle::sequence;
    AppState.labelSize = LabelSize::wide5x1Half;
    runPrintJob();
    // datePiece is 48 bytes here: 25 blanks, 3 for S1, 6 for the caption, 10 for the date, 2 for T
    // and 2 for CR LF. Cutting at 46 drops the CR LF, which printedLines has already taken off.
    EXPECT_EQ(printedLines()[0], draftPreamble("DISK-32768 ") + datePiece("10-07-1992", 25).substr(0, 46));
}

TEST_F(PrintRunTest, BlankRunBlanksTheFirstHundredEntriesOnly) {
    loadListing({"KEEP.ME"}, 1, 10, 20);
    // One past the last entry a blank run clears, so a loop that ran too far would wipe it.
    FileTable(101) = "ENTRY101.TXT";
    AppState.diskName = "VOLUME";
    AppState.copies = 0;
    runPrintJob();
    // The listing was loaded 12 columns wide, so 14 blanks show that the run itself rewrote the
    // entry.
    EXPECT_EQ(FileTable(1), blanks(14));
    EXPECT_EQ(FileTable(100), blanks(14));
    EXPECT_EQ(FileTable(101), "ENTRY101.TXT");
    EXPECT_EQ(AppState.fileCount, 1);
    EXPECT_EQ(AppState.totalBytes, 10);
    EXPECT_EQ(AppState.bytesFree, 20);
    EXPECT_EQ(AppState.diskName, "VOLUME");
}

TEST_F(PrintRunTest, ShowsThePrintingBox) {
    runPrintJob();
    // Columns 31 to 48 inclusive are 18 characters: two border characters of code page 437 around
    // 16 inner ones.
    EXPECT_EQ(rowText(15, 31, 48), "\xDA" + std::string(16, '\xC4') + "\xBF");
    EXPECT_EQ(rowText(16, 31, 48), "\xB3    PRINTING    \xB3");
    EXPECT_EQ(rowText(17, 31, 48), "\xB3    Stand By    \xB3");
    EXPECT_EQ(attrAt(16, 31), 0x80 | 0x10 | 15) << "blinking bright white on blue";
}

TEST_F(PrintRunTest, BlankRunAfterStartUpPrintsTheStartUpName) {
    AppState.labelSize = LabelSize::strip3x1;
    runPrintJob();
    EXPECT_EQ(printedLines()[0], draftPreamble(" NO NAME   ") + S1 + "Date: 10-07-1992" + T);
}

// Choosing a heading overwrites AppState.diskName. The first run turns serial 0 into 1 and stores
// DISK 1; the second uses up another number, but under the diskName style it prints the stored
// DISK 1, padded back to eleven columns.
TEST_F(PrintRunTest, TheChosenHeadingStaysForALaterBlankRun) {
    AppState.templateName = "DISK";
    AppState.headingStyle = HeadingStyle::sequence;
    AppState.labelSize = LabelSize::square2x2;
    runPrintJob();
    EXPECT_EQ(AppState.diskName, "DISK 1") << "the 2x2 label trims it";
    printed.clear();
    AppState.headingStyle = HeadingStyle::diskName;
    AppState.labelSize = LabelSize::strip3x1;
    runPrintJob();
    EXPECT_EQ(printedLines()[0], draftPreamble("DISK 1     ") + S1 + "Date: 10-07-1992" + T);
}

TEST_F(PrintRunTest, HandsOverByLabelSize) {
    // Sizes 0 and 9 lie outside the four label sizes and print as size 1 does: 12 lines, with 54
    // dashes on the second.
    const struct {
        int16_t size;
        size_t lines;
        std::string line2;
    } cases[] = {
        {1, 12, dashes(54) + spacing}, {2, 12, dashes(68) + spacing}, {3, 24, blanks(12) + S1 + "Date: 10-07-1992" + T},
        {4, 18, dashes(79)},           {0, 12, dashes(54) + spacing}, {9, 12, dashes(54) + spacing}};
    for (const auto& c : cases) {
        printed.clear();
        AppState.labelSize = static_cast<LabelSize>(c.size);
        AppState.copies = 2;
        runPrintJob();
        const std::vector<std::string> lines = printedLines();
        // printedLines also returns the text after the last CR LF, hence the extra element: two
        // copies of 12 lines give 25.
        ASSERT_EQ(lines.size(), 2 * c.lines + 1) << "size " << c.size;
        EXPECT_EQ(lines[1], c.line2) << "size " << c.size;
        // The second copy starts at index c.lines, so its second line is one further on: index 13
        // for a 12-line label.
        EXPECT_EQ(lines[c.lines + 1], c.line2) << "second copy, size " << c.size;
    }
}

// Marks where each job is handed over, and what the screen showed when its first byte went out.
class JobSink : public PrinterSink {
public:
    explicit JobSink(std::string& bytes) : bytes_(bytes) {}
    // The screen row is taken just once, while the string is still empty, so later writes do not
    // replace what was on display when printing began.
    void write(std::string_view bytes) override {
        if (statusRowAtFirstByte.empty())
            for (int c = 31; c <= 48; ++c) statusRowAtFirstByte += static_cast<char>(pc().video.charAt(16, c));
        bytes_.append(bytes);
    }
    // The mark goes into the same text as the printed bytes, so its position shows what had been
    // sent when the job was handed over.
    void idle() override { bytes_ += '|'; }
    std::string statusRowAtFirstByte;

private:
    std::string& bytes_;
};

TEST_F(PrintRunTest, EachRunIsOneJobEvenWithKeysTypedAhead) {
    attachPrinterSink(std::make_unique<JobSink>(printed));
    AppState.labelSize = LabelSize::strip3x1;
    runPrintJob();
    runPrintJob();
    const size_t firstEnd = printed.find('|');
    ASSERT_NE(firstEnd, std::string::npos) << "the first run's job was never handed over";
    const std::string first = printed.substr(0, firstEnd);
    // These eight bytes are 3 for S0, one blank, 2 for T and 2 for CR LF.
    EXPECT_EQ(first.substr(first.size() - 8), S0 + " " + T + CRLF) << "handed over after the label's last line";
    EXPECT_EQ(printed, first + "|" + first + "|");
}

// A normal run reads the sample disk in drive A: through drive C:.
class NormalRunTest : public LabelTest {
protected:
    // This class extends LabelTest directly, not PrintRunTest, so blankLabels is not set to 1 and
    // the run reads drive A:.
    void SetUp() override {
        LabelTest::SetUp();
        ::mkdir(driveC.c_str(), 0700);
        mapDrive('C', driveC);
        mapDrive('A', std::string(QUORVEX_SOURCE_DIR) + "/samples/sample-disk.img");
        selectTextMode0();
        AppState.dateText = "10-07-1992";
    }
    // Must stay declared before driveC, whose initialiser builds its path from this folder;
    // members are initialised in declaration order.
    drive_test::ScratchFolder scratch;
    std::string driveC = scratch / "c";
};

// Zero copies silences just the printer: the serial number still advances, the 13 files are still
// read and the bell still sounds.
TEST_F(NormalRunTest, NoCopiesStillReadsTheDiskAndSoundsTheSignal) {
    AppState.copies = 0;
    runPrintJob();
    EXPECT_EQ(printed, "");
    EXPECT_EQ(AppState.serialNumber, 1);
    EXPECT_EQ(AppState.fileCount, 13);
    EXPECT_EQ(FileTable(1), "BARN.FNT    ");
    EXPECT_GT(bellCount(), 0) << "the Bell signal";
}

TEST_F(NormalRunTest, ListingThenPrintingBoxThenTheLabel) {
    auto sink = std::make_unique<JobSink>(printed);
    // Taken before the unique_ptr is moved away, because the test reads the captured row after the
    // run.
    JobSink* seen = sink.get();
    attachPrinterSink(std::move(sink));
    runPrintJob();
    EXPECT_EQ(seen->statusRowAtFirstByte, "\xB3    PRINTING    \xB3");
    const std::vector<std::string> lines = printedLines();
    // Twelve label lines plus the remainder, which holds the mark that idle adds.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], draftPreamble("ORCHARD 92 ") + S1 + "Date: 10-07-1992" + T);
    // Names run down columns of six rows, each 14 wide: files 1, 7 and 13 share this row, and the
    // fourth column stays blank. The sixth row below holds files 6 and 12, so two columns are
    // blank there.
    EXPECT_EQ(lines[3], S0 + "BARN.FNT      PLANTER.CFG   UTILS.        " + blanks(14) + T);
    EXPECT_EQ(lines[8], S0 + "ORCHARD.IDX   UPDATE.BAT    " + blanks(28) + T);
    EXPECT_EQ(lines[10], S0 + " 13 FILES USED  314984 BYTES, WITH 1140224 BYTES FREE. " + T);
    EXPECT_EQ(lines[12], "|");
}

// A host folder in drive A: reads as a floppy would.
TEST_F(NormalRunTest, FolderDriveListsDosNamesUnderTheFolderName) {
    const std::string folder = scratch / "Games 1992";
    ::mkdir(folder.c_str(), 0700);
    // Four files of five bytes take one cluster each, which leaves 354 - 4 = 350 clusters, or
    // 358400 bytes, for the summary checked below.
    for (const char* name : {"hello.txt", "Game.EXE", "A Long Name.doc", "caf\xC3\xA9.txt"})
        drive_test::writeFile(folder + "/" + name, "12345");
    mapDrive('A', folder);
    runPrintJob();
    const std::vector<std::string> lines = printedLines();
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], draftPreamble("GAMES 1992 ") + S1 + "Date: 10-07-1992" + T);
    // The blanks are dropped, the name is cut to six characters and gets a ~1 tail, and the
    // extension stays.
    EXPECT_EQ(lines[3], S0 + "ALONGN~1.DOC  " + blanks(42) + T);
    EXPECT_EQ(lines[4], S0 + "CAF\x90.TXT      " + blanks(42) + T) << "É is in code page 437: no tail";
    EXPECT_EQ(lines[5], S0 + "GAME.EXE      " + blanks(42) + T);
    EXPECT_EQ(lines[6], S0 + "HELLO.TXT     " + blanks(42) + T);
    // A 360 KB floppy has 354 clusters of 1024 bytes; each file takes one.
    EXPECT_NE(lines[10].find(" 358400 BYTES FREE."), std::string::npos) << lines[10];
}

// A name can only carry bytes FAT allows: no form feed or printer command reaches the printer.
TEST_F(NormalRunTest, HostileNamesPrintUnderscoresNotControlCodes) {
    using namespace drive_test;
    const std::string image = scratch / "hostile.img";
    makeImage(image, 1440, "LABEL");
    addFile(scratch, image, "EVIL.TXT", 10);
    std::string bytes = readFile(image);
    // The 1.44 MB root directory begins at sector 19; the label's entry comes first.
    const size_t root = size_t{19} * 512;
    // Both offsets are confirmed before anything is overwritten. Directory entries are 32 bytes
    // long and start with the 11-byte name, 8 for the name and 3 for the extension.
    ASSERT_EQ(bytes.substr(root, 11), "LABEL      ");
    ASSERT_EQ(bytes.substr(root + 32, 11), "EVIL    TXT");
    // Replaces 11 bytes with 11, so the rest of the image does not move. The literal is split
    // because the E after \x1B would otherwise be read as another hex digit.
    bytes.replace(root, 11,
                  std::string("LA\x1B"
                              "EL\x0C     "));
    bytes.replace(root + 32, 11,
                  std::string("EV\x0C"
                              "L\x1B"
                              "@  TXT"));
    writeFile(image, bytes);
    mapDrive('A', image);
    runPrintJob();
    const std::vector<std::string> lines = printedLines();
    ASSERT_EQ(lines.size(), 13u);
    // Each control byte becomes one underscore, so the name keeps its length and is padded to
    // eleven columns as usual.
    EXPECT_EQ(lines[0], draftPreamble("LA_EL_     ") + S1 + "Date: 10-07-1992" + T);
    EXPECT_EQ(lines[3], S0 + "EV_L_@.TXT    " + blanks(42) + T);
    EXPECT_EQ(printed.find('\x0C'), std::string::npos) << "no form feed anywhere";
}

// The same disk kept as a collector keeps it, made from the sample image with the tools of
// the trade: its labels are those of the raw image, byte for byte.
struct KeptDisk {
    const char* name;
    const char* command;  // makes kept.bin from disk.img in the current folder
};

class KeptDiskRunTest : public NormalRunTest, public ::testing::WithParamInterface<KeptDisk> {};

// The raw image, already mapped by SetUp, is printed first as the reference. The second run has a
// higher serial number, but the heading is the disk name, so the bytes can still be equal.
TEST_P(KeptDiskRunTest, PrintsTheLabelsOfTheRawImage) {
    const std::string raw = std::string(QUORVEX_SOURCE_DIR) + "/samples/sample-disk.img";
    runPrintJob();
    const std::string rawLabels = printed;
    ASSERT_NE(rawLabels.find("ORCHARD 92"), std::string::npos);

    drive_test::shell("cp " + shellQuoted(raw) + " " + shellQuoted(scratch / "disk.img") + " && cd " +
                      shellQuoted(scratch.path()) + " && " + GetParam().command);
    mapDrive('A', scratch / "kept.bin");
    printed.clear();
    runPrintJob();
    EXPECT_EQ(printed, rawLabels);
}

// Every command leaves its result under the same name, kept.bin, so the file name says nothing
// about the format.
INSTANTIATE_TEST_SUITE_P(Collection, KeptDiskRunTest,
                         ::testing::Values(KeptDisk{"ImageDisk", "dsktrans -otype imd disk.img kept.bin >/dev/null"},
                                           KeptDisk{"TeleDisk", "dsktrans -otype tele disk.img kept.bin >/dev/null"},
                                           KeptDisk{"Gzip", "gzip -c disk.img > kept.bin"},
                                           KeptDisk{"Zip", "zip -q kept.zip disk.img && mv kept.zip kept.bin"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
