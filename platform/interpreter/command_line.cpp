// SPDX-License-Identifier: MIT
#include "platform/interpreter/command_line.h"

#include <string_view>

namespace {

// Turns a command line into pipeline stages: the line is cut at each bar, and each piece is
// scanned left to right into a command name, arguments and redirection files. One position, passed
// by reference, moves through the piece. The first error stops the parse and returns an empty list
// with the error text set.
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool endsWord(char c) { return isBlank(c) || c == '<' || c == '>' || c == '|'; }

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
}

// Leaves the position on the delimiter that ended the word; the result is empty if a delimiter
// other than a blank, or the end, comes first.
std::string takeWord(std::string_view text, size_t& at) {
    while (at < text.size() && isBlank(text[at])) ++at;
    const size_t start = at;
    while (at < text.size() && !endsWord(text[at])) ++at;
    return std::string(text.substr(start, at - start));
}

// Splits "DIR/W" into the command and its switch, as DOS reads them.
void addWord(PipelineStage& stage, std::string word) {
    if (stage.name.empty()) {
        // "dir/w" gives the name DIR and the argument "/w", its case kept.
        const size_t slash = word.find('/');
        stage.name = upper(word.substr(0, slash));
        if (slash == std::string::npos) return;
        word = word.substr(slash);
    }
    stage.arguments.push_back(std::move(word));
}

bool parseStage(std::string_view text, PipelineStage& stage, std::string& error) {
    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (isBlank(c)) {
            ++at;
            continue;
        }
        if (c == '>' || c == '<') {
            // Both signs of ">>" must be consumed, or the second would end the file name at once
            // as empty.
            const bool append = c == '>' && at + 1 < text.size() && text[at + 1] == '>';
            at += append ? 2 : 1;
            std::string file = takeWord(text, at);
            if (file.empty()) {
                error = "File creation error";
                return false;
            }
            if (c == '<') {
                stage.inputFile = std::move(file);
            } else {
                stage.outputFile = std::move(file);
                // With several output redirections the last one wins, its append mode included.
                stage.append = append;
            }
            continue;
        }
        // No bar can occur here, since the caller split at them, so the word has at least one
        // character and the loop advances.
        std::string word = takeWord(text, at);
        addWord(stage, std::move(word));
    }
    return true;
}

}  // namespace

std::vector<PipelineStage> parseCommandLine(const std::string& line, std::string& error) {
    std::vector<PipelineStage> stages;
    std::string_view rest(line);
    bool more = true;
    while (more) {
        const size_t bar = rest.find('|');
        more = bar != std::string_view::npos;
        PipelineStage stage;
        if (!parseStage(rest.substr(0, bar), stage, error)) return {};
        // A blank line is no error and yields no stages, but "DIR |" and "| SORT" are refused.
        if (stage.name.empty() && (more || !stages.empty())) {
            error = "Invalid null command";
            return {};
        }
        if (!stage.name.empty()) stages.push_back(std::move(stage));
        if (more) rest.remove_prefix(bar + 1);
    }
    return stages;
}
