/*
 * Opens the print module once and keeps the outcome, failure included, so later calls repeat the
 * same answer without searching again.
 */
#include "export/ui/printmodule.h"

#include "export/writermodule.h"

namespace tablion::exporting {

Result<const PrintModule*> printModule() {
    static const Result<const void*> module =
        openModule(QString::fromLatin1(printModuleFile), printModuleEntry, printModuleVersion,
                   QStringLiteral("печати"));
    if (!module) return Result<const PrintModule*>::failure(module.reason());
    return static_cast<const PrintModule*>(*module);
}

} // namespace tablion::exporting
