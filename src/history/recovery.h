// The recovery file: the plan written to the user's state folder while it is modified, so that a
// crash or a power cut loses nothing.
//
// Every running program takes a slot of its own in the folder, recovery-N.json held by the lock
// recovery-N.lock, so two programs at once never write each other's file; a program that died
// leaves its lock stale and the next one to start takes the slot over, with the file in it (a
// slot with a file before an empty one). The file is replaced atomically (files::writeFile) and
// read as a scheme file is (met::readFile: never waiting, regular files only, bounded). One that
// cannot be read is renamed aside, never read again and never deleted; a slot where something
// other than a plain file stands (a pipe, a device, a link) is left as it is, and not taken.
// Keeper decides when to write; this class only keeps the file, and says when it cannot.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QLockFile;

namespace tablion {

class Recovery {
public:
    // Takes a free slot in folder (made if missing), one with a file left in it first; without
    // one, path() is empty and nothing is written.
    explicit Recovery(const QString& folder);
    ~Recovery();
    Recovery(const Recovery&) = delete;
    Recovery& operator=(const Recovery&) = delete;

    const QString& folder() const { return folder_; }
    const QString& path() const { return path_; }
    bool exists() const;
    // False when the file could not be written; the old one, if any, is then kept.
    bool write(const QJsonObject& content);
    // The file's content, or nothing when it is missing or damaged.
    std::optional<QJsonObject> read() const;
    // Renames a damaged file aside; returns its new path, or empty.
    QString moveAside();
    void remove();

    // Why no plan can be kept now, or empty: no slot could be taken, or the last write failed.
    const QString& problem() const { return problem_; }
    // The slots' names where something other than a plain file stands, as found at the start.
    const QStringList& oddFiles() const { return odd_; }

private:
    QString folder_;
    QString path_;
    QString problem_;
    QStringList odd_;
    std::unique_ptr<QLockFile> lock_;
};

} // namespace tablion
