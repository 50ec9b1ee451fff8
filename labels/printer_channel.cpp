#include "labels/printer_channel.h"

#include <string>

#include "platform/printer_port.h"

PrinterChannelRecord PrinterChannel;

namespace {

constexpr unsigned char kBackspace = 8;
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kFirstPrintable = 32;

void appendCarriageReturn(std::string& out) {
    out += static_cast<char>(kCarriageReturn);
    out += static_cast<char>(kLineFeed);
    PrinterChannel.columnCount = 0;
}

// The channel's rules for one byte; what the printer gets is appended to `out`.
void appendByte(unsigned char byte, std::string& out) {
    if (byte == kCarriageReturn) {
        appendCarriageReturn(out);
        return;
    }
    out += static_cast<char>(byte);
    if (byte == kBackspace) {
        if (PrinterChannel.columnCount > 0) --PrinterChannel.columnCount;
    } else if (byte >= kFirstPrintable) {
        ++PrinterChannel.columnCount;
        if (PrinterChannel.columnCount >= PrinterChannel.width) appendCarriageReturn(out);
    }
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
    if (column > 0 && column + piece.size() > PrinterChannel.width) {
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
