// SPDX-License-Identifier: MIT
#include "program/labels/printer_vocabulary.h"

#include "program/labels/printer_channel.h"
#include "program/state/app_state.h"

namespace {

// The explicit length keeps the byte. Made from the literal alone, the view would end at the first
// NUL and be empty, and nothing would be sent.
constexpr std::string_view kNul{"\0", 1};
constexpr std::string_view kAck = "\x06";
constexpr std::string_view kSo = "\x0e";
constexpr std::string_view kSi = "\x0f";
constexpr std::string_view kDc2 = "\x12";

constexpr int kCountPositions = 3;
constexpr int kBytesPositions = 7;

struct QualityCodes {
    std::string_view strike;    // "G" or "H"
    std::string_view quality;   // "x1" or "x0"
    std::string_view emphasis;  // "E" or "F"
};

// Read anew for each preamble, so a changed setting takes effect at the next one. Any value other
// than extra gives the draft codes.
QualityCodes qualityCodes() {
    if (AppState.printQuality == PrintQuality::extra) return {"G", "x1", "E"};
    return {"H", "x0", "F"};
}

}  // namespace

void sendEscape(std::string_view letters) {
    sendText(kEsc);
    sendText(letters);
}

void sendBlanks(int32_t count) {
    // The test also protects the cast: a negative count turned into size_t would ask for an
    // enormous string.
    if (count > 0) sendText(std::string(static_cast<size_t>(count), ' '));
}

void sendQualityPreamble(int32_t indent) {
    const QualityCodes codes = qualityCodes();
    // DC2 cancels the condensed print that the SI at the end of an earlier preamble left on, so
    // the heading does not start condensed.
    sendText(kDc2);
    sendEscape("P");
    sendText(kSo);
    sendEscape(codes.strike);
    sendEscape(codes.quality);
    sendBlanks(indent);
    sendText(AppState.diskName);
    sendEscape(codes.strike);
    sendEscape(codes.emphasis);
    sendEscape("!");
    // NUL is the argument byte of the ESC ! just sent, so nothing may come between the two.
    sendText(kNul);
    sendText(kSi);
}

void sendDatePiece(int32_t indent) {
    sendBlanks(indent);
    sendEscape("S1");
    sendText("Date: ");
    sendText(AppState.dateText);
    // ESC T ends the subscript before the line end, so that it does not carry over into the next
    // line.
    sendEscape("T");
    endLine();
}

void sendSummaryText(SummaryForm form) {
    const bool longForm = form == SummaryForm::longForm;
    // Three positions hold up to 999 files. A count of 1000 goes out as "%1000", five characters,
    // and moves the rest of the line two columns right.
    sendNumberField(AppState.fileCount, kCountPositions);
    sendText(longForm ? " FILES USED " : " FILES ");
    sendNumberField(AppState.totalBytes, kBytesPositions);
    sendText(longForm ? " BYTES, WITH " : " BYTES, ");
    sendNumberField(AppState.bytesFree, kBytesPositions);
    sendText(longForm ? " BYTES FREE. " : " BYTES.  ");
}

void sendSpacingCommand() {
    sendEscape("A");
    sendText(kAck);
    sendEscape("2");
}

// The script mode chosen here stays on after the row. sendFinalLine is the piece that ends it,
// with ESC T.
void sendRowPrefix() { sendEscape("S0"); }

void sendBlankSubstituteLine() {
    sendEscape("S0");
    sendText(" ");
    endLine();
}

void sendFillerLine() {
    sendText(" ");
    endLine();
}

void sendFinalLine() {
    sendText(" ");
    sendEscape("T");
    endLine();
}

bool inCommentMode() { return AppState.listingMode == ListingMode::comments; }
