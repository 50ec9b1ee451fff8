// SPDX-License-Identifier: MIT
#include "program/screen/menu_panel.h"

#include <cmath>
#include <string>

#include "platform/console.h"
#include "program/screen/stored_screens.h"
#include "program/state/app_state.h"
#include "program/state/number_text.h"
#include "program/state/text_columns.h"

namespace {

// Text for a 1-based choice; a value out of range shows nothing.
template <size_t N>
std::string choiceText(const char* const (&texts)[N], int choice) {
    return choice >= 1 && choice <= static_cast<int>(N) ? texts[choice - 1] : "";
}

// In this and the following tables the entry order must match the enum numbers, because choiceText
// takes entry choice - 1.
const char* const kListingTexts[] = {"  Sorted  ", " UnSorted ", " Comments "};
const char* const kHeadingTexts[] = {"Disk Name ", " Manual  ", "Sequence "};
// The hex escapes end at the "~" or the closing quote. A hex digit placed directly after one would
// be read as part of it.
const char* const kSizeTexts[] = {" 5\xAC~ 3x1~", " 5\xAC~ 4x1~", " 3\xAB~ 2x2~", " 5\xAC~ 5x1\xAB"};
const char* const kSoundTexts[] = {"  Bell   ", " Chimes  ", " Buzzer  ", " Silent  "};
const char* const kQualityTexts[] = {"  Draft  ", "  Extra  "};
const std::string kNineBlanks(9, ' ');

// Besides giving the text, this brings sortListing into line with the mode. Comment mode changes
// nothing, so the last choice between sorted and unsorted survives while comments are shown.
std::string listingTextKeepingSort() {
    if (AppState.listingMode == ListingMode::sorted) AppState.sortListing = 1;
    if (AppState.listingMode == ListingMode::unsorted) AppState.sortListing = 0;
    return choiceText(kListingTexts, choiceNumber(AppState.listingMode));
}

// Outside comment mode the count does not apply. In comment mode with no filled lines the box is
// left blank rather than showing a zero.
std::string commentText() {
    if (AppState.listingMode != ListingMode::comments) return "   N/A   ";
    if (AppState.commentLineCount == 0) return kNineBlanks;
    return numberText(AppState.commentLineCount) + " Lines";
}

// In sequence style neither test matches and the name stays empty; sequenceText then shows the
// heading in the box below.
std::string headingNameText() {
    std::string name;
    if (AppState.headingStyle == HeadingStyle::diskName) name = AppState.diskName;
    if (AppState.headingStyle == HeadingStyle::manual) name = AppState.manualName;
    return columnsWide(name, 10);
}

// A sequence name may be longer than its box right after the prompt; it is shown up to the
// screen's right edge rather than spilling onto the next row over other fields.
std::string sequenceText() {
    if (AppState.headingStyle != HeadingStyle::sequence) return kNineBlanks;
    // Columns 59 to 80 inclusive, which is 22 characters.
    constexpr size_t kRoomToEdge = 80 - 59 + 1;
    return AppState.sequenceName.substr(0, kRoomToEdge);
}

void writeField(int row, int column, const std::string& text) {
    moveCursor(row, column);
    writeText(text, true);
}

}  // namespace

// Centres the text by moving its start left one column for every two characters. Length 1 gives 20
// + floor(9.5) = 29, length 2 also 29, length 3 gives 28.
int copiesColumn(int length) { return 20 + static_cast<int>(std::floor(10.0 - length / 2.0)); }

// The stored screen goes first because it rewrites every cell: it clears the old field texts, and
// anything written before it would be lost. Rows 7 to 12 and the columns must agree with the boxes
// that drawPanelRow puts at columns 25 and 58. A refresh also updates sortListing through
// listingTextKeepingSort.
void refreshMenuPanel() {
    showScreenImage(MenuScreen());
    const std::string listing = listingTextKeepingSort();
    const std::string copies = numberText(AppState.copies);
    setColour(AppState.menuColor);
    writeField(7, 30, AppState.readDrive);
    writeField(8, 26, listing);
    writeField(9, 27, choiceText(kHeadingTexts, choiceNumber(AppState.headingStyle)));
    writeField(10, 26, choiceText(kSizeTexts, choiceNumber(AppState.labelSize)));
    writeField(11, copiesColumn(static_cast<int>(copies.size())), copies);
    writeField(12, 27, choiceText(kSoundTexts, choiceNumber(AppState.soundType)));
    writeField(7, 60, choiceText(kQualityTexts, choiceNumber(AppState.printQuality)));
    writeField(8, 60, commentText());
    writeField(9, 60, headingNameText());
    writeField(10, 59, sequenceText());
    // The last two boxes belong to the help and quit keys and have no setting behind them, so
    // their texts are fixed.
    writeField(11, 60, "  Help   ");
    writeField(12, 60, " But Why ");
}
