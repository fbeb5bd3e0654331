#include "files/metfile.h"

#include "files/metline.h"
#include "files/names.h"
#include "files/safewrite.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tablion::met {

namespace {

// What the dialog says when the scheme could not be written.
QString saveFailure(const files::WriteFailure& failure) {
    using files::FailureKind;
    // Names from the disk as a message shows them.
    files::WriteFailure f = failure;
    f.name = files::shown(f.name);
    f.folder = files::shown(f.folder);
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
    case FailureKind::NoName:
        return QStringLiteral("Схема не сохранена: не задано имя файла.");
    case FailureKind::TooLarge:
    case FailureKind::BrokeOff:
        break;
    }
    return QStringLiteral("Схема не сохранена: файл «%1» не удалось записать.%2").arg(f.name, kept);
}

// What the dialog says when the scheme at path could not be opened, from the error the system
// gave for it.
Result<QByteArray> openFailure(int error, const QString& path) {
    const QString name = files::shown(files::lastPart(path));
    QString reason;
    switch (error) {
    case ENOENT:
        if (const QString folder = files::folderOf(path); !files::exists(folder))
            reason = QStringLiteral("папки «%1» нет.").arg(files::shown(folder));
        else
            reason = QStringLiteral("файла «%1» нет в этой папке.").arg(name);
        break;
    case EISDIR:
        reason = QStringLiteral("«%1» — это папка, а не файл схемы.").arg(name);
        break;
    case ENAMETOOLONG:
        reason = QStringLiteral("имя «%1» слишком длинное для этой файловой системы.").arg(name);
        break;
    case ELOOP:
        reason = QStringLiteral("ссылки, ведущие к «%1», замыкаются в круг.").arg(name);
        break;
    case ENOTDIR:
        reason = QStringLiteral("часть пути к «%1» — не папка.").arg(name);
        break;
    case EACCES: {
        // The first folder on the way that may not be entered, if any; else the file itself.
        const QString full = files::absolute(path);
        for (qsizetype slash = full.indexOf(u'/', 1); slash > 0;
             slash = full.indexOf(u'/', slash + 1)) {
            const QString folder = full.left(slash);
            if (::access(files::bytesOf(folder).constData(), X_OK) != 0) {
                reason = QStringLiteral("в папку «%1» нет доступа, и файла «%2» в ней не видно.")
                             .arg(files::shown(folder), name);
                break;
            }
        }
        if (reason.isEmpty())
            reason = QStringLiteral("файл «%1» нельзя прочитать: нет прав на чтение.").arg(name);
        break;
    }
    default:
        reason = QStringLiteral("файл «%1» не удаётся прочитать.").arg(name);
        break;
    }
    return Result<QByteArray>::failure(QStringLiteral("Схема не открыта: ") + reason);
}

} // namespace

Result<QByteArray> readFile(const QString& path) {
    // One look at the disk tells a regular file from everything else. A pipe, a socket or a
    // device could block or never end: only regular files are opened.
    const QByteArray native = files::bytesOf(path);
    struct stat seen {};
    if (path.isEmpty())
        return Result<QByteArray>::failure(
            QStringLiteral("Схема не открыта: не задано имя файла."));
    if (::stat(native.constData(), &seen) != 0) return openFailure(errno, path);
    if (S_ISDIR(seen.st_mode)) return openFailure(EISDIR, path);
    // Worded only when it is so.
    const auto unreadable = [&path] { return openFailure(EIO, path); };
    if (!S_ISREG(seen.st_mode)) return unreadable();
    // What the name leads to may change between that look and the open, and some files of the
    // kernel look regular and still wait for data: the file is opened without waiting, what
    // was opened is looked at once more, and a read that would wait fails at once.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == EACCES ? openFailure(EACCES, path) : unreadable();
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return unreadable();
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return unreadable();
    }

    // The buffer fits the file as it was seen, with one byte more to meet its end; it grows
    // only for a file that grows meanwhile (or tells no size), never beyond readLimit.
    QByteArray bytes(std::clamp<qint64>(st.st_size + 1, 1, readLimit), Qt::Uninitialized);
    qsizetype have = 0;
    for (;;) {
        const qint64 got = file.read(bytes.data() + have, bytes.size() - have);
        if (got < 0) return unreadable();
        have += got;
        // A read ends short only at the end of the file.
        if (have < bytes.size() || have == readLimit) break;
        bytes.resize(std::min<qsizetype>(2 * have, readLimit));
    }
    if (file.error() != QFileDevice::NoError) return unreadable();
    bytes.truncate(have);
    return bytes;
}

Result<> writeFile(const QString& path, const QByteArray& bytes) {
    return files::writeFile(path, bytes, saveFailure);
}

} // namespace tablion::met
