// SPDX-License-Identifier: MIT
#include "program/state/app_state.h"

#include <cstdio>

#include "platform/dos.h"

AppStateRecord AppState;
TextTable<kFileTableSize> FileTable;
TextTable<kCommentTableSize> CommentTable;

std::string formatDateText(int month, int day, int year) {
    char text[16];
    // The remainders bound the width of each part, so the text always fits the 16 bytes. For
    // example, 3, 7, 1992 gives "03-07-1992".
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", month % 100, day % 100, year % 10000);
    return text;
}

void initAppState() {
    // The fresh record also empties what is not set below, such as manualName, sequenceName and
    // tempPath.
    AppState = AppStateRecord{};
    CommentTable.clear();
    FileTable.clear();
    // This must follow the clear. The first 24 entries become 12 blanks each, so they are not
    // empty() as the remaining ones are.
    for (int i = 1; i <= 24; ++i) FileTable(i) = std::string(12, ' ');

    AppState.diskName = " NO NAME ";
    AppState.templateName = " NO NAME ";
    AppState.serialNumber = 0;
    AppState.blankLabels = 0;

    const DosDate today = dosSystemDate();
    AppState.dateText = formatDateText(today.month, today.day, today.year);

    AppState.fileCount = 0;
    AppState.totalBytes = 0;
    AppState.bytesFree = 0;

    AppState.readDrive = "A:";
    AppState.workDrive = "C:";

    AppState.sortListing = 1;
    AppState.listingMode = ListingMode::sorted;
    AppState.headingStyle = HeadingStyle::diskName;
    AppState.labelSize = LabelSize::strip3x1;
    AppState.copies = 1;
    AppState.soundType = SoundType::bell;
    AppState.printQuality = PrintQuality::draft;
    AppState.commentLineCount = 0;
    AppState.menuColor = 15;
}
