// The writers that need libraries of their own, the calendar (libical) and the workbook
// (libxlsxwriter, which brings the crypto library with it), live in a module of their own,
// libtablion-writers.so, that the program opens on the first export that needs it: the window
// starts, and a spreadsheet or a PDF is written, without those libraries mapped at all.
//
// The module is looked for beside the program (the build tree; a test or a tool has a link to it
// beside itself) and where the install puts it, the program's ../lib/…/tablion folder; so is the
// print module (export/ui/printmodule.h), through openModule. Each is opened once; when it is
// missing or does not load, every export that needs it fails with the reason (exportTo), and
// nothing else of the program changes.
#pragma once

#include "controls/result.h"
#include "export/writers.h"

#include <QStringList>

namespace tablion::exporting {

// What the module gives: the bytes of each of its formats. version is the module's own, checked
// against the program's when it opens.
struct WriterModule {
    int version;
    std::optional<QByteArray> (*calendar)(const Sheet& sheet, const Options& options);
    std::optional<QByteArray> (*workbook)(const Sheet& sheet);
};
inline constexpr int writerModuleVersion = 1;
// The module's one entry point: extern "C" const WriterModule* tablion_writer_module().
inline constexpr char writerModuleEntry[] = "tablion_writer_module";
inline constexpr char writerModuleFile[] = "libtablion-writers.so";

// The folders the program's modules are looked for in, first first.
QStringList writerModuleFolders();
// Opens the module of that file name and calls its entry, which gives the module's table of
// functions; the table begins with its version (an int), which must be version. Why not, for a
// module of what ("экспорта"), when it is missing or does not load.
Result<const void*> openModule(const QString& name, const char* entry, int version,
                               const QString& what);
// The module, opened on the first call; why not when it is missing or does not load.
Result<const WriterModule*> writerModule();
// Whether the format's bytes come from the module.
bool needsWriterModule(Kind kind);

} // namespace tablion::exporting
