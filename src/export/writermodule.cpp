/*
 * Finds a shared library by name in a short list of folders, calls its entry function and accepts
 * the table it returns only when the version matches. openModule does this for whichever module it
 * is asked for and searches afresh on each call. writerModule wraps it in a static, so its own
 * search runs once.
 */
#include "export/writermodule.h"

#include "files/names.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <memory>
#include <vector>

namespace tablion::exporting {

QStringList writerModuleFolders() {
    const QString program = QCoreApplication::applicationDirPath();
    // The program's own folder comes first, so a module there wins over the installed one.
    return {program, QDir::cleanPath(program + QStringLiteral("/" TABLION_WRITERS_FROM_BIN))};
}

bool needsWriterModule(Kind kind) {
    // Must name each kind whose bytes come through writerModule(), or exportTo cannot tell the
    // user why the module failed.
    return kind == Kind::Ics || kind == Kind::Xlsx;
}

Result<const void*> openModule(const QString& name, const char* entryName, int version,
                               const QString& what) {
    QStringList looked;
    for (const QString& folder : writerModuleFolders()) {
        const QString path = QDir(folder).filePath(name);
        // Noted before the existence check, so the message about a missing module lists every
        // folder tried.
        looked << QDir::toNativeSeparators(folder);
        if (!QFileInfo::exists(path)) continue;
        // Kept open for the rest of the run: the program holds its functions.
        static std::vector<std::unique_ptr<QLibrary>> kept;
        auto library = std::make_unique<QLibrary>(path);
        using Entry = const void* (*)();
        const auto entry = reinterpret_cast<Entry>(library->resolve(entryName));
        const void* table = entry ? entry() : nullptr;
        // Every module's table begins with its version.
        if (table && *static_cast<const int*>(table) == version) {
            kept.push_back(std::move(library));
            return table;
        }
        // The first file found decides: if it fails here the search ends and later folders are not
        // tried. errorString() is read before unload() can change it.
        const QString why = !entry   ? library->errorString()
                            : !table ? QStringLiteral("он не дал своих функций")
                                     : QStringLiteral("он от другой версии программы");
        library->unload();
        return Result<const void*>::failure(
            QStringLiteral("модуль %1 «%2» не загрузился: %3")
                .arg(what, files::shown(QDir::toNativeSeparators(path)), why));
    }
    return Result<const void*>::failure(
        QStringLiteral("нет модуля %1 «%2» (он ищется в папках «%3»); переустановите программу")
            .arg(what, name, looked.join(QStringLiteral("», «"))));
}

Result<const WriterModule*> writerModule() {
    // A failure is kept too, so a module installed while the program runs is noticed only after a
    // restart.
    static const Result<const void*> module =
        openModule(QString::fromLatin1(writerModuleFile), writerModuleEntry, writerModuleVersion,
                   QStringLiteral("экспорта"));
    if (!module) return Result<const WriterModule*>::failure(module.reason());
    return static_cast<const WriterModule*>(*module);
}

} // namespace tablion::exporting
