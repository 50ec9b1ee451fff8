// SPDX-License-Identifier: MIT
// The options file of the documentation's own example, taken from docs/usage.md as it stands, run as a
// user would: in batch mode and on the menu, with its CUPS queue on a scheduler of the test's
// own (a generic PDF printer, whose jobs are held and read back).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/cups_server.h"
#include "tests/support/drive_test_support.h"
#include "tests/support/tmux_session.h"

namespace {

using namespace drive_test;

constexpr int kTimeoutMs = 15000;

// The first indented block after the heading "## Your usual options", without its indent.
std::string documentedOptionsExample() {
    std::istringstream page(readFile(std::string(QUORVEX_SOURCE_DIR) + "/docs/usage.md"));
    std::string line, block;
    bool underHeading = false;
    while (std::getline(page, line)) {
        if (line.starts_with("#")) underHeading = line == "## Your usual options";
        if (!underHeading) continue;
        if (line.starts_with("    ")) {
            block += line.substr(4) + "\n";
        } else if (!block.empty()) {
            break;
        }
    }
    return block;
}

// The queue the example prints to: the X of its "printer=cups:X" line.
std::string queueOf(const std::string& example) {
    const size_t at = example.find("printer=cups:");
    if (at == std::string::npos) return {};
    const size_t start = at + std::string("printer=cups:").size();
    return example.substr(start, example.find('\n', start) - start);
}

class DocumentedOptionsExample : public ::testing::Test {
protected:
    void SetUp() override {
        example = documentedOptionsExample();
        ASSERT_FALSE(example.empty()) << "docs/usage.md has no options example under \"## Your usual options\"";
        queue = queueOf(example);
        ASSERT_FALSE(queue.empty()) << "the example prints to no CUPS queue:\n" << example;
        server = std::make_unique<CupsServer>();
        if (!server->failure().empty()) GTEST_SKIP() << "no CUPS scheduler could be started: " << server->failure();
        if (server->addDriverQueue(queue, "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd").empty())
            GTEST_SKIP() << "needs cups-filters' generic PDF printer";
        std::filesystem::create_directories(scratch / "config/quorvex");
        std::ofstream(scratch / "config/quorvex/options") << example;
        makeImage(scratch / "disk.img", 1440, "ORCHARD 92");
        addFile(scratch, scratch / "disk.img", "README.TXT", 100);
    }
    // The user's own: the options file, no saved CUPS options, no paper of the system's.
    std::string environment() const {
        return "env -u LC_PAPER -u LANG -u PAPERSIZE LC_ALL=C PAPERCONF=/nonexistent TERM=xterm-256color "
               "XDG_CONFIG_HOME=" +
               shellQuoted(scratch / "config") + " HOME=" + shellQuoted(scratch.path()) +
               " CUPS_SERVER=" + server->address() + " ";
    }

    std::string example, queue;
    std::unique_ptr<CupsServer> server;
    ScratchFolder scratch;
};

TEST_F(DocumentedOptionsExample, LabelsABoxInBatchMode) {
    const std::string errors = scratch / "stderr.txt";
    const int raw = std::system(("cd " + shellQuoted(scratch.path()) + " && " + environment() + QUORVEX_BINARY +
                                 " --batch --drive-a=disk.img L3 </dev/null >/dev/null 2>" + shellQuoted(errors))
                                    .c_str());
    const std::string err = readFile(errors);
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0) << "with the options\n" << example << "it says\n" << err;
    EXPECT_EQ(err.find("Try 'quorvex --help'"), std::string::npos) << err;
    EXPECT_NE(err.find("1 label to CUPS queue \"" + queue + "\" as job "), std::string::npos) << err;
    const std::vector<CupsServer::HeldJob> jobs = server->heldJobs(queue);
    ASSERT_EQ(jobs.size(), 1u);
    const std::string text = commandOutput("pdftotext " + shellQuoted(jobs.front().document) + " -");
    EXPECT_NE(text.find("README.TXT"), std::string::npos) << text;
    EXPECT_NE(text.find("Date: "), std::string::npos) << text;
}

TEST_F(DocumentedOptionsExample, StartsTheMenu) {
    TmuxSession tmux("cd " + shellQuoted(scratch.path()) + " && " + environment() + QUORVEX_BINARY +
                     " --drive-a=disk.img");
    ASSERT_TRUE(tmux.waitFor("Label Disk", kTimeoutMs)) << "with the options\n" << example << tmux.capture();
    tmux.sendKeys("Escape");
    int status = -1;
    ASSERT_TRUE(tmux.waitForExit(kTimeoutMs, &status)) << tmux.capture();
    EXPECT_EQ(status, 0) << tmux.capture();
}

}  // namespace
