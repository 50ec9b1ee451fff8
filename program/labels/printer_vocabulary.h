// SPDX-License-Identifier: MIT
// The control sequences, fixed texts and standard pieces that every label layout shares.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view kEsc = "\x1b";
inline const std::string Rule54(54, '-');
inline const std::string Rule14(14, '-');
inline const std::string Rule40(40, '-');
inline const std::string Rule79(79, '-');

enum class SummaryForm { longForm, shortForm };

// ESC and its letters, as two pieces ("S0" -> ESC, "S0").
void sendEscape(std::string_view letters);
// `count` blanks as one piece; nothing at all when count is 0 or less.
void sendBlanks(int32_t count);

// Pitch, width and quality, the heading (diskName) after `indent` blanks, then condensed.
void sendQualityPreamble(int32_t indent);
// The subscript date after `indent` blanks, with its line end.
void sendDatePiece(int32_t indent);
// The file count, bytes used and bytes free with their words; no script codes, no line end.
void sendSummaryText(SummaryForm form);

void sendSpacingCommand();
void sendRowPrefix();
void sendBlankSubstituteLine();
void sendFillerLine();
void sendFinalLine();

// In comment mode the body rows carry comments instead of file names.
bool inCommentMode();
