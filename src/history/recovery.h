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
//
// writeBehind() writes on a thread of its own, from the bytes it made of the content: the sync
// of a slow disk never holds the window up, and only the newest bytes wait to be written. Every
// other call (write, exists, read, moveAside, remove, the destructor) first waits until what
// writeBehind() was given is on the disk, so that to its caller the file is as if written at once.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QLockFile;
class QObject;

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
    // Writes it on the writer's thread and returns at once; done is called on this thread once
    // the write is over, with whether it was made (not for bytes a newer write replaced before
    // they were written). A failure is the problem() from then on, as write()'s is.
    void writeBehind(const QJsonObject& content, std::function<void(bool)> done);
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
    class Writer;
    // Waits until every write handed over is done.
    void settle() const;

    QString folder_;
    QString path_;
    QString problem_;
    QStringList odd_;
    std::unique_ptr<QLockFile> lock_;
    // Hears on this thread that a write on the writer's thread is over; a word for a Recovery
    // that has gone goes with it.
    std::unique_ptr<QObject> here_;
    std::unique_ptr<Writer> writer_; // made with the first writeBehind
};

} // namespace tablion
