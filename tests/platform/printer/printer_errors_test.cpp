// SPDX-License-Identifier: MIT
#include "platform/printer/printer_errors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/error_stop/error_stop.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/failure.h"
#include "platform/printer/device_sink.h"
#include "platform/printer_port.h"
#include "program/labels/print_run.h"
#include "program/labels/printer_channel.h"
#include "program/state/app_state.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/printer_port_temp_folder.h"

namespace {

// eitherStep: the spooler may be gone before the bytes are handed over or only when the job ends.
enum class FailsAt { write, jobEnd, eitherStep };

// One row of the table: what is sent where, the step at which it must fail, and the message,
// address offset and exit note that must come of it. For eitherStep the offset is not compared, so
// that row gives 0.
struct FailureCase {
    const char* name;
    std::string target;  // "@" stands for the test's own folder
    size_t bytes;
    FailsAt when;
    std::string message;
    uint16_t offset;
    std::string reason;  // the exit note, "@" as in the target
};

// gtest finds this by the argument's type and shows a failing case by its name instead of a dump
// of its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// Every wait of these cases is cut to a fifth of a second.
class PrinterFailure : public ::testing::TestWithParam<FailureCase> {
protected:
    void SetUp() override {
        ::setenv("QUORVEX_PRINTER_TIMEOUT_MS", "200", 1);
        // Nobody opens this pipe for reading, which is what the PipeWithoutReader row needs.
        ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0600), 0);
        // A reader that opens the pipe and never reads from it.
        ASSERT_EQ(::mkfifo(folder.file("stalled").c_str(), 0600), 0);
        // O_NONBLOCK lets the read end open though there is no writer yet; a blocking open would
        // wait for one. The descriptor stays open until TearDown, so a writer finds a reader and
        // then a pipe that fills up.
        stalledReader = ::open(folder.file("stalled").c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(stalledReader, 0);
        // The test compares the whole list of notes, so any left by an earlier test must go first.
        clearExitNotes();
    }
    void TearDown() override {
        closePrinterPort();
        ::close(stalledReader);
        ::unsetenv("QUORVEX_PRINTER_TIMEOUT_MS");
        // Comes after the port is closed, so that a note made by the closing goes too.
        clearExitNotes();
    }
    // Only the first "@" is replaced; a text without one, such as /dev/full, comes back unchanged.
    std::string withFolder(std::string text) const {
        if (const size_t at = text.find('@'); at != std::string::npos) text.replace(at, 1, folder.file(""));
        return text;
    }
    PrinterTempFolder folder;
    int stalledReader = -1;
};

// Runs one row: the bytes are written and, if that passes, printerIdle ends the job. One of the
// two has to throw, and the exit notes must then hold the row's reason and nothing else.
TEST_P(PrinterFailure, RaisesThePrinterMessageAndTellsWhy) {
    const FailureCase& c = GetParam();
    configurePrinterPort(printerTargetOf(withFolder(c.target)));
    try {
        printerWrite(std::string(c.bytes, 'x'));
        // FAIL returns from the test, so printerIdle is reached only by rows whose write may pass.
        if (c.when == FailsAt::write) FAIL() << "the write should have failed";
        printerIdle();
        FAIL() << "the job's end should have failed";
    } catch (const PlatformFailure& failure) {
        EXPECT_EQ(failure.message(), c.message);
        EXPECT_EQ(failure.address().segment, 0x1C10);
        if (c.when == FailsAt::eitherStep) {
            // A spooler that fails during the write gives 0x0134, one that fails at the job's end
            // 0x0188. With a missing command it depends on whether the shell is gone before the
            // bytes are handed over, so both are accepted.
            EXPECT_TRUE(failure.address().offset == 0x0134 || failure.address().offset == 0x0188);
        } else {
            EXPECT_EQ(failure.address().offset, c.offset);
        }
    }
    // The failure was thrown once already; neither another wait nor the close may throw it again,
    // or add a second note, which the comparison below would show.
    EXPECT_NO_THROW(printerIdle()) << "a failure is reported once";
    EXPECT_NO_THROW(closePrinterPort());
    EXPECT_EQ(exitNotes(), std::vector<std::string>{withFolder(c.reason)});
}

