#include "export/writermodule.h"

#include "files/names.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace tablion::exporting {

QStringList writerModuleFolders() {
    const QString program = QCoreApplication::applicationDirPath();
    return {program, QDir::cleanPath(program + QStringLiteral("/" TABLION_WRITERS_FROM_BIN))};
}

bool needsWriterModule(Kind kind) {
    return kind == Kind::Ics || kind == Kind::Xlsx;
}

namespace {

Result<const WriterModule*> openWriterModule() {
    const QString name = QString::fromLatin1(writerModuleFile);
    QStringList looked;
    for (const QString& folder : writerModuleFolders()) {
        const QString path = QDir(folder).filePath(name);
        looked << QDir::toNativeSeparators(folder);
        if (!QFileInfo::exists(path)) continue;
        // Kept open for the rest of the run: the program holds its functions.
        static QLibrary library;
        library.setFileName(path);
        using Entry = const WriterModule* (*)();
        const auto entry = reinterpret_cast<Entry>(library.resolve(writerModuleEntry));
        const WriterModule* module = entry ? entry() : nullptr;
        if (module && module->version == writerModuleVersion) return module;
        const QString why = !entry    ? library.errorString()
                            : !module ? QStringLiteral("он не дал своих функций")
                                      : QStringLiteral("он от другой версии программы");
        library.unload();
        return Result<const WriterModule*>::failure(
            QStringLiteral("модуль экспорта «%1» не загрузился: %2")
                .arg(files::shown(QDir::toNativeSeparators(path)), why));
    }
    return Result<const WriterModule*>::failure(
        QStringLiteral("нет модуля экспорта «%1» (он ищется в папках «%2»); переустановите "
                       "программу")
            .arg(name, looked.join(QStringLiteral("», «"))));
}

} // namespace

Result<const WriterModule*> writerModule() {
    static const Result<const WriterModule*> module = openWriterModule();
    return module;
}

} // namespace tablion::exporting
