// SPDX-License-Identifier: MIT
// The text of a printed page as a reader would copy it off the paper.
#include "platform/documents/text_document.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/escp/interpreter.h"

namespace {

// Kept apart from the letter after it: written as one literal, "\x1bE" would take the E as a
// further hex digit.
const std::string ESC = "\x1b";

// Reads the first page only, which need not have been ended by a form feed. The "(no page)" answer
// keeps a stream that makes no page distinct from a page of blanks, whose text is empty.
std::string textPrinted(const std::string& stream) {
    escp::Interpreter printer;
    printer.feed(stream);
    return printer.pages().empty() ? std::string("(no page)") : escp::textOfPage(printer.pages().front());
}

TEST(EscpTextDocument, ThePrintedLinesAsTheyRead) {
    const struct {
        const char* name;
        std::string stream;
        // Every line that is kept ends in a newline, even where the stream has none: "A\tB" gives
        // A, seven spaces, B in column 9, then "\n".
        std::string text;
    } cases[] = {
        {"one line each", "ONE\r\nTWO  \r\n", "ONE\nTWO\n"},
        {"blank lines at the end left out", "ONE\r\n   \r\n \r\n", "ONE\n"},
        {"a blank line inside kept", "ONE\r\n \r\nTWO", "ONE\n\nTWO\n"},
        {"a line with nothing printed is none", "ONE\r\n\r\nTWO", "ONE\nTWO\n"},
        {"a page of blanks is empty", "   \r\n  \x0c", ""},
        {"styles do not part a line", "AB" + ESC + "ECD" + ESC + "F\x0e" + "EF\x0fGH", "ABCDEFGH\n"},
        {"superscript stays on its line", "x" + ESC + "S02" + ESC + "T=y", "x2=y\n"},
        {"a tab skips to column 9", "A\tB", "A       B\n"},
        {"struck twice shows once", "BOLD\rBOLD", "BOLD\n"},
        {"a longer second pass goes on", "AB\rABCD", "ABCD\n"},
        {"code page 437 in UTF-8", "caf\x82 \xc4\xc4 \xe1", "caf\xc3\xa9 \xe2\x94\x80\xe2\x94\x80 \xc3\x9f\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textPrinted(c.stream), c.text);
    }
}

}  // namespace
