// SPDX-License-Identifier: MIT
// The virtual printer's paper from the host options: label stock on Letter or A4, or a label
// sheet from the template database.
#pragma once

#include <optional>
#include <string>

#include "host/options/host_options.h"
#include "host/stock/sheet_templates.h"
#include "platform/paper/paper_setup.h"

// The locale's paper (LC_PAPER, or LC_ALL or LANG) where one is set: A4 or Letter by its size.
std::optional<escp::PaperSize> localePaper();

// Where the paper comes from when --paper does not say, in libpaper's order.
struct PaperSources {
    std::optional<std::string> papersize;  // PAPERSIZE, when set and not empty
    std::optional<escp::PaperSize> locale;
    std::string paperFile;  // the system's paper file; empty for none
};
// PAPERSIZE, the locale, and PAPERCONF or else /etc/papersize.
PaperSources paperSourcesOfThisSystem();

// The paper of --paper, else the first of the sources that names one, else Letter. An error
// text names the source of a paper that is neither Letter nor A4.
std::optional<std::string> choosePaper(const HostOptions& options, const PaperSources& sources, escp::PaperSize& out);

// An error text for a paper or a sheet that cannot be found or does not go with the other
// options: a usage error, told before the program starts.
std::optional<std::string> choosePaperSetup(const HostOptions& options, const PaperSources& sources,
                                            const TemplateFolder& templates, escp::PaperSetup& out);

// --sheet=list: the sheets that hold the label size the command tail selects.
std::string sheetListForTail(const TemplateFolder& templates, const std::string& commandTail);
