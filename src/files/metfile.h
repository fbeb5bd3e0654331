// Reading and writing scheme files on disk, for FrmMain::savef and FrmMain::opf.
//
// A read takes a bounded number of bytes and never waits on anything that is not a regular
// file; a write replaces the file atomically, so a failed write leaves the old file whole.
// Each result carries the reason of a failure as a Russian text for the dialog.
#pragma once

#include <QByteArray>
#include <QString>

namespace tablion::met {

struct ReadResult {
    enum Status { Ok, Missing, Folder, Unreadable };
    Status status = Missing;
    QByteArray bytes; // at most readLimit bytes from the start of the file
    bool ok() const { return status == Ok; }
};

ReadResult readFile(const QString& path);

// What the dialog says when the scheme at path could not be opened.
QString openFailure(ReadResult::Status status, const QString& path);

// Writes bytes to path through a temporary file that replaces it. Returns an empty text, or
// why the file was not written (in Russian).
QString writeFile(const QString& path, const QByteArray& bytes);

} // namespace tablion::met
