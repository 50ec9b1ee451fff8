// SPDX-License-Identifier: MIT
#include "host/options/host_options.h"

#include <getopt.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/escp/interpreter.h"
#include "platform/printer_port.h"

namespace {

// The usual actions of a table entry: keep the value, or turn a switch on.
template <std::string HostOptions::*field>
std::optional<std::string> keep(HostOptions& out, const std::string& value) {
    // Given again, the option replaces its earlier value, so the last one wins.
    out.*field = value;
    return std::nullopt;
}

// Given again, the option adds one more value, in the order of the command line.
template <std::vector<std::string> HostOptions::*field>
std::optional<std::string> append(HostOptions& out, const std::string& value) {
    (out.*field).push_back(value);
    return std::nullopt;
}

// The value is ignored, but it is part of the signature that lets switches share the table with
// the options that take one.
template <bool HostOptions::*field>
std::optional<std::string> turnOn(HostOptions& out, const std::string&) {
    out.*field = true;
    return std::nullopt;
}

std::optional<std::string> takeSound(HostOptions& out, const std::string& value) {
    // "wav:" alone has 4 characters and is refused, since it names no file; "wav:x" passes.
    // Nothing is stored until the mode is known to be good.
    const bool known = value == "auto" || value == "alsa" || value == "pcspkr" || value == "none" ||
                       (value.starts_with("wav:") && value.size() > 4);
    if (!known) return "unknown sound mode '" + value + "' (auto, alsa, pcspkr, none or wav:FILE)";
    out.sound = value;
    return std::nullopt;
}

std::optional<std::string> takeTitle(HostOptions& out, const std::string& value) {
    if (value == "volume")
        out.title = DiskTitle::volume;
    else if (value == "file")
        out.title = DiskTitle::fileName;
    else if (value == "auto")
        out.title = DiskTitle::automatic;
    else if (value == "dat")
        out.title = DiskTitle::dat;
    else
        return "unknown title '" + value + "' (volume, file, auto or dat)";
    return std::nullopt;
}

// The printer parsers report success with an empty text, while a table entry reports it with
// nullopt; this turns the one into the other. Without it, a good value would look like an error
// with no message.
std::optional<std::string> orNothing(std::string error) {
    if (error.empty()) return std::nullopt;
    return error;
}

// The target and the model are both written into out.printer, by two separate parsers.
std::optional<std::string> takePrinter(HostOptions& out, const std::string& value) {
    return orNothing(parsePrinterTarget(value, out.printer));
}

std::optional<std::string> takePrinterModel(HostOptions& out, const std::string& value) {
    return orNothing(parsePrinterModel(value, out.printer));
}

// Any name: one libpaper does not know is passed over with a warning when the paper is chosen.
std::optional<std::string> takePaper(HostOptions& out, const std::string& value) {
    out.paper = value;
    // The cast keeps a byte above 127 from reaching tolower as a negative number, which is
    // undefined. "A4" and "a4" come out the same.
    for (char& c : out.paper) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::nullopt;
}

std::optional<std::string> takeSheetStart(HostOptions& out, const std::string& value) {
    int number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The whole value must be the number: "3x" stops at the x and is refused, as are an empty
    // value, a leading blank and a number too big for int. There is no upper limit here, because
    // the size of the sheet plays no part in this check.
    if (error != std::errc() || end != value.data() + value.size() || number < 1) {
        return "--sheet-start needs the number of a label on the sheet (1 is the top left one), not '" + value + "'";
    }
    out.sheetStart = number;
    return std::nullopt;
}

// The menu asks for copies; a box labelled unattended needs them from the command line.
std::optional<std::string> takeCopies(HostOptions& out, const std::string& value) {
    int number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // 32768 still fits an int and is read without an error, so it takes the last comparison to
    // refuse it.
    if (error != std::errc() || end != value.data() + value.size() || number < 1 || number > 32767) {
        return "--copies needs a number of labels per disk from 1 to 32767, not '" + value + "'";
    }
    out.copies = number;
    return std::nullopt;
}

std::optional<std::string> takeJobs(HostOptions& out, const std::string& value) {
    unsigned number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // Reading into an unsigned makes "-1" fail at the minus sign instead of wrapping round to a
    // huge count.
    if (error != std::errc() || end != value.data() + value.size() || number < 1 || number > 256)
        return "--jobs needs a number of threads from 1 to 256, not '" + value + "'";
    out.jobs = number;
    return std::nullopt;
}

// "X,Y" in millimetres, either of them negative.
std::optional<std::string> takeSheetOffset(HostOptions& out, const std::string& value) {
    const size_t comma = value.find(',');
    double x = 0, y = 0;
    const char* end = value.data() + value.size();
    // The parts on both sides of the first comma must be read to their ends. "1.5,-2" gives 1.5
    // and -2; "1,5,2" is refused because Y stops at the second comma. The size test is there for
    // "1.5,": its Y is empty, and reading nothing ends where it began, which is also the end of
    // the value.
    const bool read = comma != std::string::npos &&
                      std::from_chars(value.data(), value.data() + comma, x).ptr == value.data() + comma &&
                      std::from_chars(value.data() + comma + 1, end, y).ptr == end && comma + 1 < value.size();
    if (!read || std::fabs(x) > 100 || std::fabs(y) > 100) {
        return "--sheet-offset needs X,Y in millimetres, each within 100 (such as 1.5,-2), not '" + value + "'";
    }
    // This tells an offset of 0,0 that was asked for from no offset at all.
    out.sheetOffsetGiven = true;
    out.sheetOffsetXmm = x;
    out.sheetOffsetYmm = y;
    return std::nullopt;
}

// One entry per option, in the order --help lists them.
std::vector<HostOption> makeOptionTable() {
    // An entry holds the name, the short letter (0 for none), the value's name (null for a
    // switch), the help, the action and, for the drives, the list that takes the file names after
    // the value. The order matters beyond --help: an entry that says "the same for ..." takes its
    // completion summary from the one right before it, and the codes for getopt are counted from
    // the position.
    return {
        {"drive-a", 0, "PATH",
         "floppy image, block device (/dev/fd0) or folder for drive A:; "
         "images are raw, ImageDisk, TeleDisk, CopyQM, CFI, LDBS and the other image "
         "formats of libdsk, also gzip'd, or in a zip, 7z, tar, xz or bz2; "
         "several images (the option again, 'box/*.img', or an archive of "
         "several) are a stack: the next one goes in after each print run "
         "that read the drive, or at Ctrl-F4",
         append<&HostOptions::driveA>, &HostOptions::driveA},
        {"drive-b", 0, "PATH", "the same for drive B:", append<&HostOptions::driveB>, &HostOptions::driveB},
        {"label-a", 0, "TEXT",
         "volume label of a folder drive A: (default: the folder's name), "
         "made a DOS label: upper case, at most 11 characters",
         keep<&HostOptions::labelA>},
        {"label-b", 0, "TEXT", "the same for drive B:", keep<&HostOptions::labelB>},
        {"title", 0, "FROM",
         "what heads each label: volume (default: the volume label), "
         "file (the image file's or folder's name without its "
         "extension, made a DOS label), auto (the volume label, else "
         "the file's name) or dat (the game's name a --dat file "
         "gives the image, else the volume label)",
         takeTitle},
        {"drive-c", 0, "DIR",
         "folder that stands for drive C: (default: a private folder "
         "made for this run and removed at exit)",
         keep<&HostOptions::driveC>},
        {"printer", 0, "TARGET",
         "where LPT1 goes: FILE.pdf or FILE.png (the built-in virtual "
         "printer draws the labels; a document already there keeps its "
         "labels and the new ones follow, a file it did not write is "
         "left alone), FILE.ps, FILE.eps or FILE.svg (drawn the same "
         "way; each session writes new files after those there: FILE.ps, "
         "FILE-2.ps, ... one a session, .eps and .svg one a page), "
         "FILE.txt (the labels' text in UTF-8, appended, a form feed line "
         "after each label), any other file (raw ESC/P bytes, appended), a "
         "device such as /dev/usb/lp0, |COMMAND for a spooler run by "
         "/bin/sh, one job per print run ('|lp -o raw'), or cups:QUEUE "
         "(cups: for the default queue) to print each run as a PDF job "
         "at true size on the queue's media with its saved options (on "
         "a label printer one label a page); a printer that takes "
         "nothing for 30 s is \"Device timeout\"; default: " +
             defaultPrinterTarget() + " in the current folder",
         takePrinter},
        {"catalog", 0, "FILE",
         "add a row for each disk labelled (menu or batch) to the "
         "catalogue FILE, kept across sessions, its format from the "
         "name: .csv, .jsonl or .html, the columns source, system, "
         "label, files, bytes_used, bytes_free, newest, labelled_at "
         "and error; FILE.sqlite (or .db), or a postgresql:// "
         "address, is a database of one row per disk, updated by a "
         "rerun, with every file of every folder and the image's "
         "hashes (see the manual); given twice, both are written",
         append<&HostOptions::catalog>},
        {"resume", 0, nullptr,
         "batch mode: pass over the disks a --catalog database holds "
         "unchanged (same source, size and time), to go on where a "
         "batch stopped",
         turnOn<&HostOptions::resume>},
        {"find", 0, "PATTERN",
         "with a --catalog database: every file whose name matches "
         "the shell pattern (*, ?, [...], any case), a line each: "
         "the disk's source, title or label, and the file's path; "
         "labels and titles match too; exit status 0 when something "
         "matched, 1 when not",
         keep<&HostOptions::find>},
        {"duplicates", 0, nullptr,
         "with a --catalog database: the groups of disks with the "
         "same sectors, whatever their images, then those with the "
         "same files",
         turnOn<&HostOptions::duplicates>},
        {"dat", 0, "FILE",
         "a Logiqx XML DAT file (TOSEC, No-Intro, Redump; again for "
         "more): a disk whose image, as stored or unpacked, is one "
         "of its roms (size and CRC-32, MD5 or SHA-1) gets its "
         "game's name as its title in the catalogue, and on the "
         "label with --title=dat",
         append<&HostOptions::dat>},
        {"export", 0, "FILE",
         "with a --catalog database: write it whole as FILE.csv, "
         ".jsonl or .html (the page lists each disk's files)",
         keep<&HostOptions::exportTo>},
        {"printer-model", 0, "M", "the virtual printer spaces lines as ibm (default) or epson-fx", takePrinterModel},
        {"sound", 0, "MODE", "auto, alsa, pcspkr, none or wav:FILE (default auto)", takeSound},
        {"paper", 0, "SIZE",
         "a4, letter or another paper libpaper knows: the paper of a drawn "
         "document's label stock (default: PAPERSIZE, /etc/papersize, the locale's "
         "paper LC_PAPER, else letter); an unknown name is passed over",
         takePaper},
        {"sheet", 0, "NAME",
         "print each label in the next cell of a laser/inkjet label sheet "
         "such as \"Avery 5196\" or 7664; --sheet=list shows the stock made "
         "for the label size of the command tail (--sheet=list=all: every sheet)",
         keep<&HostOptions::sheet>},
        {"sheet-start", 0, "N", "begin at label N of the first sheet, for a partly used one", takeSheetStart},
        {"outlines", 0, nullptr, "draw the outline of every label of the sheet", turnOn<&HostOptions::outlines>},
        {"sheet-offset", 0, "X,Y", "move the whole sheet X mm right and Y mm down (either may be negative)",
         takeSheetOffset},
        {"mono", 0, nullptr, "monochrome display adapter", turnOn<&HostOptions::mono>},
        {"batch", 0, nullptr,
         "label every disk of the drive without a terminal: one print run "
         "per disk with the program options given, all into the one "
         "printer; a progress bar and a line per failed disk on standard "
         "error; sounds only with --sound; exit status 0 when every disk "
         "printed, 1 when some failed",
         turnOn<&HostOptions::batch>},
        {"copies", 0, "N", "batch mode: N labels of each disk (default 1)", takeCopies},
        {"jobs", 0, "N",
         "batch mode with a --catalog database: hash the images in N "
         "threads ahead of the labels (default: one a core); the "
         "labels and the catalogue are the same for every N",
         takeJobs},
        {"help", 'h', nullptr, "this text", turnOn<&HostOptions::help>},
        {"version", 'V', nullptr, "the program's version", turnOn<&HostOptions::version>},
    };
}

// Long options that are not also short ones get codes above every character.
constexpr int kLongOnlyCode = 256;

// With no short letter the code is 256 plus the index, so drive-b at index 1 is 257, while help is
// 'h'. Codes must differ from one another, or getopt could not tell which option it found or that
// a shortened name fits several. '?' and ':' cannot be short letters, since getopt returns them
// for errors.
int codeOf(const std::vector<HostOption>& table, size_t index) {
    return table[index].shortName != 0 ? table[index].shortName : kLongOnlyCode + static_cast<int>(index);
}

// The reverse of codeOf. An unknown long option leaves optopt at 0, which no entry has, so the
// result is null and the caller reports the word itself.
const HostOption* optionWithCode(const std::vector<HostOption>& table, int code) {
    for (size_t i = 0; i < table.size(); ++i)
        if (codeOf(table, i) == code) return &table[i];
    return nullptr;
}

// The arguments as getopt_long sees them. A word with a single leading "-" that is not one of our
// short options is DOS's, so getopt gets a stand-in that does not look like an option; the word
// itself is found again by its position.
class GetoptArguments {
public:
    // The object holds pointers into its own strings, so it must outlive the scan, and a copy
    // would still point at the strings of the first. Index 0 is the program's name, which puts
    // argument i of args at i + 1.
    explicit GetoptArguments(const std::vector<std::string>& args, const std::vector<HostOption>& table)
        : words_(args) {
        standIns_.reserve(args.size());
        pointers_.push_back(const_cast<char*>("quorvex"));
        for (const std::string& word : args) {
            standIns_.push_back(isDosWord(word, table) ? std::string("dos") : word);
            pointers_.push_back(standIns_.back().data());
        }
        // getopt expects a null after the last argument; count() leaves it out.
        pointers_.push_back(nullptr);
    }

