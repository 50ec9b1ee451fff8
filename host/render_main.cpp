// SPDX-License-Identifier: MIT
// quorvex-render: renders a captured ESC/P printer stream as the paper would show it.
#include <getopt.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/options/version_text.h"
#include "host/stock/paper_choice.h"
#include "platform/documents/document_writer.h"
#include "platform/escp/interpreter.h"
#include "platform/exit_notes/terminal_safe.h"
#include "platform/posix/private_folder.h"

namespace {

// Turns a captured printer stream into a PDF or PNG in one pass: options are parsed and settled, a
// paper is chosen, the input is fed to an interpreter piece by piece, and the pages it holds at
// the end are written. Failures in parsing, settling and reading travel up as optional error
// texts, where an empty optional means success, while failures in writing arrive as exceptions.
// Both end in main, which prints them and picks the exit status. Nothing is written to OUTPUT
// until the whole input has been read.
constexpr int kUsageError = 2;
constexpr int kRunError = 1;

const char kUsage[] =
    "Usage: quorvex-render [OPTIONS] INPUT OUTPUT\n"
    "Renders an ESC/P printer stream (INPUT, or - for standard input) as the paper would show it:\n"
    "OUTPUT.pdf is a vector PDF with searchable text, OUTPUT.png one 300-dpi image per page\n"
    "(OUTPUT.png, OUTPUT-2.png, ...). OUTPUT - writes the document to standard output: a PDF,\n"
    "or with --format=png the PNG of a one-page stream.\n"
    "  --printer-model=ibm       ESC 2 starts the spacing stored by ESC A (default)\n"
    "  --printer-model=epson-fx  ESC A takes effect at once, ESC 2 is 1/6 inch\n"
    "  --format=pdf|png          the kind of document for OUTPUT - (default pdf); a file's\n"
    "                            kind is its extension's\n"
    "  --paper=SIZE              the paper, as quorvex takes it: a4, letter or another\n"
    "                            name libpaper knows (default: PAPERSIZE,\n"
    "                            /etc/papersize, the locale's paper, else letter)\n"
    "  -h, --help                this text\n"
    "  -V, --version             the program's version\n";

struct Arguments {
    std::string input;
    std::string output;
    escp::PrinterModel model = escp::PrinterModel::ibm;
    // Empty until --format or settleOutputKind fills it. After a parse that succeeds without
    // --help or --version it holds a value, which main relies on when it dereferences it.
    std::optional<escp::DocumentKind> format;
    std::string paper;  // --paper's name; empty: the system's paper
    bool help = false;
    bool version = false;
    bool toStandardOutput() const { return output == "-"; }
};

// Of the virtual printer's documents, the two this program writes.
std::optional<escp::DocumentKind> renderedKindOf(const std::string& path) {
    // Any kind other than these two is turned into nothing here, so callers need a single test for
    // both an unknown extension and a kind this program does not write.
    const auto kind = escp::documentKindOf(path);
    if (kind == escp::DocumentKind::pdf || kind == escp::DocumentKind::png) return kind;
    return std::nullopt;
}

// The message can repeat words from the command line, so it goes through terminalSafe before it
// reaches the terminal. The result is the exit status, so main can return it directly.
int usageError(const std::string& message) {
    std::cerr << "quorvex-render: " << terminalSafe(message) << "\n" << kUsage;
    return kUsageError;
}

// The values start at 256, above every character code, so a long option without a short form
// cannot be mistaken for 'h', 'V', or the '?' and ':' that getopt_long returns for errors.
enum : int { kPrinterModel = 256, kFormat, kPaper };

const option kOptions[] = {
    {"printer-model", required_argument, nullptr, kPrinterModel},
    {"format", required_argument, nullptr, kFormat},
    {"paper", required_argument, nullptr, kPaper},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// Stores one option in out and returns nothing, or returns the error text. A repeated option
// overwrites the earlier value, so the last one counts.
std::optional<std::string> takeOption(int code, const std::string& value, Arguments& out) {
    switch (code) {
        case kPrinterModel: {
            const auto model = escp::printerModelNamed(value);
            if (!model) return "unknown printer model " + value + " (ibm or epson-fx)";
            out.model = *model;
            return std::nullopt;
        }
        case kFormat:
            // The value is put behind a made-up file name so that --format and OUTPUT's extension
            // go through the same test: --format=png is looked up as document.png.
            out.format = renderedKindOf("document." + value);
            if (!out.format) return "unknown format " + value + " (pdf or png)";
            return std::nullopt;
        // The name is not checked here. An unknown paper is a warning from choosePaper later, not
        // a usage error.
        case kPaper: return out.paper = value, std::nullopt;
        case 'h': return out.help = true, std::nullopt;
        case 'V': return out.version = true, std::nullopt;
    }
    return "unknown option";
}

// The kind of document to write, or why OUTPUT cannot be one.
std::optional<std::string> settleOutputKind(Arguments& out) {
    if (out.toStandardOutput()) {
        // A stream has no extension to tell the kind, so --format decides and PDF is the fallback.
        if (!out.format) out.format = escp::DocumentKind::pdf;
        if (isatty(STDOUT_FILENO)) return "will not write a document to a terminal; redirect standard output";
        return std::nullopt;
    }
    const auto kind = renderedKindOf(out.output);
    if (!kind) return "OUTPUT must end in .pdf or .png (or be - for standard output): " + out.output;
    // For a file the extension decides, and --format may merely agree with it: --format=pdf with
    // out.png is refused, while out.png alone gives PNG.
    if (out.format && *out.format != *kind) return "--format does not match the extension of " + out.output;
    out.format = kind;
    return std::nullopt;
}

std::optional<std::string> parseArguments(int argc, char** argv, Arguments& out) {
    // Turns off getopt's own messages, so that an error is printed once, by usageError. The colon
    // that starts the option string below makes a missing value come back as ':' instead of '?',
    // which allows a separate text for it.
    opterr = 0;
    int code;
    while ((code = getopt_long(argc, argv, ":hV", kOptions, nullptr)) != -1) {
        if (code == '?') return std::string("unknown option ") + argv[optind - 1];
        if (code == ':') return std::string("option ") + argv[optind - 1] + " needs a value";
        // optarg is null for options that take no value, and a std::string must not be built from
        // null.
        if (auto error = takeOption(code, optarg != nullptr ? optarg : "", out)) return error;
    }
    // Comes before the count of files, so that --help works without INPUT and OUTPUT. A bad option
    // anywhere on the line is still an error, because the loop has run to its end first.
    if (out.help || out.version) return std::nullopt;
    // getopt_long moves the words that are not options behind the options, so from optind on just
    // the file names are left, even when options were typed after them.
    const std::vector<std::string> files(argv + optind, argv + argc);
    if (files.size() != 2) return "needs an INPUT and an OUTPUT";
    out.input = files[0];
    out.output = files[1];
    return settleOutputKind(out);
}

// The whole stream, fed to the printer as it is read, so a long one is never held in memory; a
// folder or a read error is an error, never an empty stream.
std::optional<std::string> feedInput(const std::string& name, escp::Interpreter& printer) {
    const bool standardInput = name == "-";
    // On Linux fopen can open a folder for reading; the failure then shows at the first fread,
    // which is why ferror is tested after the loop.
    std::FILE* in = standardInput ? stdin : std::fopen(name.c_str(), "rb");
    const std::string shown = standardInput ? std::string("standard input") : name;
    if (in == nullptr) return "cannot read " + shown + ": " + std::strerror(errno);
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) printer.feed(std::string_view(buffer, n));
    const bool failed = std::ferror(in) != 0;
    // Kept before fclose, which may change errno and so spoil the reason in the message.
    const int error = errno;
    // Standard input was not opened here and is left open.
    if (!standardInput) std::fclose(in);
    if (failed) return "cannot read " + shown + ": " + std::strerror(error);
    return std::nullopt;
}

void writeDocument(const std::vector<escp::Page>& pages, escp::DocumentKind kind, const std::string& path) {
    if (kind == escp::DocumentKind::pdf) {
        escp::writePdfDocument(pages, path);
    } else {
        escp::writePngDocument(pages, path);
    }
}

// cairo writes whole files, so the document is made in a scratch folder and then copied out.
void writeToStandardOutput(const std::vector<escp::Page>& pages, escp::DocumentKind kind) {
    const PrivateFolder scratch("quorvex-render");
    const std::string path = scratch.file(kind == escp::DocumentKind::pdf ? "out.pdf" : "out.png");
    writeDocument(pages, kind, path);
    // A second page's file beside the first shows that the stream did not fit in one PNG. The test
    // comes before the copy, so a refused document sends no bytes to standard output.
    if (std::filesystem::exists(escp::pngPagePath(path, 1)))
        throw std::runtime_error("the stream has more than one page; a PNG on standard output holds only one");
    std::ifstream in(path, std::ios::binary);
    std::cout << in.rdbuf();
    // Without the flush, bytes could still wait in the buffer when the state is tested below, and
    // a full disk or closed pipe would go unnoticed.
    std::cout.flush();
    if (!in || !std::cout)
        throw std::runtime_error(std::string("cannot write standard output: ") + std::strerror(errno));
}

}  // namespace

