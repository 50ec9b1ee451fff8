// SPDX-License-Identifier: MIT
#include "platform/escp/interpreter.h"

#include <algorithm>

#include "platform/escp/escape_sequences.h"

namespace escp {
namespace {

constexpr int32_t kInch = kUnitsPerInch;
constexpr int32_t kSixthInch = kInch / 6;
constexpr int32_t kNormalHeight = kInch * 2 / 15;  // em height: caps 7/72 inch tall
constexpr int32_t kScriptHeight = kNormalHeight * 2 / 3;
constexpr int32_t kNormalBaseline = kInch / 10;  // below the top of the print line
constexpr int32_t kScriptBaseline = kNormalBaseline * 2 / 3;
constexpr int32_t kSubscriptDrop = kInch / 24;  // the lower two thirds of the 9-dot line

enum : unsigned char {
    kBS = 8,
    kHT = 9,
    kLF = 10,
    kVT = 11,
    kFF = 12,
    kCR = 13,
    kSO = 14,
    kSI = 15,
    kDC2 = 18,
    kDC4 = 20,
    kESC = 27,
};

// ESC/P switches take 0 or 1 as a byte or as the digit.
std::optional<bool> switchValue(unsigned char n) {
    if (n == 0 || n == '0') return false;
    if (n == 1 || n == '1') return true;
    return std::nullopt;
}

int32_t baselineOffset(Script script) {
    switch (script) {
        case Script::superscript: return kScriptBaseline;
        case Script::subscript: return kSubscriptDrop + kScriptBaseline;
        case Script::normal: break;
    }
    return kNormalBaseline;
}

}  // namespace

Interpreter::Interpreter(PrinterModel model, PaperSize paper)
    : model_(model),
      paperWidth_(paper.width > 0 ? paper.width : kPaperWidth),
      lineSpacing_(kSixthInch),
      storedSpacing_(kSixthInch),
      pageLength_(paper.height > 0 ? paper.height : kDefaultPageLength) {}

void Interpreter::feed(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (input_ == Input::skipData) {
            const size_t n = std::min(skipBytes_, bytes.size() - i);
            skipBytes_ -= n;
            i += n - 1;
            if (skipBytes_ == 0) input_ = Input::text;
            continue;
        }
        takeByte(static_cast<unsigned char>(bytes[i]));
    }
}

void Interpreter::cutLabelsEvery(int lineEnds) {
    const bool underWay = page_ < pages_.size() || y_ > 0 || labelLinesFed_ > 0;
    if (underWay && printsLabels()) {
        endLabel();
    } else if (underWay) {
        // Plain paper printed on before keeps its length; the labels start on a page of their own.
        page_ = std::min(page_ + 1, kMostPages);
        x_ = y_ = 0;
    }
    labelLineEnds_ = std::max(lineEnds, 0);
    labelLinesFed_ = 0;
}

void Interpreter::takeByte(unsigned char byte) {
    switch (input_) {
        case Input::text: takeTextByte(byte); break;
        case Input::escape: takeEscapeByte(byte); break;
        case Input::skipRunLength: takeRunLengthByte(byte); break;
        case Input::skipData: break;
    }
}

void Interpreter::takeTextByte(unsigned char byte) {
    switch (byte) {
        case kESC:
            input_ = Input::escape;
            escape_.clear();
            return;
        case kCR: carriageReturn(); return;
        case kLF:
        case kVT: lineFeed(); return;
        case kFF: formFeed(); return;
        case kBS: backspace(); return;
        case kHT: horizontalTab(); return;
        case kSO: modes_.lineDoubleWidth = true; return;
        case kDC4: modes_.lineDoubleWidth = false; return;
        case kSI: modes_.condensed = true; return;
        case kDC2: modes_.condensed = false; return;
        default: break;
    }
    // The other control codes (NUL, BEL, CAN, DC1, DC3, DEL...) print nothing.
    if (byte >= 32 && byte != 127) printCharacter(byte);
}

void Interpreter::takeEscapeByte(unsigned char byte) {
    if (escape_.empty() && byte == kESC) return;  // a stray ESC: the second one starts the sequence
    escape_ += static_cast<char>(byte);
    const std::optional<EscapeLength> length = measureEscape(escape_);
    if (!length || escape_.size() < length->header) return;
    input_ = Input::text;
    perform(escape_);
    if (length->data > 0) {
        input_ = Input::skipData;
        skipBytes_ = length->data;
    } else if (length->rleRasterBytes > 0) {
        input_ = Input::skipRunLength;
        runLengthOutput_ = length->rleRasterBytes;
        runLengthLiteral_ = 0;
        runLengthRepeat_ = false;
    }
}

