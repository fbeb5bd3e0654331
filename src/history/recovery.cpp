#include "history/recovery.h"

#include "files/safewrite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLockFile>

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

Recovery::~Recovery() = default;

bool Recovery::exists() const {
    return !path_.isEmpty() && QFile::exists(path_);
}

bool Recovery::write(const QJsonObject& content) {
    if (path_.isEmpty()) return false;
    // The same write as a scheme file's, so that a full disk or a file-size limit keeps the old
    // file whole (and the program running); a failure here has no one to tell.
    return files::writeFile(path_, QJsonDocument(content).toJson(QJsonDocument::Indented),
                            [](const files::WriteFailure&) { return QString(); })
        .ok();
}

std::optional<QJsonObject> Recovery::read() const {
    QFile file(path_);
    if (path_.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > maxSize) return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.read(maxSize), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return {};
    return doc.object();
}

QString Recovery::moveAside() {
    if (!exists()) return {};
    const QString stamp = QDateTime::currentDateTimeUtc().toString("yyyyMMdd-HHmmss-zzz");
    const QString aside = path_ + ".damaged-" + stamp;
    if (!QFile::rename(path_, aside)) return {};
    return aside;
}

void Recovery::remove() {
    if (!path_.isEmpty()) QFile::remove(path_);
}

} // namespace tablion
