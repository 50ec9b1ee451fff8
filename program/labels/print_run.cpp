// SPDX-License-Identifier: MIT
#include "program/labels/print_run.h"

#include "platform/printer_port.h"
#include "program/capture/completion_signal.h"
#include "program/capture/listing_capture.h"
#include "program/labels/label_layouts.h"
#include "program/labels/label_preparation.h"
#include "program/screen/status_box.h"
#include "program/state/app_state.h"
#include "program/state/number_text.h"
#include "program/state/text_columns.h"

namespace {

constexpr int kSequenceColumns = 11;
constexpr int kBlankEntries = 100;
constexpr int kBlankEntryColumns = 14;

void advanceSequence() {
    // 16-bit without a range check: 32767 is followed by -32768.
    AppState.serialNumber = static_cast<int16_t>(AppState.serialNumber + 1);
    AppState.sequenceName = columnsWide(AppState.templateName + numberText(AppState.serialNumber), kSequenceColumns);
}

void blankBodyEntries() {
    for (int i = 1; i <= kBlankEntries; ++i) FileTable(i) = std::string(kBlankEntryColumns, ' ');
}

void printBySize() {
    switch (AppState.labelSize) {
        case LabelSize::square2x2: printLabels2x2(); break;
        case LabelSize::wide5x1Half: printLabels5x1Half(); break;
        default: printLabels3x1Or4x1(); break;
    }
}

}  // namespace

void runPrintJob() {
    advanceSequence();
    if (AppState.blankLabels != 1) {
        captureListing();
        playCompletionSignal();
    } else {
        blankBodyEntries();
    }
    showStatusBox(kPrintingLine);
    printBySize();
    // Keys typed ahead start the next run without a wait for a key, so the job is handed
    // over here: each run is one spooler job, checked before the next one starts.
    printerIdle();
}
