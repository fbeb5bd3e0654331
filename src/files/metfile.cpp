#include "files/metfile.h"

#include "files/metline.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tablion::met {

ReadResult readFile(const QString& path) {
    ReadResult r;
    const QFileInfo info(path);
    if (!info.exists()) {
        r.status = ReadResult::Missing;
        return r;
    }
    if (info.isDir()) {
        r.status = ReadResult::Folder;
        return r;
    }
    // A pipe, a socket or a device could block or never end: only regular files are read.
    r.status = ReadResult::Unreadable;
    if (!info.isFile()) return r;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return r;
    QByteArray bytes = file.read(readLimit);
    if (file.error() != QFileDevice::NoError) return r;
    r.status = ReadResult::Ok;
    r.bytes = std::move(bytes);
    return r;
}

QString openFailure(ReadResult::Status status, const QString& path) {
    const QString name = QFileInfo(path).fileName();
    switch (status) {
    case ReadResult::Ok:
        return {};
    case ReadResult::Missing:
        return QStringLiteral("Схема не открыта: файла «%1» нет в этой папке.").arg(name);
    case ReadResult::Folder:
        return QStringLiteral("Схема не открыта: «%1» — это папка, а не файл схемы.").arg(name);
    case ReadResult::Unreadable:
        break;
    }
    return QStringLiteral("Схема не открыта: файл «%1» не удаётся прочитать.").arg(name);
}

QString writeFile(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    const QString folder = info.absolutePath();
    const QFileInfo folderInfo(folder);
    const QString kept = info.exists() ? QStringLiteral(" Прежний файл не изменён.") : QString();

    if (info.isDir()) return QStringLiteral("Схема не сохранена: «%1» — это папка.").arg(name);
    if (!folderInfo.exists())
        return QStringLiteral("Схема не сохранена: папки «%1» нет.").arg(folder);
    if (!folderInfo.isDir())
        return QStringLiteral("Схема не сохранена: «%1» — не папка.").arg(folder);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Схема не сохранена: в папку «%1» нельзя записать.%2")
            .arg(folder, kept);
    if (file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("Схема не сохранена: файл «%1» не удалось записать.%2")
            .arg(name, kept);
    return {};
}

} // namespace tablion::met
