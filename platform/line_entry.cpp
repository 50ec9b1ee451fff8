/*
 * Answers a line read at once with an empty string, without waiting.
 */
#include "platform/console.h"

std::string readLine() { return {}; }
