// The exports without a window, for scripts:
//   tablion --export pdf|csv|ics|xlsx SCHEME.met OUT [--remind HH:MM]
// The scheme file is read as the scheme dialog's open reads it (openScheme in files/filescheme.h);
// OUT is written whole or not at all, and never over the scheme itself. Each option is given once.
// Names are taken as the bytes they are on the line. Exit 0 when it is written; otherwise one
// line in Russian on standard error and exit 1. A start line that is not a date is skipped with
// a line on standard error (a calendar is then not written). A PDF is painted on the offscreen
// platform, so it needs no display; a table, a calendar or a workbook needs no platform and no
// fonts at all. The program's command line (desktop/commandline.h) takes the options as an
// Extension.
#pragma once

#include "desktop/commandline.h"
#include "export/writers.h"

#include <QString>
#include <QTextStream>

#include <optional>

namespace tablion::exporting {

// "--export" and "--remind" for the program's command line.
desktop::Extension commandLineExtension();

// The export itself, once an application exists: the status, and the reason on err.
int exportScheme(Kind kind, const QString& scheme, const QString& out,
                 const std::optional<QTime>& remind, QTextStream& err);

} // namespace tablion::exporting
