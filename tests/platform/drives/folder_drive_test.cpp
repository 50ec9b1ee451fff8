// SPDX-License-Identifier: MIT
// Host folders as DOS drives: 8.3 names and aliases, what is listed, dates and free space.
#include "platform/drives/folder_drive.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/drives/drive_map.h"
#include "platform/drives/short_names.h"
#include "tests/support/drive_test_support.h"

namespace {

using namespace drive_test;

// Checks how a host folder appears as a DOS drive. Some tests call assignShortNames and dosLabelOf
// on plain strings; the others map a folder as drive A and read it through readDriveDirectory. An
// alias depends on the other names in its folder, and free space on what lies below the mapped
// folder too, so the cases spell out complete sets. Mapping and label outlive a test, so the
// fixture resets both.
struct AliasCase {
    const char* what;
    std::vector<std::string> hostNames;
    std::vector<std::string> dosNames;
};

// Aliases come back in the order of the host names, though their numbers are given in name order.
// A name that is 8.3 apart from letter case can keep itself; others are cut to make room for a
// tail. So my+file.tar.gz splits at its last dot into MY_FILETAR and GZ, and the base becomes
// MY_FIL~1.
TEST(FolderShortNames, AliasesFollowDosRules) {
    const std::vector<AliasCase> cases = {
        {"DOS names keep theirs",
         {"README.TXT", "COMMAND.COM", "UTILS"},
         {"README  TXT", "COMMAND COM", "UTILS      "}},
        {"a name that is a DOS name in upper case keeps that",
         {"hello.txt", "Game.EXE", "notes", "a-b_c.$$$"},
         {"HELLO   TXT", "GAME    EXE", "NOTES      ", "A-B_C   $$$"}},
        {"a DOS name as it stands wins over its lower-case twin",
         {"hello.txt", "HELLO.TXT"},
         {"HELLO~1 TXT", "HELLO   TXT"}},
        {"of two lower-case twins the first in name order keeps the name",
         {"readme.txt", "Readme.txt"},
         {"README~1TXT", "README  TXT"}},
        {"a code page 437 letter in upper case is no loss", {"caf\xC3\xA9.txt"}, {"CAF\x90    TXT"}},
        {"a letter code page 437 lacks in upper case becomes _ and takes a tail",
         {"\xC3\xA0.txt", "na\xC3\xAFve.txt"},
         {"_~1     TXT", "NA_VE~1 TXT"}},
        {"broken UTF-8 is lossy", {"\xFF\xFE.txt"}, {"__~1    TXT"}},
        {"blanks, extra dots and long parts take a tail though the rest would fit",
         {"A Long Name.doc", "a b.txt", "data.json", "v1.2.txt"},
         {"ALONGN~1DOC", "AB~1    TXT", "DATA~1  JSO", "V12~1   TXT"}},
        {"long names share a stem in name order",
         {"Long File Nothing.text", "Long File Name.text"},
         {"LONGFI~2TEX", "LONGFI~1TEX"}},
        {"an alias steps over a DOS name that holds it",
         {"LONGFI~1.TEX", "Long File.text"},
         {"LONGFI~1TEX", "LONGFI~2TEX"}},
        {"odd characters become underscores, the last dot splits",
         {"my+file.tar.gz", "a.b.c", "a+b.txt"},
         {"MY_FIL~1GZ ", "AB~1    C  ", "A_B~1   TXT"}},
        {"leading dots and blanks go", {"..x y"}, {"XY~1       "}},
        {"nothing left of the base", {"+.txt"}, {"_~1     TXT"}},
        {"ten of a stem",
         {"document-01.txt", "document-02.txt", "document-03.txt", "document-04.txt", "document-05.txt",
          "document-06.txt", "document-07.txt", "document-08.txt", "document-09.txt", "document-10.txt"},
         {"DOCUME~1TXT", "DOCUME~2TXT", "DOCUME~3TXT", "DOCUME~4TXT", "DOCUME~5TXT", "DOCUME~6TXT", "DOCUME~7TXT",
          "DOCUME~8TXT", "DOCUME~9TXT", "DOCUM~10TXT"}},
    };
    for (const AliasCase& c : cases) EXPECT_EQ(assignShortNames(c.hostNames), c.dosNames) << c.what;
}

// The tail grows a digit at ten, a hundred and a thousand, and the base gives way to it.
TEST(FolderShortNames, ManyNamesOfOneStemTakeLongerTails) {
    std::vector<std::string> names;
    // Leading zeros make name order the same as number order, so name n gets tail n.
    for (int i = 1; i <= 1200; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "document-%04d.txt", i);
        names.push_back(name);
    }
    const std::vector<std::string> aliases = assignShortNames(names);
    for (int n = 1; n <= 1200; ++n) {
        const std::string tail = "~" + std::to_string(n);
        // The tail eats into the eight characters: ~9 leaves DOCUME, ~10 leaves DOCUM, ~100 leaves
        // DOCU and ~1000 leaves DOC.
        const std::string expected = std::string("DOCUMENT").substr(0, 8 - tail.size()) + tail + "TXT";
        ASSERT_EQ(aliases[size_t(n) - 1], expected) << names[size_t(n) - 1];
    }
}

