#include "platform/escp/document_printer.h"

#include <sys/stat.h>

#include <stdexcept>

#include "platform/escp/atomic_file.h"
#include "platform/escp/document_writer.h"
#include "platform/escp/label_printer.h"
#include "platform/failure.h"

namespace {

// Keeps the printed pages and brings the document on disk up to date whenever the program
// waits, so that it is complete after every print run.
class DocumentPrinter : public PrinterSink {
public:
    DocumentPrinter(std::string path, escp::DocumentKind kind, escp::PrinterModel model, const escp::PaperSetup& paper)
        : path_(std::move(path)), kind_(kind), printer_(model, paper) {}

    void startJob(int labelSize) override { printer_.startRun(labelSize); }

    void write(std::string_view bytes) override {
        printer_.feed(bytes);
        changed_ = true;
    }

    void idle() override {
        if (!changed_) return;
        try {
            if (kind_ == escp::DocumentKind::pdf) {
                escp::writePdfDocument(printer_.pages(), path_);
            } else {
                // Pages the paper has left are final; only the rest is drawn again.
                escp::writePngDocument(printer_.pages(), path_, finalPages_);
                finalPages_ = printer_.currentPage();
            }
        } catch (const std::runtime_error&) {
            raiseFailure("Device fault", failure_at::printerJobEnd);
        }
        changed_ = false;
    }

    void close() override { idle(); }

private:
    std::string path_;
    escp::DocumentKind kind_;
    escp::LabelPrinter printer_;
    bool changed_ = false;
    size_t finalPages_ = 0;
};

}  // namespace

bool isDocumentTarget(const std::string& target) { return escp::documentKindOf(target).has_value(); }

void checkPrinterModel(const std::string& model) {
    if (!escp::printerModelNamed(model)) {
        throw std::invalid_argument("unknown --printer-model=" + model + " (ibm or epson-fx)");
    }
}

std::unique_ptr<PrinterSink> openDocumentPrinter(const std::string& path, const std::string& model,
                                                 const escp::PaperSetup& paper) {
    const std::optional<escp::PrinterModel> printerModel = escp::printerModelNamed(model);
    const std::optional<escp::DocumentKind> kind = escp::documentKindOf(path);
    if (!printerModel || !kind) raiseFailure("Device unavailable", failure_at::printerOpen);
    // A folder of the document's name could never be replaced by it.
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        raiseFailure("Device unavailable", failure_at::printerOpen);
    }
    try {
        escp::AtomicFile probe(path);  // the folder must take the document; nothing is replaced yet
    } catch (const std::runtime_error&) {
        raiseFailure("Device unavailable", failure_at::printerOpen);
    }
    return std::make_unique<DocumentPrinter>(path, *kind, *printerModel, paper);
}
