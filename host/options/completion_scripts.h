// SPDX-License-Identifier: MIT
// The zsh and fish completions of quorvex's options, written from the option table.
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

// How the value of each option that takes one completes, and of the option of this name
// (nullptr for one not listed).
const std::vector<CompletedValue>& completedValues();
const CompletedValue* completedValueOf(std::string_view option);

// The help of table[index] cut to the few words a completion menu shows beside the option.
std::string optionSummary(const std::vector<HostOption>& table, size_t index);

// The text of the zsh completion function _quorvex and of fish's quorvex.fish.
std::string zshCompletion();
std::string fishCompletion();
