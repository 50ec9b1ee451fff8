// SPDX-License-Identifier: MIT
// The options of the DOS command tail.
#pragma once

void applyCommandLine();
