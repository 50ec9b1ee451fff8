// SPDX-License-Identifier: MIT
#include "platform/documents/document_printer.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/documents/document_writer.h"
#include "platform/documents/locked_document_sink.h"
#include "platform/documents/pdf/pdf_document.h"
#include "platform/documents/png_document.h"
#include "platform/documents/staging/document_lock.h"
#include "platform/documents/staging/staged_files.h"
#include "platform/documents/text_printer.h"
#include "platform/documents/vector_printer.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/exit_notes/terminal_safe.h"
#include "platform/failure.h"
#include "platform/paper/label_printer.h"
#include "platform/paper/paper_record.h"
#include "platform/printer/printer_wait.h"

namespace {

// Where this session's pages go in the document.
struct DocumentStart {
    size_t firstPage = 0;                        // the document's page that is this session's first
    std::string continuedLayout;                 // of the sheet an earlier session left partly used
    std::optional<escp::GreyPixels> underneath;  // that sheet's pixels, in a PNG document
};

// What shows whether another session wrote the document since this one last read or wrote it:
// the file (of a PNG document: its last page file, and how many there are).
struct Fingerprint {
    size_t files = 0;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const Fingerprint& o) const {
        return files == o.files && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

Fingerprint fingerprintOf(const std::string& path, bool png) {
    Fingerprint print;
    struct stat status {};
    if (png) {
        print.files = escp::pngPageCount(path);
        if (print.files == 0) return print;
    }
    const std::string last = png ? escp::pngPagePath(path, print.files - 1) : path;
    if (stat(last.c_str(), &status) != 0) return print;
    if (!png) print.files = 1;
    print.device = status.st_dev;
    print.inode = status.st_ino;
    print.size = status.st_size;
    print.modified = status.st_mtim;
    return print;
}

// Told once when a write must wait for another session's: on the terminal it would land in
// the middle of the screen, so there it is said when the program ends.
void tellWaiting(const std::string& shownPath) {
    const std::string note = "waiting for another session writing " + shownPath;
    if (isatty(STDERR_FILENO)) {
        addExitNote(note);
    } else {
        printOnStandardError(note);
    }
}

// Held while the document is read or written.
escp::DocumentLock lockDocument(const std::string& path, const std::string& shownPath) {
    return escp::DocumentLock(path, printerStallLimit(), [&shownPath] { tellWaiting(shownPath); });
}

// Keeps this session's pages and brings the document on disk up to date whenever the program
// waits, so that it is complete after every print run. Pages of earlier sessions stay as they
// are; this session's follow them, also when another session wrote the document meanwhile. A
// write that fails is reported once: the document on disk stays the last complete one, and
// nothing is written again.
class DocumentPrinter : public PrinterSink {
public:
    DocumentPrinter(std::string path, escp::PrinterModel model, const escp::PaperSetup& paper,
                    std::unique_ptr<escp::PdfDocument> pdf, DocumentStart start)
        : path_(std::move(path)),
          pdf_(std::move(pdf)),
          start_(std::move(start)),
          printer_(model, paper),
          fingerprint_(fingerprintOf(path_, !pdf_)) {}
    void showAs(std::string shownPath) { shownPath_ = std::move(shownPath); }

    void startLabelRun(const LabelRun& labels) override {
        printer_.startRun(escp::LabelStock{labels.lineEnds, labels.label.width, labels.label.height});
    }

    void write(std::string_view bytes) override {
        printer_.feed(bytes);
        changed_ = true;
    }

    void idle() override {
        if (!changed_ || failed_) return;
        updateLocked(
            lockDocument, path_, shownPath_,
            [this] {
                if (anotherSessionWrote()) continueAfterAnotherSession();
                bringDocumentUpToDate();
                fingerprint_ = fingerprintOf(path_, !pdf_);
            },
            failed_);
        changed_ = false;
    }

    void close() override { idle(); }

    // The document's pages that this session wrote, counted from 1.
    std::string whereLabelsWent() const override {
        std::vector<PageRange> ranges = closedPages_;
        if (sheetsWritten_ > openFrom_)
            ranges.push_back({start_.firstPage + openFrom_, start_.firstPage + sheetsWritten_});
        if (ranges.empty()) return "in " + path_;
        std::string out;
        for (const PageRange& range : ranges) {
            if (!out.empty()) out += ", ";
            if (!pdf_) {
                out += escp::pngPagePath(path_, range.first);
                if (range.end - range.first > 1) out += " to " + escp::pngPagePath(path_, range.end - 1);
            } else {
                out += std::to_string(range.first + 1);
                if (range.end - range.first > 1) out += "-" + std::to_string(range.end);
            }
        }
        if (!pdf_) return "in " + out;
        const bool onePage = ranges.size() == 1 && ranges[0].end - ranges[0].first == 1;
        return "in " + path_ + (onePage ? ", page " : ", pages ") + out;
    }

private:
    void bringDocumentUpToDate() {
        const std::vector<escp::Page>& pages = printer_.pages();
        // Sheets before this one are on disk as they will stay.
        const size_t from = written_;
        const bool nothingPrinted = pages.empty() && start_.firstPage > 0;
        if (from >= escp::sheetCount(pages) || nothingPrinted) return;
        std::string layout = printer_.layout();
        if (layout.empty()) layout = start_.continuedLayout;
        record_ = {layout, layout.empty() ? 0 : printer_.nextSlot()};
        if (pdf_) {
            pdf_->replacePagesFrom(start_.firstPage + from, escp::renderPdfSheets(pages, from, true), record_);
        } else {
            const escp::GreyPixels* underneath = start_.underneath ? &*start_.underneath : nullptr;
            escp::writePngDocument(pages, path_, from, {start_.firstPage, record_, underneath});
        }
        written_ = printer_.currentPage();
        sheetsWritten_ = escp::sheetCount(pages);
        labelsWritten_ = printer_.labelsEnded();
    }

    // An append-only PDF that is as long as this session left it holds what it held then,
    // whatever another session tried and took back.
    bool anotherSessionWrote() const {
        const Fingerprint now = fingerprintOf(path_, !pdf_);
        if (now == fingerprint_) return false;
        return !(pdf_ && now.device == fingerprint_.device && now.inode == fingerprint_.inode &&
                 static_cast<uint64_t>(now.size) == pdf_->length());
    }

    // Another session's pages now end the document: this session's pages on disk stay where they
    // are, and what it prints from now on starts a sheet of its own after the other's pages
    // (drawing its partly used sheet again there would print its labels twice).
    void continueAfterAnotherSession() {
        size_t pages = 0;
        try {
            if (pdf_) {
                pdf_ = std::make_unique<escp::PdfDocument>(path_);
                pages = pdf_->pageCount();
            } else {
                pages = escp::readPngDocument(path_).pages;
            }
        } catch (const escp::DocumentRefused& refused) {
            throw std::runtime_error(shownPath_ + " was changed by another program: " + refused.reason);
        }
        start_.underneath.reset();
        if (pages < sheetsWritten_) {
            // The document lost this session's pages (it was removed and begun again): they go
            // into it again.
            closedPages_.clear();
            written_ = openFrom_ = 0;
            start_.firstPage = pages;
            return;
        }
        if (sheetsWritten_ > openFrom_) {
            closedPages_.push_back({start_.firstPage + openFrom_, start_.firstPage + sheetsWritten_});
            printer_.startNewSheetAfter(labelsWritten_);
        }
        written_ = openFrom_ = sheetsWritten_;
        start_.firstPage = pages - written_;
    }

    struct PageRange {
        size_t first;
        size_t end;
    };
    std::string path_;
    std::string shownPath_ = path_;
    std::unique_ptr<escp::PdfDocument> pdf_;  // none for a PNG document
    DocumentStart start_;
    escp::LabelPrinter printer_;
    escp::PaperRecord record_;
    bool changed_ = false;
    bool failed_ = false;
    size_t written_ = 0;                  // sheets before this one are on disk as they will stay
    size_t sheetsWritten_ = 0;            // sheets on disk
    size_t labelsWritten_ = 0;            // the labels that had ended when the sheets were written
    size_t openFrom_ = 0;                 // the first sheet that follows start_.firstPage on
    std::vector<PageRange> closedPages_;  // of the document, this session's before another's
    Fingerprint fingerprint_;
};

// A label sheet that an earlier session left partly used, on the same layout, is filled on.
bool continuesSheet(const escp::PaperRecord& record, const escp::PaperSetup& paper, size_t pages) {
    return pages > 0 && paper.sheet && !paper.firstSlotChosen && !record.layout.empty() &&
           record.layout == escp::layoutNameOf(paper) && record.cellsUsed > 0 &&
           record.cellsUsed < paper.sheet->labelsPerSheet();
}

escp::PaperSetup fromCell(const escp::PaperSetup& paper, size_t cellsUsed) {
    escp::PaperSetup onSheet = paper;
    onSheet.firstSlot = cellsUsed;
    return onSheet;
}

std::unique_ptr<DocumentPrinter> openPdfDocument(const std::string& path, escp::PrinterModel model,
                                                 const escp::PaperSetup& paper) {
    auto pdf = std::make_unique<escp::PdfDocument>(path);
    const size_t pages = pdf->pageCount();
    if (!continuesSheet(pdf->record(), paper, pages)) {
        return std::make_unique<DocumentPrinter>(path, model, paper, std::move(pdf), DocumentStart{pages, {}, {}});
    }
    const escp::PaperSetup onSheet = fromCell(paper, pdf->record().cellsUsed);
    pdf->keepLastPageUnderneath();
    return std::make_unique<DocumentPrinter>(path, model, onSheet, std::move(pdf),
                                             DocumentStart{pages - 1, escp::layoutNameOf(paper), {}});
}

// A last page whose pixels cannot be read, or are not the sheet's size, is kept as it is and
// the labels start a page of their own.
std::unique_ptr<DocumentPrinter> openPngDocument(const std::string& path, escp::PrinterModel model,
                                                 const escp::PaperSetup& paper) {
    const escp::PngDocument document = escp::readPngDocument(path);
    if (continuesSheet(document.record, paper, document.pages)) {
        const escp::PaperSize size = paper.sheet->paper;
        const int width = escp::pngDotsOf(size.width), height = escp::pngDotsOf(size.height);
        std::optional<escp::GreyPixels> last =
            escp::readPngPixels(escp::pngPagePath(path, document.pages - 1), width, height);
        if (last && last->width == width && last->height == height) {
            return std::make_unique<DocumentPrinter>(
                path, model, fromCell(paper, document.record.cellsUsed), nullptr,
                DocumentStart{document.pages - 1, escp::layoutNameOf(paper), std::move(last)});
        }
    }
    return std::make_unique<DocumentPrinter>(path, model, paper, nullptr, DocumentStart{document.pages, {}, {}});
}

[[noreturn]] void refuse(const std::string& note) {
    addExitNote(note);
    raiseFailure("Device unavailable", failure_at::printerOpen);
}

// A document named through a symbolic link is the link's target, which is continued and
// replaced; the link stays as it is.
std::string documentTarget(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        const int error = errno;
        char target[4096] = {};
        const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
        refuse(path + " is a link to " + (n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string("?")) +
               ", which cannot be used: " + std::strerror(error));
    }
    std::string target(resolved);
    free(resolved);
    return target;
}

}  // namespace

