// SPDX-License-Identifier: MIT
// The virtual PC's command interpreter, standing in for COMMAND.COM: the host's COMSPEC is
// no DOS interpreter and is never run, and nothing of the command reaches a host shell.
//
// It takes a command tail ("/C DIR A: | SORT > C:\QUORVEX.TMP"): commands joined by "|",
// output redirected with ">" or ">>" (the files created before any command runs), input
// with "<". It knows DIR and SORT; anything else is "Bad command or file name". Its messages
// are written to the screen at the cursor.
#pragma once

#include <string>

void runCommandInterpreter(const std::string& commandTail);
