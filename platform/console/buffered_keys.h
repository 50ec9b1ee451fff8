// SPDX-License-Identifier: MIT
// The keyboard as line entry reads it: pasted keys come too, marked as pasted. Everywhere
// else (readKeyNoWait) a paste is refused whole with the bell.
#pragma once

#include "platform/keyboard/keyboard.h"

// Sleeps until a key is in the buffer and takes it.
BufferedKey waitForBufferedKey();

// The bell for a paste whose rest was dropped, once per paste.
void ringForRefusedPaste();
