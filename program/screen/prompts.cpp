// SPDX-License-Identifier: MIT
#include "program/screen/prompts.h"

#include "platform/console.h"
#include "program/screen/entry_reading.h"
#include "program/state/number_text.h"
#include "program/state/text_columns.h"

namespace {

constexpr int kManualNameWidth = 11;
const std::string kRulerIndent(9, ' ');
const char* const kRulerDots = ":........................................:.............:.............:";
const char* const kRulerNames = " Length of Comment Lines for  2x2~ label :  3x1~ label :  4x1~ label :";

void writeRuler() {
    moveCursor(21, 1);
    writeText(kRulerIndent + kRulerDots, true);
    moveCursor(22, 1);
    writeText(kRulerIndent + kRulerNames, true);
}

// All six lines are asked on row 20, so the row is blanked first to remove the previous answer.
// The answer replaces the table entry even when it is empty, so pressing Enter erases an older
// comment.
void askOneCommentLine(int k) {
    moveCursor(20, 1);
    writeText(std::string(79, ' '), false);
    moveCursor(20, 1);
    const std::string prompt = "Line " + std::to_string(k) + "of6:";
    CommentTable(k) = promptEntry(prompt, false, false).text;
}

// The name and serial number asked once, with the preview of the heading they give;
// true when the answer asks for both again.
bool askTemplateOnce() {
    moveCursor(21, 20);
    AppState.templateName = promptEntry("Define Label Name, Max 8 Letters:", false, false).text;
    moveCursor(22, 30);
    AppState.serialNumber = promptEntry("Begining Serial Number:", false, true).number;
    moveCursor(23, 20);
    writeText("Label will appear as [", false);
    writeText(AppState.templateName, false);
    writeText(numberText(AppState.serialNumber) + " ", false);
    writeText("], ", false);
    const std::string answer = promptEntry("OK {Y/N}", true, false).text;
    // Only a single N or n asks again. An empty answer, or a longer one such as "no", accepts the
    // name and number.
    return answer.size() == 1 && (answer[0] == 'N' || answer[0] == 'n');
}

}  // namespace

// Loops until the reading is valid. An overflow writes its own message and then the redo message
// too. The cursor is not moved back, so the repeated prompt appears wherever the messages left it.
// A text request leaves number at 0, and a number request leaves text empty.
PromptResult promptEntry(const std::string& promptText, bool addQuestionMark, bool wantNumber) {
    for (;;) {
        writeText(promptText, false);
        if (addQuestionMark) writeText("? ", false);
        const std::string line = readLine();
        const EntryReading reading = wantNumber ? readNumberEntry(line) : readTextEntry(line);
        if (reading.verdict == EntryReading::Verdict::valid) return PromptResult{reading.text, reading.number};
        if (reading.verdict == EntryReading::Verdict::overflow) writeText("Overflow", true);
        writeText("Redo from start", true);
    }
}

void askCopies() {
    moveCursor(21, 25);
    // An empty line is a valid number entry and sets the copies to 0.
    AppState.copies = promptEntry("How Many Copies Of Each Label? ", false, true).number;
}

void askManualName() {
    moveCursor(21, 25);
    const std::string name = promptEntry("Input Disk Name for ALL Labels ", true, false).text;
    // Stored at a width of 11, while the menu panel shows the name at a width of 10.
    AppState.manualName = columnsWide(name, kManualNameWidth);
}

void enterCommentLines() {
    writeRuler();
    for (int k = 1; k <= kCommentTableSize; ++k) askOneCommentLine(k);
    int16_t filled = 0;
    for (int k = 1; k <= kCommentTableSize; ++k)
        if (!CommentTable(k).empty()) ++filled;
    AppState.commentLineCount = filled;
    // Comment mode is switched on even when all six lines were left empty.
    AppState.listingMode = ListingMode::comments;
}

void askSequenceTemplate() {
    while (askTemplateOnce()) {
    }
    // The name must be built before the number is lowered. With serial number 100 the name carries
    // 100, and the record then keeps 99.
    AppState.sequenceName = AppState.templateName + numberText(AppState.serialNumber);
    AppState.serialNumber = static_cast<int16_t>(AppState.serialNumber - 1);
}
