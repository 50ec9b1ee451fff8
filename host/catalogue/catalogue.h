// SPDX-License-Identifier: MIT
// The catalogues of the disks labelled (--catalog=FILE, as often as given): a row for each
// print run that read a disk. A file in one of the three formats gets the row added to what
// earlier sessions (or one running at the same time) wrote; a database (.sqlite, .db,
// postgresql://) keeps one row per disk source, updated on a rerun, with every file of it.
#pragma once

#include <string>
#include <vector>

// Takes the file as one of the session's catalogues; the reason when it cannot be one (an unknown
// extension, an existing file that is not such a catalogue, a folder that takes no file).
std::string openCatalogue(const std::string& path);
// The end of a print job: a row for the disk it read, if it read one.
void cataloguePrintRun();
// A disk batch mode could not read: a row with the reason.
void catalogueUnreadDisk(const std::string& source, const std::string& reason);
// Whether a catalogue database holds the disk labelled from the host file as it stands now
// (same size and modification time): --resume passes over it.
bool catalogueHoldsUnchanged(const std::string& source, const std::string& hostPath);
// Reads the DAT files whose games name disks (their titles in the catalogue, and the label's
// heading with --title=dat); "FILE:LINE: reason" for one that cannot be read.
std::string catalogueReadDats(const std::vector<std::string>& paths);
// The images of the drives' stacks are hashed ahead by that many worker threads (one: none).
void catalogueWorkAhead(const std::vector<std::string>& paths, unsigned jobs);
// False once a row could not be written (the reason is left as an exit note).
bool catalogueKept();
// No catalogue any more (tests).
void closeCatalogue();
