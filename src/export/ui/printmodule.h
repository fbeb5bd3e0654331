// Printing (Qt's PrintSupport: the printer, its preview and its dialogs) lives in a module of its
// own, libtablion-printing.so, which the program opens on the first print, as it opens the
// writers' module (export/writermodule.h): the window starts without PrintSupport mapped. The
// module knows nothing of the plan: it makes the printer, and the program paints the page on it.
#pragma once

#include "controls/result.h"

#include <QString>

#include <functional>

class QPagedPaintDevice;
class QWidget;

namespace tablion::exporting {

// What is done with the printer: its page set up, or the plan painted on it.
using OnPrinter = std::function<void(QPagedPaintDevice& printer)>;

struct PrintModule {
    int version;
    // Prints into the PDF file at path, on a printer of high resolution named title, made by
    // creator: setUp, then paint; false when the printer failed.
    bool (*toPdf)(const QString& path, const QString& title, const QString& creator,
                  const OnPrinter& setUp, const OnPrinter& paint);
    // Shows the print preview "printPreview" over parent, titled caption, of the printer named
    // title, set up by setUp; paint paints each time the preview asks, and a print from it.
    void (*preview)(QWidget* parent, const QString& title, const QString& caption,
                    const OnPrinter& setUp, const OnPrinter& paint);
};
inline constexpr int printModuleVersion = 1;
// The module's one entry point: extern "C" const PrintModule* tablion_print_module().
inline constexpr char printModuleEntry[] = "tablion_print_module";
inline constexpr char printModuleFile[] = "libtablion-printing.so";

// The module, opened on the first call; why not when it is missing or does not load.
Result<const PrintModule*> printModule();

} // namespace tablion::exporting
