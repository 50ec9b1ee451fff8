/*
 * Selects the text mode, sets the menu colour, then refreshes the menu panel.
 */
#include "control/command_line.h"

#include "control/app_state.h"
#include "platform/console.h"
#include "screen/menu_panel.h"

void applyCommandLine() {
    selectTextMode0();
    setColour(AppState.menuColor);
    refreshMenuPanel();
}
