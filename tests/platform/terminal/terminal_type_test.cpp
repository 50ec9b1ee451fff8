// SPDX-License-Identifier: MIT
#include "platform/terminal/terminal_type.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A terminfo database of the test's own, compiled by tic, with one type that moves its cursor
// and one that cannot (a printing terminal), beside the system's own entries.
class TerminalTypeTest : public ::testing::Test {
protected:
    // An ASSERT that fails in here ends SetUp and keeps the test body from running, so the cases
    // don't run against a half-made database.
    void SetUp() override {
        // mkdtemp replaces the six X's in the string's own buffer, so the pattern can't be const,
        // and the folder takes its name only after that call.
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvex-terminfo-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // The stream is a temporary: it is flushed and closed at the end of this statement, so tic
        // finds a complete file. The third type takes its size and cursor motion from qvx-screen
        // through "use=".
        std::ofstream(folder + "/types.src") << "qvx-printing|a terminal that only prints,\n"
                                                "\tam, cols#80,\n"
                                                "\tbel=^G, cr=\\r, cud1=\\n, ind=\\n,\n"
                                                "qvx-screen|a terminal with cursor motion,\n"
                                                "\tcols#80, lines#25,\n"
                                                "\tbel=^G, cr=\\r, clear=\\E[H\\E[2J, cup=\\E[%i%p1%d;%p2%dH,\n"
                                                "qvx-lines|a colour terminal with a line-drawing set of its own,\n"
                                                "\tcolors#16, use=qvx-screen,\n"
                                                "\tacsc=lAqBxC, smacs=^N, rmacs=^O, enacs=\\E)0,\n";
        // The output of tic is thrown away, so an entry it rejects shows up only as a non-zero
        // status in the next line.
        const std::string tic = "tic -x -o " + folder + " " + folder + "/types.src 2>/dev/null";
        ASSERT_EQ(std::system(tic.c_str()), 0);
        // This must come before a test asks about a terminal type, since the lookup finds the qvx
        // types through TERMINFO.
        setenv("TERMINFO", folder.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("TERMINFO");
        std::filesystem::remove_all(folder);
    }
    std::string folder;
};

// An empty reason means the type is accepted. An unset or empty TERM is refused, but a name
// without an entry is let through: only a type known to lack cursor motion is turned away.
TEST_F(TerminalTypeTest, OnlyTypesThatCanMoveTheCursorAreTaken) {
    struct Case {
        const char* term;
        bool refused;
    };
    const Case cases[] = {
        {nullptr, true},       {"", true},
        {"dumb", true},        {"qvx-printing", true},
        {"qvx-screen", false}, {"xterm-256color", false},
        {"linux", false},      {"a-type-nobody-has", false},
    };
    for (const Case& c : cases) {
        const std::string reason = cursorMotionMissing(c.term);
        EXPECT_EQ(!reason.empty(), c.refused) << (c.term ? c.term : "unset") << ": " << reason;
        // The refusal has to name the variable the user must change.
        if (c.refused) {
            EXPECT_NE(reason.find("TERM"), std::string::npos) << reason;
        }
    }
}

// The acsc string holds pairs, the standard line-drawing letter and then the character this
// terminal wants for it: "lAqBxC" sends A for l, B for q and C for x. In the source ^N and ^O are
// the bytes 0E and 0F. An unknown type gets 8 colours and the xterm sequences.
TEST_F(TerminalTypeTest, ColoursAndTheLineDrawingSetComeFromTerminfo) {
    struct Case {
        const char* term;
        int colours;
        const char* pairs;
        const char* enter;
        const char* leave;
        const char* prepare;
    };
    // Here both halves of each pair are the same, so the letters are sent unchanged.
    const char* xtermPairs = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
    const Case cases[] = {
        {"qvx-lines", 16, "lAqBxC", "\x0e", "\x0f", "\x1b)0"},
        {"qvx-screen", 0, "", "", "", ""},  // no colours, no line drawing
        {"a-type-nobody-has", 8, xtermPairs, "\x1b(0", "\x1b(B", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        const TerminalAbilities abilities = terminalAbilities(c.term);
        EXPECT_EQ(abilities.colours, c.colours);
        EXPECT_EQ(abilities.lineDrawingPairs, c.pairs);
        EXPECT_EQ(abilities.enterLineDrawing, c.enter);
        EXPECT_EQ(abilities.leaveLineDrawing, c.leave);
        EXPECT_EQ(abilities.prepareLineDrawing, c.prepare);
    }
}

}  // namespace