    int count() const { return static_cast<int>(pointers_.size()) - 1; }
    char** argv() { return pointers_.data(); }
    // argv()[index] as the user wrote it.
    const std::string& word(int index) const { return words_[index - 1]; }
    // What optarg points at: a whole argument, or the part after "=" of one.
    std::string valueAt(const char* text) const {
        for (size_t i = 1; i + 1 < pointers_.size(); ++i)
            if (pointers_[i] == text) return words_[i - 1];
        return text;
    }

private:
    static bool isDosWord(const std::string& word, const std::vector<HostOption>& table) {
        // A lone "-" and all words with "--" go to getopt unchanged.
        if (word.size() < 2 || word[0] != '-' || word[1] == '-') return false;
        // Just the two-character form counts as ours: "-h" is help, but "-hV" is a DOS word, so
        // short options cannot be bundled.
        const bool ourShort = word.size() == 2 && std::any_of(table.begin(), table.end(), [&](const HostOption& o) {
                                  return o.shortName != 0 && o.shortName == word[1];
                              });
        return !ourShort;
    }

    std::vector<std::string> words_;
    std::vector<std::string> standIns_;
    std::vector<char*> pointers_;
};

// Gives "--drive-a=PATH" for an option with a value and "--mono" for a switch; the help and the
// error texts share it.
std::string optionSpelling(const HostOption& option) {
    std::string text = std::string("--") + option.name;
    if (option.valueName != nullptr) text += std::string("=") + option.valueName;
    return text;
}

std::string unknownOptionError(const std::vector<HostOption>& table, const std::string& word) {
    // The word must begin with "--". Without an "=", find gives npos, and npos - 2 is still past
    // the end of any word, so the rest is taken whole.
    const std::string name = word.substr(2, word.find('=') - 2);
    std::vector<std::string> candidates;
    for (const HostOption& option : table)
        if (!name.empty() && std::string_view(option.name).starts_with(name)) candidates.push_back(option.name);
    // getopt accepts a beginning that fits one option by itself, so what arrives here fits none or
    // several. "--dr=x" fits three and is reported as ambiguous (--drive-a, --drive-b, --drive-c).
    if (candidates.size() < 2) return "unknown option " + word;
    std::string text = "option " + word + " is ambiguous (";
    for (size_t i = 0; i < candidates.size(); ++i) text += (i == 0 ? "--" : ", --") + candidates[i];
    return text + ")";
}

// The entries point at the names in the option table, so the table must live as long as they are
// used.
struct LongOptions {
    std::vector<option> entries;
    std::string shortOptions;
};

// "-" keeps every other argument in its place (getopt hands it back as code 1) and ":" reports a
// missing value instead of printing getopt's own message.
LongOptions longOptionsOf(const std::vector<HostOption>& table) {
    LongOptions result{{}, "-:"};
    for (size_t i = 0; i < table.size(); ++i) {
        const int hasArg = table[i].valueName != nullptr ? required_argument : no_argument;
        // The null flag makes getopt_long return the code instead of storing it somewhere.
        result.entries.push_back({table[i].name, hasArg, nullptr, codeOf(table, i)});
        // No ":" follows the letter, so a short spelling takes no value. That suits h and V, which
        // are switches; a short letter for an option with a value would need one.
        if (table[i].shortName != 0) result.shortOptions += table[i].shortName;
    }
    // getopt_long finds the end of the list by this entry of zeros.
    result.entries.push_back({nullptr, 0, nullptr, 0});
    return result;
}

bool namesAFileOrFolder(const std::string& word) {
    // stat follows a symbolic link, so a link counts as what it points to. A name that is missing
    // or cannot be looked up gives false and is treated as a program option. Block devices count
    // because a drive can be one, as with /dev/fd0; character devices and pipes do not.
    struct stat info {};
    return ::stat(word.c_str(), &info) == 0 &&
           (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode) || S_ISBLK(info.st_mode));
}

