// tablion-scenario: runs a scenario script against the main window's state and prints dumps.
//   tablion-scenario [--locale NAME] [SCRIPT]
#include "scenario.h"

#include "desktop/recent.h"
#include "plan/frmmain.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QTextStream out(stdout);
    QString localeName = "ru_RU";
    QString scriptPath;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--locale" && i + 1 < args.size()) {
            localeName = args[++i];
        } else if (args[i].startsWith(u"--locale=")) {
            localeName = args[i].mid(9);
        } else if (args[i].startsWith(u"--") && args[i] != u"--") {
            err << "usage: tablion-scenario [--locale NAME] [SCRIPT]\n";
            return 2;
        } else if (scriptPath.isEmpty()) {
            scriptPath = args[i];
        } else {
            err << "usage: tablion-scenario [--locale NAME] [SCRIPT]\n";
            return 2;
        }
    }

    QFile file;
    if (scriptPath.isEmpty() || scriptPath == u"-") {
        if (!file.open(stdin, QIODevice::ReadOnly | QIODevice::Text)) {
            err << "cannot read standard input\n";
            return 2;
        }
    } else {
        file.setFileName(scriptPath);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            err << "cannot open " << scriptPath << ": " << file.errorString() << '\n';
            return 2;
        }
    }
    QTextStream script(&file);

    QTemporaryDir tmp;
    // Whatever a run remembers stays in its own folder, never in the user's settings.
    tablion::desktop::keepSettingsIn(tmp.filePath("settings"));
    tablion::FrmMain main{QLocale(localeName)};
    main.open();
    tablion::ScenarioRunner runner(main, tmp.path());
    return runner.run(script, out, err);
}
