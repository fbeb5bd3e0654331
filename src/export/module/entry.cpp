/*
 * Hands its caller a pointer to one static table: version, calendar function and workbook
 * function.
 */
#include "export/module/module.h"
#include "export/writermodule.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const tablion::exporting::WriterModule* tablion_writer_module() {
    using namespace tablion::exporting;
    static const WriterModule module{writerModuleVersion, calendarBytes, workbookBytes};
    return &module;
}
