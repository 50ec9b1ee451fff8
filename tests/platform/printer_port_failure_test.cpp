/*
 * Makes printing fail in ways the host can provoke and checks the message and address each failure
 * carries. A table of targets goes through configurePrinterPort, printerWrite and printerIdle, so
 * a failure can surface at the write or only when the job ends. A second table checks the step
 * from errno to message, and a pseudo-terminal checks the time limit on a device sink opened
 * without the port. The last tests run a whole print job and let the error stop put its line on
 * the screen. The port outlives a single test, so the fixtures that configure it also close it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "labels/print_run.h"
#include "labels/printer_channel.h"
#include "platform/error_stop/error_stop.h"
#include "platform/failure.h"
#include "platform/printer/device_sink.h"
#include "platform/printer/printer_errors.h"
#include "platform/printer_port.h"
#include "state/app_state.h"
#include "tests/platform/printer_port_temp_folder.h"
#include "tests/support/machine_fixture.h"

namespace {

// eitherStep: the spooler may be gone before the write or only when the job ends.
enum class FailsAt { write, jobEnd, eitherStep };

struct FailureCase {
    const char* name;
    std::string target;  // "@" stands for the test's own folder
    size_t bytes;
    FailsAt when;
    std::string message;
    // Compared unless the case is eitherStep; SpoolerMissing leaves it 0 for that reason.
    uint16_t offset;
};

// GoogleTest finds this by its name and argument type, and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class PrinterFailure : public ::testing::TestWithParam<FailureCase> {
protected:
    void TearDown() override { closePrinterPort(); }
    PrinterTempFolder folder;

    std::string target() const {
        std::string t = GetParam().target;
        // Only the first '@' is replaced, so "@/fifo" becomes the folder's path followed by
        // "/fifo". Targets without one, such as /dev/full, pass unchanged.
        if (const size_t at = t.find('@'); at != std::string::npos) t.replace(at, 1, folder.file(""));
        return t;
    }
};

TEST_P(PrinterFailure, RaisesThePrinterMessage) {
    const FailureCase& c = GetParam();
    // Made for every case, though only PipeWithoutReader aims at it. Nothing here opens it for
    // reading.
    ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0600), 0);
    configurePrinterPort(target());
    try {
        printerWrite(std::string(c.bytes, 'x'));
        // FAIL() returns from the test body rather than throwing, so a write case that gets
        // through never reaches printerIdle. For eitherStep the write may succeed, and then
        // printerIdle has to throw.
        if (c.when == FailsAt::write) FAIL() << "the write should have failed";
        printerIdle();
        FAIL() << "the job's end should have failed";
    } catch (const PlatformFailure& failure) {
        EXPECT_EQ(failure.message(), c.message);
        EXPECT_EQ(failure.address().segment, 0x1C10);
        // Elsewhere in the table 0x0134 goes with a failed write and 0x0188 with a failed job end;
        // a missing command may show at either.
        if (c.when == FailsAt::eitherStep) {
            EXPECT_TRUE(failure.address().offset == 0x0134 || failure.address().offset == 0x0188);
        } else {
            EXPECT_EQ(failure.address().offset, c.offset);
        }
    }
    EXPECT_NO_THROW(printerIdle()) << "a failure is reported once";
}

// The size decides where a spooler's failure shows. Ten bytes fit in the pipe and cat reads them
// all, so only the exit status tells of the fault. A mebibyte is more than a pipe holds by
// default, so the write itself meets the broken pipe. The lambda turns the name field into the
// test's name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Targets, PrinterFailure,
    ::testing::Values(
        FailureCase{"MissingFolder", "@/no/such/folder/LPT1.PRN", 1, FailsAt::write, "Device unavailable", 0x0020},
        FailureCase{"FolderAsTarget", "@", 1, FailsAt::write, "Device unavailable", 0x0020},
        FailureCase{"PipeWithoutReader", "@/fifo", 1, FailsAt::write, "Device unavailable", 0x0020},
        FailureCase{"FullDevice", "/dev/full", 10, FailsAt::write, "Out of paper", 0x0134},
        FailureCase{"SpoolerExitsNonZero", "|cat >/dev/null; exit 3", 10, FailsAt::jobEnd, "Device fault", 0x0188},
        FailureCase{"SpoolerKilled", "|cat >/dev/null; kill -9 $$", 10, FailsAt::jobEnd, "Device fault", 0x0188},
        FailureCase{"SpoolerMissing", "|no-such-spooler-command", 10, FailsAt::eitherStep, "Device fault", 0},
        // It stops reading: the pipe breaks, and the program lives on to report it.
        FailureCase{"SpoolerGoesAway", "|exit 0", 1 << 20, FailsAt::write, "Device fault", 0x0134}),
    [](const auto& info) { return std::string(info.param.name); });

// No row yields "Device unavailable": the targets above that give it fail with offset 0x0020, not
// with that of a write.
TEST(PrinterMessages, HostErrorsMapToThePrinterMessages) {
    const struct {
        int error;
        const char* message;
    } cases[] = {{EAGAIN, "Device timeout"},  {ETIMEDOUT, "Device timeout"}, {EBUSY, "Device timeout"},
                 {ENOSPC, "Out of paper"},    {EIO, "Device fault"},         {EPIPE, "Device fault"},
                 {ENXIO, "Device I/O error"}, {EBADF, "Device I/O error"}};
    for (const auto& c : cases) EXPECT_EQ(printerMessageForErrno(c.error), c.message) << c.error;
}

// A pseudo-terminal stands in for a printer that is switched on but takes no more bytes
// once its buffer is full, because nobody reads the other end.
class StalledDevice : public ::testing::Test {
protected:
    // The other end can be opened only after grantpt and unlockpt. O_NOCTTY keeps the terminal
    // from becoming the test's controlling one, and ptsname's buffer is reused by later calls, so
    // the name is copied into a string.
    void SetUp() override {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(::grantpt(master), 0);
        ASSERT_EQ(::unlockpt(master), 0);
        slave = ::ptsname(master);
    }
    // The master stays open until here: with it closed, writes to the slave would fail at once
    // instead of stalling.
    void TearDown() override { ::close(master); }
    int master = -1;
    std::string slave;
};

TEST_F(StalledDevice, APrinterThatTakesNothingTimesOut) {
    // The first 19 bytes fit in the terminal's buffer; the mebibyte after them fills it, and the
    // 200 ms limit then ends the write.
    auto sink = openDeviceSink(slave, std::chrono::milliseconds(200));
    EXPECT_NO_THROW(sink->write("A LABEL THAT FITS\r\n")) << "bytes the device takes go through";
    try {
        sink->write(std::string(1 << 20, 'x'));
        FAIL() << "the write should have given up";
    } catch (const PlatformFailure& failure) {
        EXPECT_EQ(failure.message(), "Device timeout");
        EXPECT_EQ(failure.address().offset, 0x0134);
    }
}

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
        configurePrinterPort(target);
        // Queued before the run starts, since nobody can type during it. MissingFolderStopsTheRun
        // checks that the script is used up afterwards.
        typeKeys(" ");
        try {
            runPrintJob();
            // Within the try, because a spooler's exit status is known only once the job has
            // ended.
            printerIdle();
        } catch (const PlatformFailure& failure) {
            return performErrorStop(failure, "QUORVEX");
        }
        ADD_FAILURE() << "the run should have failed";
        // Differs from the 1 the callers expect, so a run that does not fail also fails their
        // comparison.
        return -1;
    }
    PrinterTempFolder folder;
};

TEST_F(PrinterErrorStopTest, MissingFolderStopsTheRun) {
    EXPECT_EQ(printAndStop(folder.file("gone/LPT1.PRN")), 1);
    // 58 is the length of the whole line: 18 characters of message and 40 after it. "Out of paper"
    // and "Device fault" have 12, hence 52 in the tests below.
    EXPECT_EQ(rowText(20, 1, 58), "Device unavailable in module QUORVEX  at address 1C10:0020");
    EXPECT_TRUE(keys->script.empty());
}

TEST_F(PrinterErrorStopTest, FullDeviceStopsTheRun) {
    EXPECT_EQ(printAndStop("/dev/full"), 1);
    EXPECT_EQ(rowText(20, 1, 52), "Out of paper in module QUORVEX  at address 1C10:0134");
}

TEST_F(PrinterErrorStopTest, FailingSpoolerStopsWhenTheRunIsHandedOver) {
    const std::string out = folder.file("spooled");
    EXPECT_EQ(printAndStop("|cat > '" + out + "'; exit 1"), 1);
    EXPECT_EQ(rowText(20, 1, 52), "Device fault in module QUORVEX  at address 1C10:0188");
    EXPECT_NE(PrinterTempFolder::contents(out).find("Date: "), std::string::npos) << "the label reached the spooler";
}

TEST_F(PrinterErrorStopTest, BytesBeforeAFailureStayInTheFile) {
    const std::string path = folder.file("labels.prn");
    configurePrinterPort(path);
    runPrintJob();
    // Closed before reading, so the file is complete when its contents are taken for the later
    // comparison.
    closePrinterPort();
    const std::string first = PrinterTempFolder::contents(path);
    ASSERT_FALSE(first.empty());
    AppState.printQuality = 2;
    EXPECT_EQ(printAndStop("/dev/full"), 1);
    EXPECT_EQ(PrinterTempFolder::contents(path), first);
}

}  // namespace
