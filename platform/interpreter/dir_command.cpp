// SPDX-License-Identifier: MIT
#include "platform/interpreter/dir_command.h"

#include <algorithm>
#include <optional>

#include "platform/console.h"
#include "platform/dos/dos_path.h"
#include "platform/drives/drive_map.h"
#include "platform/interpreter/critical_error.h"
#include "platform/interpreter/dir_layout.h"

namespace {

// Runs DIR in three steps: the words after it become a drive, a directory and an optional pattern;
// the directory is read, with the critical-error question put while the drive fails; the entries
// left after matching are laid out as text. Complaints go straight to the screen, while the
// listing is appended to the caller's output. A last component that proves to be no directory is
// tried again as a file name in its parent.
constexpr char kCurrentDrive = 'C';

struct DirRequest {
    char drive = kCurrentDrive;
    std::vector<std::string> directory;  // 11-byte names
    std::optional<std::string> pattern;  // 11 bytes, '?' for any character
};

bool hasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// One part of a DOS file pattern: '*' fills the rest with '?'; cut or blank-filled to width.
std::string patternPart(const std::string& text, size_t width) {
    std::string out;
    for (char ch : text) {
        if (out.size() == width) break;
        if (ch == '*') {
            out.resize(width, '?');
            break;
        }
        out += ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch;
    }
    out.resize(width, ' ');
    return out;
}

// DIR FOO lists FOO.*, as DOS's DIR does.
std::string patternOf(const std::string& component) {
    const size_t dot = component.find('.');
    if (dot == std::string::npos) return patternPart(component, 8) + "???";
    return patternPart(component.substr(0, dot), 8) + patternPart(component.substr(dot + 1), 3);
}

bool matches(const std::string& pattern, const DirectoryEntry& entry) {
    // The comparison goes by position, so name and extension must come blank-filled to 8 and 3
    // characters.
    const std::string name = entry.name + entry.extension;
    for (size_t i = 0; i < 11; ++i)
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    return true;
}

void say(const std::string& message) { writeStandardOutput(message + "\r\n"); }

// nullopt when the argument is refused; the refusal has been said.
std::optional<DirRequest> requestOf(const std::vector<std::string>& arguments) {
    DirRequest request;
    const std::string* path = nullptr;
    for (const std::string& argument : arguments) {
        if (argument[0] == '/') {
            // Only the slash and one letter are named: "/W/P" is refused as "/W".
            say("Invalid switch - " + argument.substr(0, 2));
            return std::nullopt;
        }
        if (path != nullptr) {
            say("Too many parameters - " + argument);
            return std::nullopt;
        }
        path = &argument;
    }
    // Without a path the request stays at its defaults: the root of the current drive, with no
    // pattern.
    if (path == nullptr) return request;
    std::string text = *path;
    if (text.size() >= 2 && text[1] == ':') {
        request.drive = static_cast<char>(text[0] >= 'a' && text[0] <= 'z' ? text[0] - 32 : text[0]);
        if (!isDrive(request.drive)) {
            say("Invalid drive specification");
            return std::nullopt;
        }
    }
    const size_t lastSlash = text.rfind('\\');
    // The name starts after the last backslash, else after the drive: at 9 in "B:\UTILS\*.COM", at
    // 2 in "A:*.COM".
    const size_t nameStart =
        lastSlash != std::string::npos ? lastSlash + 1 : (text.size() >= 2 && text[1] == ':' ? 2 : 0);
    if (hasWildcard(text.substr(nameStart))) {
        request.pattern = patternOf(text.substr(nameStart));
        text.erase(nameStart);
    }
    // The name part has lost its wildcards by now, so one found here stands in a directory name.
    if (hasWildcard(text)) {
        say("Path not found");
        return std::nullopt;
    }
    std::string error;
    // The prefix names the same drive as kCurrentDrive; the two must change together.
    auto split = splitDosPath(text.size() >= 2 && text[1] == ':' ? text : std::string("C:") + text, error);
    if (!split) {
        say(error == "Path not found" ? "Invalid directory" : error);
        return std::nullopt;
    }
    request.directory = split->components;
    return request;
}

// Reads the directory, asking Abort, Retry, Fail for as long as the drive cannot be read.
std::optional<DriveReading> readWithQuestion(char drive, const std::vector<std::string>& directory, bool& aborted) {
    for (;;) {
        DriveReading reading = readDriveDirectory(drive, directory);
        const std::string message = criticalErrorMessage(reading.fault, drive);
        // The message is empty for pathNotFound too, so a missing directory goes back to the
        // caller without a question.
        if (message.empty()) return reading;
        const CriticalAnswer answer = askCriticalError(message);
        if (answer == CriticalAnswer::retry) continue;
        // Fail also returns nullopt, but leaves aborted false; that is how the caller tells the
        // two apart.
        aborted = answer == CriticalAnswer::abort;
        return std::nullopt;
    }
}

std::string directoryName(char drive, const std::vector<std::string>& directory) {
    std::string name = std::string(1, drive) + ":";
    for (const std::string& part : directory) name += "\\" + displayName(part);
    // The loop puts a backslash before each part; the root has no parts and needs its own.
    return directory.empty() ? name + "\\" : name;
}

}  // namespace

// A refused argument and the answer Fail both end as done with output untouched; only Abort gives
// aborted.
CommandOutcome runDirCommand(const std::vector<std::string>& arguments, std::string& output) {
    std::optional<DirRequest> request = requestOf(arguments);
    if (!request) return CommandOutcome::done;
    bool aborted = false;
    auto reading = readWithQuestion(request->drive, request->directory, aborted);
    if (!reading) return aborted ? CommandOutcome::aborted : CommandOutcome::done;
    if (reading->fault == DriveFault::pathNotFound && !request->directory.empty() && !request->pattern) {
        // Not a directory: a file name, listed from the directory that holds it.
        request->pattern = request->directory.back();
        // The name is copied into the pattern before it is removed here. For "B:\UTILS\FOO" the
        // second reading is of \UTILS, filtered by FOO.
        request->directory.pop_back();
        reading = readWithQuestion(request->drive, request->directory, aborted);
        if (!reading) return aborted ? CommandOutcome::aborted : CommandOutcome::done;
    }
    DiskListing& listing = reading->listing;
    if (reading->fault == DriveFault::pathNotFound) {
        // The disk's label still heads the answer.
        auto root = readWithQuestion(request->drive, {}, aborted);
        if (!root) return aborted ? CommandOutcome::aborted : CommandOutcome::done;
        // This overwrites the listing inside reading. The heading below still names the directory
        // that was asked for, not the root.
        listing = root->listing;
        // With no entries left, the layout writes "File not found" under the heading.
        listing.entries.clear();
    }
    if (request->pattern) {
        // Filtering comes before the layout, so the file count and byte total cover only the
        // entries that match.
        auto& entries = listing.entries;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const DirectoryEntry& e) { return !matches(*request->pattern, e); }),
                      entries.end());
    }
    output += dirListingText(request->drive, directoryName(request->drive, request->directory), listing);
    return CommandOutcome::done;
}
