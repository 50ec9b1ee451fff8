// SPDX-License-Identifier: MIT
// DOS paths: their names in 8.3 form, and their resolution inside a drive's host folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"
#include "platform/posix/unique_fd.h"

// The 11-byte directory form of one path component, upper case, base cut to 8 and extension
// to 3 as DOS cuts them; nullopt for a name DOS refuses (wildcards, control characters, ...).
std::optional<std::string> dosName11(std::string_view component);
// "README  TXT" -> "README.TXT", "UTILS      " -> "UTILS".
std::string displayName(const std::string& name11);

struct SplitDosPath {
    char drive = 'C';                     // upper case; the current drive C: when none is given
    std::vector<std::string> components;  // 11-byte names, "." and ".." already applied
};
// nullopt with error set to DOS's message for a path that names nothing DOS could reach.
std::optional<SplitDosPath> splitDosPath(std::string_view dosPath, std::string& error);

enum class DosPathUse { read, write, create };

struct ResolvedDosPath {
    UniqueFd folder;       // the folder that holds the file, opened without following links
    std::string hostName;  // the file's name in that folder
    bool workDrive = false;
};

ResolvedDosPath resolveDosPath(std::string_view dosPath, DosPathUse use, FailureAddress at);

// DOS's message for a host error number met while opening, creating or deleting a file.
std::string dosFileError(int error);
