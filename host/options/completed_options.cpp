// SPDX-License-Identifier: MIT
#include "host/options/completed_options.h"

#include <algorithm>

namespace {

using Kind = ValueCompletion;

// Every "(...)" taken out, and one left open taken out to the end.
std::string withoutAsides(std::string_view text) {
    // Parentheses are counted, so a nested aside goes with the outer one: "a (b (c) d) e" keeps "a
    // " and " e". The two blanks this leaves are merged later by tidied. A ")" with nothing open
    // stays as text, since depth does not go below 0.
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

// Single blanks, none before a comma, semicolon or colon, none and no comma at the ends.
std::string tidied(std::string_view text) {
    std::string out;
    for (char c : text) {
        // A blank is passed over at the start and after another blank, so out ends in at most one
        // and the single pop_back before punctuation is enough: "disk  , label" becomes "disk,
        // label".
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
    // The first word is taken with its blank, "drive " from "drive B:", and looked up from the end
    // of the earlier summary. The text from there to the next blank gives way to the subject, so
    // "folder drive A:" turns into "folder drive B:". A subject without a blank gives an empty
    // first word (npos + 1 is 0) and gets the plain wording.
    const std::string_view firstWord = subject.substr(0, subject.find(' ') + 1);
    const size_t at = earlier.rfind(firstWord);
    if (firstWord.empty() || at == std::string::npos) return std::string("the same for ") + std::string(subject);
    const size_t end = earlier.find(' ', at + firstWord.size());
    return earlier.substr(0, at) + std::string(subject) + (end == std::string::npos ? "" : earlier.substr(end));
}

bool endsTheRun(std::string_view name) { return name == "help" || name == "version"; }

}  // namespace

// The words are those the option's parser takes.
const std::vector<CompletedValue>& completedValues() {
    // Built on the first call and then kept, so the pointers completedValueOf returns into it stay
    // valid. The names must match those of the option table, because that is how the two are
    // joined.
    static const std::vector<CompletedValue> values = {
        {"drive-a", Kind::file, {}},
        {"drive-b", Kind::file, {}},
        {"label-a", Kind::text, {}},
        {"label-b", Kind::text, {}},
        {"title", Kind::word, {"volume", "file", "auto", "dat"}},
        {"drive-c", Kind::folder, {}},
        {"printer", Kind::printer, {}},
        {"catalog", Kind::catalogue, {"sqlite", "db", "csv", "jsonl", "html", "htm"}},
        {"find", Kind::text, {}},
        {"dat", Kind::file, {}},
        {"export", Kind::catalogue, {"csv", "jsonl", "html", "htm"}},
        {"printer-model", Kind::word, {"ibm", "epson-fx"}},
        {"sound", Kind::sound, {"auto", "alsa", "pcspkr", "none"}},
        {"paper", Kind::word, {"letter", "a4"}},
        {"sheet", Kind::sheet, {}},
        {"sheet-start", Kind::text, {}},
        {"sheet-offset", Kind::text, {}},
        {"copies", Kind::text, {}},
        {"jobs", Kind::text, {}},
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
    // Recursion lets several such entries follow one another, each building on the summary before
    // it. The entry must therefore come right after the one it refers to; at index 0 there is
    // none, and the help is used as it stands.
    if (help.starts_with(kSame) && index > 0)
        return sameAsEarlier(optionSummary(table, index - 1), std::string_view(help).substr(kSame.size()));
    // Without a line end this is npos, and substr then takes the whole help.
    const size_t lineEnd = help.find('\n');
    std::string line = tidied(withoutAsides(std::string_view(help).substr(0, lineEnd)));
    // A line the help goes on from is cut at its first colon: what follows runs on.
    const size_t colon = line.find(": ");
    if (lineEnd != std::string::npos && colon != std::string::npos) line.resize(colon);
    return tidied(line);
}

std::vector<CompletedOption> quorvexCompletedOptions() {
    const std::vector<HostOption>& table = hostOptionTable();
    std::vector<CompletedOption> options;
    for (size_t i = 0; i < table.size(); ++i) {
        const HostOption& option = table[i];
        // A switch has a null valueName, which std::string cannot be built from, so it becomes the
        // empty text the script writers test for.
        CompletedOption completed{option.name, option.shortName, option.valueName != nullptr ? option.valueName : "",
                                  optionSummary(table, i)};
        // An option that is not listed keeps the default value, whose kind is text, the first
        // enumerator.
        if (const CompletedValue* value = completedValueOf(option.name)) completed.value = *value;
        completed.repeats = option.moreValues != nullptr;
        completed.endsTheRun = endsTheRun(option.name);
        options.push_back(completed);
    }
    return options;
}

std::vector<CompletedOption> renderCompletedOptions() {
    std::vector<CompletedOption> options = {
        {"printer-model",
         0,
         "M",
         "how ESC A and ESC 2 space the lines",
         {"printer-model", Kind::word, {"ibm", "epson-fx"}}},
        {"format", 0, "KIND", "the kind of document for OUTPUT -", {"format", Kind::word, {"pdf", "png"}}},
        {"paper", 0, "SIZE", "the paper, as quorvex takes it", {"paper", Kind::word, {"letter", "a4"}}},
        {"help", 'h', "", "this text"},
        {"version", 'V', "", "the program's version"},
    };
    // The flag is set by name here as for quorvex, so the list above need not carry it.
    for (CompletedOption& option : options) option.endsTheRun = endsTheRun(option.name);
    return options;
}
