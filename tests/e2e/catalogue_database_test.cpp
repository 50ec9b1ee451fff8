// SPDX-License-Identifier: MIT
// The catalogue database through the real program: every file of every folder as mtools
// lists it, a host folder's long names kept, one row per disk across reruns, --resume passing
// over what is already there, and files that are no catalogue of ours left as they were.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/batch_run.h"
#include "tests/support/drive_test_support.h"

namespace {

using namespace drive_test;

using batch_run::Outcome;
using batch_run::runQuorvex;

// One query's rows, a line each, as the sqlite3 program gives them.
std::string query(const std::string& database, const std::string& sql) {
    // Quoting both arguments lets SQL with its own single quotes pass through the shell whole.
    // sqlite3 puts "|" between columns and prints NULL as nothing, which is why queries ask for
    // "error IS NULL" instead of the column.
    return shell("sqlite3 " + shellQuoted(database) + " " + shellQuoted(sql));
}

// mdir's recursive bare listing made into the catalogue's DOS paths: "::/DOCS/" is \DOCS.
std::string pathsFromMdir(const std::string& image) {
    // Dropping the two colons leaves "/DOCS/"; the closing slash that marks a folder goes next,
    // then each slash turns into a backslash. Lines that do not start with "::/" are skipped.
    std::string paths;
    std::istringstream lines(shell("mdir -/ -b -i " + shellQuoted(image) + " ::"));
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("::/")) continue;
        std::string path = line.substr(2);
        if (path.ends_with("/")) path.pop_back();
        std::replace(path.begin(), path.end(), '/', '\\');
        paths += path + "\n";
    }
    return paths;
}

// games.img has files at three depths, and the host folder has names too long for 8.3, so both
// kinds of source are there for each test.
class CatalogueDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        makeImage(scratch / "games.img", 1440, "GAMES");
        addFile(scratch, scratch / "games.img", "README.TXT", 100, "1992-10-07 14:30");
        std::filesystem::create_directories(scratch / "docs/deep");
        writeFile(scratch / "docs/MANUAL.DOC", std::string(3000, 'm'));
        writeFile(scratch / "docs/deep/NOTES.TXT", std::string(70, 'n'));
        // -s copies the folder with all below it and -m keeps the files' times. The target name
        // ::DOCS sets the top folder's name, while "deep" keeps its lower case.
        shell("mcopy -s -m -i " + shellQuoted(scratch / "games.img") + " " + shellQuoted(scratch / "docs") + " ::DOCS");
        std::filesystem::create_directories(scratch / "folder/Saved Games");
        writeFile(scratch / "folder/Saved Games/slot one.sav", std::string(12, 's'));
        // Taken last, once the image has all its files, as the listing is not refreshed
        // afterwards.
        gamesPaths = pathsFromMdir(scratch / "games.img");
    }
    ScratchFolder scratch;
    std::string gamesPaths;
};

