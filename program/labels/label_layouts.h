// SPDX-License-Identifier: MIT
// The label layouts; each prints `copies` identical labels from AppState.
#pragma once

// LabelSize::strip4x1 prints the 4x1 strip, any other size the 3x1 strip.
void printLabels3x1Or4x1();
// LabelSize::square2x2: the square label with its centred heading.
void printLabels2x2();
// LabelSize::wide5x1Half: the wide five-column label.
void printLabels5x1Half();