// The shell makes ~/ the home folder only at the start of a word, so --drive-b=~/floppy and a
// line of the options file come here as they were typed.
std::string homeExpanded(const std::string& value) {
    // Just the user's own home folder is expanded: "~/floppy" with HOME set to /home/u gives
    // /home/u/floppy, while "~other/x" stays as it is.
    if (value != "~" && !value.starts_with("~/")) return value;
    const char* home = std::getenv("HOME");
    // With HOME unset or empty the value is kept, as cutting the "~" would turn "~/floppy" into
    // "/floppy".
    if (home == nullptr || home[0] == '\0') return value;
    return home + value.substr(1);
}

// Words are joined by one blank, so "L3" and "S2" give "L3 S2", and an empty tail gets no blank in
// front.
void appendToTail(std::string& tail, const std::string& word) {
    if (!tail.empty()) tail += ' ';
    tail += word;
}

// The help text starts after 21 columns and has the remaining 59 of an 80-column line to itself.
constexpr size_t kHelpColumn = 21;
constexpr size_t kHelpWidth = 80;

// Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a two-byte letter
// takes one column. Each character is taken to be one column wide.
size_t columnsOf(const std::string& text) {
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    size_t at = 0;
    while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
        // The last word has no blank after it, and min turns npos into the end of the text.
        const size_t end = std::min(text.find(' ', at), text.size());
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// The words in lines of at most width columns. No line but the first begins with a word
// that begins with '-': it would read as an option of its own (the completion and the man
// page check take the options from where lines begin), so its word before goes along.
std::vector<std::vector<std::string>> wrappedWords(const std::string& text, size_t width) {
    // Starting with one empty line means back() has something to return, and an empty text still
    // gives a line.
    std::vector<std::vector<std::string>> lines(1);
    size_t used = 0;
    for (const std::string& word : wordsOf(text)) {
        std::vector<std::string>& line = lines.back();
        // The 1 is the blank before the word. An empty line takes a word of any length, so one
        // wider than the column is not split but stands on its own.
        if (line.empty() || used + 1 + columnsOf(word) <= width) {
            used += (line.empty() ? 0 : 1) + columnsOf(word);
            line.push_back(word);
            continue;
        }
        std::vector<std::string> next;
        // With width 10, "aaa bbb --cc" has used 7 columns when --cc comes, and 7 + 1 + 4 is too
        // many. bbb moves down with it, giving "aaa" and "bbb --cc", with used at 3 + 1 + 4 = 8. A
        // line of one word keeps it, or the line would be left empty.
        if (word.front() == '-' && line.size() > 1) {
            next.push_back(line.back());
            line.pop_back();
        }
        next.push_back(word);
        used = columnsOf(next.front()) + (next.size() > 1 ? 1 + columnsOf(word) : 0);
        // This may move the lines in memory, so the reference line must not be used after it.
        lines.push_back(std::move(next));
    }
    return lines;
}

// The option's line and its help, wrapped in the help column.
std::string optionHelp(const HostOption& option) {
    std::string head = "  ";
    if (option.shortName != 0) head += std::string("-") + option.shortName + ", ";
    head += optionSpelling(option);
    std::string text = head;
    const std::string indent(kHelpColumn, ' ');
    // A head of up to 19 characters shares its line with the help and has at least two blanks
    // after it; "  --mono" has 8 and gets 13. From 20 on, the help begins on the next line.
    if (head.size() + 1 >= kHelpColumn)
        text += "\n" + indent;
    else
        text += std::string(kHelpColumn - head.size(), ' ');
    bool first = true;
    for (const std::vector<std::string>& line : wrappedWords(option.help, kHelpWidth - kHelpColumn)) {
        if (!first) text += "\n" + indent;
        first = false;
        for (size_t i = 0; i < line.size(); ++i) text += (i == 0 ? "" : " ") + line[i];
    }
    return text + "\n";
}

}  // namespace

