// SPDX-License-Identifier: MIT
#include "platform/interpreter/command_interpreter.h"

#include <optional>

#include "platform/console.h"
#include "platform/display/screen_view.h"
#include "platform/dos_files.h"
#include "platform/drives/drive_map.h"
#include "platform/interpreter/command_line.h"
#include "platform/interpreter/critical_error.h"
#include "platform/interpreter/dir_command.h"
#include "platform/interpreter/sort_filter.h"

namespace {

// The interpreter reports failures itself; these addresses are never shown.
constexpr FailureAddress kInterpreterFile{0, 0};
// Raised only in batch mode, which reports the message without an address.
constexpr FailureAddress kUnreadDisk{0, 0};

void say(const std::string& message) { writeStandardOutput(message + "\r\n"); }

// The line after "/C" (or the whole tail when it has no switch).
std::string commandLineOf(const std::string& tail) {
    size_t at = tail.find_first_not_of(" \t");
    if (at == std::string::npos) return {};
    if (tail.size() >= at + 2 && tail[at] == '/' && (tail[at + 1] == 'C' || tail[at + 1] == 'c')) at += 2;
    return tail.substr(at);
}

std::optional<std::string> readWholeFile(const std::string& dosPath) {
    try {
        const DosHandle file = dosOpenForReading(dosPath, kInterpreterFile);
        std::string text;
        while (dosPeekCharacter(file, kInterpreterFile) >= 0)
            text += static_cast<char>(dosReadCharacter(file, kInterpreterFile));
        dosCloseFile(file, kInterpreterFile);
        return text;
    } catch (const PlatformFailure&) {
        return std::nullopt;
    }
}

bool writeWholeFile(DosHandle file, const std::string& text) {
    try {
        dosWriteFile(file, text, kInterpreterFile);
        return true;
    } catch (const PlatformFailure& failure) {
        say(failure.message() == "Disk full" ? "Insufficient disk space" : "Write fault error writing device");
        return false;
    }
}

// SORT [/R] [/+n]
std::optional<SortOptions> sortOptionsOf(const std::vector<std::string>& arguments) {
    SortOptions options;
    for (const std::string& argument : arguments) {
        if (argument == "/R" || argument == "/r") {
            options.reverse = true;
        } else if (argument.size() > 2 && argument.compare(0, 2, "/+") == 0 &&
                   argument.find_first_not_of("0123456789", 2) == std::string::npos && argument.size() <= 6) {
            options.column = std::stoul(argument.substr(2));
        } else {
            say("Invalid parameter");
            return std::nullopt;
        }
    }
    return options;
}

// Runs one command on its input; false when the whole line is to be given up.
bool runStage(const PipelineStage& stage, const std::string& input, std::string& output) {
    if (stage.name == "DIR") return runDirCommand(stage.arguments, output) == CommandOutcome::done;
    if (stage.name == "SORT") {
        if (auto options = sortOptionsOf(stage.arguments)) output = sortLines(input, *options);
        return true;
    }
    // "A:" alone changes the current drive, which this interpreter keeps at C:.
    if (stage.name.size() == 2 && stage.name[1] == ':' && stage.arguments.empty()) {
        if (!isDrive(stage.name[0])) say("Invalid drive specification");
        return true;
    }
    say("Bad command or file name");
    return true;
}

// The redirection files are made before any command runs, as DOS makes them.
std::optional<std::vector<std::optional<DosHandle>>> createOutputs(const std::vector<PipelineStage>& stages) {
    std::vector<std::optional<DosHandle>> outputs(stages.size());
    for (size_t i = 0; i < stages.size(); ++i) {
        if (stages[i].outputFile.empty()) continue;
        try {
            outputs[i] = dosCreateFile(stages[i].outputFile, stages[i].append, kInterpreterFile);
        } catch (const PlatformFailure&) {
            say("File creation error");
            for (auto& handle : outputs)
                if (handle) dosCloseFile(*handle, kInterpreterFile);
            return std::nullopt;
        }
    }
    return outputs;
}

void runPipeline(const std::vector<PipelineStage>& stages, const std::vector<std::optional<DosHandle>>& outputs) {
    std::string piped;
    for (size_t i = 0; i < stages.size(); ++i) {
        std::string input = std::move(piped);
        piped.clear();
        if (!stages[i].inputFile.empty()) {
            auto text = readWholeFile(stages[i].inputFile);
            if (!text) {
                say("File not found");
                return;
            }
            input = std::move(*text);
        }
        std::string output;
        if (!runStage(stages[i], input, output)) return;
        if (outputs[i]) {
            if (!writeWholeFile(*outputs[i], output)) return;
        } else if (i + 1 < stages.size()) {
            piped = std::move(output);
        } else {
            writeStandardOutput(output);
        }
    }
}

}  // namespace

void runCommandInterpreter(const std::string& commandTail) {
    // The program waits for the interpreter now; the user sees what it showed before (the
    // status box) for as long as a large directory takes.
    presentScreen();
    std::string error;
    const std::vector<PipelineStage> stages = parseCommandLine(commandLineOf(commandTail), error);
    if (!error.empty()) {
        say(error);
        return;
    }
    auto outputs = createOutputs(stages);
    if (!outputs) return;
    runPipeline(stages, *outputs);
    for (auto& handle : *outputs) {
        if (!handle) continue;
        try {
            dosCloseFile(*handle, kInterpreterFile);
        } catch (const PlatformFailure&) {
            // The file is as complete as the commands made it; DOS says nothing on a close.
        }
    }
    // With no one at the keyboard, a disk that could not be read ends the program's run here,
    // before it prints labels for an empty listing; the host reports it and goes on.
    if (auto failure = takeUnaskedFailure()) raiseFailure(*failure, kUnreadDisk);
}
