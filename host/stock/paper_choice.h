// SPDX-License-Identifier: MIT
// The virtual printer's paper from the host options: label stock on the user's paper, or a
// label sheet from the template database.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/options/host_options.h"
#include "host/stock/sheet_templates.h"
#include "platform/paper/paper_setup.h"

// The locale's paper (LC_PAPER, or LC_ALL or LANG) where one is set: A4 or Letter by its size.
std::optional<escp::PaperSize> localePaper();

// The paper libpaper knows by this name, in any case ("a4", "Letter", "legal", "a5").
std::optional<escp::PaperSize> paperNamed(const std::string& name);

// Where the paper comes from when --paper does not say, as each source names it.
struct PaperSources {
    std::optional<std::string> papersize;  // PAPERSIZE, when set and not empty
    std::optional<escp::PaperSize> locale;
    std::optional<std::string> fileName;  // what the paper file names, as libpaper reads it
    std::string paperFile;                // that file (PAPERCONF's, else /etc/papersize), for messages
};
// PAPERSIZE, the locale, and the paper file.
PaperSources paperSourcesOfThisSystem();

struct PaperChoice {
    escp::PaperSize paper = escp::kLetterPaper;
    bool byOption = false;              // --paper named it
    std::vector<std::string> warnings;  // a name libpaper does not know, passed over
};

// The paper --paper names (asked, empty when not given), else the first of PAPERSIZE, the
// locale and the paper file, else Letter. An unknown name is passed over with a warning that
// says where it was.
PaperChoice choosePaper(const std::string& asked, const PaperSources& sources);

// The paper and the sheet; a target that draws no paper never has the paper chosen. The error
// text is for a sheet that cannot be found or options that do not go together: a usage error,
// told before the program starts. What the user should know but that stops nothing (a sheet
// of another paper than --paper's) goes into warnings.
std::optional<std::string> choosePaperSetup(const HostOptions& options, const PaperSources& sources,
                                            const TemplateFolder& templates, escp::PaperSetup& out,
                                            std::vector<std::string>& warnings);

// --sheet=list: a header and the stock that fits the label size the command tail selects;
// with all, every sheet.
std::string sheetListForTail(const TemplateFolder& templates, const std::string& commandTail, bool all);