const std::vector<HostOption>& hostOptionTable() {
    // Built once on first use and then kept, so pointers to its entries and names stay valid, and
    // the default printer target in the help text is fetched at that time.
    static const std::vector<HostOption> table = makeOptionTable();
    return table;
}

std::optional<std::string> parseHostOptions(const std::vector<std::string>& args, HostOptions& out) {
    // The options are applied one by one as they are read, and the first error ends the call: out
    // then holds what came before it, and its commandTail is untouched. Fields whose options are
    // not given keep their values, so a second call on the same out adds to the first.
    const std::vector<HostOption>& table = hostOptionTable();
    const LongOptions longOptions = longOptionsOf(table);
    GetoptArguments arguments(args, table);
    std::string tail;
    // Points at the list of the drive whose value was read last, while further file names may
    // still follow it; null otherwise.
    std::vector<std::string>* moreValues = nullptr;
    // getopt prints nothing itself; the messages are made below and returned to the caller.
    opterr = 0;
    optind = 0;  // a fresh scan, also when called again
    int code;
    while ((code = getopt_long(arguments.count(), arguments.argv(), longOptions.shortOptions.c_str(),
                               longOptions.entries.data(), nullptr)) != -1) {
        if (code == 1) {
            const std::string word = arguments.valueAt(optarg);
            // After --drive-a=1.img, the words 2.img L3 3.img put an existing 2.img on the stack.
            // L3, if no file has that name, closes the list and goes to the tail, and 3.img
            // follows it there even if it exists.
            if (moreValues != nullptr && namesAFileOrFolder(word)) {
                moreValues->push_back(word);
                continue;
            }
            moreValues = nullptr;
            appendToTail(tail, word);
            continue;
        }
        moreValues = nullptr;
        // For '?' and ':' getopt leaves the code of the option concerned in optopt. That tells a
        // known option used wrongly, such as --mono=x, from one that is not in the table.
        const HostOption* option = optionWithCode(table, code == '?' || code == ':' ? optopt : code);
        if (code == ':' && option != nullptr)
            return "option --" + std::string(option->name) + " needs a value (" + optionSpelling(*option) + ")";
        if (code == '?' && option != nullptr) return "option --" + std::string(option->name) + " takes no value";
        // getopt has already stepped past the bad word, so it is the one before optind. Arguments
        // are not reordered, thanks to the leading "-" in the short options, so this position also
        // holds in the user's own list.
        if (option == nullptr) return unknownOptionError(table, arguments.word(optind - 1));
        const std::string value =
            option->valueName != nullptr ? homeExpanded(arguments.valueAt(optarg)) : std::string();
        // "--find=" counts as having a value for getopt, so the empty one is refused here.
        if (option->valueName != nullptr && value.empty())
            return "option --" + std::string(option->name) + " needs a value (" + optionSpelling(*option) + ")";
        if (auto error = option->apply(out, value)) return error;
        // The list is opened after the value was accepted, so further disks are added behind the
        // first one.
        if (option->moreValues != nullptr) moreValues = &(out.*(option->moreValues));
    }
    // After a lone -- the scan ends and the rest goes to the tail as written, without the test for
    // file names.
    for (int i = optind; i < arguments.count(); ++i) appendToTail(tail, arguments.word(i));
    // The tail is replaced on every successful call, also by an empty one, unlike the option
    // fields.
    out.commandTail = tail;
    return std::nullopt;
}

