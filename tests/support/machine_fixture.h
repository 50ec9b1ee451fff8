// SPDX-License-Identifier: MIT
// A fresh virtual PC with a headless presenter, a fixed date and a script of keys.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/keyboard/keyboard.h"
#include "platform/machine.h"
#include "platform/machine/virtual_pc.h"

// Thrown when the program asks for a key that the script does not have.
struct KeyScriptEnded {};

class ScriptedKeySource : public KeySource {
public:
    void pump(Keyboard& keyboard, int timeoutMs) override;
    std::deque<BufferedKey> script;
};

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Keys the program will read, in order; plain characters each make one key.
    void typeKeys(const std::string& characters);
    // One key; an empty text stands for a poll that finds nothing.
    void typeKey(const std::string& key);
    // Text a terminal pastes: one key per character, all of one paste (numbered from 1).
    void pasteKeys(const std::string& characters, int paste);

    // The characters of one screen row, columns first..last.
    std::string rowText(int row, int first = 1, int last = 80) const;
    int attrAt(int row, int column) const;
    int bellCount() const;
    ScriptedKeySource* keys = nullptr;
};
