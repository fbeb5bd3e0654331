// Writing a file over another without ever hurting it: the one way the scheme files and the
// exports reach the disk.
//
// A write goes to a temporary file beside the old one, which replaces it only once it is whole,
// so a failed write leaves the old file as it was. A file with more than one hard link is
// written in place instead, so that every link keeps seeing it: its room on the disk is taken
// first, so that a full disk or a size limit fails before anything in it changes. A write never
// replaces what, after its links, is not a regular file (a device or a pipe would become a plain
// file), nor a file that is not to be written; the new file keeps the permission bits of the old
// one, its group where the user may give it that group, and its owner when the program runs as
// the superuser. A file-size limit fails the write instead of ending the program. Names are
// taken by their bytes (files/names.h). A failure comes as its kind and the names its message
// needs: each writer says it in its own words.
#pragma once

#include "controls/result.h"

#include <QByteArray>
#include <QString>

namespace tablion::files {

enum class FailureKind {
    NotRegular,        // the name leads to a device, a pipe or a socket
    Folder,            // the name is a folder
    ReadOnly,          // a regular file without a write permission
    NameTooLong,       // for the file system, or a path too long for the system
    FolderMissing,     // the folder of the file is not there
    NotAFolder,        // the folder of the file is something else
    FolderTakesNoFile, // the folder is there and takes no new file
    BrokeOff,          // the write began and did not end: a full disk, a disk that failed
    TooLarge,          // the file would be larger than this program may write (a size limit)
    NoName,            // the name is empty
};

struct WriteFailure {
    FailureKind kind;
    QString path;      // as it was given
    QString name;      // the last part of the path; empty when the path ends with "/"
    QString folder;    // the folder it stands in, absolute
    bool kept = false; // there is an old file, and it is as it was
};

// A writer's words for a failure.
using Wording = QString (*)(const WriteFailure& failure);

// Whether a write to path may start, or why it must not: what path leads to is not a regular
// file, or is a file not to be written.
Result<> checkTarget(const QString& path, Wording say);

// Writes bytes to path through a temporary file that replaces it (in place when the file has
// more than one link), or says why it was not written.
Result<> writeFile(const QString& path, const QByteArray& bytes, Wording say);

// Why a write to path failed, asked only once it has, since a write that works needs none of
// these looks at the disk; opened tells a folder that takes no new file from a write that broke
// off. A name that is a link is looked at where the link leads.
WriteFailure failureOf(const QString& path, bool opened);

// Whether two names lead to the same file (the same device and inode), both being there.
bool sameFile(const QString& a, const QString& b);

} // namespace tablion::files