// A label may hold blanks inside, but dots and control characters become underscores and leading
// blanks go. Text of nothing but blanks gives an empty string, not 11 blanks, which sets it apart
// from a real label.
TEST(FolderLabels, FolderNameMadeADosLabel) {
    const struct {
        const char* text;
        const char* label;
    } cases[] = {
        {"Games 1992", "GAMES 1992 "},
        {"a very long folder name", "A VERY LONG"},
        {"my.disks", "MY_DISKS   "},
        {"caf\xC3\xA9", "CAF\x90       "},
        {"tab\there\x1b", "TAB_HERE_  "},
        {"  lead", "LEAD       "},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(dosLabelOf(c.text), c.label) << c.text;
}

// A host may return a folder's names in any order, yet a file must keep the alias it was shown
// under. ALPHAF~1.TXT already holds the alias Alpha File.txt would get, so a collision is part of
// the test.
TEST(FolderShortNames, SameNamesSameAliasesInAnyOrder) {
    std::vector<std::string> names = {"beta file.txt", "Alpha File.txt", "alpha-file.txt", "ALPHAF~1.TXT",
                                      "zeta.longext"};
    const std::vector<std::string> first = assignShortNames(names);
    std::vector<std::string> reversed(names.rbegin(), names.rend());
    std::vector<std::string> second = assignShortNames(reversed);
    // Turned back so that both lists line up with names.
    std::reverse(second.begin(), second.end());
    EXPECT_EQ(first, second);
    std::vector<std::string> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    // unique drops only equal neighbours, hence the sort.
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << "no two files share a DOS name";
}

class FolderDriveTest : public ::testing::Test {
protected:
    void TearDown() override {
        mapDrive('A', "");
        setFolderLabel('A', "");
    }
    static std::string makeFile(const std::string& path) {
        writeFile(path, "");
        return path;
    }
    // Takes local wall-clock time. tm counts years from 1900 and months from 0, so October 1992 is
    // stored as 92 and 9.
    void touchAt(const std::string& path, int year, int month, int day, int hour, int minute) {
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        // Lets mktime work out whether daylight saving applied on that day; a fixed value could
        // shift the time by an hour.
        local.tm_isdst = -1;
        const timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
    ScratchFolder scratch;
};

TEST_F(FolderDriveTest, ListsFilesAndFoldersWithDosNames) {
    writeFile(scratch / "README.TXT", std::string(1200, 'r'));
    writeFile(scratch / "A Long Report Name.docx", std::string(5, 'r'));
    writeFile(scratch / ".profile", "hidden on the host, hidden here");
    ::mkdir((scratch / "Sub Folder").c_str(), 0700);
    // The target is a regular file, so a reader that followed the link would list it.
    ASSERT_EQ(::symlink("/etc/passwd", (scratch / "LINK.TXT").c_str()), 0);
    ::mkfifo((scratch / "PIPE").c_str(), 0600);
    // Has to come after the writing, which sets the time to now.
    touchAt(scratch / "README.TXT", 1992, 10, 7, 14, 30);
    mapDrive('A', scratch.path());

    const DriveReading reading = readDriveDirectory('A');
    ASSERT_EQ(reading.fault, DriveFault::none);
    std::vector<std::string> names;
    for (const DirectoryEntry& e : reading.listing.entries) names.push_back(e.name + e.extension);
    const std::vector<std::string> expected = {"ALONGR~1DOC", "README  TXT", "SUBFOL~1   "};
    EXPECT_EQ(names, expected) << "no dot file, link or pipe; long names by alias";
    const DirectoryEntry& readme = reading.listing.entries[1];
    EXPECT_EQ(readme.size, 1200u);
    EXPECT_EQ(readme.date, packDosDate(1992, 10, 7));
    EXPECT_EQ(readme.time, packDosTime(14, 30, 0));
    EXPECT_TRUE(reading.listing.entries[2].directory);
}

struct FreeSpaceCase {
    const char* what;
    std::vector<off_t> fileSizes;    // files in the folder itself
    std::vector<off_t> inSubfolder;  // files in one folder below it (none: no such folder)
    uint64_t freeBytes;
};

// The formats' figures, counted by hand: 360 KB has 354 clusters of 1024 bytes and 112 root
// entries, 720 KB 713 of 1024 and 112, 1.2 MB 2371 of 512 and 224, 1.44 MB 2847 of 512 and
// 224, 2.88 MB 2863 of 1024 and 240.
TEST_F(FolderDriveTest, FreeSpaceOfTheSmallestFloppyThatHoldsIt) {
    // Files take whole clusters: 354 * 1024 + 1 bytes need 355, one more than 360 KB has, so 720
    // KB is chosen and 713 - 355 = 358 stay free. 2847 * 512 + 1 bytes take 1,424 clusters of
    // 1,024. A subfolder costs one cluster besides its files, hence 352 left with a one-byte file
    // below.
    const std::vector<FreeSpaceCase> cases = {
        {"empty: a blank 360 KB floppy", {}, {}, 354 * 1024},
        {"four small files, a cluster each", {6, 1, 1000, 1024}, {}, 350 * 1024},
        {"one byte over a cluster takes two", {1025}, {}, 352 * 1024},
        {"a file that fills the 360 KB floppy", {354 * 1024}, {}, 0},
        {"one byte more: a 720 KB floppy", {354 * 1024 + 1}, {}, (713 - 355) * 1024},
        {"a folder below takes a cluster of its own", {}, {1}, 352 * 1024},
        {"too big for 1.44 MB: 2.88 MB", {2847 * 512 + 1}, {}, (2863 - 1424) * 1024},
        {"more than 2.88 MB: nothing free", {2863 * 1024 + 1}, {}, 0},
        {"too big for any floppy in a folder below", {}, {3 * 1024 * 1024}, 0},
    };
    for (const FreeSpaceCase& c : cases) {
        // A new folder for each case, since files left by the case before would count as well.
        ScratchFolder folder;
        // Only the size matters, so truncate lengthens an empty file and no data is written.
        for (size_t i = 0; i < c.fileSizes.size(); ++i)
            ASSERT_EQ(::truncate(makeFile(folder / ("F" + std::to_string(i))).c_str(), c.fileSizes[i]), 0);
        if (!c.inSubfolder.empty()) {
            ::mkdir((folder / "SUB").c_str(), 0700);
            for (size_t i = 0; i < c.inSubfolder.size(); ++i)
                ASSERT_EQ(::truncate(makeFile(folder / ("SUB/F" + std::to_string(i))).c_str(), c.inSubfolder[i]), 0);
        }
        mapDrive('A', folder.path());
        EXPECT_EQ(readDriveDirectory('A').listing.freeBytes, c.freeBytes) << c.what;
        // Free space belongs to the drive, not to the folder listed, so the subfolder must report
        // the same figure.
        if (!c.inSubfolder.empty()) {
            EXPECT_EQ(readDriveDirectory('A', {"SUB        "}).listing.freeBytes, c.freeBytes)
                << c.what << ", listed from the folder below";
        }
    }
}

TEST_F(FolderDriveTest, MoreRootEntriesThanA720KbFloppyHoldsNeedA12MbOne) {
    // One more than the 112 root entries of the 360 KB and 720 KB formats; the next format has
    // 224. Entries decide here, not bytes.
    for (int i = 0; i < 113; ++i) makeFile(scratch / ("F" + std::to_string(i)));
    mapDrive('A', scratch.path());
    EXPECT_EQ(readDriveDirectory('A').listing.freeBytes, 2371u * 512) << "empty files take no cluster";
}

// More entries than a floppy's root directory holds (enough to be looked up by several
// threads): every regular file listed with its size, the link and the dot file left out, and
// no floppy holds them, so nothing is free.
TEST_F(FolderDriveTest, AFolderOfManyThousandFilesListsEachOne) {
    constexpr int kFiles = 17000;
    for (int i = 0; i < kFiles; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%05d.dat", i);
        const int fd = ::open((scratch / name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        // Sizes run from 0 to 4 over and over, so an entry given its neighbour's size is noticed.
        EXPECT_EQ(::ftruncate(fd, i % 5), 0);
        ::close(fd);
    }
    writeFile(scratch / ".hidden", "x");
    ASSERT_EQ(::symlink("/etc/passwd", (scratch / "LINK.TXT").c_str()), 0);
    mapDrive('A', scratch.path());
    const DriveReading reading = readDriveDirectory('A');
    ASSERT_EQ(reading.fault, DriveFault::none);
    // Stops at a wrong count, because the loop below indexes up to kFiles.
    ASSERT_EQ(reading.listing.entries.size(), size_t{kFiles});
    for (int i = 0; i < kFiles; ++i) {
        char name[16];
        // f00042.dat is a DOS name once in upper case, so it gets no tail: six characters, two
        // blanks, then DAT.
        std::snprintf(name, sizeof name, "F%05d  DAT", i);
        const DirectoryEntry& e = reading.listing.entries[size_t(i)];
        ASSERT_EQ(e.name + e.extension, name);
        ASSERT_EQ(e.size, uint32_t(i % 5)) << name;
    }
    EXPECT_EQ(reading.listing.freeBytes, 0u);
}

TEST_F(FolderDriveTest, LabelIsTheFolderNameUnlessTheHostGivesOne) {
    const std::string folder = scratch / "Games 1992";
    ::mkdir(folder.c_str(), 0700);
    mapDrive('A', folder + "/.");
    DiskListing listing = readDriveDirectory('A').listing;
    EXPECT_TRUE(listing.hasLabel);
    EXPECT_EQ(listing.label, "GAMES 1992 ") << "the folder's own name, also through a path ending in /.";
    // The host's label is converted like a folder name: upper case, the form feed as an
    // underscore, then cut at 11 characters, so COPY loses its Y.
    setFolderLabel('A', "backup\x0c copy of 1993");
    listing = readDriveDirectory('A').listing;
    EXPECT_EQ(listing.label, "BACKUP_ COP");
    // Cleared first, so that the root folder is judged by its path alone.
    setFolderLabel('A', "");
    mapDrive('A', "/");
    EXPECT_FALSE(readDriveDirectory('A').listing.hasLabel) << "the root folder has no name";
}

TEST_F(FolderDriveTest, SubfolderByItsAliasButNoLinkOut) {
    ::mkdir((scratch / "Project Files").c_str(), 0700);
    writeFile(scratch / "Project Files/NOTES.TXT", "n");
    ASSERT_EQ(::symlink("/etc", (scratch / "ETC").c_str()), 0);
    mapDrive('A', scratch.path());
    // A subfolder is asked for by its alias, blank-filled to 11 characters, and not by its host
    // name.
    const DriveReading sub = readDriveDirectory('A', {"PROJEC~1   "});
    ASSERT_EQ(sub.fault, DriveFault::none);
    ASSERT_EQ(sub.listing.entries.size(), 3u);
    EXPECT_EQ(sub.listing.entries[0].name, ".       ");
    EXPECT_EQ(sub.listing.entries[1].name, "..      ");
    EXPECT_EQ(sub.listing.entries[2].name, "NOTES   ");
    // The link leads out of the mapped folder, and .. as a path part would climb above the drive's
    // root, so neither is followed.
    EXPECT_EQ(readDriveDirectory('A', {"ETC        "}).fault, DriveFault::pathNotFound);
    EXPECT_EQ(readDriveDirectory('A', {"..         "}).fault, DriveFault::pathNotFound);
}

// Mapping does not need the path to exist; the fault comes when the drive is read, the same one as
// for a missing image file.
TEST_F(FolderDriveTest, VanishedFolderIsAnEmptyDrive) {
    mapDrive('A', scratch / "not-there");
    EXPECT_EQ(readDriveDirectory('A').fault, DriveFault::notReady);
}

}  // namespace
