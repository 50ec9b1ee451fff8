// SPDX-License-Identifier: MIT
// The options of the Linux program itself, before the DOS command tail.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/drives/disk_title.h"
#include "platform/printer_target.h"

struct HostOptions {
    // The disks of A: and B: in the order given: a stack when there are several.
    std::vector<std::string> driveA;
    std::vector<std::string> driveB;
    std::string driveC;
    std::string labelA;  // a folder drive's label instead of its folder's name
    std::string labelB;
    DiskTitle title = DiskTitle::volume;  // what heads the labels
    PrinterTarget printer;                // with the printer model
    std::vector<std::string> catalog;     // the catalogues of the disks labelled
    bool resume = false;                  // batch: pass over disks a catalogue holds unchanged
    std::string find;                     // a file name pattern to look up in the catalogue
    bool duplicates = false;              // the catalogue's disks that are one
    std::string exportTo;                 // a CSV, JSONL or HTML file written from the catalogue
    std::vector<std::string> dat;         // DAT files that name disks by their images' hashes
    unsigned jobs = 0;                    // threads hashing a batch's images; 0: one a core
    std::string sound = "auto";
    std::string paper;   // a paper's name, in lower case; empty: the system's paper
    std::string sheet;   // a label sheet template, or "list"
    int sheetStart = 0;  // 1-based label of the first sheet; 0 when not given
    bool outlines = false;
    bool sheetOffsetGiven = false;
    double sheetOffsetXmm = 0;
    double sheetOffsetYmm = 0;
    bool mono = false;
    bool batch = false;
    int copies = 0;  // batch mode's labels per disk; 0 when not given (the program's default)
    bool help = false;
    bool version = false;
    std::string commandTail;
};

// One host option. To add one, add a field to HostOptions and one entry to the table in
// host_options.cpp; --help, the parser and the completion list follow from the entry.
struct HostOption {
    const char* name;       // the long name without its dashes
    char shortName;         // 0 when the option has no short form
    const char* valueName;  // nullptr for a switch
    std::string help;       // for --help, which wraps it to fit 80 columns
    // Takes the value (empty for a switch); an error text when the value cannot be right.
    std::optional<std::string> (*apply)(HostOptions& out, const std::string& value);
    // For a list such as a shell glob's expansion: the plain arguments right after the value
    // that name existing files or folders are more values, up to the first that does not.
    std::vector<std::string> HostOptions::*moreValues = nullptr;
};

const std::vector<HostOption>& hostOptionTable();

// getopt_long's rules for host options: --opt VALUE, --opt=VALUE, unique abbreviations, -h and -V,
// anywhere before a lone "--". Every other argument, in its order and joined with single blanks,
// is the command tail, also one that begins with a single "-" (DOS options such as -L3 or /?).
// Returns an error text for an unknown, ambiguous or malformed option: a usage error.
std::optional<std::string> parseHostOptions(const std::vector<std::string>& args, HostOptions& out);

std::string hostUsageText();
