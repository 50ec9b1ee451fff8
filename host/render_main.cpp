// quorvex-render: renders a captured ESC/P printer stream as the paper would show it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/escp/document_writer.h"
#include "platform/escp/interpreter.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kRunError = 1;

const char kUsage[] =
    "Usage: quorvex-render [--printer-model=ibm|epson-fx] INPUT OUTPUT\n"
    "Renders an ESC/P printer stream (INPUT, or - for standard input) as the paper would show it:\n"
    "OUTPUT.pdf is a vector PDF with searchable text, OUTPUT.png one 300-dpi image per page\n"
    "(OUTPUT.png, OUTPUT-2.png, ...).\n"
    "  --printer-model=ibm       ESC 2 starts the spacing stored by ESC A (default)\n"
    "  --printer-model=epson-fx  ESC A takes effect at once, ESC 2 is 1/6 inch\n";

struct Arguments {
    std::string input;
    std::string output;
    escp::PrinterModel model = escp::PrinterModel::ibm;
};

int usageError(const std::string& message) {
    std::cerr << "quorvex-render: " << message << "\n" << kUsage;
    return kUsageError;
}

std::optional<std::string> parseArguments(int argc, char** argv, Arguments& out) {
    std::vector<std::string> files;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && arg.rfind("--printer-model=", 0) == 0) {
            const auto model = escp::printerModelNamed(arg.substr(16));
            if (!model) return "unknown printer model " + arg.substr(16) + " (ibm or epson-fx)";
            out.model = *model;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            return "unknown option " + arg;
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) return "needs an INPUT and an OUTPUT";
    out.input = files[0];
    out.output = files[1];
    if (!escp::documentKindOf(out.output)) return "OUTPUT must end in .pdf or .png: " + out.output;
    return std::nullopt;
}

// The whole stream, fed to the printer as it is read, so a long one is never held in memory; a
// folder or a read error is an error, never an empty stream.
std::optional<std::string> feedInput(const std::string& name, escp::Interpreter& printer) {
    const bool standardInput = name == "-";
    std::FILE* in = standardInput ? stdin : std::fopen(name.c_str(), "rb");
    const std::string shown = standardInput ? std::string("standard input") : name;
    if (in == nullptr) return "cannot read " + shown + ": " + std::strerror(errno);
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) printer.feed(std::string_view(buffer, n));
    const bool failed = std::ferror(in) != 0;
    const int error = errno;
    if (!standardInput) std::fclose(in);
    if (failed) return "cannot read " + shown + ": " + std::strerror(error);
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    Arguments args;
    if (auto error = parseArguments(argc, argv, args)) return usageError(*error);
    escp::Interpreter printer(args.model);
    if (auto error = feedInput(args.input, printer)) {
        std::cerr << "quorvex-render: " << *error << "\n";
        return kRunError;
    }
    try {
        if (*escp::documentKindOf(args.output) == escp::DocumentKind::pdf) {
            escp::writePdfDocument(printer.pages(), args.output);
        } else {
            escp::writePngDocument(printer.pages(), args.output);
        }
    } catch (const std::exception& e) {
        std::cerr << "quorvex-render: " << e.what() << "\n";
        return kRunError;
    }
    return 0;
}
