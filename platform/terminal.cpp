/*
 * Ignores the machine it is given and returns an empty string.
 */
#include "platform/terminal.h"

std::string attachTerminal(VirtualPc&) { return {}; }