TEST_F(CatalogueDatabaseTest, EveryFileOfEveryFolderIsInTheFilesTable) {
    ASSERT_EQ(gamesPaths, "\\README.TXT\n\\DOCS\n\\DOCS\\MANUAL.DOC\n\\DOCS\\deep\n\\DOCS\\deep\\NOTES.TXT\n")
        << "mcopy keeps the host's case as a long name; DOS lists the 8.3 one";
    const Outcome outcome =
        runQuorvex("--batch --catalog=box.sqlite --printer=labels.prn --drive-a games.img folder", scratch.path());
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    const std::string db = scratch / "box.sqlite";
    // Ordering by rowid shows the order in which the rows were stored: a folder comes right before
    // what it holds. The paths here are in DOS upper case, \DOCS\DEEP, where mdir gave "deep".
    EXPECT_EQ(query(db,
                    "SELECT path, size, is_folder FROM files JOIN disks ON disks.id = disk"
                    " WHERE source = 'games.img' ORDER BY files.rowid"),
              "\\README.TXT|100|0\n\\DOCS|0|1\n\\DOCS\\MANUAL.DOC|3000|0\n\\DOCS\\DEEP|0|1\n"
              "\\DOCS\\DEEP\\NOTES.TXT|70|0\n");
    // The short names take six characters with the space left out, then ~1: "Saved Games" gives
    // SAVEDG~1. The long name stays in original_name.
    EXPECT_EQ(query(db,
                    "SELECT name, original_name, size FROM files JOIN disks ON disks.id = disk"
                    " WHERE source = 'folder' ORDER BY files.rowid"),
              "SAVEDG~1|Saved Games|0\nSLOTON~1.SAV|slot one.sav|12\n");
    // files and bytes_used count the root folder only: README.TXT and DOCS make 2 entries and 100
    // bytes, without the 3000 and 70 bytes further down. The host folder has one entry, a folder,
    // hence 0 bytes.
    EXPECT_EQ(query(db, "SELECT source, system, label, files, bytes_used, labellings, error IS NULL FROM disks"),
              "games.img|pc|GAMES|2|100|1|1\nfolder|pc|FOLDER|1|0|1|1\n");
    // A SHA-1 is 40 hex digits, so the rest of sha1sum's line is cut off. For a raw image the file
    // and its content are the same bytes, so both columns hold one hash; 1440 * 1024 = 1474560.
    const std::string sha1 = shell("sha1sum " + shellQuoted(scratch / "games.img")).substr(0, 40);
    EXPECT_EQ(query(db, "SELECT sha1, content_sha1, image_bytes FROM disks WHERE source = 'games.img'"),
              sha1 + "|" + sha1 + "|1474560\n");
}

TEST_F(CatalogueDatabaseTest, ARerunUpdatesTheRowAndResumePassesOverWhatIsThere) {
    // The copy has the same bytes under another name, so the two rows expected below show that a
    // disk is told apart by its source, not by its hash.
    shell("cp " + shellQuoted(scratch / "games.img") + " " + shellQuoted(scratch / "again.img"));
    const std::string batch = "--batch --catalog=box.sqlite --printer=labels.prn --drive-a games.img again.img";
    ASSERT_EQ(runQuorvex(batch, scratch.path()).status, 0);
    ASSERT_EQ(runQuorvex(batch, scratch.path()).status, 0);
    const std::string db = scratch / "box.sqlite";
    EXPECT_EQ(query(db, "SELECT source, labellings FROM disks ORDER BY source"), "again.img|2\ngames.img|2\n");
    // Each image has 5 entries, so two disks give 10; rows added again by the second run would
    // make 20.
    EXPECT_EQ(query(db, "SELECT count(*) FROM files"), "10\n") << "a rerun replaces the disk's files";
    // Only the modification time changes, not the bytes. That is enough for --resume to label
    // again.img a third time, while games.img stays at 2.
    shell("touch " + shellQuoted(scratch / "again.img"));
    const Outcome resumed = runQuorvex(batch + " --resume", scratch.path());
    EXPECT_EQ(resumed.status, 0) << resumed.errors;
    EXPECT_NE(resumed.errors.find("quorvex: 1 disks the catalogue holds unchanged passed over"), std::string::npos)
        << resumed.errors;
    EXPECT_EQ(query(db, "SELECT source, labellings FROM disks ORDER BY source"), "again.img|3\ngames.img|2\n");
}

