// SPDX-License-Identifier: MIT
#include "host/options/completion_scripts.h"

#include <algorithm>

namespace {

using Kind = ValueCompletion;

// Every "(...)" taken out, and one left open taken out to the end.
std::string withoutAsides(std::string_view text) {
    std::string kept;
    int depth = 0;
    for (char c : text) {
        if (c == '(')
            ++depth;
        else if (c == ')' && depth > 0)
            --depth;
        else if (depth == 0)
            kept += c;
    }
    return kept;
}

// Single blanks, none before punctuation, none and no comma at the ends.
std::string tidied(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        if (std::string_view(",;:").find(c) != std::string_view::npos && !out.empty() && out.back() == ' ')
            out.pop_back();
        out += c;
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == ',' || out.back() == ';')) out.pop_back();
    return out;
}

// "the same for drive B:" after an option whose summary ends "... for drive A:".
std::string sameAsEarlier(const std::string& earlier, std::string_view subject) {
    const std::string_view firstWord = subject.substr(0, subject.find(' ') + 1);
    const size_t at = earlier.rfind(firstWord);
    if (firstWord.empty() || at == std::string::npos) return std::string("the same for ") + std::string(subject);
    const size_t end = earlier.find(' ', at + firstWord.size());
    return earlier.substr(0, at) + std::string(subject) + (end == std::string::npos ? "" : earlier.substr(end));
}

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

bool endsTheRun(const HostOption& option) {
    return std::string_view(option.name) == "help" || std::string_view(option.name) == "version";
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

// One _arguments spec per spelling: --name=[summary]:VALUE:action.
std::vector<std::string> zshSpecs(const HostOption& option, const std::string& summary) {
    std::string explanation;
    for (char c : summary) explanation += c == ']' || c == '[' ? std::string("\\") + c : std::string(1, c);
    std::string tail = "[" + explanation + "]";
    if (option.valueName != nullptr) {
        const CompletedValue* value = completedValueOf(option.name);
        tail += std::string(":") + option.valueName + ":" + (value != nullptr ? zshAction(*value) : "_files");
    }
    const std::string prefix = endsTheRun(option) ? "(- *)" : option.moreValues != nullptr ? "*" : "";
    std::vector<std::string> specs;
    if (option.shortName != 0) specs.push_back(prefix + "-" + option.shortName + tail);
    specs.push_back(prefix + "--" + option.name + (option.valueName != nullptr ? "=" : "") + tail);
    return specs;
}

std::string fishValue(const CompletedValue* value) {
    if (value == nullptr) return " -r -F";
    switch (value->kind) {
        case Kind::text: return " -x";
        case Kind::file:
        case Kind::catalogue: return " -r -F";
        case Kind::folder: return " -x -a '(__fish_complete_directories)'";
        case Kind::word: return " -x -a " + singleQuotedForFish(joined(value->words, " "));
        case Kind::sound: return " -x -a '(__quorvex_sounds)'";
        case Kind::printer: return " -r -F -a '(__quorvex_queues)'";
        case Kind::sheet: return " -x -a '(__quorvex_sheets)'";
    }
    return " -r -F";
}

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

std::string fishLine(const HostOption& option, const std::string& summary) {
    std::string line = "complete -c quorvex";
    if (option.shortName != 0) line += std::string(" -s ") + option.shortName;
    line += std::string(" -l ") + option.name;
    if (option.valueName != nullptr) line += fishValue(completedValueOf(option.name));
    return line + " -d " + singleQuotedForFish(summary) + "\n";
}

const CompletedValue& soundValue() { return *completedValueOf("sound"); }

}  // namespace

// The words are those the option's parser takes.
const std::vector<CompletedValue>& completedValues() {
    static const std::vector<CompletedValue> values = {
        {"drive-a", Kind::file, {}},
        {"drive-b", Kind::file, {}},
        {"label-a", Kind::text, {}},
        {"label-b", Kind::text, {}},
        {"title", Kind::word, {"volume", "file", "auto"}},
        {"drive-c", Kind::folder, {}},
        {"printer", Kind::printer, {}},
        {"catalog", Kind::catalogue, {"csv", "jsonl", "html", "htm"}},
        {"printer-model", Kind::word, {"ibm", "epson-fx"}},
        {"sound", Kind::sound, {"auto", "alsa", "pcspkr", "none"}},
        {"paper", Kind::word, {"letter", "a4"}},
        {"sheet", Kind::sheet, {}},
        {"sheet-start", Kind::text, {}},
        {"sheet-offset", Kind::text, {}},
        {"copies", Kind::text, {}},
    };
    return values;
}

const CompletedValue* completedValueOf(std::string_view option) {
    const auto& values = completedValues();
    const auto found =
        std::find_if(values.begin(), values.end(), [&](const CompletedValue& v) { return v.option == option; });
    return found != values.end() ? &*found : nullptr;
}

std::string optionSummary(const std::vector<HostOption>& table, size_t index) {
    const std::string& help = table[index].help;
    constexpr std::string_view kSame = "the same for ";
    if (help.starts_with(kSame) && index > 0)
        return sameAsEarlier(optionSummary(table, index - 1), std::string_view(help).substr(kSame.size()));
    const size_t lineEnd = help.find('\n');
    std::string line = tidied(withoutAsides(std::string_view(help).substr(0, lineEnd)));
    // A line the help goes on from is cut at its first colon: what follows runs on.
    const size_t colon = line.find(": ");
    if (lineEnd != std::string::npos && colon != std::string::npos) line.resize(colon);
    return tidied(line);
}

std::string zshCompletion() {
    const std::vector<HostOption>& table = hostOptionTable();
    std::string text =
        "#compdef quorvex\n"
        "# SPDX-License-Identifier: MIT\n"
        "# zsh completion for quorvex, written from its option table when it was built.\n\n";
    text += kZshHelpers + zshSoundHelper(soundValue());
    text += "_arguments -S \\\n";
    for (size_t i = 0; i < table.size(); ++i)
        for (const std::string& spec : zshSpecs(table[i], optionSummary(table, i)))
            text += "  " + singleQuotedForZsh(spec) + " \\\n";
    // The command tail's words (B:, S1, L3, ...) are the DOS program's and complete to nothing.
    return text + "  '*:program option: '\n";
}

std::string fishCompletion() {
    const std::vector<HostOption>& table = hostOptionTable();
    std::string text =
        "# SPDX-License-Identifier: MIT\n"
        "# fish completion for quorvex, written from its option table when it was built.\n\n";
    text += kFishHelpers + fishSoundHelper(soundValue());
    // The command tail's words (B:, S1, L3, ...) are the DOS program's: no files for them.
    text += "complete -c quorvex -f\n";
    for (size_t i = 0; i < table.size(); ++i) text += fishLine(table[i], optionSummary(table, i));
    return text;
}
