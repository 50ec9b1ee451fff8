// SPDX-License-Identifier: MIT
#include "program/screen/stored_screens.h"

#include <array>
#include <string_view>

#include "platform/console.h"
#include "platform/display.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
// Two bytes per cell, character then attribute: 80 * 25 * 2 = 4000.
constexpr int kCellBytes = kColumns * kRows * 2;
constexpr int kHeaderBytes = 6;

// An attribute holds the background in its high four bits and the foreground in the low four: 78
// is 4 * 16 + 14, yellow on red.
constexpr uint8_t kPlain = 15;      // bright white on black
constexpr uint8_t kEnterBox = 31;   // bright white on blue
constexpr uint8_t kTitle = 75;      // light cyan on red
constexpr uint8_t kFrame = 78;      // yellow on red
constexpr uint8_t kKeyLetter = 79;  // bright white on red

constexpr uint8_t kTopLeft = 218, kTopRight = 191, kBottomLeft = 192, kBottomRight = 217;
constexpr uint8_t kHorizontal = 196, kVertical = 179;

// The header words followed by the cells, as the image is stored.
using StoredImage = std::array<uint8_t, kHeaderBytes + kCellBytes>;

// Draws with rows and columns counted from 1, as moveCursor positions are given elsewhere. Later
// calls overwrite earlier ones, so the drawing functions lay down lines and fills first and put
// the details on top.
class ImageBuilder {
public:
    // The word order is the contract with showScreenImage, which reads columns, rows and byte
    // length at 6, 4 and 2 bytes before the first cell. Every cell then becomes a plain blank, so
    // areas not drawn later clear the display.
    constexpr ImageBuilder() {
        putWord(0, kColumns);
        putWord(2, kRows);
        putWord(4, kCellBytes);
        for (int row = 1; row <= kRows; ++row) fill(row, 1, kColumns, ' ', kPlain);
    }
    constexpr void put(int row, int column, uint8_t ch, uint8_t attr) {
        // Row 1, column 1 lands at byte 6, row 2, column 1 at 166, and row 25, column 80 at 4004,
        // the last cell of the 4006 bytes. Nothing checks the range here, but both screens are
        // constant expressions, so a position outside the array fails to compile.
        const int at = kHeaderBytes + ((row - 1) * kColumns + (column - 1)) * 2;
        image_[at] = ch;
        image_[at + 1] = attr;
    }
    // Both ends are included: columns 2 to 78 are 77 cells. Nothing is drawn when last is less
    // than first.
    constexpr void fill(int row, int first, int last, uint8_t ch, uint8_t attr) {
        for (int c = first; c <= last; ++c) put(row, c, ch, attr);
    }
    constexpr void text(int row, int column, std::string_view s, uint8_t attr) {
        for (size_t i = 0; i < s.size(); ++i) put(row, column + static_cast<int>(i), static_cast<uint8_t>(s[i]), attr);
    }
    // The frame is 79 columns wide; column 80 keeps its plain blank.
    constexpr void frameLine(int row, uint8_t left, uint8_t right) {
        put(row, 1, left, kFrame);
        fill(row, 2, 78, kHorizontal, kFrame);
        put(row, 79, right, kFrame);
    }
    constexpr StoredImage image() const { return image_; }

private:
    // Low byte first: 4000 is 0x0FA0 and is stored as A0, 0F.
    constexpr void putWord(int at, int value) {
        image_[at] = static_cast<uint8_t>(value & 0xFF);
        image_[at + 1] = static_cast<uint8_t>(value >> 8);
    }
    StoredImage image_{};
};

// Thirty characters with the trailing blank, filling columns 26 to 55 up to the bracket that
// drawTitleBlock puts in column 56. A change of length needs that bracket moved.
constexpr std::string_view kTitleText = "Quor-Vex version 1.0, Oct '92 ";
constexpr std::string_view kTagline = "  The Floppy Disk Label Printer for Tidy Desks  ";
constexpr std::string_view kMakerLine = "Another Proud Marlowfen Project";

constexpr void drawTitleBlock(ImageBuilder& b) {
    b.frameLine(1, kTopLeft, kTopRight);
    b.put(1, 24, '[', kFrame);
    b.put(1, 25, ' ', kFrame);
    b.text(1, 26, kTitleText, kTitle);
    b.put(1, 56, ']', kFrame);
    for (int row = 2; row <= 3; ++row) {
        // The fill covers the border columns too, so the vertical bars must come after it.
        b.fill(row, 1, 79, ' ', kFrame);
        b.put(row, 1, kVertical, kFrame);
        b.put(row, 79, kVertical, kFrame);
    }
    b.text(2, 16, kTagline, kFrame);
    b.text(3, 25, kMakerLine, kFrame);
    b.frameLine(4, kBottomLeft, kBottomRight);
}

struct PanelRow {
    std::string_view left;
    std::string_view right;
};

// The entries go to rows 7 to 12 in this order, and refreshMenuPanel writes each setting to a
// fixed row, so reordering them would put values beside the wrong labels. Each label is 15
// characters, to end right before its field box, with the key letter as its second character.
constexpr PanelRow kPanelRows[] = {
    {"[D]isk Drive   ", "[P]rint Quality"}, {"[F]ile Listing ", "[C]omment Data "},
    {"[H]eader Style ", "[N]ame of Disk "}, {"[L]abel Size   ", "[T]emplate Seq."},
    {"[M]ultiples    ", "[?] Help       "}, {"[S]ounds       ", "[Q]uit         "},
};

// Thirteen columns in all, 11 of them inside the brackets: a box at 25 offers columns 26 to 36,
// one at 58 offers 59 to 69.
constexpr void drawFieldBox(ImageBuilder& b, int row, int column) {
    b.put(row, column, '[', kPlain);
    b.fill(row, column + 1, column + 11, ' ', kPlain);
    b.put(row, column + 12, ']', kPlain);
}

