// SPDX-License-Identifier: MIT
// How many line feeds one label of the menu's current settings makes: what the virtual
// printer needs to know where each label of a print run ends.
#pragma once

#include "platform/printer/printer_sink.h"

// The layout's own lines, and in comment mode the breaks the printer channel adds to a comment
// row that reaches column 80, so that a long comment does not push every later label of the
// run a line into the next one.
LabelRun currentLabelRun();
