// SPDX-License-Identifier: MIT
// Several machines labelling one collection into one PostgreSQL catalogue: four batches at
// once on a server of the test's own lose no row, and the catalogue answers --find.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>

#include "host/catalogue/store/postgres_connection.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/postgres_server.h"

namespace {

using namespace drive_test;

TEST(CataloguePostgres, FourBatchesAtOnceLoseNoRow) {
    PostgresServer server;
    // Without a server to run against the test is skipped with the reason, not failed.
    if (!server.failure().empty()) GTEST_SKIP() << server.failure();
    ScratchFolder scratch;
    makeImage(scratch / "template.img", 720, "SHARED");
    addFile(scratch, scratch / "template.img", "README.TXT", 100, "1993-01-02 03:04");
    addFile(scratch, scratch / "template.img", "GAME.EXE", 2000, "1993-01-02 03:04");
    const std::string uri = server.uri("box");
    std::string batches;
    for (int machine = 0; machine < 4; ++machine) {
        std::string disks;
        for (int i = 0; i < 10; ++i) {
            const std::string name = "m" + std::to_string(machine) + "d" + std::to_string(i) + ".img";
            // Every disk is a copy of one template, so only the names differ: 40 sources with
            // equal contents must still give 40 rows.
            shell("cp " + shellQuoted(scratch / "template.img") + " " + shellQuoted(scratch / name));
            disks += " " + name;
        }
        // The closing "&" puts each batch in the background, so all four write at the same time.
        // Labels go to /dev/null because only the catalogue is looked at.
        batches += std::string(QUORVEX_BINARY) + " --batch " + shellQuoted("--catalog=" + uri) +
                   " --printer=/dev/null --drive-a" + disks + " & ";
    }
    // "wait" holds the shell until the last batch has ended; counting earlier could miss rows.
    shell("cd " + shellQuoted(scratch.path()) + " && { " + batches + "wait; }");
    PostgresConnection catalogue(uri);
    // 4 machines * 10 disks = 40 rows, and a sum of 40 means each was labelled once.
    EXPECT_EQ(catalogue.run("SELECT count(*), sum(labellings) FROM disks")[0], (SqlRow{"40", "40"}));
    // Two files on each of 40 disks.
    EXPECT_EQ(catalogue.run("SELECT count(*) FROM files")[0][0], "80");
    int status = -1;
    const std::string found = commandOutput("cd " + shellQuoted(scratch.path()) + " && " + QUORVEX_BINARY + " " +
                                                shellQuoted("--catalog=" + uri) + " --find=game.exe",
                                            &status);
    EXPECT_EQ(status, 0);
    // One line per disk, as the lower-case pattern matches GAME.EXE on each.
    EXPECT_EQ(std::count(found.begin(), found.end(), '\n'), 40);
    EXPECT_NE(found.find("m3d9.img\tSHARED\t\\GAME.EXE\n"), std::string::npos) << found;
}

}  // namespace
