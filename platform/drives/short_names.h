// DOS 8.3 names for the files of a host folder.
#pragma once

#include <string>
#include <vector>

// The 11-byte directory form ("README  TXT") of a host name that already is a DOS name
// (upper case, 8.3, DOS's characters); empty when it is not one.
std::string dosNameOf(const std::string& hostName);

// The 11-byte DOS name of every host name, in the same order. Names that are DOS names keep
// theirs; every other name (long, lower case, odd characters) gets an alias "BASE~N.EXT".
// The same names give the same aliases in every run, whatever order they come in.
std::vector<std::string> assignShortNames(const std::vector<std::string>& hostNames);