std::string hostUsageText() {
    std::string text =
        "Usage: quorvex [HOST OPTIONS] [PROGRAM OPTIONS]\n"
        "Prints floppy-disk labels from the directory of the disk in drive A: or B:.\n"
        "\n"
        "Host options (--opt=VALUE or --opt VALUE; any unique beginning will do):\n";
    // The option lines come from the table and follow it by themselves; the text around them is
    // written by hand and has to be changed along with the behaviour it describes.
    for (const HostOption& option : hostOptionTable()) text += optionHelp(option);
    return text +
           "\n"
           "Program options (any case, anywhere in the tail; see the help screen, key ?):\n"
           "  B:  S1-S4  F1-F3  P1 P2  H1-H3  L1-L4  ?  [colour]\n"
           "  example: quorvex --drive-a=disk.img L3 S2 [14]\n"
           "Every argument that is not a host option, and each one after a lone --, belongs\n"
           "to the program's command tail. After the value of --drive-a or --drive-b, the\n"
           "arguments that name existing files or folders are more disks of that drive, so\n"
           "that a shell glob such as box1/*.img works, up to the first that does not; put\n"
           "a lone -- before a tail word that is also the name of a file.\n"
           "\n"
           "The status row, a line below the 80x25 screen (or the terminal's title, when it\n"
           "has no 26th row), says which disk of a stack is in, where each print run's\n"
           "labels went, and how to give a drive with no disk one. Ctrl-F4 puts the next\n"
           "disk of a stack in by hand; after the last disk the drive is empty. Archives\n"
           "and compressed images are unpacked in memory (at most 64 MiB an image).\n"
           "\n"
           "Usual options: $XDG_CONFIG_HOME/quorvex/options (else\n"
           "~/.config/quorvex/options), one long option a line ('printer=labels.pdf'), '#'\n"
           "comments; the command line wins. A value that begins with ~/ is in the home\n"
           "folder, in the file and on the command line alike.\n"
           "\n"
           "Runs in a terminal of 80x25, or of 80x24 while the screen's last row is empty\n"
           "(the menu's is); a smaller one shows the size needed and refuses keys. TERM must\n"
           "name a terminal that can move its cursor. COLORTERM=truecolor (or 24bit) shows\n"
           "the PC's own colours, otherwise 16 colours are used; NO_COLOR (not empty) shows\n"
           "the monochrome look of --mono. A paste is typing for a prompt up to its first\n"
           "line end (the rest is dropped with the bell); at the menu a paste is refused.\n"
           "Ctrl-Z suspends the program.\n"
           "Exit status: 0 at the end, 1 after a failure, 2 for a usage error, no terminal\n"
           "(--batch needs none) or one that cannot move its cursor, 129 for a hangup,\n"
           "128+N after another signal N.\n";
}
