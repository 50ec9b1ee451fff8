// SPDX-License-Identifier: MIT
#include "program/control/program.h"

#include "platform/console.h"
#include "platform/failure.h"
#include "program/control/command_line.h"
#include "program/labels/print_run.h"
#include "program/screen/menu_panel.h"
#include "program/screen/prompts.h"
#include "program/screen/stored_screens.h"
#include "program/state/app_state.h"

namespace {

// One more, back to 1 past the highest value; only the upper bound is tested.
void stepChoice(int16_t& choice, int highest) {
    choice = static_cast<int16_t>(choice + 1);
    // With a highest value of 3, the steps run 1, 2, 3 and back to 1.
    if (choice > highest) choice = 1;
}

template <typename Choice>
void stepChoice(Choice& setting, Choice highest) {
    // The enum is stepped as a number and cast back, so its values must run from 1 to the highest
    // without gaps.
    auto choice = static_cast<int16_t>(setting);
    stepChoice(choice, choiceNumber(highest));
    setting = static_cast<Choice>(choice);
}

bool isKey(const std::string& key, char upper, char lower) {
    // A key string of any other length, including the empty one, matches no letter.
    return key.size() == 1 && (key[0] == upper || key[0] == lower);
}

void quit() {
    showExitScreen();
    endProgram(0);
}

}  // namespace

void showExitScreen() {
    showScreenImage(ExitScreen());
    moveCursor(15, 1);
}

void handleMenuKey(const std::string& key) {
    // The tests follow one another without else, but no key matches two of the actions. A key that
    // matches none still redraws the panel.
    if (key == "\x1b") quit();
    if (isKey(key, 'Q', 'q')) quit();
    if (key == "\r") runPrintJob();
    if (isKey(key, 'D', 'd')) AppState.readDrive = AppState.readDrive == "A:" ? "B:" : "A:";
    if (isKey(key, 'F', 'f')) stepChoice(AppState.listingMode, ListingMode::comments);
    if (isKey(key, 'H', 'h')) stepChoice(AppState.headingStyle, HeadingStyle::sequence);
    if (isKey(key, 'L', 'l')) stepChoice(AppState.labelSize, LabelSize::wide5x1Half);
    if (isKey(key, 'M', 'm')) askCopies();
    if (isKey(key, 'S', 's')) stepChoice(AppState.soundType, SoundType::silent);
    if (isKey(key, 'P', 'p')) stepChoice(AppState.printQuality, PrintQuality::extra);
    if (isKey(key, 'N', 'n')) {
        askManualName();
        AppState.headingStyle = HeadingStyle::manual;
    }
    if (isKey(key, 'C', 'c')) enterCommentLines();
    if (key == "?") showHelpScreen();
    // The command line may set a colour up to 31; from anything above 14 the next step is 1, and 0
    // is never reached by stepping.
    if (isKey(key, 'A', 'a')) stepChoice(AppState.menuColor, 15);
    if (isKey(key, 'T', 't')) {
        AppState.headingStyle = HeadingStyle::sequence;
        askSequenceTemplate();
    }
    if (isKey(key, 'B', 'b')) {
        // Tells runPrintJob to skip the disk and the layouts to replace the summary line. It stays
        // set until runMenuLoop clears it on its next pass.
        AppState.blankLabels = 1;
        runPrintJob();
    }
    refreshMenuPanel();
}

void runMenuLoop() {
    for (;;) {
        const std::string key = readKeyNoWait();
        // Cleared before the key is handled, so Enter after a blank run reads the disk again.
        AppState.blankLabels = 0;
        if (key.empty()) continue;
        handleMenuKey(key);
    }
}

void startProgram() {
    // Must come first: the command line options are written over the state it sets up.
    initAppState();
    applyCommandLine();
    runMenuLoop();
}
