// SPDX-License-Identifier: MIT
// The virtual printer's document across sessions and under failures: earlier labels are never
// lost, a file that is not the printer's is never replaced, a failed write leaves the last
// complete document and is reported once, a signal leaves nothing beside the document.
#include "platform/documents/staging/staged_files.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/documents/document_printer.h"
#include "platform/documents/staging/staging_registry.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/failure.h"
#include "platform/machine.h"
#include "platform/terminal/terminal_signals.h"
#include "tests/support/document_probe.h"
#include "tests/support/file_and_shell_text.h"

namespace {

const std::string CRLF = "\r\n";
const std::string FF = "\x0c";

// A page black with type: a PNG of it is over a megabyte, where a page with a line is 20 KB.
std::string heavyPage() {
    std::string page;
    for (int i = 0; i < 60; ++i) page += std::string(80, 'X') + CRLF;
    return page + FF;
}

// Pages each with a word of its own, so that every page holds something new.
std::string numberedPages(int count) {
    std::string pages;
    for (int i = 1; i <= count; ++i) pages += "page" + std::to_string(i) + CRLF + FF;
    return pages;
}

void printSession(const std::string& path, const std::string& bytes) {
    auto sink = openDocumentPrinter(printerTargetOf(path));
    sink->write(bytes);
    sink->close();
}

std::string failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const PlatformFailure& failure) {
        return failure.message();
    }
    return "no failure";
}

bool noteMentions(const std::string& text) {
    for (const std::string& note : exitNotes()) {
        if (note.find(text) != std::string::npos) return true;
    }
    return false;
}

class EscpDocumentSessionsTest : public ::testing::Test {
protected:
    void SetUp() override { clearExitNotes(); }
    escp_probe::TempFolder folder;
};

TEST_F(EscpDocumentSessionsTest, APdfKeepsEverySessionsPagesInOrder) {
    const std::string pdf = folder.file("labels.pdf");
    printSession(pdf, "FIRST" + CRLF);
    printSession(pdf, "SECOND" + CRLF + FF + "THIRD");
    auto third = openDocumentPrinter(printerTargetOf(pdf));
    third->write("FOURTH");
    third->idle();
    third->write(CRLF + "FIFTH");  // a second run of the session draws on its page again
    third->idle();
    third->close();

    ASSERT_EQ(escp_probe::pageCount(pdf), 4);
    EXPECT_TRUE(escp_probe::strictlyValidPdf(pdf));
    const auto words = escp_probe::words(pdf);
    const std::pair<const char*, int> expected[] = {
        {"FIRST", 1}, {"SECOND", 2}, {"THIRD", 3}, {"FOURTH", 4}, {"FIFTH", 4}};
    ASSERT_EQ(words.size(), std::size(expected));
    for (size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(words[i].text, expected[i].first);
        EXPECT_EQ(words[i].page, expected[i].second) << words[i].text;
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{"labels.pdf"});
}

TEST_F(EscpDocumentSessionsTest, APngSessionAddsPagesAndLeavesTheEarlierFilesAlone) {
    const std::string png = folder.file("labels.png");
    printSession(png, "FIRST" + CRLF + FF + "SECOND");
    const std::string firstPage = readFile(png);
    const std::string secondPage = readFile(folder.file("labels-2.png"));
    printSession(png, "THIRD");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"labels-2.png", "labels-3.png", "labels.png"}));
    EXPECT_EQ(readFile(png), firstPage);
    EXPECT_EQ(readFile(folder.file("labels-2.png")), secondPage);
    EXPECT_GT(escp_probe::inkOfPng(folder.file("labels-3.png")), 0);
}

TEST_F(EscpDocumentSessionsTest, ARemovedDocumentStartsAfresh) {
    for (const char* name : {"labels.pdf", "labels.png"}) {
        SCOPED_TRACE(name);
        const std::string path = folder.file(name);
        printSession(path, "OLD");
        std::filesystem::remove(path);
        printSession(path, "NEW");
        if (std::string(name).ends_with(".pdf")) {
            EXPECT_EQ(escp_probe::pageCount(path), 1);
            EXPECT_EQ(escp_probe::plainText(path).find("OLD"), std::string::npos);
        }
        EXPECT_FALSE(std::filesystem::exists(folder.file("labels-2.png")));
    }
}

// Files the printer did not write, or that are damaged, as the user might have them.
struct ForeignFile {
    const char* name;
    const char* file;
    std::function<void(const std::string& path, const escp_probe::TempFolder& folder)> make;
};

void cairoPdf(const std::string& path, const escp_probe::TempFolder&) {
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 612, 792);
    cairo_t* cr = cairo_create(surface);
    cairo_show_text(cr, "someone else's");
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void cairoPng(const std::string& path, const escp_probe::TempFolder&) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 20, 20);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

// A document of the printer's own with its end cut off.
void cutShort(const std::string& path, const escp_probe::TempFolder& folder) {
    const std::string whole = folder.file(std::string("whole") + path.substr(path.size() - 4));
    printSession(whole, "labels" + CRLF);
    const std::string bytes = readFile(whole);
    escp_probe::writeFile(path, bytes.substr(0, bytes.size() * 2 / 3));
    std::filesystem::remove(whole);
}

void text(const std::string& path, const escp_probe::TempFolder&) { escp_probe::writeFile(path, "my notes\n"); }

