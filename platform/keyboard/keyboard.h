// The keyboard's type-ahead buffer and the source that fills it.
#pragma once

#include <deque>
#include <string>

// A key is a code page 437 text: one character for an ordinary key, NUL and the scan code
// for an extended key.
class Keyboard {
public:
    void push(std::string key) { queue_.push_back(std::move(key)); }
    bool hasKey() const { return !queue_.empty(); }
    std::string take();
    void flush() { queue_.clear(); }

private:
    std::deque<std::string> queue_;
};

// Where keys come from: the terminal, or a test's script.
class KeySource {
public:
    virtual ~KeySource() = default;
    // Moves any keys that have arrived into the keyboard. With a timeout above 0 it may sleep
    // until input arrives, at most that long; with kUntilInput it sleeps until a key, a
    // resize or a signal comes, however long that takes.
    virtual void pump(Keyboard& keyboard, int timeoutMs) = 0;
    static constexpr int kUntilInput = -1;
};

// No keyboard at all: nothing ever arrives.
class NoKeySource : public KeySource {
public:
    void pump(Keyboard&, int) override {}
};