// Returns 0 on success and for --help or --version, 2 for a wrong command line, and 1 when reading
// or writing fails. With both --help and --version given, the help text is printed.
int main(int argc, char** argv) {
    Arguments args;
    if (auto error = parseArguments(argc, argv, args)) return usageError(*error);
    if (args.help) {
        std::cout << kUsage;
        return 0;
    }
    if (args.version) {
        std::cout << versionText("quorvex-render");
        return 0;
    }
    // The paper quorvex would draw on, by the same rule.
    const PaperChoice paper = choosePaper(args.paper, paperSourcesOfThisSystem());
    // A paper name that was passed over does not stop the run: the warning goes to standard error,
    // apart from a document on standard output.
    for (const std::string& warning : paper.warnings) std::cerr << "quorvex-render: " << warning << "\n";
    escp::Interpreter printer(args.model, paper.paper);
    // A read error ends the run here, so pages made from the part already read are not written.
    if (auto error = feedInput(args.input, printer)) {
        std::cerr << "quorvex-render: " << terminalSafe(*error) << "\n";
        return kRunError;
    }
    try {
        if (args.toStandardOutput()) {
            writeToStandardOutput(printer.pages(), *args.format);
        } else {
            writeDocument(printer.pages(), *args.format, args.output);
        }
    } catch (const std::exception& e) {
        std::cerr << "quorvex-render: " << terminalSafe(e.what()) << "\n";
        return kRunError;
    }
    return 0;
}
