#include "export/commandline.h"

#include "files/metfile.h"
#include "plan/frmmain.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace tablion::exporting {

Result<> openScheme(FrmMain& main, const QString& path) {
    const QString full = QFileInfo(path).absoluteFilePath();
    if (const Result<QByteArray> file = met::readFile(full); !file) return Result<>::from(file);
    // As the dialog's open: the file option shows the file's name and is selected afresh, which
    // reads the file into the plan.
    main.txff.deselect();
    main.txff.setCaption(QFileInfo(full).fileName());
    main.setSchemePath(full);
    main.txff.select();
    main.txff.setVisible(true);
    return {};
}

int exportScheme(Kind kind, const QString& scheme, const QString& out,
                 const std::optional<QTime>& remind, QTextStream& err) {
    FrmMain main;
    main.open();
    if (const Result<> opened = openScheme(main, scheme); !opened) {
        err << opened.reason() << '\n';
        return 1;
    }
    Options options;
    options.remind = remind;
    if (const Result<> written = exportTo(kind, sheetOf(main), out, options); !written) {
        err << written.reason() << '\n';
        return 1;
    }
    return 0;
}

std::optional<int> runFromCommandLine(int argc, char** argv) {
    int at = -1;
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--export") == 0 || qstrncmp(argv[i], "--export=", 9) == 0) at = i;
    if (at < 0) return std::nullopt;

    // The exports paint text and need fonts, but never a screen. Standard error carries the one
    // line of a failure and nothing else: Qt's own notes (a missing runtime folder) stay out.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtFatalMsg) fputs(qPrintable(text), stderr);
    });
    static int appArgc = 1;
    QGuiApplication app(appArgc, argv);
    QTextStream err(stderr);

    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    std::optional<QTime> remind;
    QStringList words;
    bool usage = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--remind" || a.startsWith(u"--remind=")) {
            const QString value = a.contains(u'=') ? a.section(u'=', 1)
                                  : i + 1 < args.size() ? args[++i] : QString();
            const QTime time = QTime::fromString(value, "H:mm");
            if (!time.isValid()) {
                err << QStringLiteral("Неверное время напоминания «%1»: нужно ЧЧ:ММ.").arg(value)
                    << '\n';
                return 1;
            }
            remind = time;
        } else if (a.startsWith(u"--export=")) {
            words << a.mid(9);
        } else if (a == u"--export") {
            continue;
        } else if (a.startsWith(u"--")) {
            usage = true;
        } else {
            words << a;
        }
    }
    const std::optional<Kind> kind = words.isEmpty() ? std::nullopt : kindOf(words[0]);
    if (usage || words.size() != 3 || !kind || (remind && *kind != Kind::Ics)) {
        err << QStringLiteral("Использование: tablion --export pdf|csv|ics СХЕМА.met ФАЙЛ "
                              "[--remind ЧЧ:ММ]")
            << '\n';
        return 1;
    }
    return exportScheme(*kind, words[1], words[2], remind, err);
}

} // namespace tablion::exporting
