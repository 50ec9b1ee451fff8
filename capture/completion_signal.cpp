/*
 * Playing the completion signal returns at once and changes nothing.
 */
#include "capture/completion_signal.h"

void playCompletionSignal() {}
