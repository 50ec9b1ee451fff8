// SPDX-License-Identifier: MIT
// A printer sink that keeps every byte in a text of the caller's: the unit tests and the
// fuzz target of the layouts read the printed stream from it.
#pragma once

#include <string>
#include <string_view>

#include "platform/printer/printer_sink.h"

class MemorySink : public PrinterSink {
public:
    explicit MemorySink(std::string& bytes) : bytes_(bytes) {}
    void write(std::string_view bytes) override { bytes_.append(bytes); }

private:
    std::string& bytes_;
};
