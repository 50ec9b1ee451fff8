// SPDX-License-Identifier: MIT
#include "platform/console.h"
#include "platform/console/buffered_keys.h"
#include "platform/console/console_wiring.h"
#include "platform/console/line_echo.h"
#include "platform/console/line_editor.h"
#include "platform/error_stop/error_stop.h"
#include "platform/speaker.h"

namespace {

constexpr char kTab = 9;
constexpr char kEnter = 13;

// Pasted text is typing, but only its characters and its line ends count: a control key or
// a key sequence inside a paste (an Esc, a Ctrl-C) edits nothing and ends nothing.
bool countsAsPastedText(const std::string& key) {
    if (key.size() != 1) return false;
    return static_cast<unsigned char>(key[0]) >= 32 || key[0] == kTab || key[0] == kEnter;
}

}  // namespace

std::string readLine() {
    LineEditor editor;
    LineEcho echo;
    echo.show(editor.text(), editor.cursor());
    for (;;) {
        const BufferedKey key = waitForBufferedKey();
        if (key.paste != 0 && !countsAsPastedText(key.key)) continue;
        switch (editor.apply(key.key)) {
            case LineEditor::Outcome::changed: echo.show(editor.text(), editor.cursor()); break;
            case LineEditor::Outcome::refused:
                if (key.paste == 0) {
                    consoleBell();
                } else {
                    // A paste longer than the line: the bell once, and the rest goes.
                    consoleWiring().keyboard->refusePaste(key.paste, true);
                    ringForRefusedPaste();
                }
                break;
            case LineEditor::Outcome::ignored: break;
            case LineEditor::Outcome::finished:
                // The first line end of a paste ends the entry; what follows it is dropped.
                consoleWiring().keyboard->refusePaste(key.paste);
                ringForRefusedPaste();
                echo.leave();
                return editor.text();
            case LineEditor::Outcome::broken: echo.placeAtEnd(); throw BreakRequest();
        }
    }
}
