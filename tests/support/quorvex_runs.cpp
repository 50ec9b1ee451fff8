// SPDX-License-Identifier: MIT
#include "tests/support/quorvex_runs.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/document_probe.h"
#include "tests/support/file_and_shell_text.h"

// Starts the program as a child process, waits for it or kills it, and reads back what it left
// behind. A test takes the pid from startBatch, may pass it to killHard, and collects it with
// endOf. The remaining functions work on the results: the PDF's words and soundness, a copy cut at
// its last end marker, and the pages named in the note on standard error.
extern char** environ;

namespace quorvex_runs {

void makeFolderDisks(const std::string& folder, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        std::filesystem::create_directories(folder + "/" + name);
        std::ofstream(folder + "/" + name + "/README.TXT") << "x";
    }
}

pid_t startBatch(const std::vector<std::string>& arguments, const std::string& errors) {
    std::vector<std::string> words = {QUORVEX_BINARY, "--batch"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings in words, so the list must be complete first: adding to
    // it later could move them.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Every signal at its default, as a batch started from a terminal or by cron has them.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigfillset(&all);
    // Signals ignored by the parent would stay ignored in the new program. The set takes effect
    // only with the flag on the next line.
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, QUORVEX_BINARY, &files, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    return error == 0 ? pid : -1;
}

int endOf(pid_t pid) {
    int raw = 0;
    // Refuses the -1 of a failed start, which waitpid would take as any child.
    if (pid <= 1 || waitpid(pid, &raw, 0) != pid) return -1;
    // Exit statuses end at 255, so the two cannot be confused: a process ended by SIGKILL (9)
    // gives 1009.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 1000 + WTERMSIG(raw);
}

bool killHard(pid_t pid) { return pid > 1 && kill(pid, SIGKILL) == 0; }

std::multimap<std::string, int> labelsIn(const std::string& pdf, const std::string& pattern) {
    std::multimap<std::string, int> out;
    // The pattern must match a whole word, not part of one. A label found twice stays as two
    // entries.
    const std::regex label(pattern);
    for (const escp_probe::Word& word : escp_probe::words(pdf))
        if (std::regex_match(word.text, label)) out.emplace(word.text, word.page);
    return out;
}

std::string qpdfProblems(const std::string& pdf) {
    int status = -1;
    const std::string out = commandOutput("qpdf --check " + shellQuoted(pdf) + " 2>&1", &status);
    // Warnings in the text count as problems whatever the exit status.
    return status == 0 && out.find("WARNING") == std::string::npos ? "" : out;
}

void copyUpToLastEnd(const std::string& pdf, const std::string& copy) {
    const std::string bytes = readFile(pdf);
    const size_t end = bytes.rfind("%%EOF");
    // Keeps the marker's five characters and adds a newline. With no marker at all the copy is
    // empty.
    std::ofstream(copy, std::ios::binary | std::ios::trunc)
        << (end == std::string::npos ? std::string() : bytes.substr(0, end + 5) + "\n");
}

namespace {

// The page a PNG document's file is: FILE.png 1, FILE-2.png 2, ...
int pngPageOf(const std::string& file, const std::string& document) {
    if (file == document) return 1;
    const std::string stem = document.substr(0, document.rfind('.')) + "-";
    // For labels.png the stem is "labels-", and atoi stops at the dot, so labels-2.png gives 2. A
    // name that does not fit gives 0.
    return file.rfind(stem, 0) == 0 ? std::atoi(file.c_str() + stem.size()) : 0;
}

}  // namespace

LabelNote labelNoteOf(const std::string& errors, const std::string& document) {
    LabelNote note;
    // The dot does not match a newline, so the text taken ends with the note's own line. The first
    // such note counts.
    const std::regex line("quorvex: ([0-9]+) labels? in (.*)\n");
    std::smatch match;
    if (!std::regex_search(errors, match, line)) return note;
    note.labels = std::stoi(match[1]);
    std::string where = match[2];
    const bool pdf = where.rfind(document + ", page", 0) == 0;
    // The search starts at the "p" of "page", so both "page" and "pages" are passed over:
    // "out.pdf, pages 1-2, 5" leaves "1-2, 5".
    if (pdf) where = where.substr(where.find(' ', document.size() + 2) + 1);
    std::istringstream parts(where);
    for (std::string part; std::getline(parts, part, ',');) {
        if (part.front() == ' ') part.erase(0, 1);
        const std::string separator = pdf ? "-" : " to ";
        const size_t at = part.find(separator);
        const std::string firstPart = part.substr(0, at);
        // A part without a separator is a range of one page, so "1-2, 5" gives 1, 2 and 5.
        const std::string lastPart = at == std::string::npos ? firstPart : part.substr(at + separator.size());
        const int first = pdf ? std::atoi(firstPart.c_str()) : pngPageOf(firstPart, document);
        const int last = pdf ? std::atoi(lastPart.c_str()) : pngPageOf(lastPart, document);
        for (int page = first; page <= last; ++page) note.pages.push_back(page);
    }
    return note;
}

}  // namespace quorvex_runs
