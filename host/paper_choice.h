// The virtual printer's paper from the host options: label stock on Letter or A4, or a label
// sheet from the template database.
#pragma once

#include <optional>
#include <string>

#include "host/host_options.h"
#include "host/sheet_templates.h"
#include "platform/paper/paper_setup.h"

// The locale's paper (LC_PAPER, or LC_ALL or LANG) where one is set: A4 or Letter by its size;
// Letter where none is set.
escp::PaperSize localePaper();

// An error text for a sheet that cannot be found or does not go with the other options: a
// usage error, told before the program starts.
std::optional<std::string> choosePaperSetup(const HostOptions& options, const TemplateFolder& templates,
                                            escp::PaperSetup& out);

// --sheet=list: the sheets that hold the label size the command tail selects.
std::string sheetListForTail(const TemplateFolder& templates, const std::string& commandTail);
