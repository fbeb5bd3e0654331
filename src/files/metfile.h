// Reading and writing scheme files on disk, for savef and opf (files/filescheme.h).
//
// A read takes a bounded number of bytes and never waits on anything that is not a regular
// file; a write goes through files/safewrite.h, so a failed write leaves the old file whole.
// Each result carries the reason of a failure as a Russian text for the dialog.
#pragma once

#include "controls/result.h"

#include <QByteArray>
#include <QString>

namespace tablion::met {

// At most readLimit bytes from the start of the file at path, or what the dialog says when the
// scheme there could not be opened.
Result<QByteArray> readFile(const QString& path);

// Writes bytes to path through a temporary file that replaces it (files::writeFile), or says why
// the scheme was not saved.
Result<> writeFile(const QString& path, const QByteArray& bytes);

} // namespace tablion::met
