#include "export/commandline.h"

#include "builder/builder.h"
#include "export/writermodule.h"
#include "files/filescheme.h"
#include "files/metfile.h"
#include "files/metline.h"
#include "files/names.h"
#include "files/safewrite.h"
#include "plan/frmmain.h"

#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace tablion::exporting {

namespace {

const QString exportName = QStringLiteral("export");
const QString remindName = QStringLiteral("remind");

} // namespace

int exportScheme(Kind kind, const QString& scheme, const QString& out,
                 const std::optional<QTime>& remind, QTextStream& err) {
    // An empty name stays empty: it is no name, not the current folder.
    const QString path = scheme.isEmpty() ? scheme : files::absolute(scheme);
    // A file that is no scheme at all says so, not that its plan is empty.
    Result<QByteArray> bytes = met::readFile(path);
    if (bytes) {
        if (const QString why = met::notScheme(*bytes); !why.isEmpty()) {
            err << QStringLiteral("tablion: Схема не открыта: «%1» — не файл схемы: %2")
                       .arg(files::shown(files::lastPart(path)), why)
                << '\n';
            return 1;
        }
    }
    // Written over the scheme it is made from, the export would take the plan's place.
    if (const Result<> over = notOverScheme(path, out); !over) {
        err << "tablion: " << over.reason() << '\n';
        return 1;
    }
    FrmMain main;
    main.open();
    QString skipped;
    schemeFiles(main).onStartSkipped = [&skipped](const QString& reason) { skipped = reason; };
    // A plan the builder made prints its recipe; a recipe line that cannot be read is told, and
    // the cells are exported as they are.
    builder::Builder builder(main);
    builder.onFileFault = [&err](const QString& fault) { err << "tablion: " << fault << '\n'; };
    // A line of the file that was skipped is told; the rest of the plan is exported.
    schemeFiles(main).onLineSkipped = [&err](const QString& message) {
        err << "tablion: " << message << '\n';
    };
    if (const Result<> opened = openScheme(main, path); !opened) {
        err << "tablion: " << opened.reason() << '\n';
        return 1;
    }
    if (!skipped.isEmpty() && kind == Kind::Ics) {
        err << "tablion: Календарь не записан: " << skipped << '\n';
        return 1;
    }
    Options options;
    options.remind = remind;
    if (const Result<> written = exportTo(kind, sheetOf(main), out, options); !written) {
        err << "tablion: " << written.reason() << '\n';
        return 1;
    }
    if (!skipped.isEmpty()) err << "tablion: план записан без дат: " << skipped << '\n';
    return 0;
}

desktop::Extension commandLineExtension() {
    desktop::Extension extension;
    extension.options
        << QCommandLineOption(exportName,
                              QStringLiteral("записать план схемы в файл %1 без окна и выйти")
                                  .arg(formatKinds()),
                              QStringLiteral("ВИД"))
        << QCommandLineOption(remindName,
                              QStringLiteral("с «--export ics»: напоминание о каждом дне курса "
                                             "в это время"),
                              QStringLiteral("ЧЧ:ММ"));
    extension.usage << QStringLiteral("--export %1 СХЕМА.met ФАЙЛ [--remind ЧЧ:ММ]").arg(formatWords());
    extension.run = [](const QCommandLineParser& parser, int&, char** argv) -> std::optional<int> {
        if (!parser.isSet(exportName) && !parser.isSet(remindName)) return std::nullopt;

        // Standard error carries the one line of a failure and nothing else: Qt's own notes (a
        // missing runtime folder) stay out.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtFatalMsg) std::fputs(qPrintable(text + u'\n'), stderr);
        });
        static int appArgc = 1; // Qt's own options are not for a run without a window
        // A PDF paints text and needs fonts, but never a screen; a table, a calendar or a
        // workbook is written from texts alone and needs neither: no platform, no font is
        // loaded for it. The calendar's and the workbook's writer is a module found beside the
        // program, which takes an application to tell where the program is; the table is the
        // program's own text and needs no application at all (its event loop, its locale and
        // its session are a good part of such a run).
        const std::optional<Kind> kind = kindOf(parser.value(exportName));
        std::unique_ptr<QCoreApplication> app;
        if (kind == Kind::Pdf) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            app = std::make_unique<QGuiApplication>(appArgc, argv);
        } else if (kind && needsWriterModule(*kind)) {
            app = std::make_unique<QCoreApplication>(appArgc, argv);
        }
        QTextStream err(stderr);

        // One export a run: a second "--export" would leave the user guessing which was made.
        for (const QString& name : {exportName, remindName})
            if (parser.values(name).size() > 1) {
                err << QStringLiteral("tablion: параметр «--%1» задан больше одного раза: "
                                      "записывается один файл")
                           .arg(name)
                    << '\n';
                return 1;
            }
        const QStringList files = parser.positionalArguments();
        std::optional<QTime> remind;
        if (parser.isSet(remindName)) {
            const QString value = parser.value(remindName);
            const QTime time = QTime::fromString(value, "H:mm");
            if (!time.isValid()) {
                err << QStringLiteral("tablion: неверное время напоминания «%1»: нужно ЧЧ:ММ")
                           .arg(files::shown(value))
                    << '\n';
                return 1;
            }
            remind = time;
        }
        if (!kind || files.size() != 2 || (remind && *kind != Kind::Ics)) {
            err << QStringLiteral("tablion: использование: tablion --export %1 СХЕМА.met ФАЙЛ "
                                  "[--remind ЧЧ:ММ]")
                       .arg(formatWords())
                << '\n';
            return 1;
        }
        return exportScheme(*kind, files[0], files[1], remind, err);
    };
    return extension;
}

} // namespace tablion::exporting
