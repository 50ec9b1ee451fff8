// The options of the Linux program itself, before the DOS command tail.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct HostOptions {
    std::string driveA;
    std::string driveB;
    std::string driveC;
    std::string printer;
    std::string printerModel = "ibm";
    std::string sound = "auto";
    bool mono = false;
    bool help = false;
    bool version = false;
    std::string commandTail;
};

// Arguments starting with "--" (up to a lone "--") are host options; all others, joined with
// single blanks, are the command tail. Returns an error text for an unknown or malformed option.
std::optional<std::string> parseHostOptions(const std::vector<std::string>& args, HostOptions& out);

std::string hostUsageText();
