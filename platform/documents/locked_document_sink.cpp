// SPDX-License-Identifier: MIT
#include "platform/documents/locked_document_sink.h"

#include <exception>

#include "platform/exit_notes/exit_notes.h"
#include "platform/failure.h"

// Bytes go straight to the subclass through take and only mark the document changed. A later idle
// writes it under the folder's lock, and a failure there sets failed_, after which bytes are still
// taken but idle returns at once.
LockedDocumentSink::LockedDocumentSink(std::string path, std::string shownPath, DocumentLocking lock)
    : path_(std::move(path)), shownPath_(std::move(shownPath)), lock_(lock) {}

void LockedDocumentSink::write(std::string_view bytes) {
    take(bytes);
    changed_ = true;
}

void updateLocked(DocumentLocking lock, const std::string& path, const std::string& shownPath,
                  const std::function<void()>& update, bool& failed) {
    try {
        // Lives to the end of the try block, so it covers the whole update and is destroyed before
        // either handler runs.
        const escp::DocumentLock held = lock(path, shownPath);
        update();
    } catch (const escp::DocumentBusy& e) {
        failed = true;
        addExitNote(e.what());
        raiseFailure("Device timeout", failure_at::printerJobEnd);
    } catch (const std::exception& e) {
        failed = true;
        addExitNote(e.what());
        raiseFailure("Device fault", failure_at::printerJobEnd);
    }
}

void LockedDocumentSink::idle() {
    if (!changed_ || failed_) return;
    updateLocked(
        lock_, path_, shownPath_, [this] { writeChanges(); }, failed_);
    changed_ = false;
}
