// SPDX-License-Identifier: MIT
// The file of the user's usual options: its lines, its errors, and the command line over it.
#include "host/options/options_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

// Writes small option files into a temporary folder and reads them with readOptionsFile, which
// fills a HostOptions or returns an error that begins with the file's path. The fixture gives each
// test a fresh folder and removes it afterwards. Where the command line comes in, the file is read
// first and parseHostOptionsOver then works on the same HostOptions, so that what was typed
// replaces what was stored. The last test needs no folder, since it checks only how the file's
// path is made from the environment.
class OptionsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("QUORVEX_TEST_TMP");
        const std::string root = base != nullptr ? base : "/tmp";
        std::filesystem::create_directories(root);
        folder = root + "/options-XXXXXX";
        // mkdtemp writes the real name over the X's in place, so folder must be a writable string
        // and names the new folder only from here on.
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // The path is the same on each call, so a second text replaces the first. The stream is a
    // temporary that closes at the end of its statement, so the text is on disk before the path is
    // returned.
    std::string write(const std::string& text) const {
        const std::string path = folder + "/options";
        std::ofstream(path) << text;
        return path;
    }
    std::string folder;
};

TEST_F(OptionsFileTest, EachLineIsOneLongOptionWithOrWithoutItsDashes) {
    // A blank or = ends the name, and the rest of the line is the value with its outer blanks
    // removed: "|lp -o raw" and "Avery 5196" keep their inner ones.
    const std::string path = write(
        "# my usual set-up\n"
        "\n"
        "--printer=|lp -o raw\n"
        "  sheet Avery 5196   \n"
        "mono\n"
        "\t# indented comment\n"
        "--drive-a /dev/fd0\n"
        "paper=A4\n");
    HostOptions options;
    ASSERT_EQ(readOptionsFile(path, options), std::nullopt);
    EXPECT_EQ(options.printer.text(), "|lp -o raw");
    EXPECT_EQ(options.sheet, "Avery 5196");
    EXPECT_TRUE(options.mono);
    EXPECT_EQ(options.driveA, std::vector<std::string>{"/dev/fd0"});
    // The paper's name is kept in lower case, though the file says A4.
    EXPECT_EQ(options.paper, "a4");
    EXPECT_EQ(options.commandTail, "");
}

