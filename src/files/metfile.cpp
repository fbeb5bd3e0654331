#include "files/metfile.h"

#include "files/metline.h"
#include "files/safewrite.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tablion::met {

namespace {

// What the dialog says when the scheme could not be written.
QString saveFailure(const files::WriteFailure& f) {
    using files::FailureKind;
    const QString kept = f.kept ? QStringLiteral(" Прежний файл не изменён.") : QString();
    switch (f.kind) {
    case FailureKind::NotRegular:
        return QStringLiteral("Схема не сохранена: «%1» — не обычный файл, и заменить его "
                              "схемой нельзя.")
            .arg(f.name);
    case FailureKind::Folder:
        return QStringLiteral("Схема не сохранена: «%1» — это папка.").arg(f.name);
    case FailureKind::ReadOnly:
        return QStringLiteral("Схема не сохранена: файл «%1» только для чтения. Прежний файл не "
                              "изменён.")
            .arg(f.name);
    case FailureKind::NameTooLong:
        return QStringLiteral("Схема не сохранена: имя файла слишком длинное для этой файловой "
                              "системы.");
    case FailureKind::FolderMissing:
        return QStringLiteral("Схема не сохранена: папки «%1» нет.").arg(f.folder);
    case FailureKind::NotAFolder:
        return QStringLiteral("Схема не сохранена: «%1» — не папка.").arg(f.folder);
    case FailureKind::FolderTakesNoFile:
        return QStringLiteral("Схема не сохранена: в папку «%1» нельзя записать.%2")
            .arg(f.folder, kept);
    case FailureKind::BrokeOff:
        break;
    }
    return QStringLiteral("Схема не сохранена: файл «%1» не удалось записать.%2").arg(f.name, kept);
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
    return files::writeFile(path, bytes, saveFailure);
}

} // namespace tablion::met
