// SPDX-License-Identifier: MIT
#include "platform/device_access/device_access.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Builds the message for a path that could not be used: the system's reason and, after a
// permission refusal, a hint naming the group that would help. groupAccessHint takes the group and
// mode from the file, then looks for the group in this process and after that in the group
// database, since the two can differ until the next login.
bool processIsInGroup(gid_t group) {
    if (::getegid() == group) return true;
    // A size of 0 only asks for the count. The effective group is tested separately because this
    // list need not contain it.
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<size_t>(i)] == group) return true;
    return false;
}

// Added to the group since this login: the group database says so, the process does not.
bool userIsListedInGroup(gid_t group) {
    const struct passwd* user = ::getpwuid(::getuid());
    if (user == nullptr) return false;
    int count = 64;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    // A list that is too small gives -1 and sets count to the size needed: for 70 groups the first
    // call fails, and the second has room.
    if (::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<size_t>(count));
        if (::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0) return false;
    }
    for (int i = 0; i < count; ++i)
        if (groups[static_cast<size_t>(i)] == group) return true;
    return false;
}

std::string groupName(gid_t group) {
    // A group without a database entry is shown by its number.
    if (const struct group* entry = ::getgrgid(group)) return entry->gr_name;
    return std::to_string(group);
}

}  // namespace

std::string groupAccessHint(const std::string& path, AccessWanted wanted) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    const mode_t groupBit = wanted == AccessWanted::writing ? S_IWGRP : S_IRGRP;
    // Membership gains nothing if the group lacks the permission, or if the process already has
    // it.
    if ((info.st_mode & groupBit) == 0 || processIsInGroup(info.st_gid)) return {};
    const std::string name = groupName(info.st_gid);
    if (userIsListedInGroup(info.st_gid)) return " (you are in the '" + name + "' group from your next login on)";
    return " (add yourself to the '" + name + "' group)";
}

std::string accessFailureReason(const std::string& path, int error, AccessWanted wanted) {
    std::string reason = path + ": " + std::strerror(error);
    if (error == EACCES || error == EPERM) reason += groupAccessHint(path, wanted);
    return reason;
}
