// SPDX-License-Identifier: MIT
#include "platform/console/line_editor.h"

#include "platform/console.h"

namespace {
// Turns each key into an edit of text_ and cursor_, or into an outcome for the caller to act on.
// apply sorts keys by length: two bytes led by NUL go to applyExtended, a single byte goes to
// applyCharacter, which hands what belongs in the line to type. Every path keeps cursor_ between 0
// and text_.size(), as the erase and insert calls require. Enter and break leave the text alone,
// so it can still be read afterwards.
constexpr char kCtrlC = 3;
constexpr char kBackspace = 8;
constexpr char kTab = 9;
constexpr char kEnter = 13;
constexpr char kEscape = 27;
// What the BIOS keeps for Ctrl-Break: NUL with scan code 0.
constexpr unsigned char kBreakScanCode = 0;
}  // namespace

LineEditor::Outcome LineEditor::apply(const std::string& key) {
    if (key.size() == 2 && key[0] == '\0') return applyExtended(static_cast<unsigned char>(key[1]));
    if (key.size() != 1) return Outcome::ignored;
    return applyCharacter(key[0]);
}

LineEditor::Outcome LineEditor::applyCharacter(char ch) {
    switch (ch) {
        case kEnter: return Outcome::finished;
        case kCtrlC: return Outcome::broken;
        case kEscape:
            text_.clear();
            cursor_ = 0;
            return Outcome::changed;
        case kBackspace:
            if (cursor_ == 0) return Outcome::ignored;
            // Steps back before erasing: with "abc" and cursor_ at 2, the b at index 1 goes and
            // cursor_ stays at 1.
            text_.erase(--cursor_, 1);
            return Outcome::changed;
        default: break;
    }
    // The other control keys have no editing meaning; tab is a character of the line.
    const auto code = static_cast<unsigned char>(ch);
    // Tested unsigned because char may be signed: byte 0x82 would then be negative and be dropped
    // as a control key.
    if (code < 32 && ch != kTab) return Outcome::ignored;
    return type(ch);
}

LineEditor::Outcome LineEditor::type(char ch) {
    // Overwriting adds no length, so it works even in a full line; at the end of the text it
    // becomes an insertion and meets the limit.
    const bool overwriting = !inserting_ && cursor_ < text_.size();
    if (overwriting) {
        text_[cursor_++] = ch;
        return Outcome::changed;
    }
    if (text_.size() >= kMaxLength) return Outcome::refused;
    text_.insert(cursor_++, 1, ch);
    return Outcome::changed;
}

LineEditor::Outcome LineEditor::applyExtended(unsigned char scanCode) {
    switch (scanCode) {
        case kBreakScanCode: return Outcome::broken;
        case pc_key::left:
            if (cursor_ == 0) return Outcome::ignored;
            --cursor_;
            return Outcome::changed;
        case pc_key::right:
            if (cursor_ == text_.size()) return Outcome::ignored;
            ++cursor_;
            return Outcome::changed;
        case pc_key::home: cursor_ = 0; return Outcome::changed;
        case pc_key::end: cursor_ = text_.size(); return Outcome::changed;
        case pc_key::insert: inserting_ = !inserting_; return Outcome::changed;
        case pc_key::del:
            if (cursor_ == text_.size()) return Outcome::ignored;
            text_.erase(cursor_, 1);
            return Outcome::changed;
        default: return Outcome::ignored;
    }
}