// Run-length raster data: a counter below 128 is followed by counter + 1 literal bytes, one of
// 128 or more by one byte repeated 257 - counter times.
void Interpreter::takeRunLengthByte(unsigned char byte) {
    if (runLengthLiteral_ > 0) {
        --runLengthLiteral_;
    } else if (runLengthRepeat_) {
        runLengthRepeat_ = false;
    } else {
        const size_t produced = byte < 128 ? byte + 1u : 257u - byte;
        runLengthOutput_ -= std::min(produced, runLengthOutput_);
        if (byte < 128)
            runLengthLiteral_ = produced;
        else
            runLengthRepeat_ = true;
    }
    if (runLengthOutput_ == 0 && runLengthLiteral_ == 0 && !runLengthRepeat_) input_ = Input::text;
}

void Interpreter::perform(std::string_view seq) {
    const unsigned char command = static_cast<unsigned char>(seq[0]);
    const unsigned char n = seq.size() > 1 ? static_cast<unsigned char>(seq[1]) : 0;
    switch (command) {
        case '@': reset(); break;
        case 'P': modes_.pitch = Pitch::pica; break;
        case 'M': modes_.pitch = Pitch::elite; break;
        case 'g': modes_.pitch = Pitch::fifteen; break;
        case kSO: modes_.lineDoubleWidth = true; break;
        case kSI: modes_.condensed = true; break;
        case 'E': modes_.emphasized = true; break;
        case 'F': modes_.emphasized = false; break;
        case 'G': modes_.doubleStrike = true; break;
        case 'H': modes_.doubleStrike = false; break;
        case 'T': modes_.script = Script::normal; break;
        case '!': performMasterSelect(n); break;
        case 'C': performPageLength(seq); break;
        case 'W':
            if (auto on = switchValue(n)) modes_.doubleWidth = *on;
            break;
        case 'x':
            if (auto on = switchValue(n)) modes_.quality = *on ? Quality::nearLetter : Quality::draft;
            break;
        case 'S':
            if (auto sub = switchValue(n)) modes_.script = *sub ? Script::subscript : Script::superscript;
            break;
        case '0':
        case '1':
        case '2':
        case '3':
        case 'A': performLineSpacing(command, n); break;
        default: break;  // known length, no effect on this printer
    }
}

void Interpreter::performLineSpacing(unsigned char command, unsigned char n) {
    switch (command) {
        case '0': lineSpacing_ = kInch / 8; break;
        case '1': lineSpacing_ = kInch * 7 / 72; break;
        case '3': lineSpacing_ = kInch / 216 * n; break;
        case 'A':
            if (model_ == PrinterModel::epsonFx)
                lineSpacing_ = kInch / 72 * n;
            else
                storedSpacing_ = kInch / 72 * n;
            break;
        case '2': lineSpacing_ = model_ == PrinterModel::epsonFx ? kSixthInch : storedSpacing_; break;
        default: break;
    }
}

// ESC C n: n lines at the current spacing; ESC C NUL n: n inches. Zero is not a length, and
// paper is at most 22 inches long: a longer setting is ignored, as the printer does, rather
// than giving sheets no image could hold.
void Interpreter::performPageLength(std::string_view seq) {
    const bool inches = seq[1] == '\0';
    const int32_t n = static_cast<unsigned char>(seq[inches ? 2 : 1]);
    const int32_t length = inches ? n * kInch : n * lineSpacing_;
    if (length <= 0 || length > kLongestPage) return;
    // A page already printed on keeps its length; the new one holds from the next page on.
    pageLength_ = length;
    advancePaper(0);
}

void Interpreter::performMasterSelect(unsigned char n) {
    modes_.pitch = (n & 1) ? Pitch::elite : Pitch::pica;
    modes_.condensed = (n & 4) != 0;
    modes_.emphasized = (n & 8) != 0;
    modes_.doubleStrike = (n & 16) != 0;
    modes_.doubleWidth = (n & 32) != 0;
    modes_.lineDoubleWidth = false;
    modes_.italic = (n & 64) != 0;
    modes_.underline = (n & 128) != 0;
    // Bit 1 (proportional) has no effect: the type is monospaced.
}