// The offset tells the step: 0x0020 when the target cannot be opened, 0x0134 when bytes cannot be
// passed on, 0x0188 when a spooler ends badly or too late. The rows of 1 << 20 bytes are larger
// than a pipe holds, so the write has to wait for the reader. In SpoolerComplains the lines of the
// error output are joined with "; ", the empty one is dropped and the escape byte is shown as "?".
// The 0.2 s in the notes is the 200 ms from SetUp.
INSTANTIATE_TEST_SUITE_P(
    Targets, PrinterFailure,
    ::testing::Values(
        FailureCase{"MissingFolder", "@/no/such/folder/LPT1.PRN", 1, FailsAt::write, "Device unavailable", 0x0020,
                    "@/no/such/folder/LPT1.PRN: No such file or directory"},
        FailureCase{"FolderAsTarget", "@", 1, FailsAt::write, "Device unavailable", 0x0020, "@: Is a directory"},
        FailureCase{"PipeWithoutReader", "@/fifo", 1, FailsAt::write, "Device unavailable", 0x0020,
                    "@/fifo: no program is reading this named pipe"},
        // A few bytes wait for the run's end; a run's worth fails while it prints.
        FailureCase{"FullDeviceAtTheRunsEnd", "/dev/full", 10, FailsAt::jobEnd, "Out of paper", 0x0134,
                    "/dev/full: No space left on device"},
        FailureCase{"FullDeviceWhilePrinting", "/dev/full", 10000, FailsAt::write, "Out of paper", 0x0134,
                    "/dev/full: No space left on device"},
        FailureCase{"PipeReaderStopsReading", "@/stalled", 1 << 20, FailsAt::write, "Device timeout", 0x0134,
                    "@/stalled took no byte for 0.2 s"},
        FailureCase{"SpoolerExitsNonZero", "|cat >/dev/null; exit 3", 10, FailsAt::jobEnd, "Device fault", 0x0188,
                    "printer command \"cat >/dev/null; exit 3\" exited with status 3"},
        FailureCase{"SpoolerKilled", "|cat >/dev/null; kill -9 $$", 10, FailsAt::jobEnd, "Device fault", 0x0188,
                    "printer command \"cat >/dev/null; kill -9 $$\" was ended by signal 9 (Killed)"},
        FailureCase{"SpoolerMissing", "|no-such-spooler-command -o raw", 10, FailsAt::eitherStep, "Device fault", 0,
                    "printer command \"no-such-spooler-command -o raw\" exited with status 127: "
                    "no-such-spooler-command: not found"},
        FailureCase{"SpoolerComplains", "|cat >/dev/null; echo first >&2; printf 'lp: \\033[2Jgone\\n\\n' >&2; exit 1",
                    10, FailsAt::jobEnd, "Device fault", 0x0188,
                    "printer command \"cat >/dev/null; echo first >&2; printf 'lp: \\033[2Jgone\\n\\n' >&2; exit 1\" "
                    "exited with status 1: first; lp: ?[2Jgone"},
        // It stops reading: the pipe breaks, and the program lives on to report it.
        FailureCase{"SpoolerGoesAway", "|exit 0", 1 << 20, FailsAt::write, "Device fault", 0x0134,
                    "printer command \"exit 0\" stopped reading its job and exited with status 0"},
        FailureCase{"SpoolerTakesNothing", "|exec sleep 60", 1 << 20, FailsAt::write, "Device timeout", 0x0134,
                    "printer command \"exec sleep 60\" took no byte for 0.2 s"},
        FailureCase{
            "SpoolerNeverEnds", "|cat >/dev/null; exec sleep 60", 10, FailsAt::jobEnd, "Device timeout", 0x0188,
            "printer command \"cat >/dev/null; exec sleep 60\" did not end within 0.2 s after its job was closed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrinterMessages, HostErrorsMapToThePrinterMessages) {
    const struct {
        int error;
        const char* message;
    } cases[] = {{EAGAIN, "Device timeout"},  {ETIMEDOUT, "Device timeout"}, {EBUSY, "Device timeout"},
                 {ENOSPC, "Out of paper"},    {EIO, "Device fault"},         {EPIPE, "Device fault"},
                 {ENXIO, "Device I/O error"}, {EBADF, "Device I/O error"}};
    // The rows have no names, so the error number is added to the text of a failed check.
    for (const auto& c : cases) EXPECT_EQ(printerMessageForErrno(c.error), c.message) << c.error;
}

// A pseudo-terminal stands in for a printer that is switched on but takes no more bytes
// once its buffer is full, because nobody reads the other end.
class StalledDevice : public ::testing::Test {
protected:
    void SetUp() override {
        // O_NOCTTY keeps the terminal from becoming the controlling one of the test process. The
        // other side can be opened only after grantpt and unlockpt have both succeeded.
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(::grantpt(master), 0);
        ASSERT_EQ(::unlockpt(master), 0);
        // ptsname may return a static buffer that a later call overwrites, so the name is copied
        // into a string.
        slave = ::ptsname(master);
    }
    void TearDown() override {
        ::close(master);
        ::unsetenv("QUORVEX_PRINTER_TIMEOUT_MS");
    }
    int master = -1;
    std::string slave;
};

TEST_F(StalledDevice, APrinterThatTakesNothingTimesOut) {
    ::setenv("QUORVEX_PRINTER_TIMEOUT_MS", "200", 1);
    auto sink = openDeviceSink(slave);
    // A short write passes first, which shows that the device opens and takes bytes; the timeout
    // below is then due to its full buffer.
    EXPECT_NO_THROW(sink->write("A LABEL THAT FITS\r\n"));
    EXPECT_NO_THROW(sink->idle()) << "bytes the device takes go through";
    try {
        // Far more than a terminal keeps unread, so the sink has to wait and reaches the 200 ms
        // limit.
        sink->write(std::string(1 << 20, 'x'));
        FAIL() << "the write should have given up";
    } catch (const PlatformFailure& failure) {
        EXPECT_EQ(failure.message(), "Device timeout");
        EXPECT_EQ(failure.address().offset, 0x0134);
    }
}

// Takes a failure the whole way, from a print run through the exception to the error stop, and
// checks the line it leaves on the screen and the result it returns.
class PrinterErrorStopTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        resetPrinterChannel();
        AppState.blankLabels = 1;
    }
    void TearDown() override {
        closePrinterPort();
        MachineTest::TearDown();
    }

    // A print run into the target, ended as the program's entry ends it.
    int printAndStop(const std::string& target) {
        configurePrinterPort(printerTargetOf(target));
        // One key is queued for the run and the stop together; MissingFolderStopsTheRun checks
        // that it has been used up.
        typeKeys(" ");
        try {
            runPrintJob();
            // A run may pass with its last bytes still held back or its spooler still at work, so
            // some failures show only when the job is ended here.
            printerIdle();
        } catch (const PlatformFailure& failure) {
            return performErrorStop(failure, "QUORVEX");
        }
        // ADD_FAILURE is used because FAIL cannot stand in a function that returns a value. The -1
        // also differs from the 1 the tests expect of a stop.
        ADD_FAILURE() << "the run should have failed";
        return -1;
    }
    PrinterTempFolder folder;
};

