// SPDX-License-Identifier: MIT
#include "platform/printer_target.h"

#include <cctype>
#include <stdexcept>

#include "platform/printer/device_sink.h"

namespace escp {

std::optional<PrinterModel> printerModelNamed(std::string_view name) {
    if (name == "ibm") return PrinterModel::ibm;
    if (name == "epson-fx") return PrinterModel::epsonFx;
    return std::nullopt;
}

std::optional<DocumentKind> documentKindOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.size() <= 4) return std::nullopt;
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".pdf") return DocumentKind::pdf;
    if (ext == ".png") return DocumentKind::png;
    return std::nullopt;
}

}  // namespace escp

namespace {

constexpr std::string_view kCupsPrefix = "cups:";

}  // namespace

std::string PrinterTarget::text() const {
    switch (kind) {
        case PrinterTargetKind::command: return "|" + command;
        case PrinterTargetKind::cupsQueue: return std::string(kCupsPrefix) + queue;
        default: return path;
    }
}

std::string parsePrinterTarget(const std::string& value, PrinterTarget& out) {
    const escp::PrinterModel model = out.model;
    out = PrinterTarget{};
    out.model = model;
    if (value.empty()) return {};
    if (value.front() == '|') {
        if (value.size() == 1) return "--printer=| needs a spooler command after the bar";
        out.kind = PrinterTargetKind::command;
        out.command = value.substr(1);
    } else if (value.starts_with(kCupsPrefix)) {
        out.kind = PrinterTargetKind::cupsQueue;
        out.queue = value.substr(kCupsPrefix.size());
    } else if (const auto document = escp::documentKindOf(value)) {
        out.path = value;
        out.document = *document;
    } else {
        out.kind = isCharacterDevice(value) ? PrinterTargetKind::device : PrinterTargetKind::file;
        out.path = value;
    }
    return {};
}

std::string parsePrinterModel(const std::string& value, PrinterTarget& out) {
    const auto model = escp::printerModelNamed(value);
    if (!model) return "unknown printer model '" + value + "' (ibm or epson-fx)";
    out.model = *model;
    return {};
}

PrinterTarget printerTargetOf(const std::string& value) {
    PrinterTarget target;
    if (std::string error = parsePrinterTarget(value, target); !error.empty()) throw std::invalid_argument(error);
    return target;
}
