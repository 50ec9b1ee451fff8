// SPDX-License-Identifier: MIT
// Any byte stream, in any pieces: the printer never crashes, never prints outside the paper
// and never keeps more than its box of paper.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/escp/interpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The first byte says where the stream is cut in two, as LPT1 writes arrive in pieces.
    const size_t cut = stream.empty() ? 0 : data[0] % (stream.size() + 1);
    escp::Interpreter printer(data[0] & 0x80 ? escp::PrinterModel::epsonFx : escp::PrinterModel::ibm);
    printer.feed(stream.substr(0, cut));
    printer.feed(stream.substr(cut));
    if (printer.pages().size() > escp::kMostPages) std::abort();
    for (const escp::Page& page : printer.pages()) {
        if (page.length <= 0 || page.length > escp::kLongestPage) std::abort();
        for (const escp::GlyphRun& run : page.runs) {
            if (run.text.empty() || run.x < escp::kLeftMargin || run.end() > escp::kLeftMargin + escp::kLineWidth) {
                std::abort();
            }
            if (run.top < 0 || run.top >= page.length) std::abort();
        }
    }
    return 0;
}
