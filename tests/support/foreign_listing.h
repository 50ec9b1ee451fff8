// SPDX-License-Identifier: MIT
// Another computer's tree as plain values, so that a test can write the listing it expects
// by hand and compare the whole tree at once.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/file_systems/foreign_disk.h"

namespace foreign_listing {

struct Listed {
    std::string name;
    bool folder = false;
    uint64_t size = 0;
    std::vector<Listed> children;
    bool operator==(const Listed&) const = default;
};

inline Listed file(const std::string& name, uint64_t size) { return {name, false, size, {}}; }
inline Listed folder(const std::string& name, std::vector<Listed> children) {
    return {name, true, 0, std::move(children)};
}

inline std::vector<Listed> listed(const std::vector<ForeignEntry>& entries) {
    std::vector<Listed> out;
    for (const ForeignEntry& e : entries) out.push_back({e.name, e.folder, e.size, listed(e.children)});
    return out;
}

inline void PrintTo(const Listed& entry, std::ostream* out) {
    *out << (entry.folder ? "folder " : "file ") << '"' << entry.name << '"';
    if (!entry.folder) *out << ' ' << entry.size;
    if (entry.children.empty()) return;
    *out << " {";
    for (const Listed& child : entry.children) {
        *out << ' ';
        PrintTo(child, out);
    }
    *out << " }";
}

}  // namespace foreign_listing
