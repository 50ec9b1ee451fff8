// SPDX-License-Identifier: MIT
// Where LPT1's bytes end up: a file, a device, a spooler, or the virtual printer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The size of one label in the page model's units (1/10800 inch). Made only by name, so that no
// bare number is ever taken for it.
struct LabelExtent {
    constexpr LabelExtent() = default;
    constexpr explicit LabelExtent(int32_t labelWidth, int32_t labelHeight) : width(labelWidth), height(labelHeight) {}
    int32_t width = 0;
    int32_t height = 0;
};

// The labels of a print job: the size of one, the line feeds that print one, and how many the
// run prints.
struct LabelRun {
    LabelExtent label;
    int lineEnds = 12;
    int labels = 1;  // the copies the run prints
};

class PrinterSink {
public:
    virtual ~PrinterSink() = default;
    // Raises a PlatformFailure with the printer's message when the bytes cannot be delivered.
    virtual void write(std::string_view bytes) = 0;
    // A print job of these labels starts: a printer that places labels on paper needs to know
    // where one ends and the next begins.
    virtual void startLabelRun(const LabelRun& /*labels*/) {}
    // The program goes back to wait for a key: hand over what was printed so far.
    virtual void idle() {}
    // The program ends.
    virtual void close() {}
    // Where the labels went, for the user once the program has ended: "in FILE, pages 4-5",
    // "to CUPS queue "Office" as job 17".
    // Empty: the user is not told.
    virtual std::string whereLabelsWent() const { return {}; }
};