constexpr void drawPanelRow(ImageBuilder& b, int row, const PanelRow& labels) {
    b.put(row, 1, kVertical, kFrame);
    b.fill(row, 2, 9, ' ', kFrame);
    b.text(row, 10, labels.left, kFrame);
    // Writes the key letter again, over the label just drawn, to give it its own colour. Column 11
    // is the label's second character, as the label starts in column 10.
    b.put(row, 11, static_cast<uint8_t>(labels.left[1]), kKeyLetter);
    drawFieldBox(b, row, 25);
    b.fill(row, 38, 42, ' ', kKeyLetter);
    b.text(row, 43, labels.right, kFrame);
    b.put(row, 44, static_cast<uint8_t>(labels.right[1]), kKeyLetter);
    drawFieldBox(b, row, 58);
    b.fill(row, 71, 78, ' ', kKeyLetter);
    b.put(row, 79, kVertical, kFrame);
}

// showStatusBox draws over these same cells, so moving or resizing this box means changing that
// function as well.
constexpr void drawEnterBox(ImageBuilder& b) {
    b.put(15, 31, kTopLeft, kEnterBox);
    b.fill(15, 32, 47, kHorizontal, kEnterBox);
    b.put(15, 48, kTopRight, kEnterBox);
    b.put(16, 31, kVertical, kEnterBox);
    b.text(16, 32, " Press ENTER To ", kEnterBox);
    b.put(16, 48, kVertical, kEnterBox);
    b.put(17, 31, kVertical, kEnterBox);
    b.text(17, 32, "   Label Disk   ", kEnterBox);
    b.put(17, 48, kVertical, kEnterBox);
    b.put(18, 31, kBottomLeft, kEnterBox);
    b.fill(18, 32, 47, kHorizontal, kEnterBox);
    b.put(18, 48, kBottomRight, kEnterBox);
}

constexpr StoredImage buildMenuScreen() {
    ImageBuilder b;
    drawTitleBlock(b);
    b.frameLine(6, kTopLeft, kTopRight);
    for (int i = 0; i < 6; ++i) drawPanelRow(b, 7 + i, kPanelRows[i]);
    // This cell, after the bracket of the help label, is already blank. Only its attribute
    // changes, and only in the foreground, so nothing differs on the screen.
    b.put(11, 46, ' ', kKeyLetter);
    b.frameLine(13, kBottomLeft, kBottomRight);
    drawEnterBox(b);
    return b.image();
}

constexpr StoredImage buildExitScreen() {
    ImageBuilder b;
    drawTitleBlock(b);
    b.text(6, 26, "Thank You for using Quorvex!", kPlain);
    b.text(8, 6, "If The Floppy Disk Label Printer for Tidy Desks has served you well, ", kPlain);
    b.text(9, 6, "then pass it on to a friend.  If you have any problems or suggestions", kPlain);
    b.text(10, 16, " please write them on the reply card in the box. ", kPlain);
    return b.image();
}

// Both images are built at compile time; at run time they are only read.
constexpr StoredImage kMenuScreen = buildMenuScreen();
constexpr StoredImage kExitScreen = buildExitScreen();

// Reads backwards from the first cell, so the reference must point into an image that has its
// header in front. For columns, bytesBefore is 6, and the word is image[-6] plus image[-5] as the
// high byte.
uint16_t headerWord(ScreenImageRef image, int bytesBefore) {
    return static_cast<uint16_t>(image[-bytesBefore] | (image[-bytesBefore + 1] << 8));
}

bool waitsForRetrace(uint16_t segment) { return segment == kColourSegment; }

// The colour adapter shows snow when memory is written while the display reads it.
void waitForRetrace() {
    while (readVideoStatusPort() & 0x01) {
    }
    while (readVideoStatusPort() & 0x09) {
    }
}

}  // namespace

// Skips the header so that the reference designates the first cell. The array is static, so the
// reference stays valid for the whole run.
ScreenImageRef MenuScreen() { return kMenuScreen.data() + kHeaderBytes; }
ScreenImageRef ExitScreen() { return kExitScreen.data() + kHeaderBytes; }

// Copies the cells straight into display memory, without moving the cursor. The video mode picks
// the segment; in a mode other than 2, 3 or 7 only a message goes to standard output and nothing
// is drawn.
void showScreenImage(ScreenImageRef image, uint16_t startOffset) {
    uint16_t segment = 0;
    switch (videoMode()) {
        case 7: segment = kMonoSegment; break;
        case 2:
        case 3: segment = kColourSegment; break;
        default: writeStandardOutput("Unsupported Video Mode\r\n"); return;
    }
    const uint16_t columns = headerWord(image, 6);
    const uint16_t rows = headerWord(image, 4);
    // A byte length of zero marks an image without cells. Otherwise the length is not used: rows
    // and columns control the copy.
    if (headerWord(image, 2) == 0) return;
    const uint8_t* cell = image;
    for (uint16_t row = 0; row < rows; ++row) {
        // A display row is 160 bytes, 80 cells of two. Starting each row from its own offset keeps
        // a narrower image aligned, while the cell pointer simply runs on through the image.
        uint16_t offset = static_cast<uint16_t>(startOffset + row * 160);
        for (uint16_t col = 0; col < columns; ++col, cell += 2, offset += 2) {
            if (waitsForRetrace(segment)) waitForRetrace();
            // The character goes in the low byte and the attribute in the high byte, the order a
            // text cell has in display memory.
            storeScreenCell(segment, offset, static_cast<uint16_t>(cell[0] | (cell[1] << 8)));
        }
    }
}
