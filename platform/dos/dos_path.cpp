// SPDX-License-Identifier: MIT
#include "platform/dos/dos_path.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/drives/drive_map.h"
#include "platform/drives/folder_drive.h"

namespace {

// Turns a DOS path into an open host folder and a file name inside it. splitDosPath works on the
// text alone: it takes off the drive letter, applies "." and ".." and brings each component to 11
// bytes through dosName11. resolveDosPath then checks the drive and the intended use before it
// touches the host, and walks down one folder at a time, matching each DOS name to a host entry.
// The caller acts on the name relative to the returned descriptor, and dosFileError words any host
// error that follows.
bool isNameCharacter(unsigned char c) {
    if (c < 32 || c == 127) return false;
    return std::string_view(" \"*+,/:;<=>?[\\]|").find(static_cast<char>(c)) == std::string_view::npos;
}

unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

// Upper-cases and pads one half of a name. Characters beyond width are dropped but still checked,
// so a bad one there refuses the whole name.
std::optional<std::string> part(std::string_view text, size_t width) {
    std::string out;
    for (char ch : text) {
        const unsigned char c = upper(static_cast<unsigned char>(ch));
        if (!isNameCharacter(c)) return std::nullopt;
        if (out.size() < width) out += static_cast<char>(c);
    }
    out.resize(width, ' ');
    return out;
}

// Finds the host entry for a DOS name: the name itself first, then any case or alias match.
std::string hostNameIn(int folder, const std::string& name11) {
    std::string plain = displayName(name11);
    struct stat info {};
    // A symbolic link counts as found, since it is not followed here; refusing it is left to the
    // open that comes after.
    if (::fstatat(folder, plain.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return plain;
    return findHostName(folder, name11);
}

}  // namespace

// Splits at the first dot and refuses a second one or an empty base. "longfilename.text" becomes
// "LONGFILETEX", and "a.b" becomes "A", seven blanks, "B" and two blanks.
std::optional<std::string> dosName11(std::string_view component) {
    if (component.empty()) return std::nullopt;
    const size_t dot = component.find('.');
    const std::string_view base = component.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view() : component.substr(dot + 1);
    if (base.empty() || extension.find('.') != std::string_view::npos) return std::nullopt;
    auto b = part(base, 8);
    auto e = part(extension, 3);
    if (!b || !e) return std::nullopt;
    return *b + *e;
}

// Trailing blanks can be stripped without loss, because dosName11 accepts no blank in a name and
// those present are padding.
std::string displayName(const std::string& name11) {
    std::string base = name11.substr(0, 8), extension = name11.substr(8);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    while (!extension.empty() && extension.back() == ' ') extension.pop_back();
    return extension.empty() ? base : base + "." + extension;
}

std::optional<SplitDosPath> splitDosPath(std::string_view dosPath, std::string& error) {
    SplitDosPath split;
    if (dosPath.size() >= 2 && dosPath[1] == ':') {
        split.drive = static_cast<char>(upper(static_cast<unsigned char>(dosPath[0])));
        dosPath.remove_prefix(2);
        if (!isDrive(split.drive)) {
            error = "Path not found";
            return std::nullopt;
        }
    }
    while (!dosPath.empty()) {
        const size_t cut = dosPath.find('\\');
        const std::string_view component = dosPath.substr(0, cut);
        dosPath.remove_prefix(cut == std::string_view::npos ? dosPath.size() : cut + 1);
        // Leading, doubled and trailing backslashes give empty components, so "C:\\UTILS\" and
        // "UTILS" split alike.
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            // A ".." with nothing left to remove would climb above the drive's root. Otherwise it
            // cancels the component before it, without asking whether that folder exists:
            // "A:\UTILS\..\README.TXT" leaves only README.TXT.
            if (split.components.empty()) {
                error = "Path not found";
                return std::nullopt;
            }
            split.components.pop_back();
            continue;
        }
        auto name = dosName11(component);
        if (!name) {
            error = "Path not found";
            return std::nullopt;
        }
        split.components.push_back(*name);
    }
    return split;
}

ResolvedDosPath resolveDosPath(std::string_view dosPath, DosPathUse use, FailureAddress at) {
    std::string error;
    auto split = splitDosPath(dosPath, error);
    if (!split) raiseFailure(error, at);
    // A path such as "C:\" names the root and leaves no file name to take off below.
    if (split->components.empty()) raiseFailure("Path/File access error", at);
    if (driveHostPath(split->drive).empty()) raiseFailure("Disk not ready", at);
    if (!isFolderDrive(split->drive)) raiseFailure("Path/File access error", at);
    // Tested before any folder is opened, so a write or create on another drive fails the same way
    // whether or not its path exists.
    if (use != DosPathUse::read && split->drive != 'C') raiseFailure("Permission denied", at);

    ResolvedDosPath resolved;
    resolved.workDrive = split->drive == 'C';
    resolved.folder = UniqueFd(::open(driveHostPath(split->drive).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (resolved.folder.get() < 0) raiseFailure("Disk not ready", at);
    const std::string fileName = split->components.back();
    split->components.pop_back();
    // Each folder is opened relative to the one before, not through a joined host path, so a
    // folder swapped for a link during the walk is not followed. The new descriptor is opened
    // before it replaces the old one, which the openat still needs.
    for (const std::string& folderName : split->components) {
        const std::string host = hostNameIn(resolved.folder.get(), folderName);
        UniqueFd next(host.empty() ? -1
                                   : ::openat(resolved.folder.get(), host.c_str(),
                                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.get() < 0) raiseFailure(errno == ELOOP ? "Path/File access error" : "Path not found", at);
        resolved.folder = std::move(next);
    }
    resolved.hostName = hostNameIn(resolved.folder.get(), fileName);
    // A missing file is not an error yet: creating needs a name to use, and reading or deleting
    // gets "File not found" from its own host call.
    if (resolved.hostName.empty()) resolved.hostName = displayName(fileName);
    return resolved;
}

std::string dosFileError(int error) {
    switch (error) {
        case ENOENT: return "File not found";
        case ENOTDIR: return "Path not found";
        case EACCES:
        case EPERM:
        case EROFS: return "Permission denied";
        case ENOSPC: return "Disk full";
        case ENOMEDIUM:
        case ENXIO:
        case ENODEV: return "Disk not ready";
        case EIO: return "Disk-media error";
        default: return "Path/File access error";
    }
}
