// SPDX-License-Identifier: MIT
// The keyboard's type-ahead buffer and the source that fills it.
#pragma once

#include <deque>
#include <functional>
#include <string>

// Ctrl-C, or what the BIOS keeps for Ctrl-Break: NUL with scan code 0.
bool isBreakKey(const std::string& key);

// A key is a code page 437 text: one character for an ordinary key, NUL and the scan code
// for an extended key. A key that came from a paste carries the number of its paste
// (counted from 1); a typed key carries 0.
struct BufferedKey {
    std::string key;
    int paste = 0;
    bool operator==(const BufferedKey&) const = default;
};

class Keyboard {
public:
    // Takes a key for the host before the program can see it; true when it did.
    using HostKeys = std::function<bool(const std::string& key)>;
    void takeHostKeys(HostKeys hostKeys) { hostKeys_ = std::move(hostKeys); }
    // Every key typed ahead is kept, however many; only the rest of a refused paste is not.
    void push(std::string key, int paste = 0);
    bool hasKey() const { return !queue_.empty(); }
    // The paste the next key came from; 0 when it was typed or none waits.
    int nextPaste() const { return queue_.empty() ? 0 : queue_.front().paste; }
    std::string take() { return takeBuffered().key; }
    BufferedKey takeBuffered();
    void flush() { queue_.clear(); }
    // Takes the first Ctrl-C or Ctrl-Break out of the queue, if any; the other keys stay in
    // their order.
    bool takeBreakKey();

    // What is left of a paste is dropped: the keys of it that wait, and those still to come.
    // keyTaken: a key of it the caller took is refused too, so the bell is due in any case.
    void refusePaste(int paste, bool keyTaken = false);
    // True once after keys of a refused paste were dropped: the caller rings the bell, once
    // per paste however many of its keys went.
    bool takeRefusalBell();

private:
    void dropRefused();

    std::deque<BufferedKey> queue_;
    int refusedPaste_ = 0;
    bool refusalDropped_ = false;
    bool refusalRung_ = false;
    HostKeys hostKeys_;
};

// Ctrl-F4 as the PC's keyboard gives it; DOS emulators change the disk with it.
inline const std::string kCtrlF4Key("\0\x61", 2);

// Where keys come from: the terminal, or a test's script.
class KeySource {
public:
    virtual ~KeySource() = default;
    // Moves any keys that have arrived into the keyboard. With a timeout above 0 it may sleep
    // until input arrives, at most that long; with kUntilInput it sleeps until a key, a
    // resize or a signal comes, however long that takes.
    virtual void pump(Keyboard& keyboard, int timeoutMs) = 0;
    static constexpr int kUntilInput = -1;
    // The descriptor keys arrive on, for a wait that also watches something else; -1 when
    // there is none.
    virtual int inputFd() const { return -1; }
};

// No keyboard at all: nothing ever arrives.
class NoKeySource : public KeySource {
public:
    void pump(Keyboard&, int) override {}
};
