#include "platform/console.h"
#include "platform/console/line_echo.h"
#include "platform/console/line_editor.h"
#include "platform/error_stop/error_stop.h"
#include "platform/speaker.h"

std::string readLine() {
    LineEditor editor;
    LineEcho echo;
    echo.show(editor.text(), editor.cursor());
    for (;;) {
        switch (editor.apply(waitForKey())) {
            case LineEditor::Outcome::changed: echo.show(editor.text(), editor.cursor()); break;
            case LineEditor::Outcome::refused: consoleBell(); break;
            case LineEditor::Outcome::ignored: break;
            case LineEditor::Outcome::finished: echo.leave(); return editor.text();
            case LineEditor::Outcome::broken: echo.placeAtEnd(); throw BreakRequest();
        }
    }
}
