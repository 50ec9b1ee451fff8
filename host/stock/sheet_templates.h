// SPDX-License-Identifier: MIT
// The label-sheet templates of the label designers' database (glabels-data): XML files of
// brand, part, paper, label size and the grid of labels on the sheet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/paper/paper_setup.h"

// Where Debian puts the database, and where a user's own templates live.
inline constexpr const char* kSystemTemplateFolder = "/usr/share/libglabels-3.0/templates";

struct SheetEntry {
    escp::SheetTemplate sheet;  // sheet.name is brand and part
    std::string brand;
    std::string part;
    std::string paperName;  // as the database names it: "US-Letter", "A4"
    bool operator==(const SheetEntry&) const = default;
};

struct TemplateFolder {
    std::vector<SheetEntry> sheets;     // rectangular labels only: round, CD and other shapes are left out
    std::vector<std::string> problems;  // "FILE: why", for each file or template that could not be read
};

// Every *-templates.xml (and *.template) file of the folder, with the folder's paper-sizes.xml. A file that is
// not well-formed XML, or a template with a value that is no length, is left out and named in
// problems: one broken file of a few dozen should not stop the sheets of all the others.
TemplateFolder readTemplateFolder(const std::string& folder);
// The same for several folders, the later ones' templates after the earlier ones'.
TemplateFolder readTemplateFolders(const std::vector<std::string>& folders);
// The system database, then the user's own folder of templates ($XDG_CONFIG_HOME or
// ~/.config, libglabels/templates), where there is one.
std::vector<std::string> templateFolders();

// A length of the database: a number with "pt", "in", "mm", "cm" or "pc", or a bare number of
// points, in the printer's units. Nothing for any other text.
std::optional<int32_t> lengthOf(const std::string& text);
