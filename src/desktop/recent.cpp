#include "desktop/recent.h"

#include "plan/frmmain.h"

#include <QFileInfo>
#include <QSettings>

namespace tablion::desktop {

namespace {

const QString recentKey = QStringLiteral("schemes/recent");
const QString folderKey = QStringLiteral("schemes/folder");

QString full(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

QStringList recentIn(const QSettings& settings) {
    QStringList list = settings.value(recentKey).toStringList();
    list.removeAll(QString());
    list.removeDuplicates();
    if (list.size() > recentLimit) list.resize(recentLimit);
    return list;
}

} // namespace

QStringList recentSchemes() {
    return recentIn(QSettings());
}

// A change of the list reads it and writes it back through the one settings object.
void rememberScheme(const QString& path) {
    const QString file = full(path);
    QSettings settings;
    QStringList list = recentIn(settings);
    list.removeAll(file);
    list.prepend(file);
    if (list.size() > recentLimit) list.resize(recentLimit);
    settings.setValue(recentKey, list);
    settings.setValue(folderKey, QFileInfo(file).absolutePath());
}

void forgetScheme(const QString& path) {
    QSettings settings;
    QStringList list = recentIn(settings);
    if (list.removeAll(full(path)) > 0) settings.setValue(recentKey, list);
}

QString lastFolder() {
    return QSettings().value(folderKey).toString();
}

void keepSettingsIn(const QString& folder) {
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, folder);
}

void remember(FrmMain& state) {
    // The settings are read when they are needed, not while the program starts.
    state.lastFolder = lastFolder;
    state.onSchemeFile = rememberScheme;
}

QString openRecent(FrmMain& state, const QString& path) {
    if (!QFileInfo::exists(path)) {
        forgetScheme(path);
        return QStringLiteral("Файла схемы «%1» больше нет; он убран из списка последних схем.")
            .arg(path);
    }
    return state.openScheme(path).reason();
}

} // namespace tablion::desktop
