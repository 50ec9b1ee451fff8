// SPDX-License-Identifier: MIT
#include "program/labels/printer_channel.h"

#include <string>

#include "platform/printer_port.h"

PrinterChannelRecord PrinterChannel;

namespace {

constexpr unsigned char kBackspace = 8;
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kFirstPrintable = 32;

// The fit check: a piece that would run past the width starts on a new line.
bool breaksBefore(size_t column, size_t pieceSize, size_t width) { return column > 0 && column + pieceSize > width; }

// The column rules for one byte; true when a line end follows it (its own CR, or the wrap
// at the width).
template <typename Column>
bool endsLineAfter(unsigned char byte, Column& column, int width) {
    if (byte == kCarriageReturn) {
        column = 0;
        return true;
    }
    if (byte == kBackspace) {
        if (column > 0) --column;
    } else if (byte >= kFirstPrintable && ++column >= width) {
        column = 0;
        return true;
    }
    return false;
}

void appendCarriageReturn(std::string& out) {
    out += static_cast<char>(kCarriageReturn);
    out += static_cast<char>(kLineFeed);
    PrinterChannel.columnCount = 0;
}

// The channel's rules for one byte; what the printer gets is appended to `out`.
void appendByte(unsigned char byte, std::string& out) {
    if (byte != kCarriageReturn) out += static_cast<char>(byte);
    if (endsLineAfter(byte, PrinterChannel.columnCount, PrinterChannel.width)) appendCarriageReturn(out);
}

// A piece goes to the port in one write, so a failure stops the label between pieces
// or inside the one that failed, never later.
void sendBytes(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + 4);
    for (char c : bytes) appendByte(static_cast<unsigned char>(c), out);
    if (!out.empty()) printerWrite(out);
}

}  // namespace

void resetPrinterChannel() { PrinterChannel = PrinterChannelRecord{}; }

void sendText(std::string_view piece) {
    const size_t column = PrinterChannel.columnCount;
    if (breaksBefore(column, piece.size(), PrinterChannel.width)) {
        std::string breakLine;
        appendCarriageReturn(breakLine);
        printerWrite(breakLine);
    }
    sendBytes(piece);
}

void sendNumberField(int32_t value, int positions) {
    const std::string digits = std::to_string(value);
    const int size = static_cast<int>(digits.size());
    if (size > positions) {
        sendBytes("%" + digits);
    } else {
        sendBytes(std::string(static_cast<size_t>(positions - size), ' ') + digits);
    }
}

void endLine() { sendBytes("\r"); }

int lineEndsOfPiece(int column, std::string_view piece) {
    const int width = PrinterChannel.width;
    int lineEnds = 0;
    if (breaksBefore(static_cast<size_t>(column), piece.size(), static_cast<size_t>(width))) {
        ++lineEnds;
        column = 0;
    }
    for (char c : piece) lineEnds += endsLineAfter(static_cast<unsigned char>(c), column, width) ? 1 : 0;
    return lineEnds;
}
