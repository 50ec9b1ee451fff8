// SPDX-License-Identifier: MIT
// DOS 8.3 names for the files of a host folder, and a DOS volume label for a host text.
#pragma once

#include <string>
#include <vector>

// The 11-byte directory form ("README  TXT") of a host name that already is a DOS name
// (upper case, 8.3, DOS's characters); empty when it is not one.
std::string dosNameOf(const std::string& hostName);

// The 11-byte DOS name of every host name (UTF-8), in the same order, as a VFAT disk gives
// them: a name whose upper-case form in code page 437 is an 8.3 name keeps that form
// ("Game.EXE" is GAME.EXE); long names, names with characters DOS lacks and names that
// another one already holds get an alias "BASE~N.EXT". The same names give the same
// aliases in every run, whatever order they come in.
std::vector<std::string> assignShortNames(const std::vector<std::string>& hostNames);

// A host text (UTF-8) as an 11-byte DOS volume label: upper case, code page 437, "_" for
// what a label cannot hold, blank-filled; empty when nothing is left of it.
std::string dosLabelOf(const std::string& text);
