/*
 * Discards the printer's bytes and ignores job ends, naming LPT1.PRN as default target.
 */
#include "platform/printer_port.h"

void configurePrinterPort(const std::string&, const std::string&) {}
void printerWrite(std::string_view) {}
void printerIdle() {}
void closePrinterPort() {}
std::string defaultPrinterTarget() { return "LPT1.PRN"; }
