// SPDX-License-Identifier: MIT
#include "platform/console.h"

#include "platform/console/buffered_keys.h"
#include "platform/console/console_wiring.h"
#include "platform/display/screen_view.h"
#include "platform/failure.h"
#include "platform/speaker.h"

namespace {

// Keeps a text cursor over the screen memory and reads keys for the program. Cursor, colours,
// keyboard and key source are reached through the wiring, so plugConsole must run before anything
// that uses them. Output moves the cursor and scrolls through newLine, while the key reads share
// fillKeyboard, which puts the machine to sleep when no key is buffered.
constexpr int kScrollBottom = 24;
constexpr char kBell = 7;

constinit ConsoleWiring wiring{};

ConsoleState& con() { return *wiring.state; }
Keyboard& keyboardOf() { return *wiring.keyboard; }

void scrollUp() {
    VideoAdapter& video = screenMemory();
    // Going from the top down, each row is read before it is overwritten. The row below
    // kScrollBottom is neither moved nor cleared.
    for (int row = 1; row < kScrollBottom; ++row)
        for (int col = 1; col <= kScreenColumns; ++col)
            video.putCell(row, col, video.charAt(row + 1, col), video.attrAt(row + 1, col));
    // The mask drops the blink bit, so the fresh row takes the current colours without blinking.
    const auto blank = static_cast<uint8_t>(currentAttribute() & 0x7F);
    for (int col = 1; col <= kScreenColumns; ++col) video.putCell(kScrollBottom, col, ' ', blank);
}

void newLine() {
    CursorPosition& c = con().cursor;
    c.column = 1;
    // A line end on the row below kScrollBottom also scrolls, and the cursor comes back up to
    // kScrollBottom.
    if (c.row + 1 > kScrollBottom) {
        scrollUp();
        c.row = kScrollBottom;
    } else {
        ++c.row;
    }
}

// The cursor may stand one past column 80: the next character then goes to the next row.
void putCharacter(char ch) {
    CursorPosition& c = con().cursor;
    if (c.column > kScreenColumns) newLine();
    screenMemory().putCell(c.row, c.column, static_cast<uint8_t>(ch), static_cast<uint8_t>(currentAttribute()));
    ++c.column;
}

}  // namespace

void plugConsole(const ConsoleWiring& plugged) { wiring = plugged; }
const ConsoleWiring& consoleWiring() { return wiring; }

int cursorRow() { return con().cursor.row; }
int cursorColumn() { return con().cursor.column; }

int currentAttribute() {
    const int fg = con().foreground;
    // Foreground 20 on background 1 gives 4, 0x10 and the blink bit 0x80, together 0x94.
    return (fg & 15) | ((con().background & 7) << 4) | (fg >= 16 ? 0x80 : 0);
}

void selectTextMode0() {
    VideoAdapter& video = screenMemory();
    // When the text mode is already set, the screen contents and the cursor stay as they are.
    if (video.mode() == video.textMode()) return;
    video.setMode(video.textMode());
    video.clear(7);
    con().cursor = CursorPosition{};
}

void moveCursor(int row, int column) {
    con().cursor.row = row < 1 ? 1 : (row > kScreenRows ? kScreenRows : row);
    con().cursor.column = column < 1 ? 1 : (column > kScreenColumns ? kScreenColumns : column);
}

void setColour(int foreground) { setColour(foreground, con().background); }

void setColour(int foreground, int background) {
    if (foreground < 0 || foreground > 31 || background < 0 || background > 7)
        raiseFailure("Illegal function call", failure_at::setColour);
    con().foreground = foreground;
    con().background = background;
}

void writeText(std::string_view text, bool lineEnd) {
    const int k = con().cursor.column - 1;
    // Text that would cross the edge starts on a new row: 12 characters at column 70 make 69 + 12
    // = 81, over 80. From column 1 longer text is not moved but wraps in putCharacter.
    if (k > 0 && k + static_cast<int>(text.size()) > kScreenColumns) newLine();
    for (char ch : text) {
        if (ch == kBell)
            consoleBell();
        else
            putCharacter(ch);
    }
    if (lineEnd) newLine();
}

void writeStandardOutput(std::string_view bytes) {
    for (char ch : bytes) {
        switch (ch) {
            case '\r': con().cursor.column = 1; break;
            case '\n': {
                // newLine returns to column 1, but a bare LF must keep its column; one past the
                // edge is pulled back to the last column.
                const int column = con().cursor.column;
                newLine();
                con().cursor.column = column > kScreenColumns ? kScreenColumns : column;
                break;
            }
            case '\b':
                if (con().cursor.column > 1) --con().cursor.column;
                break;
            case kBell: consoleBell(); break;
            default: putCharacter(ch);
        }
    }
}

namespace {
// The sleep can also end without a key, so callers must check for one afterwards.
void fillKeyboard() {
    if (keyboardOf().hasKey()) return;
    // Nothing else is under way once the devices have caught up: the machine sleeps until
    // a key, a resize or a signal comes.
    wiring.idleDevices();
    (*wiring.keys)->pump(keyboardOf(), KeySource::kUntilInput);
}
}  // namespace

void ringForRefusedPaste() {
    if (keyboardOf().takeRefusalBell()) screenPresenter().ringBell();
}

// Sleeps while nothing is buffered, and can still return an empty string, as when the sleep ended
// without a key.
std::string readKeyNoWait() {
    fillKeyboard();
    Keyboard& keyboard = keyboardOf();
    // A paste is text for a prompt, never a string of commands.
    while (const int paste = keyboard.nextPaste()) keyboard.refusePaste(paste);
    ringForRefusedPaste();
    return keyboard.take();
}

// Leaves pastes in the buffer, unlike readKeyNoWait, and sleeps again after a wake that brought no
// key.
BufferedKey waitForBufferedKey() {
    for (;;) {
        fillKeyboard();
        ringForRefusedPaste();
        if (keyboardOf().hasKey()) return keyboardOf().takeBuffered();
    }
}

// Repeats on an empty result, so the caller gets a real key.
std::string waitForKey() {
    for (;;) {
        std::string key = readKeyNoWait();
        if (!key.empty()) return key;
    }
}
