// SPDX-License-Identifier: MIT
#include "platform/printer_target.h"

#include <cctype>
#include <stdexcept>
#include <utility>

#include "platform/printer/device_sink.h"

namespace escp {

std::optional<PrinterModel> printerModelNamed(std::string_view name) {
    if (name == "ibm") return PrinterModel::ibm;
    if (name == "epson-fx") return PrinterModel::epsonFx;
    return std::nullopt;
}

std::optional<DocumentKind> documentKindOf(const std::string& path) {
    static constexpr std::pair<std::string_view, DocumentKind> kExtensions[] = {
        {".pdf", DocumentKind::pdf}, {".png", DocumentKind::png}, {".ps", DocumentKind::postScript},
        {".eps", DocumentKind::eps}, {".svg", DocumentKind::svg}, {".txt", DocumentKind::text},
    };
    // Only the part after the last slash is matched, so "jobs.pdf/raw" is no document.
    const size_t slash = path.rfind('/');
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // tolower is undefined for negative values, which bytes above 127 become where char is signed;
    // hence the inner cast.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [extension, kind] : kExtensions) {
        // The strict comparison rejects a bare ".pdf": 4 characters against 4. The dot in each
        // extension keeps "a.eps" from matching ".ps", so table order does not matter.
        if (name.size() > extension.size() && name.ends_with(extension)) return kind;
    }
    return std::nullopt;
}

}  // namespace escp

namespace {

constexpr std::string_view kCupsPrefix = "cups:";

}  // namespace

std::string PrinterTarget::text() const {
    switch (kind) {
        case PrinterTargetKind::command: return "|" + command;
        // The default queue, an empty name, gives "cups:", which parsePrinterTarget reads back as
        // the same target.
        case PrinterTargetKind::cupsQueue: return std::string(kCupsPrefix) + queue;
        default: return path;
    }
}

std::string parsePrinterTarget(const std::string& value, PrinterTarget& out) {
    const escp::PrinterModel model = out.model;
    // Clears what an earlier value left behind. The model is carried over, so parsePrinterModel
    // may run before or after this.
    out = PrinterTarget{};
    out.model = model;
    if (value.empty()) return {};
    if (value.front() == '|') {
        // out already holds the default document here, not its earlier target.
        if (value.size() == 1) return "--printer=| needs a spooler command after the bar";
        out.kind = PrinterTargetKind::command;
        out.command = value.substr(1);
    } else if (value.starts_with(kCupsPrefix)) {
        // The prefix is tested before the extension: "cups:a.pdf" is the queue "a.pdf", while
        // "./cups:a.pdf" is a document.
        out.kind = PrinterTargetKind::cupsQueue;
        out.queue = value.substr(kCupsPrefix.size());
    } else if (const auto document = escp::documentKindOf(value)) {
        out.path = value;
        out.document = *document;
    } else {
        // Reached only when no document extension matched, so the host is asked about the path
        // last.
        out.kind = isCharacterDevice(value) ? PrinterTargetKind::device : PrinterTargetKind::file;
        out.path = value;
    }
    return {};
}

std::string parsePrinterModel(const std::string& value, PrinterTarget& out) {
    const auto model = escp::printerModelNamed(value);
    // Returns before out is touched, so the earlier model stays in force.
    if (!model) return "unknown printer model '" + value + "' (ibm or epson-fx)";
    out.model = *model;
    return {};
}

PrinterTarget printerTargetOf(const std::string& value) {
    PrinterTarget target;
    if (std::string error = parsePrinterTarget(value, target); !error.empty()) throw std::invalid_argument(error);
    return target;
}
