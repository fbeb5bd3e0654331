#include "files/metfile.h"

#include "files/metline.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace tablion::met {

namespace {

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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return unreadable;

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
    bool opened = false;
    {
        // QSaveFile writes a temporary file, syncs it and renames it over the old one; until
        // the rename the old file stays whole, and without a commit the temporary file goes
        // away. It refuses a name that is a folder. Unbuffered, a write that fails (a full
        // disk) fails here: a buffered one would fail only in commit's flush, which commit
        // ignores and renames the cut file over the old one.
        QSaveFile file(path);
        opened = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        if (opened && file.write(bytes) == bytes.size() && file.flush() && file.commit())
            return {};
    }
    return Result<>::failure(writeFailure(path, opened));
}

} // namespace tablion::met
