// SPDX-License-Identifier: MIT
// The built-in DIR command.
#pragma once

#include <string>
#include <vector>

enum class CommandOutcome { done, aborted };

// arguments: the words after DIR ("A:", "B:\UTILS", "A:*.COM"). The listing goes to output;
// the interpreter's own complaints and the critical-error question go to the screen.
CommandOutcome runDirCommand(const std::vector<std::string>& arguments, std::string& output);
