// SPDX-License-Identifier: MIT
#include "program/labels/label_preparation.h"

#include "program/state/app_state.h"
#include "program/state/text_columns.h"

namespace {
// Shapes the heading and file names in place in AppState, where the layouts then read them.
constexpr int kHeadingColumns = 11;
constexpr int kEntryColumns = 14;
constexpr int32_t kCentredField = 12;
}  // namespace

void padHeading() { AppState.diskName = columnsWide(AppState.diskName, kHeadingColumns); }

void padFileNames(int lastIndex) {
    // In place: the 3x1 and 4x1 labels pad all 1024 entries before every copy.
    for (int i = 1; i <= lastIndex; ++i) FileTable(i).resize(kEntryColumns, ' ');
}

void chooseHeading() {
    // Overwrites the captured disk name, which is then gone until a listing brings a new one.
    if (AppState.headingStyle == HeadingStyle::manual) AppState.diskName = AppState.manualName;
    if (AppState.headingStyle == HeadingStyle::sequence) AppState.diskName = AppState.sequenceName;
}

void centreHeading() {
    std::string& name = AppState.diskName;
    const size_t end = name.find_last_not_of(' ');
    name.erase(end == std::string::npos ? 0 : end + 1);
    // "GAMES" gives (12 - 5) / 2 = 3; an all-blank name becomes empty and gives 6.
    AppState.headingPad = (kCentredField - static_cast<int32_t>(name.size())) / 2;
}
