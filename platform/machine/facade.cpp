// SPDX-License-Identifier: MIT
// The interfaces whose work is the machine's own rather than one device's: the display as a
// program reaches it, the paper of the virtual printer, and the host's hold on the terminal.
#include "platform/display.h"
#include "platform/machine.h"
#include "platform/machine/virtual_pc.h"
#include "platform/printer_port.h"

uint8_t videoMode() { return pc().video.mode(); }
uint8_t readVideoStatusPort() { return pc().video.readStatusPort(); }
void storeScreenCell(uint16_t segment, uint16_t offset, uint16_t cell) { pc().video.storeCell(segment, offset, cell); }

void configurePrinterPaper(const escp::PaperSetup& paper) { pc().paper = paper; }

void restoreUserTerminal() { pc().presenter->restore(); }

void showHostStatusLine(const std::string& text) { pc().presenter->showStatusLine(text); }

void replaceKeySource(std::unique_ptr<KeySource> keys) { pc().keys = std::move(keys); }
