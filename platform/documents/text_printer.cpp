// SPDX-License-Identifier: MIT
#include "platform/documents/text_printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/device_access/device_access.h"
#include "platform/documents/text_document.h"
#include "platform/escp/interpreter.h"
#include "platform/exit_notes/exit_notes.h"
#include "platform/failure.h"
#include "platform/posix/unique_fd.h"
#include "platform/posix/whole_write.h"

namespace {

// Turns the printer's byte stream into text appended to a file that is already open. Bytes go
// through take into the interpreter, which builds pages; writeChanges appends the text of those
// finished since the last write and moves written_ past them. The page under way is held back
// until close sets closing_, because appended text is not rewritten later. openTextPrinter opens
// the file and turns away whatever is not a regular file before a printer is built around it.
class TextPrinter : public LockedDocumentSink {
public:
    TextPrinter(const PrinterTarget& target, UniqueFd file, DocumentLocking lock)
        : LockedDocumentSink(target.path, target.path, lock), interpreter_(target.model), file_(std::move(file)) {}

    void startLabelRun(const LabelRun& labels) override { interpreter_.cutLabelsEvery(labels.lineEnds); }

    // The page still under way is written too: nothing more comes to it.
    void close() override {
        // Set before the base class closes, since writeChanges reads it to decide whether the last
        // page counts as finished.
        closing_ = true;
        markChanged();
        LockedDocumentSink::close();
    }

    std::string whereLabelsWent() const override { return "in " + shownPath(); }

private:
    void take(std::string_view bytes) override { interpreter_.feed(bytes); }

    void writeChanges() override {
        const std::vector<escp::Page>& pages = interpreter_.pages();
        // With written_ at 2 and page 4 under way, pages 2 and 3 are appended; at close, with five
        // pages, page 4 follows.
        const size_t finished = closing_ ? pages.size() : std::min(interpreter_.currentPage(), pages.size());
        std::string text;
        for (size_t i = written_; i < finished; ++i) text += escp::textOfPage(pages[i]) + "\f\n";
        append(text);
        // Not reached when append throws, so the same pages are still due at the next call.
        written_ = std::max(written_, finished);
    }

    // A write cut short is taken back, so the file never ends in half a label.
    void append(const std::string& text) {
        // The size before the write is the length a failed write is cut back to.
        struct stat status {};
        if (text.empty() || fstat(file_.get(), &status) != 0) return;
        if (!writeWhole(file_.get(), text)) {
            // Kept before ftruncate, which may set errno itself.
            const int error = errno;
            const bool takenBack = ftruncate(file_.get(), status.st_size) == 0;
            throw std::runtime_error("cannot write " + shownPath() + ": " + std::strerror(error) +
                                     (takenBack ? "" : " (the file ends in part of a label)"));
        }
    }

    escp::Interpreter interpreter_;
    UniqueFd file_;
    size_t written_ = 0;  // pages whose text is in the file
    bool closing_ = false;
};

[[noreturn]] void refuse(const std::string& note) {
    addExitNote(note);
    raiseFailure("Device unavailable", failure_at::printerOpen);
}

}  // namespace

std::unique_ptr<PrinterSink> openTextPrinter(const PrinterTarget& target, DocumentLocking lock) {
    // Without waiting: a named pipe that nobody reads must not hang the program.
    UniqueFd file(::open(target.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
    if (!file.valid()) refuse(accessFailureReason(target.path, errno, AccessWanted::writing));
    struct stat status {};
    // A pipe without a reader already fails in open; one with a reader gets this far and is
    // refused here, as are devices.
    if (fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        refuse(target.path + " is no regular file: a text document is appended to one");
    }
    return std::make_unique<TextPrinter>(target, std::move(file), lock);
}
