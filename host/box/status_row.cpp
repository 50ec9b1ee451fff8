// SPDX-License-Identifier: MIT
#include "host/box/status_row.h"

#include <array>

#include "platform/display/video.h"
#include "platform/documents/cups/cups_connection.h"
#include "platform/machine.h"

namespace {

// Keeps the latest text of each status part and joins them into one row. setStatusPart uses the
// enum value as the array index and redraws from the whole array, so the order of StatusPart is
// the order on the row, and a new part needs a larger array.
std::array<std::string, 3>& parts() {
    static std::array<std::string, 3> kept;
    return kept;
}

constexpr const char* kBetweenParts = "; ";

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "é" is two bytes but one
// column.
size_t columnsOf(const std::string& text) {
    size_t columns = 0;
    for (const char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return columns;
}

std::string targetName(const PrinterTarget& target) {
    switch (target.kind) {
        case PrinterTargetKind::cupsQueue: return cupsQueueName(target.queue);
        case PrinterTargetKind::command: return "the command " + target.command;
        case PrinterTargetKind::file:
        case PrinterTargetKind::device:
        case PrinterTargetKind::document: break;
    }
    return target.path;
}

}  // namespace

void setStatusPart(StatusPart part, const std::string& text) {
    parts()[static_cast<size_t>(part)] = text;
    showHostStatusLine(statusRowText({parts().begin(), parts().end()}, static_cast<size_t>(kScreenColumns)));
}

std::string labelsWentText(int labels, const PrinterTarget& target) {
    if (labels <= 0) return {};
    return std::to_string(labels) + (labels == 1 ? " label went to " : " labels went to ") + targetName(target);
}

std::string statusRowText(const std::vector<std::string>& said, size_t width) {
    std::string text;
    for (const std::string& part : said) {
        if (part.empty()) continue;
        if (text.empty()) {
            text = part;
            continue;
        }
        const std::string longer = text + kBetweenParts + part;
        // The first part that does not fit ends the row, even if a later one would. At width 80,
        // 50 columns plus the separator's 2 leave room for 28.
        if (columnsOf(longer) > width) break;
        text = longer;
    }
    return text;
}
