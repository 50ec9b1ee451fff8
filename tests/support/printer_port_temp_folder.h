// SPDX-License-Identifier: MIT
// A fresh folder per test for printer targets, removed afterwards.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/file_and_shell_text.h"

// Owns a uniquely named folder for the life of a test: the constructor creates it, paths are
// handed out inside it, and the destructor deletes it with its contents.
class PrinterTempFolder {
public:
    PrinterTempFolder() {
        const char* base = std::getenv("QUORVEX_TEST_TMP");
        std::filesystem::path root = base ? base : std::filesystem::temp_directory_path().string();
        // mkdtemp does not create missing parents.
        std::filesystem::create_directories(root);
        std::string pattern = (root / "printer-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
        // mkdtemp has replaced the X's in place, so pattern now holds the real name.
        path_ = pattern;
    }
    ~PrinterTempFolder() {
        // With an error code remove_all reports failure without throwing, which a destructor must
        // not do.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the folder while the other object still used it.
    PrinterTempFolder(const PrinterTempFolder&) = delete;
    PrinterTempFolder& operator=(const PrinterTempFolder&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }

    static std::string contents(const std::string& path) { return readFile(path); }

private:
    std::filesystem::path path_;
};
