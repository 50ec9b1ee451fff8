// SPDX-License-Identifier: MIT
// A document written afresh rather than continued: what changed is written whenever the
// program waits, under the lock of the document's folder. A write that fails is told once at
// the way out and raised as the printer's message; nothing is written after it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/documents/staging/document_lock.h"
#include "platform/printer/printer_sink.h"

// Locks the folder of path for a write, telling the user when another session makes it wait.
using DocumentLocking = escp::DocumentLock (*)(const std::string& path, const std::string& shownPath);

// Runs update with the document's folder locked. A lock another session holds too long is
// "Device timeout", an update that fails "Device fault", each with its reason at the way out;
// failed is set when either happens.
void updateLocked(DocumentLocking lock, const std::string& path, const std::string& shownPath,
                  const std::function<void()>& update, bool& failed);

class LockedDocumentSink : public PrinterSink {
public:
    void write(std::string_view bytes) final;
    void idle() final;
    void close() override { idle(); }

protected:
    // path: the document as written; shownPath: as the user named it.
    LockedDocumentSink(std::string path, std::string shownPath, DocumentLocking lock);
    const std::string& path() const { return path_; }
    const std::string& shownPath() const { return shownPath_; }
    // The next idle writes even when no byte came since the last.
    void markChanged() { changed_ = true; }

private:
    virtual void take(std::string_view bytes) = 0;
    // Called with the folder locked; throws std::runtime_error when the document cannot be written.
    virtual void writeChanges() = 0;

    std::string path_;
    std::string shownPath_;
    DocumentLocking lock_;
    bool changed_ = false;
    bool failed_ = false;
};
