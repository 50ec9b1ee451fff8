// SPDX-License-Identifier: MIT
#include "tests/support/machine_fixture.h"

#include "platform/dos.h"
#include "program/state/app_state.h"

void ScriptedKeySource::pump(Keyboard& keyboard, int) {
    if (script.empty()) throw KeyScriptEnded{};
    BufferedKey key = std::move(script.front());
    script.pop_front();
    // An empty entry is a poll that finds no key.
    if (!key.key.empty()) keyboard.push(std::move(key.key), key.paste);
}

void MachineTest::SetUp() {
    resetVirtualPc();
    fixDosSystemDate(DosDate{1992, 10, 7});
    auto source = std::make_unique<ScriptedKeySource>();
    keys = source.get();
    pc().keys = std::move(source);
    initAppState();
}

void MachineTest::TearDown() {
    // Nothing the test gave the machine (a sink writing into the fixture, a mapped folder, the
    // fixed date) outlives it.
    resetVirtualPc();
}

void MachineTest::typeKeys(const std::string& characters) {
    for (char c : characters) keys->script.push_back({std::string(1, c)});
}

void MachineTest::typeKey(const std::string& key) { keys->script.push_back({key}); }

void MachineTest::pasteKeys(const std::string& characters, int paste) {
    for (char c : characters) keys->script.push_back({std::string(1, c), paste});
}

std::string MachineTest::rowText(int row, int first, int last) const {
    std::string text;
    for (int c = first; c <= last; ++c) text += static_cast<char>(pc().video.charAt(row, c));
    return text;
}

int MachineTest::attrAt(int row, int column) const { return pc().video.attrAt(row, column); }

int MachineTest::bellCount() const { return static_cast<HeadlessPresenter&>(*pc().presenter).bells; }
