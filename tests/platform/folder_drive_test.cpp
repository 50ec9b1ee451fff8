// Host folders as DOS drives: 8.3 names and aliases, what is listed, dates and free space.
#include "platform/drives/folder_drive.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <ctime>

#include "platform/drives/drive_map.h"
#include "platform/drives/short_names.h"
#include "tests/platform/drive_test_support.h"

namespace {

using namespace drive_test;

struct AliasCase {
    const char* what;
    // Names on the host, in the order they are handed over; the answer for each stands at the same
    // index in dosNames.
    std::vector<std::string> hostNames;
    // Eleven characters with no dot: eight of name and three of extension, each padded with
    // blanks.
    std::vector<std::string> dosNames;
};

TEST(FolderShortNames, AliasesFollowDosRules) {
    // Numbers follow name order, not list order: "Name" sorts before "Nothing", so the second file
    // gets ~1. The tail counts towards the eight characters, so the tenth file shortens its stem
    // from DOCUME~9 to DOCUM~10. Dots before the last one vanish, which makes AB of "a.b", while a
    // plus sign turns into an underscore.
    const std::vector<AliasCase> cases = {
        {"DOS names keep theirs",
         {"README.TXT", "COMMAND.COM", "UTILS"},
         {"README  TXT", "COMMAND COM", "UTILS      "}},
        {"lower case gets an alias", {"readme.txt"}, {"README~1TXT"}},
        {"long names share a stem in name order",
         {"Long File Nothing.text", "Long File Name.text"},
         {"LONGFI~2TEX", "LONGFI~1TEX"}},
        {"an alias steps over a DOS name that holds it",
         {"LONGFI~1.TEX", "Long File.text"},
         {"LONGFI~1TEX", "LONGFI~2TEX"}},
        {"odd characters become underscores, the last dot splits",
         {"my+file.tar.gz", "a.b.c"},
         {"MY_FIL~1GZ ", "AB~1    C  "}},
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

TEST(FolderShortNames, SameNamesSameAliasesInAnyOrder) {
    // ALPHAF~1.TXT is a real name that takes the first alias "Alpha File.txt" would get, so the
    // result may not depend on which of them is met first.
    std::vector<std::string> names = {"beta file.txt", "Alpha File.txt", "alpha-file.txt", "ALPHAF~1.TXT",
                                      "zeta.longext"};
    const std::vector<std::string> first = assignShortNames(names);
    std::vector<std::string> reversed(names.rbegin(), names.rend());
    std::vector<std::string> second = assignShortNames(reversed);
    // Aliases come back in the order of the names given, so the second list is turned round before
    // the two are compared index by index.
    std::reverse(second.begin(), second.end());
    EXPECT_EQ(first, second);
    std::vector<std::string> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    // std::unique finds only neighbours that are equal, hence the sort. It returns the end when
    // there are none.
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << "no two files share a DOS name";
}

class FolderDriveTest : public ::testing::Test {
protected:
    // The drive map is not part of the fixture, so A is set back after each test. TearDown runs
    // before the members are destroyed, while the scratch folder still exists.
    void TearDown() override { mapDrive('A', ""); }
    void touchAt(const std::string& path, int year, int month, int day, int hour, int minute) {
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        // Lets mktime decide whether summer time applied on that date, so that the local hour
        // comes out as asked.
        local.tm_isdst = -1;
        // The first time is that of last access, the second that of last change, which is the one
        // a DOS listing shows.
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
    ::symlink("/etc/passwd", (scratch / "LINK.TXT").c_str());
    ::mkfifo((scratch / "PIPE").c_str(), 0600);
    // Has to follow writeFile, which would set the time of last change to now.
    touchAt(scratch / "README.TXT", 1992, 10, 7, 14, 30);
    mapDrive('A', scratch.path());

    const DriveReading reading = readDriveDirectory('A');
    ASSERT_EQ(reading.fault, DriveFault::none);
    std::vector<std::string> names;
    for (const DirectoryEntry& e : reading.listing.entries) names.push_back(e.name + e.extension);
    // In name order, although README.TXT was written first. The folder stands among the files, and
    // the link and the pipe are absent even though their names are good DOS names.
    const std::vector<std::string> expected = {"ALONGR~1DOC", "README  TXT", "SUBFOL~1   "};
    EXPECT_EQ(names, expected) << "no dot file, link or pipe; long names by alias";
    const DirectoryEntry& readme = reading.listing.entries[1];
    EXPECT_EQ(readme.size, 1200u);
    EXPECT_EQ(readme.date, packDosDate(1992, 10, 7));
    EXPECT_EQ(readme.time, packDosTime(14, 30, 0));
    EXPECT_TRUE(reading.listing.entries[2].directory);
    EXPECT_FALSE(reading.listing.hasLabel);
}

TEST_F(FolderDriveTest, FreeBytesOfTheHostCappedAsDosShowsThem) {
    mapDrive('A', scratch.path());
    struct statvfs fs {};
    ASSERT_EQ(::statvfs(scratch.path().c_str(), &fs), 0);
    // Blocks open to ordinary users times the size of a block, multiplied in 64 bits because the
    // product can be well past 4 GB.
    const uint64_t host = uint64_t{fs.f_bavail} * fs.f_frsize;
    const uint64_t shown = readDriveDirectory('A').listing.freeBytes;
    // The cap is 2 GB less 32 KB, or 65535 times 32768.
    EXPECT_LE(shown, 2147450880u);
    // The host may change a little between the two looks.
    EXPECT_NEAR(static_cast<double>(shown), static_cast<double>(std::min<uint64_t>(host, 2147450880u)), 1e6);
}

// Path parts are given as padded DOS names, so "Project Files" is reached as PROJEC~1. ETC points
// out of the mapped folder and is refused as if it did not exist, as is ".." at the root, though a
// subfolder's listing shows one.
TEST_F(FolderDriveTest, SubfolderByItsAliasButNoLinkOut) {
    ::mkdir((scratch / "Project Files").c_str(), 0700);
    writeFile(scratch / "Project Files/NOTES.TXT", "n");
    ::symlink("/etc", (scratch / "ETC").c_str());
    mapDrive('A', scratch.path());
    const DriveReading sub = readDriveDirectory('A', {"PROJEC~1   "});
    ASSERT_EQ(sub.fault, DriveFault::none);
    ASSERT_EQ(sub.listing.entries.size(), 3u);
    EXPECT_EQ(sub.listing.entries[0].name, ".       ");
    EXPECT_EQ(sub.listing.entries[1].name, "..      ");
    EXPECT_EQ(sub.listing.entries[2].name, "NOTES   ");
    EXPECT_EQ(readDriveDirectory('A', {"ETC        "}).fault, DriveFault::pathNotFound);
    EXPECT_EQ(readDriveDirectory('A', {"..         "}).fault, DriveFault::pathNotFound);
}

// Mapping a path that does not exist is accepted; the fault appears only when the drive is read.
TEST_F(FolderDriveTest, VanishedFolderIsAnEmptyDrive) {
    mapDrive('A', scratch / "not-there");
    EXPECT_EQ(readDriveDirectory('A').fault, DriveFault::notReady);
}

}  // namespace
