#include "files/safewrite.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <climits>
#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace tablion::files {

namespace {

// The longest name a file may have in folder.
qsizetype nameLimit(const QString& folder) {
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? qsizetype(limit) : qsizetype(NAME_MAX);
}

WriteFailure failure(FailureKind kind, const QString& path, bool kept) {
    const QFileInfo info(path);
    return {kind, path, info.fileName(), info.absolutePath(), kept};
}

// Whether a write may start, or why it must not: what the name leads to, after its links, is
// there and is not a regular file (a device or a pipe would be replaced by a plain file), or a
// regular file that is not to be written. st receives what the name leads to; *exists whether it
// is there.
Result<> refusal(const QString& path, struct stat* st, bool* exists, Wording say) {
    const QByteArray native = QFile::encodeName(path);
    *exists = ::stat(native.constData(), st) == 0;
    if (!*exists) return {};
    if (S_ISDIR(st->st_mode))
        return Result<>::failure(say(failure(FailureKind::Folder, path, false)));
    if (!S_ISREG(st->st_mode))
        return Result<>::failure(say(failure(FailureKind::NotRegular, path, false)));
    // A file without a write permission is read-only for everybody, the superuser as well,
    // whom the system itself would let write anything.
    if ((st->st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
        ::access(native.constData(), W_OK) != 0)
        return Result<>::failure(say(failure(FailureKind::ReadOnly, path, true)));
    return {};
}

} // namespace

WriteFailure failureOf(const QString& path, bool opened) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    const QString folder = info.absolutePath();
    const QFileInfo folderInfo(folder);
    // A failed write never touches the old file: if there is one, it is as it was.
    auto is = [&](FailureKind kind) { return failure(kind, path, info.exists()); };

    const QString limitFolder = folderInfo.isDir() ? folder : QStringLiteral("/");
    if (QFile::encodeName(name).size() > nameLimit(limitFolder) ||
        QFile::encodeName(path).size() >= PATH_MAX)
        return is(FailureKind::NameTooLong);
    if (info.isDir()) return is(FailureKind::Folder);
    if (!folderInfo.exists()) return is(FailureKind::FolderMissing);
    if (!folderInfo.isDir()) return is(FailureKind::NotAFolder);
    if (!opened) return is(FailureKind::FolderTakesNoFile);
    return is(FailureKind::BrokeOff);
}

Result<> checkTarget(const QString& path, Wording say) {
    struct stat st {};
    bool exists = false;
    return refusal(path, &st, &exists, say);
}

Result<> writeFile(const QString& path, const QByteArray& bytes, Wording say) {
    // Beyond a file-size limit the system kills the writing process unless it ignores the
    // signal; ignored, the write fails with EFBIG and what was to be written stays on screen.
    // It is set at every write, since nothing else in the program wants that signal.
    std::signal(SIGXFSZ, SIG_IGN);

    struct stat old {};
    bool exists = false;
    if (Result<> refused = refusal(path, &old, &exists, say); !refused) return refused;

    bool opened = false;
    {
        // QSaveFile writes a temporary file, syncs it and renames it over the old one; until
        // the rename the old file stays whole, and without a commit the temporary file goes
        // away. It refuses a name that is a folder. Unbuffered, a write that fails (a full
        // disk) fails here: a buffered one would fail only in commit's flush, which commit
        // ignores and renames the cut file over the old one.
        QSaveFile file(path);
        opened = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        if (opened && exists) {
            // The new file takes the place of the old one with its owner (only the superuser
            // can give a file away) and its permission bits.
            const int fd = int(file.handle());
            if (::geteuid() == 0) (void)::fchown(fd, old.st_uid, old.st_gid);
            (void)::fchmod(fd, old.st_mode & 07777);
        }
        if (opened && file.write(bytes) == bytes.size() && file.flush() && file.commit()) return {};
    }
    return Result<>::failure(say(failureOf(path, opened)));
}

} // namespace tablion::files
