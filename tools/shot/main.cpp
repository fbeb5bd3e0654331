// tablion-shot: renders one of the program's real windows into a PNG file after a scenario.
//   tablion-shot [--locale NAME] [--scale N] [--course]
//                [--window frmmain|frmabout|frmstart|frmsv|frmdate|frmkon] SCRIPT OUT.png
// It makes the real main window, runs the scenario script on its state (see
// tools/scenario/scenario.h; "-" reads the script from standard input), lets the screen catch
// up after every command, and grabs the chosen window. The timers elapse only through the
// script ("tick tim"), so a run always gives the same picture. Without a display it draws
// offscreen; --scale N draws at N device pixels per pixel. --course gives the main window the
// menu «Препараты» of a course of several preparations, as the program has it, and draws the
// window's title above the picture, as a window's frame shows it (the offscreen platform draws
// no frame).
#include "scenario.h"

#include "builder/frmkon.h"
#include "builder/ui/builderwindow.h"
#include "history/ui/keeperwindow.h"
#include "stack/ui/preparationswindow.h"
#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

int usage() {
    std::fputs("usage: tablion-shot [--locale NAME] [--scale N] [--course] "
               "[--window frmmain|frmabout|frmstart|frmsv|frmdate|frmkon] SCRIPT OUT.png\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // The options come first: the platform and the scale must be set before Qt starts.
    std::string localeName = "ru_RU", scale, windowName = "frmmain", scriptPath, outPath;
    bool course = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (arg == "--locale") {
            if (!value(localeName)) return usage();
        } else if (arg == "--scale") {
            if (!value(scale)) return usage();
        } else if (arg == "--window") {
            if (!value(windowName)) return usage();
        } else if (arg == "--course") {
            course = true;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
            return usage();
        } else if (scriptPath.empty()) {
            scriptPath = arg;
        } else if (outPath.empty()) {
            outPath = arg;
        } else {
            return usage();
        }
    }
    if (scriptPath.empty() || outPath.empty()) return usage();
    const QString formName = QString::fromStdString(windowName);
    if (formName != u"frmmain" && formName != u"frmkon" && !tablion::knownFormName(formName))
        return usage();
    if (!scale.empty()) {
        char* end = nullptr;
        const double factor = std::strtod(scale.c_str(), &end);
        if (!end || *end || !(factor > 0 && factor <= 8)) return usage();
        qputenv("QT_SCALE_FACTOR", QByteArray::fromStdString(scale));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    tablion::look::setUpApplication();
    QTextStream err(stderr);
    QTextStream out(stdout);

    QFile file;
    if (scriptPath == "-") {
        if (!file.open(stdin, QIODevice::ReadOnly | QIODevice::Text)) {
            err << "cannot read standard input\n";
            return 2;
        }
    } else {
        file.setFileName(QString::fromStdString(scriptPath));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            err << "cannot open " << file.fileName() << ": " << file.errorString() << '\n';
            return 2;
        }
    }
    QTextStream script(&file);

    QTemporaryDir tmp;
    tablion::MainWindow window{QLocale(QString::fromStdString(localeName))};
    window.setTimersLive(false);
    // The window as the program shows it, "Правка" included; its state folder is the run's own.
    tablion::KeeperWindow keeper(window, QDir(tmp.path()).filePath("state"));
    tablion::builder::BuilderWindow builder(window);
    std::unique_ptr<tablion::PreparationsWindow> preparations;
    if (course) preparations = std::make_unique<tablion::PreparationsWindow>(window);
    window.start();
    QCoreApplication::processEvents();

    tablion::ScenarioRunner runner(window.state(), tmp.path(), &keeper.keeper());
    runner.afterCommand = [] { QCoreApplication::processEvents(); };
    runner.extraForms["frmkon"] = [&builder]() -> tablion::Form* {
        return builder.builder().frmkon();
    };
    const int status = runner.run(script, out, err);
    if (status != 0) return status;
    QCoreApplication::processEvents();

    const tablion::Form* form = formName == u"frmkon" ? builder.builder().frmkon()
                                                      : tablion::findForm(window.state(), formName);
    QWidget* shown = window.windowOf(form);
    if (!shown || !shown->isVisible()) {
        err << "window " << formName << " is not open\n";
        return 2;
    }
    QPixmap picture = shown->grab();
    if (course) {
        // The title in a strip of its own above the window, centred in the window's font.
        const QPixmap client = picture;
        const QFontMetrics metrics(shown->font());
        const int strip = metrics.height() + 12;
        picture = QPixmap(client.width(), client.height() + strip * client.devicePixelRatio());
        picture.setDevicePixelRatio(client.devicePixelRatio());
        picture.fill(QColor(0xd8, 0xd8, 0xd8));
        QPainter painter(&picture);
        painter.setFont(shown->font());
        painter.setPen(Qt::black);
        const QRect title(0, 0, client.width() / client.devicePixelRatio(), strip);
        // "[*]" marks where the frame shows that the plan has changed.
        QString text = shown->windowTitle();
        text.replace(QStringLiteral("[*]"), shown->isWindowModified() ? QStringLiteral("*") : "");
        painter.drawText(title, Qt::AlignCenter, text);
        painter.drawPixmap(0, strip, client);
    }
    const QString target = QString::fromStdString(outPath);
    if (!picture.save(target, "PNG")) {
        err << "cannot write " << target << '\n';
        return 2;
    }
    return 0;
}
