// SPDX-License-Identifier: MIT
#include "program/control/command_line.h"

#include "platform/console.h"
#include "platform/dos.h"
#include "program/control/command_tail.h"
#include "program/screen/menu_panel.h"
#include "program/screen/prompts.h"
#include "program/state/app_state.h"

void applyCommandLine() {
    const std::string tail = commandTailText(dosCommandTail());
    applyTailOptions(tail);
    if (tail.find('?') != std::string::npos) {
        // The colour option is not applied yet, so help shows in the start-up colour.
        refreshMenuPanel();
        showHelpScreen();
    }
    if (const auto colour = colourOption(tail)) AppState.menuColor = *colour;
    selectTextMode0();
    setColour(AppState.menuColor);
    refreshMenuPanel();
}