// ESC @: the modes of power-on; the paper stays where it is.
void Interpreter::reset() {
    modes_ = Modes{};
    lineSpacing_ = storedSpacing_ = kSixthInch;
    x_ = 0;
}

int32_t Interpreter::characterPitch() const {
    switch (modes_.pitch) {
        case Pitch::elite: return modes_.condensed ? kInch / 20 : kInch / 12;
        case Pitch::fifteen: return kInch / 15;
        case Pitch::pica: break;
    }
    return modes_.condensed ? kInch * 7 / 120 : kInch / 10;  // condensed pica: 17.14 cpi
}

TypeStyle Interpreter::currentStyle() const {
    TypeStyle style;
    const bool wide = modes_.doubleWidth || modes_.lineDoubleWidth;
    style.advance = characterPitch() * (wide ? 2 : 1);
    style.height = modes_.script == Script::normal ? kNormalHeight : kScriptHeight;
    style.script = modes_.script;
    style.quality = modes_.quality;
    style.emphasized = modes_.emphasized;
    style.doubleStrike = modes_.doubleStrike;
    style.italic = modes_.italic;
    style.underline = modes_.underline;
    return style;
}

Page* Interpreter::pageAt(size_t index) {
    if (index >= (printsLabels() ? kMostLabels : kMostPages)) return nullptr;
    while (pages_.size() <= index) pages_.push_back(Page{pageLength_, {}, paperWidth_, {}});
    return &pages_[index];
}

// Continuous paper: a feed past the end of a page lands as far into the next one. Only the
// current page can exist already; the pages after it all have the current length.
void Interpreter::advancePaper(int32_t units) {
    y_ += units;
    if (printsLabels()) return;  // a label is as long as its lines
    const int32_t current = page_ < pages_.size() ? pages_[page_].length : pageLength_;
    if (y_ < current) return;
    y_ -= current;
    page_ = std::min(page_ + 1 + static_cast<size_t>(y_ / pageLength_), kMostPages);
    y_ %= pageLength_;
}

// A character that would pass the right margin goes to the start of the next line.
void Interpreter::printCharacter(unsigned char byte) {
    if (x_ + currentStyle().advance > kLineWidth) {
        carriageReturn();
        lineFeed();
    }
    const TypeStyle style = currentStyle();
    const int32_t x = kLeftMargin + x_;
    Page* page = pageAt(page_);
    if (page == nullptr) return;
    if (!page->runs.empty()) {
        GlyphRun& last = page->runs.back();
        if (last.style == style && last.top == y_ && last.end() == x) {
            last.text += static_cast<char>(byte);
            x_ += style.advance;
            return;
        }
    }
    page->runs.push_back(
        GlyphRun{x, y_, y_ + baselineOffset(style.script), style, std::string(1, static_cast<char>(byte))});
    x_ += style.advance;
}

void Interpreter::carriageReturn() {
    x_ = 0;
    modes_.lineDoubleWidth = false;
}

void Interpreter::lineFeed() {
    carriageReturn();
    advancePaper(lineSpacing_);
    if (printsLabels() && ++labelLinesFed_ == labelLineEnds_) endLabel();
}

// The next label starts at the top of the next line; the label just ended keeps the height
// its lines took.
void Interpreter::endLabel() {
    if (page_ < pages_.size()) pages_[page_].length = std::max(y_, 1);
    page_ = std::min(page_ + 1, kMostLabels);
    x_ = y_ = 0;
    labelLinesFed_ = 0;
    modes_.lineDoubleWidth = false;
}

void Interpreter::formFeed() {
    if (printsLabels()) return endLabel();
    if (pageAt(page_) == nullptr) return;
    ++page_;
    x_ = y_ = 0;
    modes_.lineDoubleWidth = false;
}

void Interpreter::backspace() { x_ = std::max(0, x_ - currentStyle().advance); }

// Tab stops every eight characters of the current pitch; none past the right margin.
void Interpreter::horizontalTab() {
    const int32_t stop = 8 * characterPitch();
    const int32_t next = (x_ / stop + 1) * stop;
    if (next <= kLineWidth) x_ = next;
}

}  // namespace escp
