// SPDX-License-Identifier: MIT
// Folders of this user's own for files that must not outlive the program: under
// $XDG_RUNTIME_DIR where it is usable, else $TMPDIR, else /tmp.
#pragma once

#include <string>

// Where private folders go.
std::string privateFolderBase();

// A new folder (mode 0700) named prefix-XXXXXX under the base, removed with all it holds when
// this goes. Throws std::runtime_error when none can be made.
class PrivateFolder {
public:
    explicit PrivateFolder(const std::string& prefix);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
