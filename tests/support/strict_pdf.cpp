// SPDX-License-Identifier: MIT
#include "tests/support/strict_pdf.h"

#include <exception>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

namespace escp_probe {

// Opens the file at the path pdf with qpdf's recovery off and reads each page's content streams,
// so damage inside those counts too. An exception or a recorded warning gives false.
bool strictlyValidPdf(const std::string& pdf) {
    try {
        QPDF document;
        // This only stops the printing; anyWarnings still reports them.
        document.setSuppressWarnings(true);
        document.setAttemptRecovery(false);
        document.processFile(pdf.c_str());
        for (QPDFObjectHandle page : document.getAllPages()) {
            for (QPDFObjectHandle stream : QPDFPageObjectHelper(page).getPageContents()) stream.getStreamData();
        }
        return !document.anyWarnings();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace escp_probe