TEST_F(OptionsFileTest, ABadLineIsNamedByFileAndLine) {
    struct Case {
        const char* text;
        std::string error;  // after "FILE:"
    };
    // Comments and blank lines count, so the third line of the second text is reported as 3. A
    // file has no tail: L3 is taken as --L3 and refused. A second option on a line becomes part of
    // the first one's value.
    const Case cases[] = {
        {"mono\n--frobnicate\n", "2: unknown option --frobnicate"},
        {"# a\n\nsound=loud\n", "3: unknown sound mode 'loud'"},
        {"--printer\n", "1: option --printer needs a value (--printer=TARGET)"},
        {"mono=yes\n", "1: option --mono takes no value"},
        {"-h\n", "1: one long option a line, not -h"},
        {"L3\n", "1: unknown option --L3"},
        {"--sound=none --mono\n", "1: unknown sound mode 'none --mono'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = write(c.text);
        HostOptions options;
        const auto error = readOptionsFile(path, options);
        ASSERT_TRUE(error.has_value());
        // Compares just the beginning of the message, since some go on with a list of valid
        // values.
        EXPECT_EQ(error->substr(0, path.size() + 1 + c.error.size()), path + ":" + c.error) << *error;
    }
}

// A line of megabytes is named by file and line, and no more than its first 80 characters
// are shown of it.
TEST_F(OptionsFileTest, ALongBadLineShowsAtMostEightyCharactersOfIt) {
    // 10 << 20 is 10,485,760 characters.
    const std::string huge(10 << 20, 'x');
    const std::string x80(80, 'x');
    std::string accents, accents80;  // two bytes a character
    // 100 characters make 200 bytes here. The cut must fall after 80 characters, or 160 bytes;
    // counting bytes would show only 40 of them.
    for (int i = 0; i < 100; ++i) accents += "\xc3\xa9";
    for (int i = 0; i < 80; ++i) accents80 += "\xc3\xa9";
    const struct {
        // The dashes and the name count towards the 80: "--frobnicate" is 12 characters, leaving
        // 68, and a single dash leaves 79.
        std::string line;
        std::string error;  // after "FILE:2: "
    } cases[] = {
        {"sound=" + huge, "unknown sound mode '" + x80 + "...' (auto, alsa, pcspkr, none or wav:FILE)"},
        {"--frobnicate" + huge, "unknown option --frobnicate" + std::string(68, 'x') + "..."},
        {"-" + huge, "one long option a line, not -" + std::string(79, 'x') + "..."},
        {"mono " + huge, "'" + x80 + "...' is not one option"},
        {"copies " + huge, "--copies needs a number of labels per disk from 1 to 32767, not '" + x80 + "...'"},
        {"title=" + accents, "unknown title '" + accents80 + "...' (volume, file, auto or dat)"},
    };
    for (const auto& c : cases) {
        const std::string path = write("mono\n" + c.line + "\n");
        HostOptions options;
        // The whole message is compared, so one that ran on past the cut would fail.
        EXPECT_EQ(readOptionsFile(path, options), path + ":2: " + c.error) << c.error;
    }
}

// The shell never sees the file, so its ~/ is the program's to make the home folder.
TEST_F(OptionsFileTest, ALeadingTildeIsTheHomeFolder) {
    const char* saved = std::getenv("HOME");
    const std::string home = saved != nullptr ? saved : "";
    ::setenv("HOME", "/home/u", 1);
    HostOptions options;
    const auto error = readOptionsFile(write("drive-b=~/floppy\nprinter ~/labels.pdf\n"), options);
    // HOME is put back before the assertion, which would leave the test on failure.
    saved != nullptr ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
    ASSERT_EQ(error, std::nullopt);
    EXPECT_EQ(options.driveB, std::vector<std::string>{"/home/u/floppy"});
    EXPECT_EQ(options.printer.text(), "/home/u/labels.pdf");
}

TEST_F(OptionsFileTest, AMissingFileIsNoneAndAFolderIsAnError) {
    HostOptions options;
    EXPECT_EQ(readOptionsFile(folder + "/none", options), std::nullopt);
    // An empty path is what optionsFilePath returns when it finds no folder, so it can be passed
    // straight on and counts as no file.
    EXPECT_EQ(readOptionsFile("", options), std::nullopt);
    std::filesystem::create_directory(folder + "/options");
    const auto error = readOptionsFile(folder + "/options", options);
    ASSERT_TRUE(error.has_value());
    // rfind with position 0 matches only at the start. No line number follows the path, as no line
    // was read.
    EXPECT_EQ(error->rfind(folder + "/options: ", 0), 0u) << *error;
}

TEST_F(OptionsFileTest, TheCommandLineWinsAListAsAWhole) {
    const std::string path = write("printer=file.pdf\ndrive-a=one.img\ndrive-a=two.img\nsound=none\n");
    struct Case {
        std::vector<std::string> args;
        std::string printer;
        std::vector<std::string> driveA;
        std::string tail;
    };
    // One --drive-a on the command line drops both disks from the file instead of joining them;
    // options not typed, such as sound, keep the file's value.
    const Case cases[] = {
        {{}, "file.pdf", {"one.img", "two.img"}, ""},
        {{"--printer=line.prn", "L3"}, "line.prn", {"one.img", "two.img"}, "L3"},
        {{"--drive-a=three.img"}, "file.pdf", {"three.img"}, ""},
    };
    for (const auto& c : cases) {
        HostOptions options;
        ASSERT_EQ(readOptionsFile(path, options), std::nullopt);
        // This must follow the file: parseHostOptionsOver starts from what options already holds.
        ASSERT_EQ(parseHostOptionsOver(c.args, options), std::nullopt);
        EXPECT_EQ(options.printer.text(), c.printer);
        EXPECT_EQ(options.driveA, c.driveA);
        EXPECT_EQ(options.sound, "none");
        EXPECT_EQ(options.commandTail, c.tail);
    }
}

TEST(OptionsFilePath, XdgConfigHomeElseTheHomeFolder) {
    struct Case {
        const char* config;  // nullptr: unset
        const char* home;
        const char* path;
    };
    const Case cases[] = {
        {"/cfg", "/home/u", "/cfg/quorvex/options"},
        {nullptr, "/home/u", "/home/u/.config/quorvex/options"},
        {"relative", "/home/u", "/home/u/.config/quorvex/options"},  // XDG's rule: only an absolute path counts
        {"", "/home/u", "/home/u/.config/quorvex/options"},
        {nullptr, nullptr, ""},
    };
    const char* savedHome = std::getenv("HOME");
    // A copy, because the loop changes HOME and may invalidate the pointer from getenv.
    const std::string home = savedHome != nullptr ? savedHome : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        c.config != nullptr ? setenv("XDG_CONFIG_HOME", c.config, 1) : unsetenv("XDG_CONFIG_HOME");
        c.home != nullptr ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(optionsFilePath(), c.path);
    }
    unsetenv("XDG_CONFIG_HOME");
    savedHome != nullptr ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
