// SPDX-License-Identifier: MIT
// The text of a line being typed, its cursor and its insert or overwrite mode, apart from
// the screen that shows it.
#pragma once

#include <cstddef>
#include <string>

class LineEditor {
public:
    static constexpr size_t kMaxLength = 255;

    enum class Outcome {
        changed,   // text, cursor or mode moved on
        refused,   // a character that does not fit: the bell
        ignored,   // a key that has no meaning here
        finished,  // Enter
        broken,    // Ctrl-C or Ctrl-Break
    };

    // One key as the keyboard hands it: one code page 437 character, or NUL and a scan code.
    Outcome apply(const std::string& key);

    const std::string& text() const { return text_; }
    // 0 to text().size(): where the next character goes.
    size_t cursor() const { return cursor_; }
    bool inserting() const { return inserting_; }

private:
    Outcome applyCharacter(char ch);
    Outcome applyExtended(unsigned char scanCode);
    Outcome type(char ch);

    std::string text_;
    size_t cursor_ = 0;
    bool inserting_ = true;
};
