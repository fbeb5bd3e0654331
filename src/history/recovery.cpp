#include "history/recovery.h"

#include "files/safewrite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLockFile>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace tablion {

namespace {
constexpr int slotCount = 64;
constexpr qint64 maxSize = 1 << 20; // a plan is a few kilobytes; a larger file is not ours
} // namespace

Recovery::Recovery(const QString& folder) : folder_(folder) {
    if (folder_.isEmpty() || !QDir().mkpath(folder_)) return;
    const QDir dir(folder_);
    auto take = [&](int n) {
        auto lock =
            std::make_unique<QLockFile>(dir.filePath(QStringLiteral("recovery-%1.lock").arg(n)));
        // A lock is stale only when the program that holds it is gone, however old it is.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) return false;
        lock_ = std::move(lock);
        path_ = dir.filePath(QStringLiteral("recovery-%1.json").arg(n));
        return true;
    };
    // A slot whose program died with a plan in it first, so that no plan waits for long.
    for (int n = 1; n <= slotCount; ++n)
        if (QFile::exists(dir.filePath(QStringLiteral("recovery-%1.json").arg(n))) && take(n))
            return;
    for (int n = 1; n <= slotCount; ++n)
        if (take(n)) return;
}

// The thread that writes the file: it takes the newest bytes handed over and writes them, one
// write at a time; bytes handed over while a write runs replace any still waiting.
class Recovery::Writer {
public:
    explicit Writer(QString path) : path_(std::move(path)), thread_([this] { run(); }) {}
    ~Writer() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join(); // the bytes still waiting are written first
    }

    // The result of the last write done, before these bytes.
    bool post(QByteArray bytes) {
        const std::lock_guard lock(mutex_);
        waiting_ = std::move(bytes);
        changed_.notify_all();
        return lastOk_;
    }
    void drop() {
        const std::lock_guard lock(mutex_);
        waiting_.reset();
    }
    void settle() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !waiting_ && !busy_; });
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return waiting_ || stop_; });
            if (!waiting_) return;
            const QByteArray bytes = *std::exchange(waiting_, std::nullopt);
            busy_ = true;
            lock.unlock();
            // The same write as a scheme file's, so that a full disk or a file-size limit keeps
            // the old file whole (and the program running); a failure here has no one to tell.
            const bool ok = files::writeFile(path_, bytes, [](const files::WriteFailure&) {
                                return QString();
                            }).ok();
            lock.lock();
            busy_ = false;
            lastOk_ = ok;
            changed_.notify_all();
        }
    }

    const QString path_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<QByteArray> waiting_;
    bool busy_ = false;
    bool lastOk_ = true;
    bool stop_ = false;
    std::thread thread_; // last: it starts once the rest is made
};

Recovery::~Recovery() {
    writer_.reset(); // what was handed over is written before the slot's lock goes
}

void Recovery::settle() const {
    if (writer_) writer_->settle();
}

bool Recovery::exists() const {
    settle();
    return !path_.isEmpty() && QFile::exists(path_);
}

bool Recovery::write(const QJsonObject& content) {
    if (path_.isEmpty()) return false;
    if (!writer_) writer_ = std::make_unique<Writer>(path_);
    // The bytes are made here, from the content as it is now; the thread only writes them.
    return writer_->post(QJsonDocument(content).toJson(QJsonDocument::Indented));
}

std::optional<QJsonObject> Recovery::read() const {
    settle();
    QFile file(path_);
    if (path_.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > maxSize) return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.read(maxSize), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return {};
    return doc.object();
}

QString Recovery::moveAside() {
    if (!exists()) return {}; // settled
    const QString stamp = QDateTime::currentDateTimeUtc().toString("yyyyMMdd-HHmmss-zzz");
    const QString aside = path_ + ".damaged-" + stamp;
    if (!QFile::rename(path_, aside)) return {};
    return aside;
}

void Recovery::remove() {
    // Bytes not yet written are of a plan that no longer needs keeping.
    if (writer_) writer_->drop();
    settle();
    if (!path_.isEmpty()) QFile::remove(path_);
}

} // namespace tablion
