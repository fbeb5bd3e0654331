// tablion-scenario: runs a scenario script against the main window's state and prints dumps.
//   tablion-scenario [--locale NAME] [SCRIPT]
#include "builder.h"
#include "exports.h"
#include "scenario.h"

#include "builder/builder.h"
#include "desktop/recent.h"
#include "plan/frmmain.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    // Whatever a run keeps stays in its own folder: the settings, and the runtime folder Qt's
    // platform asks for when the session gives none.
    QTemporaryDir tmp;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && QDir(tmp.path()).mkdir("runtime")) {
        QFile::setPermissions(tmp.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(tmp.filePath("runtime")));
    }
    // The exports paint text: an application with fonts, on no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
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

    // Whatever a run remembers stays in its own folder, never in the user's settings.
    tablion::desktop::keepSettingsIn(tmp.filePath("settings"));
    tablion::FrmMain main{QLocale(localeName)};
    main.open();
    tablion::ScenarioRunner runner(main, tmp.path());
    tablion::addExportCommands(runner, main);
    const auto builder = tablion::addBuilderCommands(runner, main);
    return runner.run(script, out, err);
}
