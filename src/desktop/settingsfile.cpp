/*
 * Probes the settings paths built from the application's names and, at the first that is not
 * plain, points QSettings at a temporary folder and words a notice. The notice is one static
 * string that guardSettings clears and refills and settingsNotice returns by reference.
 * QSettings::setPath does not move existing objects, so guardSettings has to run before any is
 * made.
 */
#include "desktop/settingsfile.h"

#include "desktop/recent.h"
#include "files/metfile.h"
#include "files/names.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace tablion::desktop {

namespace {

QString& notice() {
    static QString text;
    return text;
}

// A name where nothing stands, or a regular file that reads at once.
bool plain(const QString& path) {
    const QFileInfo info(path);
    // exists() follows links, so a dangling link would pass as a missing file without isSymLink().
    if (!info.exists() && !info.isSymLink()) return true;
    return info.isFile() && met::readFile(path).ok();
}

} // namespace

QString guardSettings(const QString& folder) {
    notice().clear();
    const QStringList folders =
        folder.isEmpty() ? QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)
                         : QStringList{folder};
    const QString organisation = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    for (const QString& f : folders) {
        const QDir dir(f);
        // QSettings falls back from the application's file to the organisation's, so both are
        // checked.
        for (const QString& name :
             {organisation + u'/' + application + ".conf", organisation + ".conf"}) {
            const QString path = dir.filePath(name);
            if (plain(path)) continue;
            // The settings of this run go with it; the file is neither read nor written.
            static std::unique_ptr<QTemporaryDir> session;
            // Static, so the folder outlives this call and a later call reuses it.
            if (!session) session = std::make_unique<QTemporaryDir>();
            keepSettingsIn(session->path());
            notice() = QStringLiteral("Файл настроек «%1» — не обычный файл или не читается "
                                      "сразу, и программа оставила его как есть: ничего не "
                                      "потеряно. Последние схемы этого запуска не запомнятся.")
                           .arg(files::shown(path));
            // One bad file is enough: keepSettingsIn redirects both formats and scopes.
            return notice();
        }
    }
    return {};
}

const QString& settingsNotice() {
    return notice();
}

} // namespace tablion::desktop
