// SPDX-License-Identifier: MIT
#include "program/capture/listing_capture.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/dos.h"
#include "platform/dos_files.h"
#include "program/screen/status_box.h"
#include "program/state/app_state.h"
#include "program/state/number_text.h"

namespace {

// Has the command interpreter write a DIR listing to a temporary file, then reads that file back
// as text items and puts what they say into AppState. captureListing blanks the table and runs the
// command; readListingFile then opens the file and passes item after item from readListingItem to
// takeItem. The reading helpers share the handle in listingFile, so they work only between the
// open and the close. Totals gather in a Tally and are fitted to their narrower fields after the
// last item.
const std::string kTempName = "\\QUORVEX.TMP";
constexpr size_t kVolumeLead = 21;     // "Volume in drive A is "
constexpr size_t kTimeColonFrom = 26;  // a file item's ":" stands at character 26 or later
constexpr unsigned char kQuote = '"', kComma = ',', kCr = 13, kLf = 10, kNul = 0, kBlank = ' ', kTab = 9;

// The listing file open during a capture; readListingItem reads from it.
DosHandle listingFile = -1;

bool atEnd() { return dosAtEndOfFile(listingFile, failure_at::readListing); }
int peek() { return dosPeekCharacter(listingFile, failure_at::readListing); }
unsigned char take() { return dosReadCharacter(listingFile, failure_at::readListing); }

std::string listingCommand() {
    const std::string target = AppState.workDrive + kTempName;
    // With readDrive "A:" and workDrive "C:" this gives "DIR A: | SORT > C:\QUORVEX.TMP".
    // readListingFile builds the same path on its own, so the two must stay in step.
    if (AppState.sortListing == 1) return "DIR " + AppState.readDrive + " | SORT > " + target;
    return "DIR " + AppState.readDrive + " > " + target;
}

void skipBlanks() {
    while (!atEnd() && peek() == kBlank) take();
}

std::string quotedItem() {
    take();  // the opening quote
    std::string item;
    while (!atEnd()) {
        const unsigned char c = take();
        // Commas and line ends inside the quotes are kept as text; only the closing quote or the
        // end of the file stops the item.
        if (c == kQuote) break;
        item += static_cast<char>(c);
    }
    // One separator after the closing quote is taken too, CR LF counting as one; a comma or CR
    // left behind would read as an empty item.
    skipBlanks();
    if (atEnd()) return item;
    if (peek() == kComma || peek() == kLf) {
        take();
    } else if (peek() == kCr) {
        take();
        if (!atEnd() && peek() == kLf) take();
    }
    return item;
}

std::string collectedItem() {
    std::string item;
    while (!atEnd()) {
        const unsigned char c = take();
        if (c == kComma) break;
        if (c == kCr) {
            if (!atEnd() && peek() == kLf) take();
            break;
        }
        // Unlike a CR, an LF met here does not end the item: it is dropped, with a CR right after
        // it, and the text on both sides joins.
        if (c == kLf) {
            if (!atEnd() && peek() == kCr) take();
            continue;
        }
        if (c == kNul) continue;
        item += static_cast<char>(c);
    }
    return item;
}

std::string trimmed(const std::string& text) {
    // The leading blanks must go because takeItem finds its fields by counting characters from the
    // start of the item.
    size_t first = 0;
    while (first < text.size() && (text[first] == kBlank || text[first] == kTab)) ++first;
    size_t last = text.size();
    while (last > first && text[last - 1] == kBlank) --last;
    return text.substr(first, last - first);
}

bool isVolumeItem(const std::string& item) { return item.find("Volume in drive") != std::string::npos; }
// The colon in "Directory of  A:\" is character 16, too early to make that line count as a file.
bool isFileItem(const std::string& item) { return item.find(':', kTimeColonFrom - 1) != std::string::npos; }
bool isFreeSpaceItem(const std::string& item) { return item.find("bytes free") != std::string::npos; }

// Characters from..to (1-based, both included) of a text, as far as it has them.
std::string characters(const std::string& text, size_t from, size_t to) {
    if (from > text.size()) return {};
    return text.substr(from - 1, to - from + 1);
}

// characters 1-8 without trailing blanks, ".", characters 10-12 as they stand, 12 wide.
std::string entryForm(const std::string& item) {
    std::string base = characters(item, 1, 8);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    // "COMMAND  COM" becomes "COMMAND.COM" and one blank; 8 + 1 + 3 characters at most, so the
    // resize only ever pads.
    std::string entry = base + "." + characters(item, 10, 12);
    entry.resize(12, ' ');
    return entry;
}

// A whole number of the listing stored in a field of fixed width; the largest value the
// field holds stands for any larger one.
template <typename Field>
Field saturated(double value) {
    const double largest = static_cast<double>(std::numeric_limits<Field>::max());
    const double smallest = static_cast<double>(std::numeric_limits<Field>::min());
    const double rounded = roundHalfEven(value);
    if (std::isnan(rounded)) return 0;  // sizes like "9E9999" and "-9E9999" met in one listing
    // For int16_t, 40000 becomes 32767. The limits are applied before the cast because converting
    // a double outside the field's range is undefined.
    return static_cast<Field>(rounded > largest ? largest : rounded < smallest ? smallest : rounded);
}

struct Tally {
    double totalBytes = 0;
    int64_t files = 0;
};

void takeItem(const std::string& item, Tally& tally) {
    if (isVolumeItem(item)) AppState.diskName = item.size() > kVolumeLead ? item.substr(kVolumeLead) : std::string();
    if (isFileItem(item)) {
        tally.totalBytes = roundHalfEven(tally.totalBytes + valueOfText(characters(item, 16, 22)));
        ++tally.files;
        // Only the table's 1024 entries hold names; further files still count.
        if (tally.files <= kFileTableSize) FileTable(static_cast<int>(tally.files)) = entryForm(item);
    }
    if (isFreeSpaceItem(item)) {
        // "bytes free" is itself ten characters, so when it closes the item, the first ten of the
        // last 20 are those just before it.
        const std::string last20 = item.size() > 20 ? item.substr(item.size() - 20) : item;
        AppState.bytesFree = saturated<int32_t>(valueOfText(last20.substr(0, 10)));
    }
}

}  // namespace

std::string readListingItem() {
    skipBlanks();
    if (!atEnd() && peek() == kQuote) return quotedItem();
    return trimmed(collectedItem());
}

void captureListing() {
    showStatusBox(kReadingFloppyLine);
    // Removes the previous disk's names, and brings entries that padFileNames widened to 14
    // columns back to 12.
    for (int i = 1; i <= kFileTableSize; ++i) FileTable(i) = std::string(12, ' ');
    dosRunCommandInterpreter("/C " + listingCommand());
    readListingFile();
}

void readListingFile() {
    Tally tally;
    AppState.tempPath = AppState.workDrive + kTempName;
    listingFile = dosOpenForReading(AppState.tempPath, failure_at::openListing);
    while (!atEnd()) takeItem(readListingItem(), tally);
    const DosHandle file = listingFile;
    listingFile = -1;
    dosCloseFile(file, failure_at::closeListing);
    dosDeleteFile(AppState.tempPath, failure_at::deleteListing);
    AppState.totalBytes = saturated<int32_t>(tally.totalBytes);
    AppState.fileCount = saturated<int16_t>(static_cast<double>(tally.files));
}
