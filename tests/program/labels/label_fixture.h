// SPDX-License-Identifier: MIT
// A headless machine whose printer bytes are kept in memory, and the byte spellings the
// expected label streams are written with.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer_port.h"
#include "program/labels/printer_channel.h"
#include "program/state/app_state.h"
#include "tests/program/labels/memory_sink.h"
#include "tests/support/machine_fixture.h"

class LabelTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        resetPrinterChannel();
        attachPrinterSink(std::make_unique<MemorySink>(printed));
    }

    // The disk most label tests print: WORK DISK of 10-07-1992, one copy, seven files.
    static inline const std::vector<std::string> kSevenNames = {"AUTOEXEC.BAT", "COMMAND.COM", "CONFIG.SYS", "DOS.",
                                                                "GAMES.",       "README.TXT",  "WORK.DOC"};
    static void loadWorkDisk() {
        AppState.dateText = "10-07-1992";
        AppState.diskName = "WORK DISK";
        AppState.copies = 1;
        loadListing(kSevenNames, 7, 123456, 1213952);
    }

    // What the capture leaves: the names 12 columns wide, every other entry 12 blanks.
    static void loadListing(const std::vector<std::string>& names, int16_t count, int32_t used, int32_t free) {
        for (int i = 1; i <= kFileTableSize; ++i) FileTable(i) = std::string(12, ' ');
        for (size_t i = 0; i < names.size(); ++i)
            FileTable(static_cast<int>(i) + 1) = (names[i] + std::string(12, ' ')).substr(0, 12);
        AppState.fileCount = count;
        AppState.totalBytes = used;
        AppState.bytesFree = free;
    }

    // The printed stream cut at every CR LF; the last element is what follows the last one.
    std::vector<std::string> printedLines() const {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = printed.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(printed.substr(start, end - start));
        lines.push_back(printed.substr(start));
        return lines;
    }

    std::string printed;
};

// Bytes as the printer tables spell them.
namespace lpt {
inline const std::string ESC = "\x1b";
inline const std::string NUL(1, '\0');
inline const std::string ACK = "\x06";
inline const std::string SO = "\x0e";
inline const std::string SI = "\x0f";
inline const std::string DC2 = "\x12";
inline const std::string CRLF = "\r\n";
inline const std::string S0 = ESC + "S0";
inline const std::string S1 = ESC + "S1";
inline const std::string T = ESC + "T";
inline std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }
inline std::string dashes(int n) { return std::string(static_cast<size_t>(n), '-'); }
// The quality preambles of the two qualities, heading after `indent` blanks.
inline std::string draftPreamble(const std::string& heading, int indent = 0) {
    return DC2 + ESC + "P" + SO + ESC + "H" + ESC + "x0" + blanks(indent) + heading + ESC + "H" + ESC + "F" + ESC +
           "!" + NUL + SI;
}
inline std::string extraPreamble(const std::string& heading, int indent = 0) {
    return DC2 + ESC + "P" + SO + ESC + "G" + ESC + "x1" + blanks(indent) + heading + ESC + "G" + ESC + "E" + ESC +
           "!" + NUL + SI;
}
inline std::string datePiece(const std::string& date, int indent) {
    return blanks(indent) + S1 + "Date: " + date + T + CRLF;
}
inline const std::string spacing = ESC + "A" + ACK + ESC + "2";
}  // namespace lpt

// Bytes and printable columns of one line, as the channel counts them.
struct LineLength {
    size_t bytes;
    int columns;
};

inline LineLength measure(const std::string& line) {
    int columns = 0;
    for (unsigned char c : line) {
        if (c >= 32) ++columns;
        if (c == 8 && columns > 0) --columns;
    }
    return {line.size(), columns};
}
