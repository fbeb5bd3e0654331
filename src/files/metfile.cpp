#include "files/metfile.h"

#include "files/metline.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tablion::met {

namespace {

// The longest name a file may have in folder.
qsizetype nameLimit(const QString& folder) {
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? qsizetype(limit) : qsizetype(NAME_MAX);
}

// Why the file at path was not written; asked only once a write has failed, since a save that
// works needs none of these looks at the disk. opened tells a folder that takes no new file
// from a write that broke off.
QString writeFailure(const QString& path, bool opened) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    const QString folder = info.absolutePath();
    const QFileInfo folderInfo(folder);
    // A failed write never touches the old file: if there is one, it is as it was.
    const QString kept = info.exists() ? QStringLiteral(" Прежний файл не изменён.") : QString();

    const QString limitFolder = folderInfo.isDir() ? folder : QStringLiteral("/");
    if (QFile::encodeName(name).size() > nameLimit(limitFolder) ||
        QFile::encodeName(path).size() >= PATH_MAX)
        return QStringLiteral("Схема не сохранена: имя файла слишком длинное для этой файловой "
                              "системы.");
    if (info.isDir()) return QStringLiteral("Схема не сохранена: «%1» — это папка.").arg(name);
    if (!folderInfo.exists())
        return QStringLiteral("Схема не сохранена: папки «%1» нет.").arg(folder);
    if (!folderInfo.isDir())
        return QStringLiteral("Схема не сохранена: «%1» — не папка.").arg(folder);
    if (!opened)
        return QStringLiteral("Схема не сохранена: в папку «%1» нельзя записать.%2")
            .arg(folder, kept);
    return QStringLiteral("Схема не сохранена: файл «%1» не удалось записать.%2").arg(name, kept);
}

// Why a save must not even start: what the name leads to, after its links, is there and is
// not a regular file (a device or a pipe would be replaced by a plain file), or a regular file
// that is not to be written. st receives what the name leads to; *exists whether it is there.
Result<> refusal(const QString& path, struct stat* st, bool* exists) {
    const QByteArray native = QFile::encodeName(path);
    *exists = ::stat(native.constData(), st) == 0;
    if (!*exists) return {};
    const QString name = QFileInfo(path).fileName();
    if (S_ISDIR(st->st_mode))
        return Result<>::failure(QStringLiteral("Схема не сохранена: «%1» — это папка.").arg(name));
    if (!S_ISREG(st->st_mode))
        return Result<>::failure(
            QStringLiteral("Схема не сохранена: «%1» — не обычный файл, и заменить его "
                           "схемой нельзя.")
                .arg(name));
    // A file without a write permission is read-only for everybody, the superuser as well,
    // whom the system itself would let write anything.
    if ((st->st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
        ::access(native.constData(), W_OK) != 0)
        return Result<>::failure(QStringLiteral("Схема не сохранена: файл «%1» только для чтения. "
                                                "Прежний файл не изменён.")
                                     .arg(name));
    return {};
}

enum class ReadFailure { Missing, Folder, Unreadable };

// What the dialog says when the scheme at path could not be opened.
Result<QByteArray> openFailure(ReadFailure failure, const QString& path) {
    const QString name = QFileInfo(path).fileName();
    switch (failure) {
    case ReadFailure::Missing:
        return Result<QByteArray>::failure(
            QStringLiteral("Схема не открыта: файла «%1» нет в этой папке.").arg(name));
    case ReadFailure::Folder:
        return Result<QByteArray>::failure(
            QStringLiteral("Схема не открыта: «%1» — это папка, а не файл схемы.").arg(name));
    case ReadFailure::Unreadable:
        break;
    }
    return Result<QByteArray>::failure(
        QStringLiteral("Схема не открыта: файл «%1» не удаётся прочитать.").arg(name));
}

} // namespace

Result<QByteArray> readFile(const QString& path) {
    // One look at the disk tells a regular file from everything else. A pipe, a socket or a
    // device could block or never end: only regular files are opened.
    const QFileInfo info(path);
    if (!info.isFile()) {
        return openFailure(!info.exists() ? ReadFailure::Missing
                           : info.isDir() ? ReadFailure::Folder
                                          : ReadFailure::Unreadable,
                           path);
    }
    const Result<QByteArray> unreadable = openFailure(ReadFailure::Unreadable, path);
    // What the name leads to may change between that look and the open, and some files of the
    // kernel look regular and still wait for data: the file is opened without waiting, what
    // was opened is looked at once more, and a read that would wait fails at once.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return unreadable;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return unreadable;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return unreadable;
    }

    // The buffer fits the file as it was seen, with one byte more to meet its end; it grows
    // only for a file that grows meanwhile (or tells no size), never beyond readLimit.
    QByteArray bytes(std::clamp<qint64>(info.size() + 1, 1, readLimit), Qt::Uninitialized);
    qsizetype have = 0;
    for (;;) {
        const qint64 got = file.read(bytes.data() + have, bytes.size() - have);
        if (got < 0) return unreadable;
        have += got;
        // A read ends short only at the end of the file.
        if (have < bytes.size() || have == readLimit) break;
        bytes.resize(std::min<qsizetype>(2 * have, readLimit));
    }
    if (file.error() != QFileDevice::NoError) return unreadable;
    bytes.truncate(have);
    return bytes;
}

Result<> writeFile(const QString& path, const QByteArray& bytes) {
    // Beyond a file-size limit the system kills the writing process unless it ignores the
    // signal; ignored, the write fails with EFBIG and the plan stays on screen. It is set at
    // every save, since nothing else in the program wants that signal.
    std::signal(SIGXFSZ, SIG_IGN);

    struct stat old {};
    bool exists = false;
    if (Result<> refused = refusal(path, &old, &exists); !refused) return refused;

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
        if (opened && file.write(bytes) == bytes.size() && file.flush() && file.commit())
            return {};
    }
    return Result<>::failure(writeFailure(path, opened));
}

} // namespace tablion::met