TEST_F(PrinterErrorStopTest, MissingFolderStopsTheRun) {
    EXPECT_EQ(printAndStop(folder.file("gone/LPT1.PRN")), 1);
    // The span covers just the message: 18 characters for "Device unavailable" and 40 for the rest
    // make 58. The 12 characters of "Out of paper" or "Device fault" give the 52 used below.
    EXPECT_EQ(rowText(20, 1, 58), "Device unavailable in module QUORVEX  at address 1C10:0020");
    EXPECT_TRUE(keys->script.empty());
}

TEST_F(PrinterErrorStopTest, FullDeviceStopsTheRun) {
    EXPECT_EQ(printAndStop("/dev/full"), 1);
    EXPECT_EQ(rowText(20, 1, 52), "Out of paper in module QUORVEX  at address 1C10:0134");
}

TEST_F(PrinterErrorStopTest, FailingSpoolerStopsWhenTheRunIsHandedOver) {
    const std::string out = folder.file("spooled");
    // cat reads the job to its end before the command exits with 1, so the label is in the file
    // although the job counts as failed.
    EXPECT_EQ(printAndStop("|cat > '" + out + "'; exit 1"), 1);
    EXPECT_EQ(rowText(20, 1, 52), "Device fault in module QUORVEX  at address 1C10:0188");
    EXPECT_NE(PrinterTempFolder::contents(out).find("Date: "), std::string::npos) << "the label reached the spooler";
}

TEST_F(PrinterErrorStopTest, BytesBeforeAFailureStayInTheFile) {
    const std::string path = folder.file("labels.prn");
    configurePrinterPort(printerTargetOf(path));
    runPrintJob();
    // The file is read only after the port has let go of it, so that the copy in first holds the
    // complete run.
    closePrinterPort();
    const std::string first = PrinterTempFolder::contents(path);
    ASSERT_FALSE(first.empty());
    AppState.printQuality = PrintQuality::extra;
    EXPECT_EQ(printAndStop("/dev/full"), 1);
    // Pointing the port at another target and failing there must leave the earlier file as it was,
    // neither cut nor added to.
    EXPECT_EQ(PrinterTempFolder::contents(path), first);
}

}  // namespace
