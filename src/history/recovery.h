// The recovery file: the plan written to the user's state folder while it is modified, so that a
// crash or a power cut loses nothing.
//
// Every running program takes a slot of its own in the folder, recovery-N.json held by the lock
// recovery-N.lock, so two programs at once never write each other's file; a program that died
// leaves its lock stale and the next one to start takes the slot over, with the file in it (a
// slot with a file before an empty one). The file is replaced atomically (files::writeFile). One
// that cannot be read is renamed aside, never read again and never deleted. Keeper decides when
// to write; this class only keeps the file.
//
// The file is written on a thread of its own, from the bytes write() made of the content: the
// sync of a slow disk never holds the window up. Only the newest bytes wait to be written; every
// other call (exists, read, moveAside, remove, the destructor) first waits until what write()
// was given is on the disk, so that to the caller the file is as if written at once.
#pragma once

#include <QJsonObject>
#include <QString>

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
    // Hands the content over to be written; false when there is no slot, or when the write
    // before this one could not be made (the old file, if any, is then kept).
    bool write(const QJsonObject& content);
    // The file's content, or nothing when it is missing or damaged.
    std::optional<QJsonObject> read() const;
    // Renames a damaged file aside; returns its new path, or empty.
    QString moveAside();
    void remove();

private:
    class Writer;
    // Waits until every write handed over is done.
    void settle() const;

    QString folder_;
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<Writer> writer_; // made with the first write
};

} // namespace tablion
