// SPDX-License-Identifier: MIT
// The prompts opened from the menu and the help screen.
#pragma once

#include <string>

#include "program/state/app_state.h"

// A typed line read as a text, or as a 16-bit number when wantNumber; asks again until valid.
struct PromptResult {
    std::string text;
    int16_t number = 0;
};
PromptResult promptEntry(const std::string& promptText, bool addQuestionMark, bool wantNumber);

void askCopies();
void askManualName();
void enterCommentLines();
void askSequenceTemplate();
void showHelpScreen();
