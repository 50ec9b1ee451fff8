// SPDX-License-Identifier: MIT
#include "platform/documents/locked_document_sink.h"

#include <exception>

#include "platform/exit_notes/exit_notes.h"
#include "platform/failure.h"

LockedDocumentSink::LockedDocumentSink(std::string path, std::string shownPath, DocumentLocking lock)
    : path_(std::move(path)), shownPath_(std::move(shownPath)), lock_(lock) {}

void LockedDocumentSink::write(std::string_view bytes) {
    take(bytes);
    changed_ = true;
}

void LockedDocumentSink::idle() {
    if (!changed_ || failed_) return;
    try {
        const escp::DocumentLock lock = lock_(path_, shownPath_);
        writeChanges();
    } catch (const escp::DocumentBusy& e) {
        failed_ = true;
        addExitNote(e.what());
        raiseFailure("Device timeout", failure_at::printerJobEnd);
    } catch (const std::exception& e) {
        failed_ = true;
        addExitNote(e.what());
        raiseFailure("Device fault", failure_at::printerJobEnd);
    }
    changed_ = false;
}
