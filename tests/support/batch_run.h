// SPDX-License-Identifier: MIT
// The real program run in batch mode as from cron, and what its printer file holds: how a
// draft label's heading looks in the ESC/P bytes.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/file_and_shell_text.h"

namespace batch_run {

struct Outcome {
    int status = -1;
    std::string errors;  // standard error
};

// Runs quorvex in folder with standard input and output closed off; asUser: a command that
// runs the program as someone else (setpriv ...).
inline Outcome runQuorvex(const std::string& arguments, const std::string& folder, const std::string& asUser = {}) {
    const std::string errors = folder + "/stderr.txt";
    const std::string command = "cd " + shellQuoted(folder) + " && " + asUser + " " + QUORVEX_BINARY + " " + arguments +
                                " </dev/null >/dev/null 2>" + shellQuoted(errors);
    const int raw = std::system(command.c_str());
    return Outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(errors)};
}

// The same in batch mode, as from cron.
inline Outcome runBatch(const std::string& arguments, const std::string& folder, const std::string& asUser = {}) {
    return runQuorvex("--batch " + arguments, folder, asUser);
}

inline size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The heading of a draft label: the quality preamble around the heading's 11 columns.
inline std::string draftHeading(const std::string& heading) {
    return std::string("\x12\x1bP\x0e\x1bH\x1bx0") + heading +
           "\x1bH\x1b"
           "F\x1b!" +
           std::string(1, '\0') + "\x0f";
}

}  // namespace batch_run
