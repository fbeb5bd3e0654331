#include "history/recovery.h"

#include "files/metfile.h"
#include "files/names.h"
#include "files/safewrite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QObject>
#include <QStorageInfo>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace tablion {

namespace {

constexpr int slotCount = 64;

// What stands at a slot's name: nothing, a plain file (a regular file, not a link: what this
// program writes there), or something else, which is never read, written over or moved.
enum class SlotFile { None, Plain, Odd };

SlotFile slotFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return SlotFile::None;
    return info.isFile() && !info.isSymLink() ? SlotFile::Plain : SlotFile::Odd;
}

// Why a write of the file failed, in the words of the notice that says the plan is not kept.
QString writeProblem(const files::WriteFailure& f) {
    using files::FailureKind;
    switch (f.kind) {
    case FailureKind::NotRegular:
        return QStringLiteral("«%1» — не обычный файл").arg(files::shown(f.path));
    case FailureKind::Folder:
        return QStringLiteral("«%1» — это папка").arg(files::shown(f.path));
    case FailureKind::ReadOnly:
        return QStringLiteral("файл «%1» только для чтения").arg(files::shown(f.path));
    case FailureKind::FolderTakesNoFile:
        return QStringLiteral("в папку «%1» нельзя записать").arg(files::shown(f.folder));
    case FailureKind::NameTooLong:
        return QStringLiteral("имя «%1» слишком длинное для этой файловой системы")
            .arg(files::shown(f.path));
    case FailureKind::FolderMissing:
        return QStringLiteral("папки «%1» нет").arg(files::shown(f.folder));
    case FailureKind::NotAFolder:
        return QStringLiteral("«%1» — не папка").arg(files::shown(f.folder));
    case FailureKind::TooLarge:
        return QStringLiteral("файл «%1» больше, чем программе позволено записать")
            .arg(files::shown(f.path));
    case FailureKind::NoName:
        return QStringLiteral("у файла нет имени");
    case FailureKind::BrokeOff:
        break;
    }
    // A write that broke off: a full disk is the common cause, and it can be seen.
    const QStorageInfo disk(f.folder);
    if (disk.isValid() && disk.bytesAvailable() < 64 * 1024)
        return QStringLiteral("на диске с папкой «%1» нет места").arg(files::shown(f.folder));
    return QStringLiteral("файл «%1» не удалось записать до конца").arg(files::shown(f.path));
}

} // namespace

Recovery::Recovery(const QString& folder) : folder_(folder) {
    if (folder_.isEmpty()) return;
    if (!QDir().mkpath(folder_)) {
        const QFileInfo info(folder_);
        problem_ = info.exists() && !info.isDir()
                       ? QStringLiteral("«%1» — это файл, а не папка").arg(files::shown(folder_))
                       : QStringLiteral("папку «%1» нельзя создать").arg(files::shown(folder_));
        return;
    }
    const QDir dir(folder_);
    auto name = [&](int n) { return dir.filePath(QStringLiteral("recovery-%1.json").arg(n)); };
    auto lockName = [&](int n) { return dir.filePath(QStringLiteral("recovery-%1.lock").arg(n)); };
    auto take = [&](int n) {
        auto lock = std::make_unique<QLockFile>(lockName(n));
        // A lock is stale only when the program that holds it is gone, however old it is.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) return false;
        lock_ = std::move(lock);
        path_ = name(n);
        return true;
    };
    // A slot whose program died with a plan in it first, so that no plan waits for long. A slot
    // with anything else at its name is left as it is.
    std::vector<SlotFile> files;
    for (int n = 1; n <= slotCount; ++n) {
        files.push_back(slotFile(name(n)));
        if (files.back() == SlotFile::Odd) odd_ << name(n);
        // The lock is read to see whether its program is gone: a lock that is not a plain
        // file closes its slot too.
        if (slotFile(lockName(n)) == SlotFile::Odd) {
            odd_ << lockName(n);
            files.back() = SlotFile::Odd;
        }
    }
    for (int n = 1; n <= slotCount; ++n)
        if (files[n - 1] == SlotFile::Plain && take(n)) return;
    for (int n = 1; n <= slotCount; ++n)
        if (files[n - 1] == SlotFile::None && take(n)) return;
    problem_ = QFileInfo(folder_).isWritable()
                   ? QStringLiteral("в папке «%1» нет свободного места для файла")
                         .arg(files::shown(folder_))
                   : QStringLiteral("в папку «%1» нельзя записать").arg(files::shown(folder_));
}

// The thread that writes the file: it takes the newest bytes handed over and writes them, one
// write at a time; bytes handed over while a write runs replace any still waiting.
class Recovery::Writer {
public:
    using Done = std::function<void(bool ok, const QString& problem)>;
    explicit Writer(QString path) : path_(std::move(path)), thread_([this] { run(); }) {}
    ~Writer() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join(); // the bytes still waiting are written first
    }

    void post(QByteArray bytes, Done done) {
        const std::lock_guard lock(mutex_);
        waiting_ = Waiting{std::move(bytes), std::move(done)};
        changed_.notify_all();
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
    struct Waiting {
        QByteArray bytes;
        Done done;
    };

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return waiting_ || stop_; });
            if (!waiting_) return;
            const Waiting write = *std::exchange(waiting_, std::nullopt);
            busy_ = true;
            lock.unlock();
            const Result<> written = files::writeFile(path_, write.bytes, writeProblem);
            write.done(written.ok(), written.ok() ? QString() : written.reason());
            lock.lock();
            busy_ = false;
            changed_.notify_all();
        }
    }

    const QString path_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Waiting> waiting_;
    bool busy_ = false;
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
    return !path_.isEmpty() && slotFile(path_) == SlotFile::Plain;
}

void Recovery::writeBehind(const QJsonObject& content, std::function<void(bool)> done) {
    if (path_.isEmpty()) {
        if (done) done(false);
        return;
    }
    if (!writer_) {
        here_ = std::make_unique<QObject>();
        writer_ = std::make_unique<Writer>(path_);
    }
    // The bytes are made here, from the content as it is now; the thread only writes them, and
    // its word comes back to this thread.
    QObject* here = here_.get();
    writer_->post(QJsonDocument(content).toJson(QJsonDocument::Indented),
                  [this, here, done = std::move(done)](bool ok, const QString& problem) {
                      QMetaObject::invokeMethod(
                          here,
                          [this, ok, problem, done] {
                              problem_ = problem;
                              if (done) done(ok);
                          },
                          Qt::QueuedConnection);
                  });
}

bool Recovery::write(const QJsonObject& content) {
    settle();
    if (path_.isEmpty()) return false;
    // The same write as a scheme file's, so that a full disk or a file-size limit keeps the old
    // file whole (and the program running).
    const Result<> written = files::writeFile(
        path_, QJsonDocument(content).toJson(QJsonDocument::Indented), writeProblem);
    problem_ = written.ok() ? QString() : written.reason();
    return written.ok();
}

std::optional<QJsonObject> Recovery::read() const {
    // Read as a scheme file is: without waiting, a regular file only, a bounded size (a plan is
    // a few kilobytes; a larger file is not one).
    settle();
    if (path_.isEmpty()) return {};
    const Result<QByteArray> bytes = met::readFile(path_);
    if (!bytes) return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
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
    if (exists()) QFile::remove(path_); // settled
}

} // namespace tablion
