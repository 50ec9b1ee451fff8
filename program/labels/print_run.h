// SPDX-License-Identifier: MIT
// One print run: serial number, listing or blank entries, status box, layout.
#pragma once

void runPrintJob();
