// SPDX-License-Identifier: MIT
// DIR's text, line by line, against MS-DOS 5's layout written out by hand.
#include "platform/interpreter/dir_layout.h"

#include <gtest/gtest.h>

namespace {

// Builds directory entries and whole disk listings by hand and compares the text made from them
// with exact strings, line ends included. Single entry lines are checked first, then the heading,
// then the footer, and last the complete listing, which joins these parts. The helper here makes
// plain file entries, so directory entries are spelled out where they are needed. Names and
// extensions are passed already padded with blanks to 8 and 3 characters.
DirectoryEntry fileEntry(const char* name, const char* ext, uint32_t size, uint16_t date, uint16_t time) {
    return DirectoryEntry{name, ext, size, false, date, time, {}};
}

struct EntryCase {
    const char* what;
    DirectoryEntry entry;
    const char* line;
};

TEST(DirLayout, EntryLines) {
    // The size is right-aligned in the ten columns after the extension, so 4294967295 fills them
    // and touches BIN with no blank between. Hours go to a 12-hour clock where both 0 and 12 print
    // as 12: 0:05 gives 12:05a and 12:00 gives 12:00p. Years keep two digits, so 2107 prints as
    // 07, and seconds are dropped.
    const std::vector<EntryCase> cases = {
        {"file, morning", fileEntry("COMMAND ", "COM", 47845, packDosDate(1991, 4, 9), packDosTime(5, 0, 0)),
         "COMMAND  COM     47845 04-09-91   5:00a\r\n"},
        {"no extension, afternoon",
         fileEntry("README  ", "   ", 1200, packDosDate(1992, 10, 7), packDosTime(14, 30, 0)),
         "README            1200 10-07-92   2:30p\r\n"},
        {"just after midnight", fileEntry("A       ", "B  ", 0, packDosDate(2000, 1, 1), packDosTime(0, 5, 0)),
         "A        B           0 01-01-00  12:05a\r\n"},
        {"noon", fileEntry("NOON    ", "TXT", 7, packDosDate(1999, 12, 31), packDosTime(12, 0, 0)),
         "NOON     TXT         7 12-31-99  12:00p\r\n"},
        {"before midnight", fileEntry("LATE    ", "TXT", 9999999, packDosDate(1980, 1, 1), packDosTime(23, 59, 58)),
         "LATE     TXT   9999999 01-01-80  11:59p\r\n"},
        {"ten-digit size", fileEntry("HUGE    ", "BIN", 4294967295u, packDosDate(2107, 12, 31), packDosTime(10, 7, 0)),
         "HUGE     BIN4294967295 12-31-07  10:07a\r\n"},
        {"directory", DirectoryEntry{"UTILS   ", "   ", 0, true, packDosDate(1992, 6, 14), packDosTime(10, 30, 0), {}},
         "UTILS        <DIR>     06-14-92  10:30a\r\n"},
    };
    // The case's text goes into the failure message, since all cases share this one check.
    for (const EntryCase& c : cases) EXPECT_EQ(dirEntryLine(c.entry), c.line) << c.what;
}

TEST(DirLayout, HeadingWithLabelAndSerial) {
    DiskListing listing;
    listing.hasLabel = true;
    // A label is eleven characters, blank-padded, and the padding is printed: the expected line
    // keeps the blanks before its line end.
    listing.label = "WORK       ";
    listing.hasSerial = true;
    // Printed as two groups of four hex digits, high half first: 0x1A2B3C4D becomes 1A2B-3C4D.
    listing.serial = 0x1A2B3C4D;
    EXPECT_EQ(dirHeading('A', "A:\\", listing),
              "\r\n"
              " Volume in drive A is WORK       \r\n"
              " Volume Serial Number is 1A2B-3C4D\r\n"
              " Directory of A:\\\r\n"
              "\r\n");
}

TEST(DirLayout, HeadingWithoutLabelOrSerial) {
    // The two missing parts differ: without a label the line stays with other words, without a
    // serial number the whole line goes.
    EXPECT_EQ(dirHeading('B', "B:\\UTILS", DiskListing{}),
              "\r\n"
              " Volume in drive B has no label\r\n"
              " Directory of B:\\UTILS\r\n"
              "\r\n");
}

TEST(DirLayout, FooterEndsBothNumbersAtColumn28) {
    // The count takes 9 columns and " file(s)" 8 more, which leaves 11 for a number ending at
    // column 28.
    EXPECT_EQ(dirFooter(3, 12345, 1457664),
              "        3 file(s)      12345 bytes\r\n"
              "                     1457664 bytes free\r\n");
    // 2147483648 is one more than a signed 32-bit integer holds, so a signed total would show up
    // here as a negative number.
    EXPECT_EQ(dirFooter(112, 2147483648u, 2147450880u),
              "      112 file(s) 2147483648 bytes\r\n"
              "                  2147450880 bytes free\r\n");
}

TEST(DirLayout, WholeListingCountsDirectoriesAsFiles) {
    DiskListing listing;
    // The file's 10 bytes and the directory's 0 give the footer's total of 10, while both entries
    // count towards its 2 files.
    listing.entries = {fileEntry("A       ", "TXT", 10, packDosDate(1992, 1, 2), packDosTime(3, 4, 0)),
                       DirectoryEntry{"SUB     ", "   ", 0, true, packDosDate(1992, 1, 2), packDosTime(3, 4, 0), {}}};
    listing.freeBytes = 512;
    EXPECT_EQ(dirListingText('A', "A:\\", listing),
              "\r\n"
              " Volume in drive A has no label\r\n"
              " Directory of A:\\\r\n"
              "\r\n"
              "A        TXT        10 01-02-92   3:04a\r\n"
              "SUB          <DIR>     01-02-92   3:04a\r\n"
              "        2 file(s)         10 bytes\r\n"
              "                         512 bytes free\r\n");
}

TEST(DirLayout, EmptyDiskSaysFileNotFoundWithoutFreeLine) {
    DiskListing listing;
    listing.hasLabel = true;
    listing.label = "BLANK      ";
    // Not zero, so the missing free line below must come from the empty listing and not from a
    // lack of free space.
    listing.freeBytes = 1457664;
    EXPECT_EQ(dirListingText('A', "A:\\", listing),
              "\r\n"
              " Volume in drive A is BLANK      \r\n"
              " Directory of A:\\\r\n"
              "\r\n"
              "File not found\r\n");
}

}  // namespace
