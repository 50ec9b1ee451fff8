// SPDX-License-Identifier: MIT
// quorvex's and quorvex-render's options as a shell's completion offers them: each with a
// summary of its help and what its value completes to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/options/host_options.h"

// What a shell offers for an option's value.
enum class ValueCompletion {
    text,       // nothing: a name or a number the user makes up
    file,       // any file
    folder,     // folders only
    catalogue,  // files with one of the extensions in words
    word,       // one of words
    sound,      // one of words, or wav: and a file
    printer,    // a file, or cups: and a queue lpstat knows
    sheet,      // list, or a sheet --sheet=list shows for the label size on the line
};

struct CompletedValue {
    const char* option;
    ValueCompletion kind;
    std::vector<std::string> words;
};

// How the value of each host option that takes one completes, and of the one of this name
// (nullptr for one not listed).
const std::vector<CompletedValue>& completedValues();
const CompletedValue* completedValueOf(std::string_view option);

// The help of table[index] cut to the few words a completion menu shows beside the option.
std::string optionSummary(const std::vector<HostOption>& table, size_t index);

// One option as a completion offers it.
struct CompletedOption {
    std::string name;         // without the dashes
    char shortName = 0;       // 0 for none
    std::string valueName;    // empty for a switch
    std::string summary;      // shown beside the name
    CompletedValue value{};   // what follows the name (a switch's is never asked for)
    bool repeats = false;     // may come again, each time one more value
    bool endsTheRun = false;  // --help and --version: nothing else follows
};

// quorvex's options from the option table, and quorvex-render's (its --help lists the same
// ones; the shell tests compare them).
std::vector<CompletedOption> quorvexCompletedOptions();
std::vector<CompletedOption> renderCompletedOptions();
