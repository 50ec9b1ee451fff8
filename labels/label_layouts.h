// The label layouts; each prints `copies` identical labels from AppState.
#pragma once

// labelSize 2 prints the 4x1 strip, any other value the 3x1 strip.
void printLabels3x1Or4x1();
// labelSize 3: the square label with its centred heading.
void printLabels2x2();
// labelSize 4: the wide five-column label.
void printLabels5x1Half();
