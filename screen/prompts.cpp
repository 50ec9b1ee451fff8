/*
 * Defines prompts that return at once, promptEntry with a default result.
 */
#include "screen/prompts.h"

PromptResult promptEntry(const std::string&, bool, bool) { return {}; }
void askCopies() {}
void askManualName() {}
void enterCommentLines() {}
void askSequenceTemplate() {}
void showHelpScreen() {}
