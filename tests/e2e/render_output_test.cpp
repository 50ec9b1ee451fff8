// quorvex-render's command line: help and version, and documents written to standard output.
#include <gtest/gtest.h>

#include <string>

#include "tests/platform/escp_document_probe.h"
#include "tests/support/file_and_shell_text.h"

namespace {

std::string renderBinary() { return QUORVEX_RENDER_BINARY; }

struct CommandCase {
    const char* name;
    std::string arguments;
    int status;
    const char* message;
};

TEST(RenderCommandLine, HelpVersionAndTheFormatOfTheOutput) {
    escp_probe::TempFolder folder;
    escp_probe::writeFile(folder.file("in.prn"), "text");
    escp_probe::writeFile(folder.file("two.prn"), "first\x0csecond");
    const std::string in = shellQuoted(folder.file("in.prn"));
    const std::string twoPages = shellQuoted(folder.file("two.prn"));
    const CommandCase cases[] = {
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
        const std::string out = escp_probe::run(renderBinary() + " " + c.arguments + " 2>&1", &status);
        EXPECT_EQ(status, c.status);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("o.pdf")));
}

TEST(RenderCommandLine, StandardOutputGetsAPdfByDefaultOrTheOnePng) {
    escp_probe::TempFolder folder;
    escp_probe::writeFile(folder.file("in.prn"), "DISK ONE\r\n");
    const std::string in = shellQuoted(folder.file("in.prn"));
    int status = -1;
    escp_probe::run(renderBinary() + " " + in + " - > " + shellQuoted(folder.file("out")), &status);
    EXPECT_EQ(status, 0);
    const std::vector<escp_probe::Word> words = escp_probe::words(folder.file("out"));
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].text, "DISK");

    escp_probe::run("cat " + in + " | " + renderBinary() + " --format=png - - > " + shellQuoted(folder.file("page")),
                    &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(escp_probe::pngSize(folder.file("page")), (std::pair<int, int>{2550, 3300}));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.prn", "out", "page"})) << "nothing else left behind";
}

}  // namespace
