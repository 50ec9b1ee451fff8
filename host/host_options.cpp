/*
 * Sorts the command line into host options and the DOS command tail, and makes the usage text.
 * parseHostOptions goes through the arguments once, in order, and hands those that start with "--"
 * to takeOption, which sets a switch or finds the field for a value in a table. The first error
 * ends the walk: options before it stay set in the caller's HostOptions, but the command tail is
 * not written. An option given twice keeps its last value.
 */
#include "host/host_options.h"

#include "platform/printer_port.h"

namespace {

// The pointer to member lets one loop fill any of the text fields, so a new option with a value
// needs only a row in the table and a line in the usage text.
struct ValueOption {
    const char* name;
    std::string HostOptions::*field;
};

const ValueOption kValueOptions[] = {
    {"--drive-a", &HostOptions::driveA},
    {"--drive-b", &HostOptions::driveB},
    {"--drive-c", &HostOptions::driveC},
    {"--printer", &HostOptions::printer},
    {"--printer-model", &HostOptions::printerModel},
    {"--sound", &HostOptions::sound},
};

std::optional<std::string> takeOption(const std::string& arg, HostOptions& out) {
    // The comma sets the flag and then returns nullopt, which means no error. Switches must match
    // whole: "--mono=1" falls through to the table and ends as an unknown option.
    if (arg == "--mono") return out.mono = true, std::nullopt;
    if (arg == "--help") return out.help = true, std::nullopt;
    if (arg == "--version") return out.version = true, std::nullopt;
    const size_t eq = arg.find('=');
    // Only the first '=' divides: "--drive-a=disk=1.img" gives the value "disk=1.img". Without
    // one, eq is npos and the name is the whole argument.
    const std::string name = arg.substr(0, eq);
    for (const auto& option : kValueOptions) {
        if (name != option.name) continue;
        if (eq == std::string::npos || eq + 1 == arg.size())
            return "option " + name + " needs a value (" + name + "=...)";
        out.*option.field = arg.substr(eq + 1);
        return std::nullopt;
    }
    return "unknown option " + arg;
}

}  // namespace

std::optional<std::string> parseHostOptions(const std::vector<std::string>& args, HostOptions& out) {
    bool hostPart = true;
    std::string tail;
    for (const std::string& arg : args) {
        // Only the first "--" is dropped. After it everything is tail, so "L3 -- --x" gives the
        // tail "L3 --x".
        if (hostPart && arg == "--") {
            hostPart = false;
            continue;
        }
        if (hostPart && arg.rfind("--", 0) == 0) {
            if (auto error = takeOption(arg, out)) return error;
            continue;
        }
        if (!tail.empty()) tail += ' ';
        tail += arg;
    }
    out.commandTail = tail;
    return std::nullopt;
}

// The default printer target is asked for at each call, so the text follows what
// defaultPrinterTarget() returns.
std::string hostUsageText() {
    return "Usage: quorvex [HOST OPTIONS] [PROGRAM OPTIONS]\n"
           "Prints floppy-disk labels from the directory of the disk in drive A: or B:.\n"
           "\n"
           "Host options:\n"
           "  --drive-a=PATH     floppy image, block device (/dev/fd0) or folder for drive A:\n"
           "  --drive-b=PATH     the same for drive B:\n"
           "  --drive-c=DIR      folder that stands for drive C: (default: a private folder\n"
           "                     made for this run and removed at exit)\n"
           "  --printer=TARGET   where LPT1 goes: FILE.pdf or FILE.png (the built-in virtual\n"
           "                     printer draws the labels), any other file (raw ESC/P bytes,\n"
           "                     appended), a device such as /dev/usb/lp0, or |COMMAND for a\n"
           "                     spooler run by /bin/sh, one job per print run ('|lp -o raw');\n"
           "                     default: " +
           defaultPrinterTarget() +
           " in the current folder\n"
           "  --printer-model=M  a .pdf/.png printer spaces lines as ibm (default) or epson-fx\n"
           "  --sound=MODE       auto, alsa, pcspkr, none or wav:FILE (default auto)\n"
           "  --mono             monochrome display adapter\n"
           "  --help             this text\n"
           "  --version          the program's version\n"
           "\n"
           "Program options (any case, anywhere in the tail; see the help screen, key ?):\n"
           "  B:  S1-S4  F1-F3  P1 P2  H1-H3  L1-L4  ?  [colour]\n"
           "  example: quorvex --drive-a=disk.img L3 S2 [14]\n"
           "\n"
           "Runs in a terminal of at least 80x25. COLORTERM=truecolor (or 24bit) shows the\n"
           "PC's own colours, otherwise 16 colours are used. Ctrl-Z suspends the program.\n";
}
