// SPDX-License-Identifier: MIT
#include "platform/documents/vector_printer.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/documents/numbered_files.h"
#include "platform/documents/sheets.h"
#include "platform/documents/staging/staged_files.h"
#include "platform/documents/vector_pages.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/failure.h"
#include "platform/paper/label_printer.h"
#include "platform/posix/whole_write.h"

namespace {

void stage(escp::StagedFiles& staged, const std::string& file, const std::string& bytes) {
    if (!writeWhole(staged.create(file), bytes)) {
        throw std::runtime_error("cannot write " + file + ": " + std::strerror(errno));
    }
}

// Each sheet (or the session's PostScript document) takes a number the first time it is
// written and keeps it; the files of sheets that may still change are written again at each
// idle, all moved into place together.
class VectorPrinter : public LockedDocumentSink {
public:
    VectorPrinter(const PrinterTarget& target, const escp::PaperSetup& paper, DocumentLocking lock)
        : LockedDocumentSink(target.path, target.path, lock), kind_(target.document), printer_(target.model, paper) {}

    void startLabelRun(const LabelRun& labels) override {
        printer_.startRun(escp::LabelStock{labels.lineEnds, labels.label.width, labels.label.height});
    }

    std::string whereLabelsWent() const override {
        if (numbers_.empty()) return "in " + shownPath();
        const std::string first = escp::numberedPath(shownPath(), numbers_.front());
        if (numbers_.size() == 1) return "in " + first;
        return "in " + first + " to " + escp::numberedPath(shownPath(), numbers_.back());
    }

private:
    void take(std::string_view bytes) override { printer_.feed(bytes); }

    void writeChanges() override {
        const std::vector<escp::Page>& pages = printer_.pages();
        // A stream that printed nothing leaves no file.
        if (pages.empty()) return;
        escp::StagedFiles staged(path());
        if (kind_ == escp::DocumentKind::postScript) {
            stage(staged, fileOf(0), escp::renderPostScript(pages, fileOf(0)));
        } else {
            const size_t sheets = escp::Sheets(pages).size();
            for (size_t i = written_; i < sheets; ++i) {
                stage(staged, fileOf(i), escp::renderVectorSheet(pages, i, kind_, fileOf(i)));
            }
        }
        staged.commit();
        written_ = printer_.currentPage();
    }

    // The file of the sheet, numbered after the last one this session wrote and any other
    // file there.
    std::string fileOf(size_t sheet) {
        while (numbers_.size() <= sheet) {
            numbers_.push_back(escp::firstFreeIndex(path(), numbers_.empty() ? 0 : numbers_.back() + 1));
        }
        return escp::numberedPath(path(), numbers_[sheet]);
    }

    escp::DocumentKind kind_;
    escp::LabelPrinter printer_;
    std::vector<size_t> numbers_;  // of each sheet's file, or the PostScript document's
    size_t written_ = 0;           // sheets before this one are on disk as they stay
};

}  // namespace

std::unique_ptr<PrinterSink> openVectorPrinter(const PrinterTarget& target, const escp::PaperSetup& paper,
                                               DocumentLocking lock) {
    try {
        escp::StagedFiles probe(target.path);  // the folder must take the files; nothing is written yet
    } catch (const std::runtime_error& e) {
        addExitNote(e.what());
        raiseFailure("Device unavailable", failure_at::printerOpen);
    }
    return std::make_unique<VectorPrinter>(target, paper, lock);
}
