#include "files/safewrite.h"

#include "files/names.h"

#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tablion::files {

namespace {

// The most links followed to find where a write lands, as the system's own limit.
constexpr int linkLimit = 40;

// The longest name a file may have in folder.
qsizetype nameLimit(const QString& folder) {
    const long limit = ::pathconf(bytesOf(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? qsizetype(limit) : qsizetype(NAME_MAX);
}

bool statOf(const QString& path, struct stat* st) {
    return ::stat(bytesOf(path).constData(), st) == 0;
}

// Where a write to path lands: path itself, or, when it is a link, the name the links lead to,
// there or not (a link into a folder that is gone leads into that folder).
QString landing(const QString& path) {
    QString current = path;
    for (int hops = 0; hops < linkLimit; ++hops) {
        struct stat st {};
        if (::lstat(bytesOf(current).constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length =
            ::readlink(bytesOf(current).constData(), target.data(), size_t(target.size()));
        if (length <= 0 || length >= target.size()) return current;
        target.truncate(length);
        const QString next = nameOf(target);
        current = next.startsWith(u'/') ? next : folderOf(current) + u'/' + next;
    }
    return current;
}

WriteFailure failure(FailureKind kind, const QString& path, bool kept) {
    return {kind, path, lastPart(path), folderOf(path), kept};
}

// Whether a write may start, or why it must not: what the name leads to, after its links, is
// there and is not a regular file (a device or a pipe would be replaced by a plain file), or a
// regular file that is not to be written. st receives what the name leads to; *exists whether it
// is there.
Result<> refusal(const QString& path, struct stat* st, bool* exists, Wording say) {
    if (path.isEmpty()) return Result<>::failure(say(failure(FailureKind::NoName, path, false)));
    const QByteArray native = bytesOf(path);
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

// The failure of a write that has begun, from the error the system gave for it.
WriteFailure brokeOff(const QString& path, int error) {
    struct stat st {};
    const bool exists = statOf(path, &st);
    if (error == EFBIG) return failure(FailureKind::TooLarge, path, exists);
    if (error == ENOSPC || error == EDQUOT || error == EIO)
        return failure(FailureKind::BrokeOff, path, exists);
    return failureOf(path, true);
}

// All of bytes at the file's offset, or false with errno set.
bool writeAll(int fd, const QByteArray& bytes, off_t offset) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), offset + done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

// A new file in folder that no other name has, opened for writing, and its name; -1 when the
// folder takes none.
int makeTemporary(const QString& folder, QString* name) {
    for (int tries = 0; tries < 100; ++tries) {
        *name = folder + QStringLiteral("/.tablion-%1")
                             .arg(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFF, 12, 36,
                                  QChar(u'0'));
        // The mode is the one a new file gets (the user's umask applies).
        const int fd = ::open(bytesOf(*name).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Writes a file that has other links where it is: the room the new bytes need is taken before
// any of them is written, the bytes go over the old ones, and the file is cut to them.
Result<> writeInPlace(const QString& path, const struct stat& old, const QByteArray& bytes,
                      Wording say) {
    const int fd = ::open(bytesOf(path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Result<>::failure(say(brokeOff(path, errno)));
    struct stat now {};
    if (::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_ino != old.st_ino ||
        now.st_dev != old.st_dev) {
        ::close(fd);
        return Result<>::failure(say(failure(FailureKind::NotRegular, path, true)));
    }
    if (bytes.size() > now.st_size) {
        const int error = ::posix_fallocate(fd, 0, off_t(bytes.size()));
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL) {
            ::close(fd);
            return Result<>::failure(say(brokeOff(path, error)));
        }
    }
    const bool written =
        writeAll(fd, bytes, 0) && ::ftruncate(fd, off_t(bytes.size())) == 0 && ::fsync(fd) == 0;
    const int error = errno;
    if (::close(fd) != 0 || !written) {
        WriteFailure f = brokeOff(path, written ? EIO : error);
        f.kept = false; // some of the old bytes may be gone
        return Result<>::failure(say(f));
    }
    return {};
}

} // namespace

WriteFailure failureOf(const QString& path, bool opened) {
    const QString name = lastPart(path);
    // A link is looked at where it leads: the folder that is missing is the one it points into.
    const QString target = landing(path);
    const QString folder = folderOf(target);
    struct stat st {};
    // A failed write never touches the old file: if there is one, it is as it was.
    auto is = [&](FailureKind kind) {
        WriteFailure f = failure(kind, path, statOf(path, &st));
        f.folder = folder;
        return f;
    };

    const QString limitFolder = isFolder(folder) ? folder : QStringLiteral("/");
    if (bytesOf(name).size() > nameLimit(limitFolder) ||
        bytesOf(lastPart(target)).size() > nameLimit(limitFolder) ||
        bytesOf(absolute(path)).size() >= PATH_MAX)
        return is(FailureKind::NameTooLong);
    if (isFolder(path)) return is(FailureKind::Folder);
    struct stat folderStat {};
    if (!statOf(folder, &folderStat)) return is(FailureKind::FolderMissing);
    if (!S_ISDIR(folderStat.st_mode)) return is(FailureKind::NotAFolder);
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
    // The other links of a file would keep the old file if a new one took this name.
    if (exists && old.st_nlink > 1) return writeInPlace(path, old, bytes, say);

    // The new file goes beside the one it replaces: where the links lead.
    const QString target = landing(path);
    QString temporary;
    const int fd = makeTemporary(folderOf(target), &temporary);
    if (fd < 0) {
        // A name too long for the system says so before anything about its folder.
        const WriteFailure f = failureOf(path, false);
        return Result<>::failure(say(errno == EFBIG && f.kind == FailureKind::FolderTakesNoFile
                                         ? failure(FailureKind::TooLarge, path, exists)
                                         : f));
    }
    if (exists) {
        // The new file takes the place of the old one with its owner (only the superuser can
        // give a file away), its group where the user may give it that one, and its permission
        // bits.
        if (::geteuid() == 0)
            (void)::fchown(fd, old.st_uid, old.st_gid);
        else
            (void)::fchown(fd, uid_t(-1), old.st_gid);
        (void)::fchmod(fd, old.st_mode & 07777);
    }
    const bool written = writeAll(fd, bytes, 0) && ::fsync(fd) == 0;
    int error = errno;
    const bool closed = ::close(fd) == 0;
    if (written && !closed) error = errno;
    const QByteArray temporaryBytes = bytesOf(temporary);
    if (!written || !closed) {
        ::unlink(temporaryBytes.constData());
        return Result<>::failure(say(brokeOff(path, error)));
    }
    // A name too long for the file system fails here, with the whole file written beside it.
    if (::rename(temporaryBytes.constData(), bytesOf(target).constData()) != 0) {
        error = errno;
        ::unlink(temporaryBytes.constData());
        return Result<>::failure(say(error == EFBIG ? failure(FailureKind::TooLarge, path, exists)
                                                    : failureOf(path, true)));
    }
    return {};
}

bool sameFile(const QString& a, const QString& b) {
    struct stat first {
    }, second{};
    return statOf(a, &first) && statOf(b, &second) && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

} // namespace tablion::files
