// The exports without a window, for scripts:
//   tablion --export pdf|csv|ics SCHEME.met OUT [--remind HH:MM]
// The scheme file is read as the scheme dialog's open reads it; OUT is written whole or not at
// all. Exit 0 when it is written; otherwise one line in Russian on standard error and exit 1.
// It runs on the offscreen platform, so it needs no display.
#pragma once

#include "export/writers.h"

#include <QString>
#include <QTextStream>

#include <optional>

namespace tablion {

class FrmMain;

namespace exporting {

// Opens the scheme file at path into the window's state, as the scheme dialog's "Открыть" does;
// when it cannot be read, nothing changes and the result gives the dialog's reason.
Result<> openScheme(FrmMain& main, const QString& path);

// When the arguments ask for an export, carries it out and returns the exit status; nothing
// when they do not (the program then starts its window).
std::optional<int> runFromCommandLine(int argc, char** argv);

// The export itself, once an application exists: the status, and the reason on err.
int exportScheme(Kind kind, const QString& scheme, const QString& out,
                 const std::optional<QTime>& remind, QTextStream& err);

} // namespace exporting
} // namespace tablion
