// How the real program answers its command line before it takes the terminal: help and version,
// usage errors with the hint, and devices that cannot be used without it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/file_and_shell_text.h"

namespace {

struct StartCase {
    const char* name;
    std::string arguments;
    int status;
    const char* message;
    bool usageHint;
};

TEST(CommandLine, ExitStatusAndHintTellUsageErrorsFromDevicesThatFail) {
    const StartCase cases[] = {
        {"help", "--help", 0, "Usage: quorvex [HOST OPTIONS]", false},
        {"help, short", "L3 -h", 0, "Usage: quorvex [HOST OPTIONS]", false},
        {"version, short", "-V", 0, "quorvex " QUORVEX_VERSION "\n", false},
        {"version after a spaced value", "--printer x.pdf --version", 0, "quorvex " QUORVEX_VERSION, false},
        {"unknown option", "--frobnicate L3", 2, "quorvex: unknown option --frobnicate\n", true},
        {"missing value", "--drive-a", 2, "needs a value", true},
        {"sound mode that does not exist", "--sound=loud", 2, "unknown sound mode", true},
        {"sound file that cannot be written", "--sound=wav:/nonexistent-quorvex/x.wav", 1,
         "quorvex: cannot write the sound file /nonexistent-quorvex/x.wav", false},
        {"drive C: that is not a folder", "--sound=none --drive-c=/dev/null", 1, "/dev/null is not a folder", false},
        {"no terminal", "--sound=none L3", 1, "must be a terminal", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int status = -1;
        const std::string out =
            commandOutput(std::string(QUORVEX_BINARY) + " " + c.arguments + " </dev/null 2>&1", &status);
        EXPECT_EQ(status, c.status) << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(out.find("Try 'quorvex --help'.") != std::string::npos, c.usageHint) << out;
    }
}

}  // namespace
