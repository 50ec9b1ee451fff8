// SPDX-License-Identifier: MIT
// The bash completion as bash drives it: the words split at bash's word breaks (= and : are
// words of their own), COMP_LINE and COMP_POINT at the end of the line, the completion
// function called, and what it leaves in COMPREPLY, which bash puts in place of the text after
// the last break. Sheet names come from the program's own --sheet=list, CUPS queues from a
// private scheduler.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/cups_server.h"
#include "tests/support/drive_test_support.h"

namespace {

using namespace drive_test;

const char* const kDriver = R"(
source /usr/share/bash-completion/bash_completion
source "$0"
COMP_LINE=$1; shift
COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_POINT=${#COMP_LINE}
_comp_quorvex "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}" 2>/dev/null
((${#COMPREPLY[@]})) && printf '%s|' "${COMPREPLY[@]}"
exit 0
)";

struct CompletionCase {
    const char* line;                // as typed, the cursor at its end
    std::vector<std::string> words;  // COMP_WORDS as bash splits the line
    const char* offered;             // COMPREPLY, each reply followed by a bar
};

class CompletionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new CupsServer();
        if (server->failure().empty())
            for (const char* queue : {"LABELS", "LASER", "OFFICE"}) server->addQueue(queue);
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (!std::filesystem::exists("/usr/share/bash-completion/bash_completion"))
            GTEST_SKIP() << "bash-completion is not installed";
    }

    std::string offered(const CompletionCase& c, const std::string& environment = {}) const {
        std::string command = "cd " + shellQuoted(scratch.path()) +
                              " && PATH=" + shellQuoted(std::filesystem::path(QUORVEX_BINARY).parent_path().string()) +
                              ":$PATH " + environment + " bash -c " + shellQuoted(kDriver) + " " +
                              shellQuoted(std::string(QUORVEX_SOURCE_DIR) + "/completions/quorvex") + " " +
                              shellQuoted(c.line);
        for (const std::string& word : c.words) command += " " + shellQuoted(word);
        return shell(command);
    }

    static CupsServer* server;
    ScratchFolder scratch;
};

CupsServer* CompletionTest::server = nullptr;

TEST_F(CompletionTest, SheetNamesAndPartNumbersForTheLabelSizeOnTheLine) {
    const CompletionCase cases[] = {
        // The diskette labels, not a full sheet that also holds the label (Avery 5975).
        {"quorvex L3 --sheet=Avery\\ 59", {"quorvex", "L3", "--sheet", "=", "Avery\\ 59"}, "Avery\\ 5996|"},
        {"quorvex L3 --sheet=Avery\\ 519", {"quorvex", "L3", "--sheet", "=", "Avery\\ 519"}, "Avery\\ 5196|"},
        {"quorvex L3 --sheet 519", {"quorvex", "L3", "--sheet", "519"}, "5196|"},
        {"quorvex -l3 --sheet=766", {"quorvex", "-l3", "--sheet", "=", "766"}, "7664|"},
        {"quorvex L3 --sheet=Meritline\\ 177-009",
         {"quorvex", "L3", "--sheet", "=", "Meritline\\ 177-009"},
         "Meritline\\ 177-009-001|"},
        {"quorvex --sheet=li", {"quorvex", "--sheet", "=", "li"}, "list|list=all|"},
        // A 3x1 label fits a 2.75 inch diskette label only scaled down: listed, being a diskette
        // label; the 2 5/8 inch address labels are not.
        {"quorvex L1 --sheet=Avery\\ 5196", {"quorvex", "L1", "--sheet", "=", "Avery\\ 5196"}, "Avery\\ 5196|"},
        {"quorvex L1 --sheet=Avery\\ 5160", {"quorvex", "L1", "--sheet", "=", "Avery\\ 5160"}, ""},
    };
    for (const CompletionCase& c : cases) EXPECT_EQ(offered(c), c.offered) << c.line;
}

TEST_F(CompletionTest, CupsQueuesAfterCupsColon) {
    if (!server->failure().empty()) GTEST_SKIP() << "no CUPS scheduler could be started: " << server->failure();
    const std::string environment = "CUPS_SERVER=" + server->address();
    const CompletionCase cases[] = {
        {"quorvex --printer=cups:LA", {"quorvex", "--printer", "=", "cups", ":", "LA"}, "LABELS|LASER|"},
        {"quorvex --printer=cups:", {"quorvex", "--printer", "=", "cups", ":"}, "LABELS|LASER|OFFICE|"},
        {"quorvex --printer cups:O", {"quorvex", "--printer", "cups", ":", "O"}, "OFFICE|"},
        {"quorvex L3 --printer=cups:X", {"quorvex", "L3", "--printer", "=", "cups", ":", "X"}, ""},
    };
    for (const CompletionCase& c : cases) EXPECT_EQ(offered(c, environment), c.offered) << c.line;
}

TEST_F(CompletionTest, TheValuesOfTheNewerOptions) {
    writeFile(scratch / "box.csv", "");
    writeFile(scratch / "box.txt", "");
    const CompletionCase cases[] = {
        {"quorvex --title=", {"quorvex", "--title", "="}, "volume|file|auto|dat|"},
        {"quorvex --title a", {"quorvex", "--title", "a"}, "auto|"},
        {"quorvex --catalog=bo", {"quorvex", "--catalog", "=", "bo"}, "box.csv|"},
        {"quorvex --printer=cu", {"quorvex", "--printer", "=", "cu"}, "cups:|"},
        {"quorvex --cat", {"quorvex", "--cat"}, "--catalog=|"},
        {"quorvex --sound=w", {"quorvex", "--sound", "=", "w"}, "wav:|"},
        {"quorvex --sound=wav:box.c", {"quorvex", "--sound", "=", "wav", ":", "box.c"}, "box.csv|"},
    };
    for (const CompletionCase& c : cases) EXPECT_EQ(offered(c), c.offered) << c.line;
}

}  // namespace
