// LPT1: where the printer's bytes go.
#pragma once

#include <string>
#include <string_view>

// A file, a character device, "|COMMAND" for a spooler; empty for the default file.
void configurePrinterPort(const std::string& target, const std::string& model = "ibm");
// Opens the port on the first byte; failures raise the printer's messages.
void printerWrite(std::string_view bytes);
// Called whenever the program goes back to wait for a key: a spooler's job is handed over,
// a document is brought up to date.
void printerIdle();
void closePrinterPort();
// What --help tells about the default target.
std::string defaultPrinterTarget();
