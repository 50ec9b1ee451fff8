// SPDX-License-Identifier: MIT
// Why the host refused a device or file, in words the user can act on: the group that would
// let them in, where there is one.
#pragma once

#include <string>

enum class AccessWanted { reading, writing };

// " (add yourself to the 'lp' group)" when the path's group may use it as wanted and this
// process is not in that group; empty otherwise.
std::string groupAccessHint(const std::string& path, AccessWanted wanted);

// "PATH: <the system's reason>", with the group hint after a refusal (EACCES, EPERM).
std::string accessFailureReason(const std::string& path, int error, AccessWanted wanted);
