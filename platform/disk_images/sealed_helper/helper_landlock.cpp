// SPDX-License-Identifier: MIT
#include "platform/disk_images/sealed_helper/helper_landlock.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/unique_fd.h"

namespace {

// Rights newer than Debian 12's kernel headers.
constexpr uint64_t kRightTruncate = uint64_t{1} << 14;  // ABI 3
constexpr uint64_t kRightIoctlDev = uint64_t{1} << 15;  // ABI 5

// What libdsk does with its temporary files (made, written, read again, removed) and what
// emptying the folder takes; never truncating (its filter refuses that anyway), executing,
// renaming or making anything but plain files.
constexpr uint64_t kScratchRights = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_WRITE_FILE |
                                    LANDLOCK_ACCESS_FS_READ_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
                                    LANDLOCK_ACCESS_FS_MAKE_REG;

bool allowBeneath(int ruleset, const std::string& folder, uint64_t rights) {
    const UniqueFd opened(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened.valid()) return true;
    landlock_path_beneath_attr rule{};
    rule.allowed_access = rights;
    rule.parent_fd = opened.get();
    return ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) == 0;
}

}  // namespace

int landlockAbi() {
    const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi > 0) return static_cast<int>(abi);
    return errno == ENOSYS || errno == EOPNOTSUPP ? 0 : -1;
}

uint64_t landlockRightsHandled(int abi) {
    if (abi < 1) return 0;
    uint64_t rights = (LANDLOCK_ACCESS_FS_MAKE_SYM << 1) - 1;  // ABI 1: executing through making symlinks
    if (abi >= 2) rights |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3) rights |= kRightTruncate;
    if (abi >= 5) rights |= kRightIoctlDev;
    return rights;
}

Confinement confineFilesToFolder(const std::string& folder) {
    const int abi = landlockAbi();
    if (abi == 0) return Confinement::notInKernel;
    if (abi < 0) return Confinement::failed;
    landlock_ruleset_attr attributes{};
    attributes.handled_access_fs = landlockRightsHandled(abi);
    const UniqueFd ruleset(static_cast<int>(::syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0)));
    if (!ruleset.valid() || !allowBeneath(ruleset.get(), folder, kScratchRights & attributes.handled_access_fs))
        return Confinement::failed;
    return ::syscall(SYS_landlock_restrict_self, ruleset.get(), 0) == 0 ? Confinement::confined : Confinement::failed;
}
