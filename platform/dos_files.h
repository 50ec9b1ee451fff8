// SPDX-License-Identifier: MIT
// DOS's file services on the drives of the virtual PC. Paths are DOS paths ("C:\QUORVEX.TMP",
// a drive letter, components joined by backslashes, names cut to 8.3 and any case) and are
// resolved inside the host folder of a folder drive: no ".." above its root, no absolute host
// path, no symbolic link followed. Drives A: and B: are read-only.
//
// Failures are raised with the message of the Conventions list and the address handed in.
#pragma once

#include <string>
#include <string_view>

#include "platform/failure.h"

using DosHandle = int;

constexpr unsigned char kDosEndOfFile = 26;  // Ctrl-Z ends a text file

DosHandle dosOpenForReading(std::string_view dosPath, FailureAddress at);
// True when no character is left or the next one is Ctrl-Z.
bool dosAtEndOfFile(DosHandle handle, FailureAddress at);
// The next character without taking it; -1 when no character is left.
int dosPeekCharacter(DosHandle handle, FailureAddress at);
// Takes the next character; "Input past end of file" when none is left.
unsigned char dosReadCharacter(DosHandle handle, FailureAddress at);
void dosCloseFile(DosHandle handle, FailureAddress at);
void dosDeleteFile(std::string_view dosPath, FailureAddress at);

// Creates (or, with append, opens for adding to) a file for writing.
DosHandle dosCreateFile(std::string_view dosPath, bool append, FailureAddress at);
void dosWriteFile(DosHandle handle, std::string_view bytes, FailureAddress at);
