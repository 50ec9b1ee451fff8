// SPDX-License-Identifier: MIT
// The menu screen with the current settings in its twelve field boxes.
#pragma once

void refreshMenuPanel();
// The start column of the copies text of a given length.
int copiesColumn(int length);