std::unique_ptr<PrinterSink> openDocumentPrinter(const PrinterTarget& document, const escp::PaperSetup& paper) {
    const std::string& path = document.path;
    // A file size limit must end in the printer's message, not kill the program.
    ::signal(SIGXFSZ, SIG_IGN);
    // Documents that are not continued read nothing of what is there.
    switch (document.document) {
        case escp::DocumentKind::pdf:
        case escp::DocumentKind::png: break;
        case escp::DocumentKind::text: return openTextPrinter(document, lockDocument);
        case escp::DocumentKind::postScript:
        case escp::DocumentKind::eps:
        case escp::DocumentKind::svg: return openVectorPrinter(document, paper, lockDocument);
    }
    const std::string target = documentTarget(path);
    // A folder of the document's name could never be replaced by it.
    struct stat status {};
    if (stat(target.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) refuse(path + " is a folder");
    try {
        escp::StagedFiles probe(target);  // the folder must take the document; nothing is replaced yet
    } catch (const std::runtime_error& e) {
        refuse(e.what());
    }
    try {
        const escp::DocumentLock lock = lockDocument(target, path);
        escp::removeStaleStagingFolders(target);  // of sessions that were killed
        std::unique_ptr<DocumentPrinter> printer = document.document == escp::DocumentKind::pdf
                                                       ? openPdfDocument(target, document.model, paper)
                                                       : openPngDocument(target, document.model, paper);
        printer->showAs(path);
        return printer;
    } catch (const escp::DocumentBusy& e) {
        addExitNote(e.what());
        raiseFailure("Device timeout", failure_at::printerOpen);
    } catch (const escp::DocumentRefused& refused) {
        refuse(path + " is left as it is: " + refused.reason + " (print to another file, or move it away)");
    } catch (const std::exception& e) {
        refuse(e.what());
    }
}
