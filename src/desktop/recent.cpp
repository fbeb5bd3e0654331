#include "desktop/recent.h"

#include "files/filescheme.h"
#include "files/names.h"
#include "plan/frmmain.h"

#include <QSettings>

#include <algorithm>

namespace tablion::desktop {

namespace {

const QString recentKey = QStringLiteral("schemes/recent");
const QString folderKey = QStringLiteral("schemes/folder");

QString full(const QString& path) {
    return files::absolute(path);
}

// A path is kept as its text; one whose bytes are not UTF-8 (a name from an old disk's code
// page) as those bytes, which the settings file keeps as they are.
QVariant stored(const QString& path) {
    const QByteArray bytes = files::bytesOf(path);
    if (QString::fromUtf8(bytes) == path) return path;
    return bytes;
}

QString fromStored(const QVariant& value) {
    if (value.typeId() == QMetaType::QByteArray) return files::nameOf(value.toByteArray());
    return value.toString();
}

QStringList recentIn(const QSettings& settings) {
    const QVariant value = settings.value(recentKey);
    QStringList list;
    if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant& item : value.toList())
            list << fromStored(item);
    } else {
        list = value.toStringList();
    }
    list.removeAll(QString());
    list.removeDuplicates();
    if (list.size() > recentLimit) list.resize(recentLimit);
    return list;
}

void storeIn(QSettings& settings, const QStringList& list) {
    // A list of texts alone is written as before.
    if (std::all_of(list.begin(), list.end(), [](const QString& path) {
            return stored(path).typeId() == QMetaType::QString;
        })) {
        settings.setValue(recentKey, list);
        return;
    }
    QVariantList items;
    for (const QString& path : list)
        items << stored(path);
    settings.setValue(recentKey, items);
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
    storeIn(settings, list);
    settings.setValue(folderKey, stored(files::folderOf(file)));
}

void forgetScheme(const QString& path) {
    QSettings settings;
    QStringList list = recentIn(settings);
    if (list.removeAll(full(path)) > 0) storeIn(settings, list);
}

QString lastFolder() {
    return fromStored(QSettings().value(folderKey));
}

void keepSettingsIn(const QString& folder) {
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, folder);
}

void remember(FrmMain& state) {
    // The settings are read when they are needed, not while the program starts.
    schemeFiles(state).lastFolder = lastFolder;
    schemeFiles(state).onSchemeFile = rememberScheme;
}

QString openRecent(FrmMain& state, const QString& path) {
    if (!files::exists(path)) {
        forgetScheme(path);
        return QStringLiteral("Файла схемы «%1» больше нет; он убран из списка последних схем.")
            .arg(files::shown(path));
    }
    return openScheme(state, path).reason();
}

} // namespace tablion::desktop
