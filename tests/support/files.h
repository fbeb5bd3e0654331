// What the tests of files on disk share: a whole file read and written, what a name leads to as
// the system tells it, a folder removed whatever the bytes of its names, and a limit on the size
// of the files the test writes.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>
#include <ftw.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tablion::test {

// The bytes of the file at path, or "<missing>" when it cannot be read.
inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// What path leads to (follow) or is itself; a mode of 0 when there is nothing.
inline struct stat statOf(const QString& path, bool follow = true) {
    struct stat st {};
    if ((follow ? ::stat : ::lstat)(native(path).constData(), &st) != 0) st.st_mode = 0;
    return st;
}

// Removes the folder at path with everything in it, by the bytes of the names on disk: a name
// that is not in the file system's encoding, which QDir cannot spell, goes too. Nothing beyond a
// link is followed. True when nothing is left.
inline bool removeTree(const QString& path) {
    const auto remove = [](const char* name, const struct stat*, int kind, struct FTW*) {
        return (kind == FTW_DP ? ::rmdir(name) : ::unlink(name)) == 0 ? 0 : 1;
    };
    const QByteArray root = native(path);
    ::nftw(root.constData(), remove, 16, FTW_DEPTH | FTW_PHYS);
    struct stat st {};
    return ::lstat(root.constData(), &st) != 0;
}

// While it lives, no file of this process grows beyond the given size: a write past it fails
// as on a full disk.
class WriteLimit {
public:
    explicit WriteLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~WriteLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, signal_);
    }
    WriteLimit(const WriteLimit&) = delete;
    WriteLimit& operator=(const WriteLimit&) = delete;
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    void (*signal_)(int) = SIG_DFL;
    bool ok_ = false;
};

} // namespace tablion::test
