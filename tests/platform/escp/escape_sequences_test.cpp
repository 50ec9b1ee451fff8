// SPDX-License-Identifier: MIT
// Escape sequences the printer does not act on are swallowed whole, whatever their length;
// a stream cut off inside one ends cleanly.
#include "platform/escp/escape_sequences.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/escp/interpreter.h"

namespace {

// A std::string, so that + joins it to literals. It stands above the table because objects in one
// source file are initialised in order, and the table is built from it.
const std::string ESC = "\x1b";
// Takes numbers so that NUL and values above 127 can be written. A string made from a plain
// literal would end at the first NUL.
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

// Everything printed, in order, with a '|' where a new run starts.
std::string printedText(const std::string& stream) {
    escp::Interpreter printer;
    printer.feed(stream);
    std::string text;
    for (const escp::Page& page : printer.pages()) {
        // The bar stands between any two runs, so the first run of a later page gets one too. No
        // bar comes before the first text.
        for (const escp::GlyphRun& run : page.runs) text += (text.empty() ? "" : "|") + run.text;
    }
    return text;
}

struct SkipCase {
    const char* name;
    std::string sequence;  // parameters and data chosen to look like printable text
};

// Counts are low byte first, so {1, 1} after ESC Y means 1 + 256 = 257 data bytes. Where a count
// is in columns, the density sets the bytes in each: 2 columns of 24 dots are 6 bytes, 1 column of
// 48 dots is 6 as well. A count that is off by one would either print a letter of the data or
// swallow the closing '>'.
const SkipCase kSkipped[] = {
    {"ESC K bit image", ESC + "K" + bytes({3, 0}) + "abc"},
    {"ESC L bit image", ESC + "L" + bytes({2, 0}) + "ab"},
    {"ESC Y bit image", ESC + "Y" + bytes({1, 1}) + std::string(257, 'q')},
    {"ESC Z bit image", ESC + "Z" + bytes({0, 0})},
    {"ESC * 8-dot image", ESC + "*" + bytes({4, 3, 0}) + "abc"},
    {"ESC * 24-dot image", ESC + "*" + bytes({39, 2, 0}) + "abcdef"},
    {"ESC * 48-dot image", ESC + "*" + bytes({72, 1, 0}) + "abcdef"},
    {"ESC ^ 9-dot image", ESC + "^" + bytes({0, 2, 0}) + "abcd"},
    {"ESC D tab stops", ESC + "D" + bytes({8, 16, 24, 0})},
    {"ESC B vertical tabs", ESC + "B" + bytes({2, 4, 0})},
    {"ESC b channel tabs", ESC + "b" + bytes({1, 5, 9, 0})},
    {"ESC ( - score line", ESC + "(-" + bytes({3, 0, 1, 1, 1})},
    {"ESC ( C page length", ESC + "(C" + bytes({2, 0}) + "xy"},
    {"ESC & user characters", ESC + "&" + bytes({0, 'a', 'b'}) + std::string(24, 'u')},
    {"ESC . raster", ESC + "." + bytes({0, 10, 10, 2, 16, 0}) + "abcd"},
    {"ESC . run-length raster", ESC + "." + bytes({1, 10, 10, 1, 64, 0, 2, 'a', 'b', 'c', 251, 'r'})},
    {"ESC $ position", ESC + "$" + bytes({'a', 'b'})},
    {"ESC \\ relative position", ESC + "\\" + bytes({'a', 'b'})},
    {"ESC : copy ROM", ESC + ":" + bytes({0, 'a', 'b'})},
    {"ESC X font", ESC + "X" + bytes({'a', 'b', 'c'})},
    {"ESC e tab increment", ESC + "e" + bytes({0, 'a'})},
    {"ESC f skip", ESC + "f" + bytes({0, 'a'})},
    {"ESC ? reassign", ESC + "?" + bytes({'K', 'a'})},
    {"ESC SP spacing", ESC + " a"},
    {"ESC - underline", ESC + "-a"},
    {"ESC J feed", ESC + "Ja"},
    {"ESC Q margin", ESC + "Qa"},
    {"ESC l margin", ESC + "la"},
    {"ESC t table", ESC + "ta"},
    {"ESC R country", ESC + "Ra"},
    {"ESC k typeface", ESC + "ka"},
    {"ESC w double height", ESC + "wa"},
    {"ESC EM sheet feeder", ESC + "\x19"
                                  "a"},
    {"ESC 4 italic", ESC + "4"},
    {"ESC < one line", ESC + "<"},
    {"ESC C page length", ESC + "C" + bytes({'a'})},
    {"ESC C NUL inches", ESC + "C" + bytes({0, 'a'})},
    {"unknown ESC z", ESC + "z"},
    {"unknown ESC ~", ESC + "~"},
    {"ESC ESC", ESC + ESC + "P"},
};

TEST(EscpEscapeSequences, SkippedWholeAndNeverPrinted) {
    for (const auto& c : kSkipped) {
        SCOPED_TRACE(c.name);
        // The two marks show both ends of the skip: '<' was printed before it, and '>' must still
        // be read as text after it.
        const std::string text = printedText("<" + c.sequence + ">");
        // A skipped sequence may still start a new run, so both forms pass, but no character of
        // the sequence may appear.
        EXPECT_TRUE(text == "<>" || text == "<|>") << text;
    }
}

TEST(EscpEscapeSequences, SplitAtEveryByteGivesTheSameResult) {
    for (const auto& c : kSkipped) {
        SCOPED_TRACE(c.name);
        const std::string stream = "<" + c.sequence + ">";
        // The cut runs from 1 to size - 1, so neither part is empty and it falls once between
        // every two neighbouring bytes.
        for (size_t cut = 1; cut < stream.size(); ++cut) {
            // Both printers are new for each cut, so no state carries over from the last one.
            escp::Interpreter whole, split;
            whole.feed(stream);
            split.feed(stream.substr(0, cut));
            split.feed(stream.substr(cut));
            // The counts are asserted before the runs are indexed. Page 0 exists because the '<'
            // has been printed on it.
            ASSERT_EQ(split.pages().size(), whole.pages().size()) << cut;
            ASSERT_EQ(split.pages()[0].runs.size(), whole.pages()[0].runs.size()) << cut;
            for (size_t r = 0; r < whole.pages()[0].runs.size(); ++r) {
                EXPECT_EQ(split.pages()[0].runs[r].text, whole.pages()[0].runs[r].text) << cut;
                // The position is compared as well as the text, so a sequence that moves the head
                // must do so equally when it arrives in two pieces.
                EXPECT_EQ(split.pages()[0].runs[r].x, whole.pages()[0].runs[r].x) << cut;
            }
        }
    }
}

TEST(EscpEscapeSequences, CutOffInsideASequenceEndsCleanly) {
    for (const auto& c : kSkipped) {
        SCOPED_TRACE(c.name);
        // There is no closing '>' here, and the loop stops one byte short of the end, so the
        // sequence is never complete.
        const std::string stream = "<" + c.sequence;
        for (size_t length = 1; length < stream.size(); ++length) {
            // The bytes of an unfinished sequence must neither print nor start a run, so the '<'
            // alone remains.
            EXPECT_EQ(printedText(stream.substr(0, length)), "<") << length;
        }
    }
}

struct LengthCase {
    const char* name;
    std::string afterEscape;
    // The header counts the bytes after ESC, from the command letter to the last parameter that
    // settles the length. The data is what follows: K with its two count bytes is a header of 3,
    // then 300 bytes of columns.
    size_t header, data;
};

TEST(EscpEscapeSequences, LengthsOfTheVariableSequences) {
    // Some of the sums: 44 + 1 * 256 = 300 columns, and 256 columns of 2 bytes = 512. Characters
    // 65 to 67 are three of 12 bytes each, 36, while a range that runs backwards holds none. A row
    // of 17 dots is rounded up to 3 bytes, so three rows take 9. In the tab list 5, 3 the 3 ends
    // the list and is still counted in the header.
    const LengthCase cases[] = {
        {"ESC K 300 columns", "K" + bytes({44, 1}), 3, 300},
        {"ESC * density 1: 1 byte a column", "*" + bytes({1, 10, 0}), 4, 10},
        {"ESC * density 33: 3 bytes a column", "*" + bytes({33, 10, 0}), 4, 30},
        {"ESC * density 73: 6 bytes a column", "*" + bytes({73, 10, 0}), 4, 60},
        {"ESC ^ 2 bytes a column", "^" + bytes({1, 0, 1}), 4, 512},
        {"ESC ( with 258 bytes", "(V" + bytes({2, 1}), 4, 258},
        {"ESC & 3 characters", "&" + bytes({0, 65, 67}), 4, 36},
        {"ESC & backwards range", "&" + bytes({0, 67, 65}), 4, 0},
        {"ESC . 3 rows of 17 dots", "." + bytes({0, 10, 10, 3, 17, 0}), 7, 9},
        {"ESC D ends at NUL", "D" + bytes({1, 2, 0}), 4, 0},
        {"ESC D ends at a stop not above the last", "D" + bytes({5, 3}), 3, 0},
        {"ESC C n", "C" + bytes({66}), 2, 0},
        {"ESC C NUL n", "C" + bytes({0, 11}), 3, 0},
        {"ESC ! n", "!" + bytes({8}), 2, 0},
        {"ESC T", "T", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto length = escp::measureEscape(c.afterEscape);
        // Without this, a missing length would be dereferenced below.
        ASSERT_TRUE(length.has_value());
        EXPECT_EQ(length->header, c.header);
        EXPECT_EQ(length->data, c.data);
        // Fewer bytes either do not tell the length yet or tell the same one.
        const auto shorter = escp::measureEscape(c.afterEscape.substr(0, c.header - 1));
        // For ESC T the header is the command letter alone, so the shorter piece is empty.
        EXPECT_TRUE(!shorter || shorter->header == c.header);
    }
}

TEST(EscpEscapeSequences, TabListsStopAtTheirMostStops) {
    std::string stops = "B";
    // The stops rise from 1 to 40, so neither a NUL nor a falling value ends the list early. Only
    // the limit on their number can.
    for (int i = 1; i <= 40; ++i) stops += static_cast<char>(i);
    // The letter and 16 stops make 17 bytes. The list ends at its last allowed stop without
    // waiting for a NUL.
    EXPECT_EQ(escp::measureEscape(stops)->header, 17u);  // 16 vertical tabs at most
    stops[0] = 'D';
    EXPECT_EQ(escp::measureEscape(stops)->header, 33u);  // 32 horizontal ones
    // The letter and 20 stops are below the limit of 32 and no end has been seen, so the length is
    // not known yet.
    EXPECT_FALSE(escp::measureEscape(stops.substr(0, 21)).has_value());
}

}  // namespace
