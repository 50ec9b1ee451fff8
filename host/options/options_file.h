// SPDX-License-Identifier: MIT
// The user's usual host options, kept in a file: one long option a line, '#' comments.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/options/host_options.h"

// $XDG_CONFIG_HOME/quorvex/options, else ~/.config/quorvex/options; empty without either.
std::string optionsFilePath();

// Each line that is not blank or a comment is one long option with or without its dashes,
// its value after '=' or a blank: "--printer=labels.pdf", "sheet Avery 5196", "mono". A
// missing file gives nothing; an error is "FILE:LINE: reason" (or "FILE: reason").
std::optional<std::string> readOptionsFile(const std::string& path, HostOptions& options);

// The command line over the options read before: whatever it gives wins, a list such as the
// disks of --drive-a as a whole.
std::optional<std::string> parseHostOptionsOver(const std::vector<std::string>& args, HostOptions& options);
