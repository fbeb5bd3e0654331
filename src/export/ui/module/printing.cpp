/*
 * Makes the QPrinter behind both a PDF file and the print preview, leaves page setup and painting
 * to the caller's functions, and hands both operations out through one C entry point.
 */
#include "export/ui/printmodule.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

using namespace tablion::exporting;

bool toPdf(const QString& path, const QString& title, const QString& creator,
           const OnPrinter& setUp, const OnPrinter& paint) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(title);
    printer.setCreator(creator);
    setUp(printer);
    paint(printer);
    // The state is read only after painting, so an error met while writing the pages counts too.
    return printer.printerState() != QPrinter::Error;
}

void preview(QWidget* parent, const QString& title, const QString& caption, const OnPrinter& setUp,
             const OnPrinter& paint) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    setUp(printer);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName("printPreview");
    dialog.setWindowTitle(caption);
    // paint is captured by reference, which holds because exec() returns before the caller's
    // function goes away.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                     [&paint](QPrinter* p) { paint(*p); });
    // A cancelled preview prints nothing.
    dialog.exec();
}

} // namespace

extern "C" Q_DECL_EXPORT const PrintModule* tablion_print_module() {
    static const PrintModule module{printModuleVersion, toPdf, preview};
    return &module;
}
