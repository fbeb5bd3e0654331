// A settings folder of the run's own: whatever the program remembers (the recent schemes, the
// folder used last) goes there under the program's own names, never into the user's settings.
#pragma once

#include "desktop/recent.h"

#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>

namespace tablion::test {

class OwnSettings {
public:
    // Points the program's settings at the folder; false when the folder could not be made.
    bool use() {
        if (!dir_.isValid()) return false;
        desktop::keepSettingsIn(dir_.path());
        QCoreApplication::setOrganizationName("Tablion");
        QCoreApplication::setApplicationName("tablion");
        return true;
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

} // namespace tablion::test