TEST_F(CatalogueDatabaseTest, AFileThatIsNoCatalogueOfOursIsRefusedAndLeftAsItWas) {
    // Two kinds of stranger: a real SQLite database with somebody else's table, and plain text
    // under a name that fits a catalogue.
    shell("sqlite3 " + shellQuoted(scratch / "photos.db") + " 'CREATE TABLE photo (name TEXT)'");
    writeFile(scratch / "box.sqlite", "a text file\n");
    for (const char* name : {"photos.db", "box.sqlite"}) {
        const std::string before = readFile(scratch / name);
        const Outcome outcome = runQuorvex(
            std::string("--batch --printer=labels.prn --drive-a games.img --catalog=") + name, scratch.path());
        EXPECT_EQ(outcome.status, 2) << name;
        EXPECT_NE(outcome.errors.find("it is left alone"), std::string::npos) << outcome.errors;
        EXPECT_EQ(readFile(scratch / name), before) << name;
        EXPECT_FALSE(exists(scratch / "labels.prn")) << "no disk was labelled";
    }
    // --resume needs a database to look in, so a CSV catalogue is refused along with it.
    const Outcome noDatabase = runQuorvex("--batch --resume --catalog=box.csv --drive-a games.img", scratch.path());
    EXPECT_EQ(noDatabase.status, 2);
}

// Two catalogues at once, and an export from the database that has the rows the file has.
TEST_F(CatalogueDatabaseTest, TwoCataloguesAreWrittenAndTheDatabaseExportsTheSameRows) {
    // The folder is named before games.img so that the batch's order is also alphabetical;
    // otherwise the export, in source order, could not equal the JSON Lines file byte for byte.
    ASSERT_EQ(runQuorvex("--batch --catalog=box.sqlite --catalog=box.jsonl --printer=labels.prn --drive-a folder "
                         "games.img",
                         scratch.path())
                  .status,
              0);
    const Outcome exported = runQuorvex("--catalog=box.sqlite --export=out.jsonl", scratch.path());
    EXPECT_EQ(exported.status, 0) << exported.errors;
    EXPECT_EQ(readFile(scratch / "out.jsonl"), readFile(scratch / "box.jsonl")) << "source order is the batch's here";
    ASSERT_EQ(runQuorvex("--catalog=box.sqlite --export=out.html", scratch.path()).status, 0);
    const std::string page = readFile(scratch / "out.html");
    EXPECT_NE(page.find("<li>\\SAVEDG~1\\SLOTON~1.SAV (slot one.sav) 12</li>"), std::string::npos) << page;
    // The totals add up both disks: 1 + 2 = 3 entries and 0 + 100 bytes.
    EXPECT_NE(page.find("<tr data-totals=\"2 0 3 100 "), std::string::npos) << page;
    // An export keeps to the same rule as a catalogue: a file that is not quorvex's own is not
    // overwritten.
    writeFile(scratch / "mine.csv", "my own,file\r\n");
    EXPECT_EQ(runQuorvex("--catalog=box.sqlite --export=mine.csv", scratch.path()).status, 2);
    EXPECT_EQ(readFile(scratch / "mine.csv"), "my own,file\r\n");
}

// Hashing ahead changes nothing of what a batch gives: the document and the rows.
TEST_F(CatalogueDatabaseTest, ABatchGivesTheSameWhateverItsJobs) {
    std::string disks;
    for (int i = 0; i < 8; ++i) {
        const std::string name = "d" + std::to_string(i) + ".img";
        shell("cp " + shellQuoted(scratch / "games.img") + " " + shellQuoted(scratch / name));
        // d0, d3 and d6 get a file of their own, so the images are not all alike and a result
        // given to the wrong disk would show.
        if (i % 3 == 0) addFile(scratch, scratch / name, "EXTRA" + std::to_string(i) + ".TXT", 10, "1994-01-01 00:00");
        disks += " " + name;
    }
    std::string rows[2], documents[2];
    for (int run = 0; run < 2; ++run) {
        // Each run has its own database and document, so the second starts empty instead of
        // updating the first one's rows.
        const std::string db = "jobs" + std::to_string(run) + ".sqlite", prn = "jobs" + std::to_string(run) + ".prn";
        const Outcome outcome = runQuorvex("--batch --jobs=" + std::string(run == 0 ? "1" : "4") + " --catalog=" + db +
                                               " --printer=" + prn + " --drive-a" + disks + " folder",
                                           scratch.path());
        ASSERT_EQ(outcome.status, 0) << outcome.errors;
        // Ordering by id makes the comparison cover the order in which the disks were entered as
        // well as their contents.
        rows[run] = query(scratch / db,
                          "SELECT source, label, files, sha1, content_sha1, (SELECT group_concat(path) FROM files"
                          " WHERE disk = disks.id) FROM disks ORDER BY id");
        documents[run] = readFile(scratch / prn);
    }
    EXPECT_EQ(rows[0], rows[1]);
    EXPECT_EQ(documents[0], documents[1]);
    // Guards against two runs that agree only because both are empty: d3.img has README.TXT, DOCS
    // and EXTRA3.TXT.
    EXPECT_NE(rows[0].find("d3.img|GAMES|3|"), std::string::npos) << rows[0];
}

