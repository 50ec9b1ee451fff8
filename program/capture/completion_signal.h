// SPDX-License-Identifier: MIT
// The sound that tells the user the disk has been read.
#pragma once

void playCompletionSignal();