TEST_F(EscpDocumentSessionsTest, AFileThatIsNotThePrintersOrIsDamagedIsNeverReplaced) {
    const ForeignFile cases[] = {
        {"another program's PDF", "other.pdf", cairoPdf}, {"another program's PNG", "other.png", cairoPng},
        {"a PDF cut short", "cut.pdf", cutShort},         {"a PNG cut short", "cut.png", cutShort},
        {"text named .pdf", "notes.pdf", text},           {"text named .png", "notes.png", text},
    };
    for (const ForeignFile& c : cases) {
        SCOPED_TRACE(c.name);
        clearExitNotes();
        const std::string path = folder.file(c.file);
        c.make(path, folder);
        const std::string before = readFile(path);
        EXPECT_EQ(failureOf([&] { openDocumentPrinter(printerTargetOf(path)); }), "Device unavailable");
        EXPECT_TRUE(noteMentions(path + " is left as it is")) << (exitNotes().empty() ? "" : exitNotes().front());
        EXPECT_EQ(readFile(path), before);
        std::filesystem::remove(path);
        EXPECT_TRUE(folder.names().empty()) << folder.names().front();
    }
}

TEST_F(EscpDocumentSessionsTest, AnEmptyFileHoldsNothingToKeep) {
    const std::string pdf = folder.file("labels.pdf");
    escp_probe::writeFile(pdf, "");
    printSession(pdf, "NEW");
    EXPECT_EQ(escp_probe::pageCount(pdf), 1);
}

// A limit on the size of the files this process writes stands for a full disk: writes beyond
// it fail with "File too large" (the signal it would send is ignored by the printer).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_{};
};

struct FullDiskCase {
    const char* file;
    std::string secondRun;
    rlim_t limitAboveFirst;  // bytes more than the first run's file that the limit allows
};

TEST_F(EscpDocumentSessionsTest, AFailedWriteIsReportedOnceAndLeavesTheLastCompleteDocument) {
    const FullDiskCase cases[] = {
        {"labels.pdf", numberedPages(40), 1024},
        // The run's first page would fit, its second cannot: neither is committed.
        {"labels.png", " light" + CRLF + FF + heavyPage(), 200 * 1024},
    };
    for (const FullDiskCase& c : cases) {
        SCOPED_TRACE(c.file);
        clearExitNotes();
        const std::string path = folder.file(c.file);
        auto sink = openDocumentPrinter(printerTargetOf(path));
        sink->write("FIRST" + CRLF);
        sink->idle();
        const std::string complete = readFile(path);
        {
            const FileSizeLimit limit(complete.size() + c.limitAboveFirst);
            sink->write(c.secondRun);
            EXPECT_EQ(failureOf([&] { sink->idle(); }), "Device fault");
            EXPECT_EQ(failureOf([&] { sink->idle(); }), "no failure") << "the error stop's wait writes nothing";
            EXPECT_EQ(failureOf([&] { sink->close(); }), "no failure") << "closing the port writes nothing";
        }
        EXPECT_TRUE(noteMentions("File too large"));
        EXPECT_EQ(readFile(path), complete);
        EXPECT_EQ(folder.names(), std::vector<std::string>{c.file});
        std::filesystem::remove(path);
    }
}

TEST(EscpStagedFiles, ASignalHandlerRemovesWhatIsStaged) {
    escp_probe::TempFolder folder;
    {
        escp::StagedFiles staged(folder.file("labels.png"));
        staged.create(folder.file("labels.png"));
        staged.create(folder.file("labels-2.png"));
        ASSERT_EQ(folder.names().size(), 1u) << "the staging folder";
        escp::removeStagingFoldersFromSignal();
        EXPECT_TRUE(folder.names().empty());
    }
    EXPECT_TRUE(folder.names().empty());
}

// A staging folder is known to be its session's by a lock that ends with the session: the next
// session removes one that a kill -9 left, and leaves one in use alone.
TEST(EscpStagedFiles, TheNextSessionRemovesTheFoldersOfKilledSessionsOnly) {
    escp_probe::TempFolder folder;
    const std::string pdf = folder.file("labels.pdf");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        escp::StagedFiles staged(pdf);
        staged.create(pdf);
        if (write(ready[1], "x", 1) != 1) _exit(2);
        for (;;) pause();
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    close(ready[1]);
    ASSERT_GT(child, 1);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::vector<std::string> left = folder.names();
    ASSERT_EQ(left.size(), 1u);
    const escp::StagedFiles living(pdf);
    std::vector<std::string> withLiving = folder.names();
    ASSERT_EQ(withLiving.size(), 2u);
    const std::string livingName = withLiving[0] == left[0] ? withLiving[1] : withLiving[0];
    printSession(pdf, "LABEL");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{livingName, "labels.pdf"}));
}

// The program's own handlers at work: a second ending signal in the middle of a long PNG run
// (a first only lets the run go on). Sent together, either may be the one the program ends of.
TEST(EscpStagedFiles, ProgramEndedBySignalDuringAWriteLeavesNothingBesideTheDocument) {
    escp_probe::TempFolder folder;
    const std::string png = folder.file("labels.png");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        installMachineSignalHandlers();
        auto sink = openDocumentPrinter(printerTargetOf(png));
        std::string pages;
        for (int i = 0; i < 40; ++i) pages += heavyPage();
        sink->write(pages);
        sink->idle();
        _exit(0);
    }
    bool staging = false;
    for (int i = 0; i < 2000 && !staging; ++i) {
        for (const std::string& name : folder.names()) staging = staging || name.starts_with(".quorvex-print-");
        if (!staging) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(staging) << "the write had begun";
    ASSERT_GT(child, 1);
    ASSERT_EQ(kill(child, SIGHUP), 0);
    ASSERT_EQ(kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(WTERMSIG(status) == SIGHUP || WTERMSIG(status) == SIGTERM) << WTERMSIG(status);
    EXPECT_TRUE(folder.names().empty()) << folder.names().front();
}

}  // namespace
