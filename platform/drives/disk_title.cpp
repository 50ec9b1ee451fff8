// SPDX-License-Identifier: MIT
#include "platform/drives/disk_title.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/drives/short_names.h"

namespace {

constinit DiskNamer diskNamer = nullptr;

// Folds only the name's letters, so the suffix must be given in lower case. A name no longer than
// the suffix never matches, so a file called just ".gz" is not cut to nothing.
bool endsWithFolded(const std::string& name, const std::string& suffix) {
    if (name.size() <= suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<long>(suffix.size()),
                      [](char wanted, char c) { return std::tolower(static_cast<unsigned char>(c)) == wanted; });
}

std::string lastPartOf(const std::string& path) {
    std::filesystem::path normal = std::filesystem::absolute(path).lexically_normal();
    // A path ending in a slash has no last part: "/disks/games/" steps up to "/disks/games" and
    // gives "games".
    if (!normal.has_filename()) normal = normal.parent_path();
    return normal.filename().string();
}

bool hasVisibleLabel(const DiskListing& listing) {
    return listing.hasLabel && listing.label.find_first_not_of(' ') != std::string::npos;
}

}  // namespace

std::string fileNameStem(const DiskRef& disk) {
    // The slash makes the member's path absolute, which keeps the host's working directory out of
    // its name.
    std::string name = disk.member.empty() ? lastPartOf(disk.hostPath) : lastPartOf("/" + disk.member);
    for (const char* suffix : {".gz", ".xz", ".bz2"}) {
        if (endsWithFolded(name, suffix)) {
            name.resize(name.size() - std::char_traits<char>::length(suffix));
            // Only one compression suffix goes: "a.img.gz.xz" becomes "a.img.gz" here and "a.img"
            // once the extension is cut.
            break;
        }
    }
    // A leading dot begins a hidden name, not an extension.
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

void setDiskNamer(DiskNamer namer) { diskNamer = namer; }

void applyDiskTitle(DiskTitle title, const DiskRef& disk, DiskListing& listing) {
    // A stored label of nothing but spaces counts as missing, so automatic then uses the file's
    // name.
    if (title == DiskTitle::volume || (title == DiskTitle::automatic && hasVisibleLabel(listing))) return;
    if (title == DiskTitle::dat && diskNamer == nullptr) return;
    const std::string label = dosLabelOf(title == DiskTitle::dat ? diskNamer(disk) : fileNameStem(disk));
    if (label.empty()) return;
    listing.label = label;
    listing.hasLabel = true;
}
