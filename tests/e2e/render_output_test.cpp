// SPDX-License-Identifier: MIT
// quorvex-render's command line: its usage errors, help and version, failures to read or write,
// and documents written to standard output.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/document_probe.h"
#include "tests/support/file_and_shell_text.h"

namespace {

// On Letter, whatever paper this system prefers.
std::string renderBinary() {
    // The result is the front of a shell command: callers append a space and the arguments.
    // Dropping the locale variables leaves PAPERSIZE as the setting that picks the paper, so the
    // pixel sizes expected below hold on a machine set to A4.
    return std::string("env -u LC_PAPER -u LC_ALL -u LANG PAPERSIZE=letter ") + QUORVEX_RENDER_BINARY;
}

// One run of the command line. The arguments are raw shell text, so a case may quote paths or
// redirect its input; the message needs only to occur somewhere in the output, while the status
// must match exactly.
struct CommandCase {
    const char* name;
    std::string arguments;
    int status;
    const char* message;
};

TEST(RenderCommandLine, UsageHelpVersionAndWhatCannotBeReadOrWritten) {
    escp_probe::TempFolder folder;
    escp_probe::writeFile(folder.file("in.prn"), "text");
    // A form feed makes this two pages. The escape ends at "c" because the "s" after it is no
    // hexadecimal digit; a following letter from a to f would be taken into it.
    escp_probe::writeFile(folder.file("two.prn"), "first\x0csecond");
    const std::string in = shellQuoted(folder.file("in.prn"));
    const std::string twoPages = shellQuoted(folder.file("two.prn"));
    // Status 2 stands for a command line that is refused, 1 for input or output that fails once
    // the arguments are accepted, and 0 for help and version.
    const CommandCase cases[] = {
        {"no arguments", "", 2, "Usage"},
        {"one argument", in, 2, "needs an INPUT and an OUTPUT"},
        {"an output that is no document", in + " " + folder.file("out.txt"), 2, ".pdf or .png"},
        {"an unknown printer model", "--printer-model=lq " + in + " " + folder.file("o.pdf"), 2, "printer model"},
        {"an unknown option", "--fast " + in + " " + folder.file("o.pdf"), 2, "unknown option"},
        {"an unreadable input", folder.file("missing.prn") + " " + folder.file("o.pdf"), 1, "missing.prn"},
        {"a folder as input", shellQuoted(folder.path()) + " " + folder.file("o.pdf"), 1, "Is a directory"},
        {"an unwritable output", in + " " + folder.file("no/o.pdf"), 1, "cannot write"},
        {"help", "--help", 0, "quorvex-render"},
        {"help, short", "-h", 0, "Usage: quorvex-render"},
        {"help among other arguments", in + " --help", 0, "Usage: quorvex-render"},
        {"version", "-V", 0, "quorvex-render " QUORVEX_VERSION "\n"},
        {"an unknown format", "--format=tiff " + in + " -", 2, "unknown format tiff"},
        {"a format against the extension", "--format png " + in + " " + folder.file("o.pdf"), 2, "does not match"},
        {"a value missing", in + " - --format", 2, "needs a value"},
        {"a PNG of two pages", "--format=png - - <" + twoPages, 1, "more than one page"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int status = -1;
        // Both streams are joined, so a case does not say which of them carries its message.
        const std::string out = commandOutput(renderBinary() + " " + c.arguments + " 2>&1", &status);
        EXPECT_EQ(status, c.status);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
    // Several failing cases above name o.pdf as their output; checked after the loop, this shows
    // that none of them left a file there.
    EXPECT_FALSE(std::filesystem::exists(folder.file("o.pdf")));
}

TEST(RenderCommandLine, StandardOutputGetsAPdfByDefaultOrTheOnePng) {
    escp_probe::TempFolder folder;
    escp_probe::writeFile(folder.file("in.prn"), "DISK ONE\r\n");
    const std::string in = shellQuoted(folder.file("in.prn"));
    int status = -1;
    // The shell creates the file, and its name has no extension, so nothing but the default can
    // make the output a PDF.
    commandOutput(renderBinary() + " " + in + " - > " + shellQuoted(folder.file("out")), &status);
    EXPECT_EQ(status, 0);
    const std::vector<escp_probe::Word> words = escp_probe::words(folder.file("out"));
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].text, "DISK");

    // Here both ends are "-". A pipeline's status is that of its last command, so it is the
    // renderer's and not that of cat.
    commandOutput("cat " + in + " | " + renderBinary() + " --format=png - - > " + shellQuoted(folder.file("page")),
                  &status);
    EXPECT_EQ(status, 0);
    // Letter at 300 dpi: 8.5 x 300 = 2550 and 11 x 300 = 3300.
    EXPECT_EQ(escp_probe::pngSize(folder.file("page")), (std::pair<int, int>{2550, 3300}));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.prn", "out", "page"})) << "nothing else left behind";
}

// The paper quorvex would take: --paper, then PAPERSIZE and the rest by the same rule. A4 at
// 300 dpi is 2480.3 x 3507.9 dots, whole dots 2480 x 3507; Legal 2550 x 4200. An unknown name
// warns and is passed over.
TEST(RenderCommandLine, ThePaperIsChosenAsQuorvexChoosesIt) {
    escp_probe::TempFolder folder;
    escp_probe::writeFile(folder.file("in.prn"), "DISK ONE\r\n");
    const std::string in = shellQuoted(folder.file("in.prn"));
    struct PaperCase {
        const char* name;
        std::string environment;
        std::string option;
        std::pair<int, int> pixels;
        const char* err;  // "" for none
    };
    // The first case sets both the option and PAPERSIZE, to different papers, so its A4 result
    // shows that the option wins.
    const PaperCase cases[] = {
        {"--paper", "PAPERSIZE=letter", "--paper=a4", {2480, 3507}, ""},
        {"PAPERSIZE", "PAPERSIZE=legal", "", {2550, 4200}, ""},
        {"the paper file", "PAPERCONF=" + shellQuoted(folder.file("papersize")), "", {2480, 3507}, ""},
        {"an unknown name",
         "PAPERSIZE=a4",
         "--paper=roll",
         {2480, 3507},
         "quorvex-render: --paper=roll: unknown paper"},
    };
    // The table holds just the path of this file; it has to exist before the loop reaches the
    // PAPERCONF case.
    escp_probe::writeFile(folder.file("papersize"), "a4\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int status = -1;
        const std::string err = folder.file("err");
        // env first removes the inherited variables and then applies the case's own assignment.
        // Without removing PAPERSIZE, a value from the tester's shell would outrank the paper
        // file.
        commandOutput("env -u PAPERSIZE -u LC_PAPER -u LANG LC_ALL=C " + c.environment + " " + QUORVEX_RENDER_BINARY +
                          " " + c.option + " --format=png " + in + " - > " + shellQuoted(folder.file("page")) + " 2>" +
                          shellQuoted(err),
                      &status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(escp_probe::pngSize(folder.file("page")), c.pixels);
        const std::string errors = readFile(err);
        // An empty expectation needs its own branch: every text starts with the empty string, so
        // the test below would pass whatever was printed.
        if (c.err[0] == '\0') {
            EXPECT_EQ(errors, "");
        } else {
            // Searching backwards from position 0 can match only at the very start, so the warning
            // must come first; text may follow it.
            EXPECT_EQ(errors.rfind(c.err, 0), 0u) << errors;
        }
    }
}

}  // namespace
