// SPDX-License-Identifier: MIT
#include "host/options/completion_scripts.h"

#include <vector>

#include "host/options/completed_options.h"

namespace {

using Kind = ValueCompletion;

// Nothing can be escaped inside zsh's single quotes, so a quote closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
std::string singleQuotedForZsh(std::string_view text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string singleQuotedForFish(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

std::string joined(const std::vector<std::string>& words, std::string_view between) {
    std::string out;
    for (const std::string& word : words) out += (out.empty() ? "" : std::string(between)) + word;
    return out;
}

// The helpers the generated scripts call for values that depend on the system or the line.
const char kZshHelpers[] = R"zsh(# The sheets --sheet=list shows for the label size on the line.
(( $+functions[_quorvex_sheets] )) || _quorvex_sheets() {
  local -a sizes sheets
  sizes=(${(M)words[2,-1]:#(#i)[-/]#l[1-4]})
  sheets=(${(f)"$(_call_program sheets $words[1] --sheet=list $sizes 2>/dev/null |
    sed -E -n 's/ +[0-9.]+ x [0-9.]+ (in|mm) .*//p')"})
  compadd -- list $sheets
}

# A file or device, or cups: and a queue lpstat knows; |COMMAND is the user's own.
(( $+functions[_quorvex_printers] )) || _quorvex_printers() {
  if compset -P 'cups:'; then
    local -a queues
    queues=(${(f)"$(_call_program queues lpstat -e 2>/dev/null)"})
    compadd -a queues
  elif [[ $PREFIX != '|'* ]]; then
    _files
    compadd -S '' -- cups:
  fi
}

)zsh";

// The size words (L1 to L4 in either case, with or without - or / before them) are passed on, so
// the sheets listed fit the label on the line. The replacement cuts a line from its dimensions on
// and, with -f, drops lines that have none, which leaves the bare sheet names.
const char kFishHelpers[] = R"fish(# The sheets --sheet=list shows for the label size on the line.
function __quorvex_sheets
    set -l words (commandline -opc)
    set -l sizes (string match -ri -- '^[-/]?l[1-4]$' $words[2..-1])
    echo list
    $words[1] --sheet=list $sizes 2>/dev/null | string replace -rf -- ' +[0-9.]+ x [0-9.]+ (in|mm) .*' ''
end

# cups: and the queues lpstat knows, beside the files.
function __quorvex_queues
    echo cups:
    for queue in (lpstat -e 2>/dev/null)
        echo cups:$queue
    end
end

)fish";

// The result is the action part of an _arguments word. A single blank stands for a value that is
// required but has no matches to offer. The extensions csv and jsonl give _files -g
// "*.(csv|jsonl)", and the words ibm and epson-fx give (ibm epson-fx). The _quorvex_ names must be
// defined in the same script, which zshCompletion does ahead of its _arguments calls.
std::string zshAction(const CompletedValue& value) {
    switch (value.kind) {
        case Kind::text: return " ";
        case Kind::file: return "_files";
        case Kind::folder: return "_files -/";
        case Kind::catalogue: return "_files -g \"*.(" + joined(value.words, "|") + ")\"";
        case Kind::word: return "(" + joined(value.words, " ") + ")";
        case Kind::sound: return "_quorvex_sounds";
        case Kind::printer: return "_quorvex_printers";
        case Kind::sheet: return "_quorvex_sheets";
    }
    return " ";
}

// The modes come from the table, so a new one there reaches the script by itself. After wav: is
// typed, compset takes it off the word and plain file completion does the rest; the empty -S
// suffix keeps a blank from being put between wav: and the file name.
std::string zshSoundHelper(const CompletedValue& value) {
    return "# A sound mode, or wav: and the file to write.\n"
           "(( $+functions[_quorvex_sounds] )) || _quorvex_sounds() {\n"
           "  if compset -P 'wav:'; then\n"
           "    _files\n"
           "  else\n"
           "    compadd -- " +
           joined(value.words, " ") +
           "\n"
           "    compadd -S '' -- wav:\n"
           "  fi\n"
           "}\n\n";
}

// One _arguments word per spelling: --name=[summary]:VALUE:action.
std::vector<std::string> zshArgumentWords(const CompletedOption& option) {
    std::string explanation;
    // Brackets delimit the explanation in an _arguments word, so those in the summary are escaped.
    for (char c : option.summary) explanation += c == ']' || c == '[' ? std::string("\\") + c : std::string(1, c);
    std::string tail = "[" + explanation + "]";
    if (!option.valueName.empty()) tail += ":" + option.valueName + ":" + zshAction(option.value);
    // "(- *)" rules out all other options and arguments once this one is on the line; "*" lets the
    // option come again.
    const std::string prefix = option.endsTheRun ? "(- *)" : option.repeats ? "*" : "";
    std::vector<std::string> words;
    if (option.shortName != 0) words.push_back(prefix + "-" + option.shortName + tail);
    // The "=" lets the value follow it or come as the next word. The paper option gives
    // --paper=[summary]:SIZE:(letter a4), while help gives (- *)-h[this text] and (- *)--help[this
    // text].
    words.push_back(prefix + "--" + option.name + (option.valueName.empty() ? "" : "=") + tail);
    return words;
}

// _arguments with every option's words and then those of the words that are no option.
std::string zshArguments(const std::vector<CompletedOption>& options, const std::vector<std::string>& others) {
    // Every option line ends in a backslash, so the last of others has to end the command: others
    // must not be empty, or the line after would be joined on. -S stops option completion after a
    // lone --.
    std::string text = "    _arguments -S \\\n";
    for (const CompletedOption& option : options)
        for (const std::string& word : zshArgumentWords(option)) text += "      " + singleQuotedForZsh(word) + " \\\n";
    for (size_t i = 0; i < others.size(); ++i)
        text += "      " + singleQuotedForZsh(others[i]) + (i + 1 < others.size() ? " \\\n" : "\n");
    return text;
}

// -x asks for a value and offers no files; -r -F asks for one and brings files back even though
// the script turns them off for quorvex as a whole. A catalogue offers files of any extension
// here, without use of its words.
std::string fishValue(const CompletedValue& value) {
    switch (value.kind) {
        case Kind::text: return " -x";
        case Kind::file:
        case Kind::catalogue: return " -r -F";
        case Kind::folder: return " -x -a '(__fish_complete_directories)'";
        case Kind::word: return " -x -a " + singleQuotedForFish(joined(value.words, " "));
        case Kind::sound: return " -x -a '(__quorvex_sounds)'";
        case Kind::printer: return " -r -F -a '(__quorvex_queues)'";
        case Kind::sheet: return " -x -a '(__quorvex_sheets)'";
    }
    return " -r -F";
}

// The current token may be the whole --sound=wav:dir/, so the part up to "=" is removed before the
// test. Paths are completed from the fifth character, the first after wav:, and get wav: put back
// so that they still begin with what was typed.
std::string fishSoundHelper(const CompletedValue& value) {
    return "# A sound mode, or wav: and the file to write.\n"
           "function __quorvex_sounds\n"
           "    set -l value (string replace -r -- '^--[^=]*=' '' (commandline -ct))\n"
           "    if string match -q -- 'wav:*' $value\n"
           "        printf 'wav:%s\\n' (__fish_complete_path (string sub -s 5 -- $value))\n"
           "    else\n"
           "        printf '%s\\n' " +
           joined(value.words, " ") +
           " wav:\n"
           "    end\n"
           "end\n\n";
}

// For help this gives: complete -c quorvex -s h -l help -d 'this text'. The value part is left out
// for a switch, whose kind would otherwise make fish wait for a value.
std::string fishLine(std::string_view program, const CompletedOption& option) {
    std::string line = "complete -c " + std::string(program);
    if (option.shortName != 0) line += std::string(" -s ") + option.shortName;
    line += " -l " + option.name;
    if (!option.valueName.empty()) line += fishValue(option.value);
    return line + " -d " + singleQuotedForFish(option.summary) + "\n";
}

// The pointer is not checked, so completedValues must go on listing "sound".
const CompletedValue& soundValue() { return *completedValueOf("sound"); }

}  // namespace

std::string zshCompletion() {
    std::string text =
        "#compdef quorvex quorvex-render\n"
        "# SPDX-License-Identifier: MIT\n"
        "# zsh completion for quorvex and quorvex-render, written from their options when they were built.\n\n";
    // The helper functions are written before the case, so they exist by the time _arguments runs
    // their actions. $service then tells which of the two programs is being completed.
    text += kZshHelpers + zshSoundHelper(soundValue());
    text += "case $service in\n  quorvex-render)\n";
    text += zshArguments(renderCompletedOptions(), {"1:INPUT:_files", "2:OUTPUT:_files -g \"*.(pdf|png)\""});
    text += "    ;;\n  *)\n";
    // The command tail's words (B:, S1, L3, ...) are the DOS program's and complete to nothing.
    text += zshArguments(quorvexCompletedOptions(), {"*:program option: "});
    return text + "    ;;\nesac\n";
}

std::string fishCompletion(std::string_view program) {
    // Any name but quorvex-render gets quorvex's options. The helpers are left out for
    // quorvex-render, as none of its values is a sheet, printer or sound.
    const bool render = program == "quorvex-render";
    std::string text = "# SPDX-License-Identifier: MIT\n# fish completion for " + std::string(program) +
                       ", written from its options when it was built.\n\n";
    if (!render) {
        text += kFishHelpers + fishSoundHelper(soundValue());
        // The command tail's words (B:, S1, L3, ...) are the DOS program's: no files for them.
        text += "complete -c quorvex -f\n";
    }
    for (const CompletedOption& option : render ? renderCompletedOptions() : quorvexCompletedOptions())
        text += fishLine(program, option);
    return text;
}
