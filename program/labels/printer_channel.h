// SPDX-License-Identifier: MIT
// The byte stream to the printer on LPT1, with its column count, wrap and fit rules.
#pragma once

#include <cstdint>
#include <string_view>

struct PrinterChannelRecord {
    uint8_t width = 80;
    // Printable bytes sent since the last CR.
    uint8_t columnCount = 0;
};

extern PrinterChannelRecord PrinterChannel;

// Back to the start of a line, as at program start.
void resetPrinterChannel();

// One piece: the fit check, then the bytes with the column and wrap rules.
void sendText(std::string_view piece);
// Right-aligned in a field of `positions`; "%" and the whole number when it does not fit.
void sendNumberField(int32_t value, int positions);
// CR, which always brings its LF.
void endLine();

// The line ends the channel makes of one piece sent after `column` printed columns of its
// line (the fit check's, the wrap's and the piece's own CRs), without sending anything: what
// the virtual printer is told so that it knows where a label ends.
int lineEndsOfPiece(int column, std::string_view piece);