// What --find and --duplicates print, and their exit statuses.
TEST_F(CatalogueDatabaseTest, FindAndDuplicatesAnswerFromTheDatabase) {
    // The batch reads the gzip while games.img stays raw, so the two files differ though the
    // images inside are equal.
    shell("cp " + shellQuoted(scratch / "games.img") + " " + shellQuoted(scratch / "copy.img") + " && gzip -k -n " +
          shellQuoted(scratch / "copy.img"));
    ASSERT_EQ(runQuorvex("--batch --catalog=box.sqlite --printer=labels.prn --drive-a games.img copy.img.gz folder",
                         scratch.path())
                  .status,
              0);
    const std::string find = std::string(QUORVEX_BINARY) + " --catalog=box.sqlite ";
    int status = -1;
    // The inner quotes keep the shell from expanding the asterisk. The pattern matches whatever
    // the case and in any folder, and the lines come sorted by source, then path, not in the
    // batch's order.
    const std::string found =
        commandOutput("cd " + shellQuoted(scratch.path()) + " && " + find + "'--find=*.txt'", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(found,
              "copy.img.gz\tGAMES\t\\DOCS\\DEEP\\NOTES.TXT\ncopy.img.gz\tGAMES\t\\README.TXT\n"
              "games.img\tGAMES\t\\DOCS\\DEEP\\NOTES.TXT\ngames.img\tGAMES\t\\README.TXT\n");
    // The pattern fits the long name only, yet the DOS path is what gets printed.
    EXPECT_EQ(commandOutput("cd " + shellQuoted(scratch.path()) + " && " + find + "'--find=slot ONE*'", &status),
              "folder\tFOLDER\t\\SAVEDG~1\\SLOTON~1.SAV\n");
    EXPECT_EQ(commandOutput("cd " + shellQuoted(scratch.path()) + " && " + find + "--find=games", &status),
              "copy.img.gz\tGAMES\t\ngames.img\tGAMES\t\n")
        << "a volume label matches";
    // Finding nothing exits with 1, apart from the 2 of a request that cannot be carried out.
    commandOutput("cd " + shellQuoted(scratch.path()) + " && " + find + "--find=nothing.here", &status);
    EXPECT_EQ(status, 1);
    // copy.img.gz is paired with games.img by the sectors inside the gzip, not by the file's own
    // bytes.
    EXPECT_EQ(commandOutput("cd " + shellQuoted(scratch.path()) + " && " + find + "--duplicates", &status),
              "Same sectors:\n  copy.img.gz\n  games.img\n\n");
    EXPECT_EQ(status, 0);
    const Outcome missing = runQuorvex("--find=x --catalog=none.sqlite", scratch.path());
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.errors, "quorvex: catalogue none.sqlite is not there\n");
    // Asking must not leave an empty database behind, which SQLite by default creates when it
    // opens a missing file.
    EXPECT_FALSE(exists(scratch / "none.sqlite"));
}

}  // namespace
