#include "host/host_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct AcceptedCase {
    const char* name;
    std::vector<std::string> args;
    std::string driveA;
    std::string printer;
    // The words that are no option and no option's value, joined by single blanks in the order
    // they were typed.
    std::string tail;
};

TEST(HostOptions, ValuesInEitherSpellingAndTheTailKeptInItsOrder) {
    const AcceptedCase cases[] = {
        {"nothing", {}, "", "", ""},
        {"value after =", {"--drive-a=a.img", "L3"}, "a.img", "", "L3"},
        {"value as the next word", {"--drive-a", "a.img", "L3"}, "a.img", "", "L3"},
        {"exact name beats a longer one", {"--printer", "x.prn"}, "", "x.prn", ""},
        {"options between tail words", {"S2", "--drive-a=a.img", "L3", "[14]"}, "a.img", "", "S2 L3 [14]"},
        {"DOS words that begin with a dash", {"-L3", "/?", "-s2", "-"}, "", "", "-L3 /? -s2 -"},
        {"a DOS word after a lone --", {"--", "--drive-a=a.img", "-h"}, "", "", "--drive-a=a.img -h"},
        {"a value that begins with a dash", {"--printer", "-odd.prn", "L1"}, "", "-odd.prn", "L1"},
        {"a value that holds blanks and =", {"--printer=|lp -o a=b", "?"}, "", "|lp -o a=b", "?"},
        {"the last of a repeated option", {"--drive-a=a", "--drive-a=b"}, "b", "", ""},
        {"a tail word that looks like getopt's", {"-hV", "-Vh"}, "", "", "-hV -Vh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostOptions options;
        ASSERT_EQ(parseHostOptions(c.args, options), std::nullopt);
        EXPECT_EQ(options.driveA, c.driveA);
        EXPECT_EQ(options.printer, c.printer);
        EXPECT_EQ(options.commandTail, c.tail);
    }
}

// "--mo" is enough for --mono because no other option starts that way, and -h is recognised even
// though a tail word comes before it.
TEST(HostOptions, SwitchesAndTheirShortForms) {
    HostOptions options;
    ASSERT_EQ(parseHostOptions({"L2", "-h", "--mo"}, options), std::nullopt);
    EXPECT_TRUE(options.help);
    EXPECT_TRUE(options.mono);
    EXPECT_FALSE(options.version);
    EXPECT_EQ(options.commandTail, "L2");

    // A second object is needed here: help is already true in the first one, so the check that -V
    // leaves it false would fail there.
    HostOptions versionOnly;
    ASSERT_EQ(parseHostOptions({"-V"}, versionOnly), std::nullopt);
    EXPECT_TRUE(versionOnly.version);
    EXPECT_FALSE(versionOnly.help);
}

// A shortened name takes its value in both spellings, as the next word and after "=".
// "--printer-m" is not ambiguous, since --printer is too short to match it. The sound value keeps
// its "wav:" prefix.
TEST(HostOptions, AbbreviatedNamesOfSoundAndPrinterModel) {
    HostOptions options;
    ASSERT_EQ(parseHostOptions({"--so", "wav:out.wav", "--printer-m=epson-fx"}, options), std::nullopt);
    EXPECT_EQ(options.sound, "wav:out.wav");
    EXPECT_EQ(options.printerModel, "epson-fx");
}

// One command line that must be refused; message is a fragment that the error text has to contain,
// not the whole text.
struct RefusedCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

// A shortened name that fits several options is refused with the candidates listed: "--print" fits
// --printer and --printer-model, while the full "--printer" would be taken as exact. Unknown and
// ambiguous options are quoted as typed, with their value. The last four rows have a valid option
// name and fail on the value alone.
TEST(HostOptions, UsageErrorsNameTheOption) {
    const RefusedCase cases[] = {
        {"unknown", {"--fast"}, "unknown option --fast"},
        {"unknown with a value", {"--fast=1"}, "unknown option --fast=1"},
        {"ambiguous", {"--drive=a.img"}, "option --drive=a.img is ambiguous (--drive-a, --drive-b, --drive-c)"},
        {"ambiguous between a name and a longer one", {"--print=x"}, "ambiguous (--printer, --printer-model)"},
        {"no value at the end", {"L3", "--drive-a"}, "option --drive-a needs a value (--drive-a=PATH)"},
        {"an empty value", {"--printer="}, "option --printer needs a value"},
        {"a value for a switch", {"--mono=yes"}, "option --mono takes no value"},
        {"a sound mode that does not exist", {"--sound=loud"}, "unknown sound mode 'loud'"},
        {"a recording without a file", {"--sound=wav:"}, "unknown sound mode 'wav:'"},
        {"a printer model that does not exist", {"--printer-model", "lq"}, "unknown printer model 'lq'"},
        {"a spooler bar without a command", {"--printer=|"}, "needs a spooler command"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostOptions options;
        const auto error = parseHostOptions(c.args, options);
        // Must stop the test when there is no error, because the next line dereferences it.
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find(c.message), std::string::npos) << *error;
    }
}

TEST(HostOptions, ParsingAgainStartsAFreshScan) {
    HostOptions first;
    ASSERT_TRUE(parseHostOptions({"--drive-a"}, first).has_value());
    HostOptions second;
    ASSERT_EQ(parseHostOptions({"--drive-b=b.img", "B:"}, second), std::nullopt);
    EXPECT_EQ(second.driveB, "b.img");
    EXPECT_EQ(second.commandTail, "B:");
}

TEST(HostOptions, UsageLinesAlignTheirHelp) {
    const std::string usage = hostUsageText();
    for (const char* line : {
             "\n  --drive-a=PATH     floppy image, block device (/dev/fd0) or folder for drive A:\n",
             "\n  --drive-c=DIR      folder that stands for drive C: (default: a private folder\n"
             "                     made for this run and removed at exit)\n",
             "\n  --printer-model=M  a .pdf/.png printer",
             "\n  -h, --help         this text\n",
             "\n  -V, --version      the program's version\n",
         }) {
        EXPECT_NE(usage.find(line), std::string::npos) << line << "\nin\n" << usage;
    }
}

}  // namespace
