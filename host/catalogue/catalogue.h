// SPDX-License-Identifier: MIT
// The catalogue of the disks labelled (--catalog=FILE): a row for each print run that read a
// disk, in the file's format, added to what earlier sessions (or one running at the same time)
// wrote. The file is replaced in one step after each row, so it is never found half-written.
#pragma once

#include <string>

// Takes the file as the session's catalogue; the reason when it cannot be one (an unknown
// extension, an existing file that is not such a catalogue, a folder that takes no file).
std::string openCatalogue(const std::string& path);
// The end of a print job: a row for the disk it read, if it read one.
void cataloguePrintRun();
// A disk batch mode could not read: a row with the reason.
void catalogueUnreadDisk(const std::string& source, const std::string& reason);
// False once a row could not be written (the reason is left as an exit note).
bool catalogueKept();
// No catalogue any more (tests).
void closeCatalogue();
