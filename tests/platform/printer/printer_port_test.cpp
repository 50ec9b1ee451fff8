// SPDX-License-Identifier: MIT
#include "platform/printer_port.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/exit_notes/exit_notes.h"
#include "platform/failure.h"
#include "platform/printer/printer_sink.h"
#include "tests/support/printer_port_temp_folder.h"

namespace {

// Drives the printer port with files, a document, a character device and shell commands, and
// checks what arrives there. A test sets the target with configurePrinterPort, sends bytes with
// printerWrite and ends the job with printerIdle. A spooler's result can be checked once
// printerIdle has returned, while the label totals are looked at after closePrinterPort. The port
// is not owned by a test, so TearDown closes it even when a check has ended the test early.
class PrinterTargetTest : public ::testing::Test {
protected:
    void TearDown() override { closePrinterPort(); }
    PrinterTempFolder folder;
};

TEST_F(PrinterTargetTest, FileIsOpenedOnTheFirstByteAndAppendedTo) {
    const std::string path = folder.file("labels.prn");
    configurePrinterPort(printerTargetOf(path));
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing is opened before a byte is sent";
    printerWrite(std::string("\x1bS0", 3));
    printerWrite(std::string(1, '\0'));
    printerIdle();
    closePrinterPort();
    // The length is given because a string made from the literal alone would stop at its zero
    // byte.
    EXPECT_EQ(PrinterTempFolder::contents(path), std::string("\x1bS0\0", 4));

    configurePrinterPort(printerTargetOf(path));
    printerWrite("NEXT RUN\r\n");
    closePrinterPort();
    // The 4 bytes of the first run and the 10 of the second make 14.
    EXPECT_EQ(PrinterTempFolder::contents(path), std::string("\x1bS0\0NEXT RUN\r\n", 14)) << "never truncated";
}

TEST_F(PrinterTargetTest, WithoutATargetLabelsGoToTheVirtualPrintersDocumentInTheCurrentFolder) {
    const std::filesystem::path before = std::filesystem::current_path();
    // The default document has a relative name, so the current folder is moved into the temporary
    // one. It is set back before the checks, and a failed check cannot leave it changed.
    std::filesystem::current_path(folder.file(""));
    configurePrinterPort(printerTargetOf(""));
    printerWrite("X\r\n");
    closePrinterPort();
    std::filesystem::current_path(before);
    EXPECT_EQ(defaultPrinterTarget(), "quorvex-labels.pdf");
    EXPECT_EQ(PrinterTempFolder::contents(folder.file("quorvex-labels.pdf")).substr(0, 5), "%PDF-");
}

// The way out tells how many labels went where: the copies of every job that went out whole.
TEST_F(PrinterTargetTest, TheLabelsOfWholeJobsAndWhereTheyWentAreNotedAtTheEnd) {
    struct Case {
        const char* name;
        std::string target;
        std::vector<int> copies;  // one print job each
        std::string note;         // the last exit note; "" for none about labels
    };
    const std::string file = folder.file("labels.prn");
    const Case cases[] = {
        {"a file, two jobs", file, {2, 3}, "5 labels in " + file},
        {"one label", file, {1}, "1 label in " + file},
        {"a spooler", "|cat >/dev/null", {4}, "4 labels to printer command \"cat >/dev/null\""},
        {"a spooler that fails each job", "|cat >/dev/null; exit 3", {2, 2}, ""},
        {"no copies", file, {0}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearExitNotes();
        configurePrinterPort(printerTargetOf(c.target));
        // Each pass is one job: announced, written, then ended by the wait. Copies count only when
        // that wait does not throw, so {2, 3} gives 5 labels, while the spooler that exits with 3
        // loses both its jobs and gets no total.
        for (const int copies : c.copies) {
            announceLabelRun(LabelRun{.label = LabelExtent{}, .lineEnds = 12, .labels = copies});
            printerWrite("LABEL\r\n");
            try {
                printerIdle();
            } catch (const PlatformFailure&) {
                // the job is lost; the next one is tried all the same
            }
        }
        closePrinterPort();
        const std::vector<std::string>& notes = exitNotes();
        // A failed spooler leaves a note of its own, which does not contain " label". The search
        // fits both "1 label" and "5 labels".
        const bool noted = !notes.empty() && notes.back().find(" label") != std::string::npos;
        EXPECT_EQ(noted ? notes.back() : "", c.note);
    }
    clearExitNotes();
}

TEST_F(PrinterTargetTest, JobObserverSeesEachRunStartBeforeItsFirstByteAndEndAtTheIdle) {
    const std::string path = folder.file("observed.prn");
    std::string events;
    configurePrinterPort(printerTargetOf(path));
    // The file is looked for inside the callback: start(0) shows that the first run is announced
    // before the file is opened, and start(1) that the file is there from the first run on.
    observePrintJobs({[&] { events += "start(" + std::to_string(std::filesystem::exists(path)) + ") "; },
                      [&] { events += "end "; }});
    printerIdle();
    printerWrite("A");
    printerWrite("B");
    printerIdle();
    printerIdle();
    printerWrite("C");
    printerIdle();
    // The callbacks refer to locals of this test, so they are taken off before those go out of
    // scope and TearDown closes the port.
    observePrintJobs({});
    EXPECT_EQ(events, "start(0) end start(1) end ") << "an idle port without bytes is no job";
}

TEST_F(PrinterTargetTest, CharacterDeviceTakesRawBytes) {
    configurePrinterPort(printerTargetOf("/dev/null"));
    // The null device keeps nothing, so the lack of a failure is all that can be checked.
    EXPECT_NO_THROW(printerWrite(std::string(100000, '\xC4')));
    EXPECT_NO_THROW(printerIdle());
}

TEST_F(PrinterTargetTest, SpoolerGetsOneJobPerRun) {
    const std::string out = folder.file("spooled");
    const std::string jobs = folder.file("jobs");
    // cat ends when its input is closed, and only then is the line added to jobs, so that file
    // counts the commands that ran through. Appending keeps what earlier jobs wrote.
    configurePrinterPort(printerTargetOf("|cat >> '" + out + "'; echo job >> '" + jobs + "'"));
    printerWrite("FIRST ");
    printerWrite("LABEL\r\n");
    printerIdle();
    EXPECT_EQ(PrinterTempFolder::contents(out), "FIRST LABEL\r\n") << "the job is handed over at the wait for a key";
    printerIdle();
    printerWrite("SECOND\r\n");
    printerIdle();
    EXPECT_EQ(PrinterTempFolder::contents(out), "FIRST LABEL\r\nSECOND\r\n");
    EXPECT_EQ(PrinterTempFolder::contents(jobs), "job\njob\n") << "a wait without printing starts no job";
}

TEST_F(PrinterTargetTest, SpoolerOutputStaysOffTheScreen) {
    const std::string marker = folder.file("ran");
    // The spooler's own messages would land on the terminal; they go nowhere instead.
    configurePrinterPort(printerTargetOf("|cat; echo 'request id is lp-1'; echo oops >&2; touch '" + marker + "'"));
    // gtest redirects the descriptors themselves, so output of a child process would be caught
    // too. This has to happen before the first byte, as the command may inherit them when it
    // starts.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    printerWrite("X");
    printerIdle();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Without the marker, empty output would also fit a command that never ran.
    EXPECT_TRUE(std::filesystem::exists(marker));
}

}  // namespace
