// SPDX-License-Identifier: MIT
// Runs of the real program for the tests that start many of them, at once or one after
// another, and kill some: a batch of folder drives into a document, its standard error kept in
// a file, and what the document and the exit notes say read back.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace quorvex_runs {

// Folder drives of these names in folder, each holding one file; their labels are the names.
void makeFolderDisks(const std::string& folder, const std::vector<std::string>& names);

// quorvex --batch with arguments, its standard error to errors; -1 when it cannot start.
pid_t startBatch(const std::vector<std::string>& arguments, const std::string& errors);
// The exit status, or 1000 + the signal that ended the process.
int endOf(pid_t pid);
// SIGKILL to that one process (never a group, never -1); false, and nothing sent, for a pid of
// 1 or less.
bool killHard(pid_t pid);

// The words of the PDF's text layer that match pattern, and the page each is on (from 1).
std::multimap<std::string, int> labelsIn(const std::string& pdf, const std::string& pattern);
// What qpdf --check says of pdf when it finds anything; empty when it is clean.
std::string qpdfProblems(const std::string& pdf);
// A copy of pdf cut after its last "%%EOF": the document as readers take it when a session
// was stopped in the middle of appending.
void copyUpToLastEnd(const std::string& pdf, const std::string& copy);
// The pages an exit note "N labels in DOCUMENT, pages 1-2, 5" names (of a PNG document, its
// files "labels.png to labels-2.png, labels-5.png" by number), and the labels it counts;
// nothing for a run without the note.
struct LabelNote {
    int labels = 0;
    std::vector<int> pages;  // from 1
};
LabelNote labelNoteOf(const std::string& errors, const std::string& document);

}  // namespace quorvex_runs
