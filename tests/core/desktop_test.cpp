// The desktop's core: the command line (help, version, the scheme file, Qt's own options, faults
// and a feature's options), whether there is a display, the recent schemes in the settings, and
// the one open path that the command line, a drop and the recent list share.
#include "desktop/commandline.h"
#include "desktop/recent.h"
#include "files/filescheme.h"
#include "files/frmsv.h"
#include "files/names.h"
#include "plan/frmmain.h"
#include "support/settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace tablion;
using desktop::CommandLine;
using desktop::Request;

// Lets QTest::addColumn and QFETCH carry a Request::Kind, since Qt Test keeps table cells by their
// metatype.
Q_DECLARE_METATYPE(Request::Kind)

namespace {

// A failed QVERIFY returns only from this helper: the test is marked failed, but its caller runs
// on. The file is closed when f goes out of scope, so the bytes are on disk before the caller
// opens it.
void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    // Must come before any other use of QSettings, because init() clears whatever settings are in
    // force. If this check fails, Qt Test runs none of the tests.
    void initTestCase() { QVERIFY(settings_.use()); }

    // Runs before each test function and before each row of a table, so no test sees the recent
    // list, files or form of another.
    void init() {
        QSettings().clear();
        tmp_ = std::make_unique<QTemporaryDir>();
        // Paths are compared as text below, so symbolic links in the temporary path are resolved
        // here; otherwise one folder could appear under two spellings.
        root_ = QDir(tmp_->path()).canonicalPath();
        main_ = std::make_unique<FrmMain>(QLocale("ru_RU"));
        main_->open();
    }

    // The form goes first, while the folder whose files it may have opened still exists.
    void cleanup() {
        main_.reset();
        tmp_.reset();
    }

    void readsTheLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Request::Kind>("kind");
        QTest::addColumn<QString>("file"); // Window: the file; Error: the text
        QTest::addColumn<QString>("platform");
        using K = Request::Kind;
        QTest::newRow("nothing") << QStringList{} << K::Window << "" << "";
        QTest::newRow("a file") << QStringList{"plan.met"} << K::Window << "plan.met" << "";
        // After "--" the parser takes everything as a plain argument, so the leading dash no
        // longer makes this an option.
        QTest::newRow("a file like an option")
            << QStringList{"--", "-plan.met"} << K::Window << "-plan.met" << "";
        QTest::newRow("--help") << QStringList{"--help"} << K::Help << "" << "";
        QTest::newRow("-h") << QStringList{"-h"} << K::Help << "" << "";
        // Alone, "--nonsense" gives Error, as a row below shows; a request for help outranks it.
        QTest::newRow("help over a fault") << QStringList{"--nonsense", "-h"} << K::Help << ""
                                           << "";
        QTest::newRow("--version") << QStringList{"--version"} << K::Version << "" << "";
        QTest::newRow("-v") << QStringList{"plan.met", "-v"} << K::Version << "" << "";
        // "-platform" and "-style" each take the next word as their value, while "-reverse" takes
        // none. If it did, "plan.met" would be swallowed and the file would come out empty.
        QTest::newRow("Qt's options")
            << QStringList{"-platform", "offscreen", "-style", "Fusion", "-reverse", "plan.met"}
            << K::Window << "plan.met" << "offscreen";
        QTest::newRow("Qt's options with =")
            << QStringList{"-style=Fusion", "--platform=minimal", "plan.met"} << K::Window
            << "plan.met" << "minimal";
        QTest::newRow("an unknown option")
            << QStringList{"--nonsense"} << K::Error << "неизвестный параметр «--nonsense»" << "";
        QTest::newRow("unknown options")
            << QStringList{"-x", "--why"} << K::Error << "неизвестные параметры «-x», «--why»" << "";
        // The option ends the line, so there is no next word to serve as its value.
        QTest::newRow("no value") << QStringList{"-platform"} << K::Error
                                  << "у параметра «-platform» нет значения" << "";
        QTest::newRow("two files") << QStringList{"a.met", "b.met"} << K::Error
                                   << "лишний аргумент «b.met»: открывается один файл схемы"
                                   << "";
    }

    // Takes each row through the three steps in order: read() parses, runExtensions() offers the
    // line to the features, finish() settles the request.
    void readsTheLine() {
        QFETCH(QStringList, arguments);
        QFETCH(Request::Kind, kind);
        QFETCH(QString, file);
        QFETCH(QString, platform);
        CommandLine line;
        int argc = 0;
        // The first element stands for the program's own name, as in argv, and is not read as an
        // argument.
        Request request = line.read(QStringList{"tablion"} + arguments);
        // No feature has been added here, so there must be no result that would end the program
        // early.
        QVERIFY(!line.runExtensions(argc, nullptr));
        // The limit of one file belongs after the features have had their turn:
        // aFeatureAddsOptions expects read() to give Window for two plain arguments.
        request = line.finish(request);
        QCOMPARE(request.kind, kind);
        // The file column is compared only for Window and Error. Help and Version are held against
        // the text the command line itself produces.
        if (kind == Request::Window) QCOMPARE(request.file, file);
        if (kind == Request::Error) QCOMPARE(request.text, file);
        if (kind == Request::Help) QCOMPARE(request.text, line.helpText());
        if (kind == Request::Version) QCOMPARE(request.text, CommandLine::versionText());
        QCOMPARE(request.platform, platform);
    }

    void helpAndVersionInRussian() {
        const QString help = CommandLine().helpText();
        QVERIFY(help.startsWith("Использование: tablion [ПАРАМЕТРЫ] [ФАЙЛ.met]\n"));
        for (const char* line : {"  -h, --help     показать эту справку и выйти",
                                 "  -v, --version  показать версию программы и выйти",
                                 "  ФАЙЛ.met       файл схемы"})
            QVERIFY2(help.contains(QString::fromUtf8(line)), line);
        // Qt's own options work but are not the program's to explain one by one.
        QVERIFY(!help.contains("--style"));
        // The version macro is a string literal, joined to its neighbours at compile time.
        QVERIFY(CommandLine::versionText().startsWith("Таблион " TABLION_VERSION "\n"));
    }

    // A feature's options: shown in the help, read with the line, and its run may do the whole
    // work, taking more arguments than the one file.
    void aFeatureAddsOptions() {
        CommandLine line;
        const QCommandLineOption make({"m", "make"}, "сделать что-то", "ЧТО");
        // A feature brings its options, its usage lines and a function to run. A number from that
        // function means the work is done; nullopt lets the ordinary start go on. Here the number
        // is the count of plain arguments, which makes it easy to check.
        line.add({{make}, {"--make ЧТО СХЕМА.met"}, [&](const QCommandLineParser& parser, int&, char**) {
                      return parser.isSet(make)
                                 ? std::optional<int>(int(parser.positionalArguments().size()))
                                 : std::nullopt;
                  }});
        QVERIFY(line.helpText().contains("  -m, --make ЧТО  сделать что-то\n"));
        QVERIFY(line.helpText().contains("\n       tablion --make ЧТО СХЕМА.met\n"));
        int argc = 0;
        Request request = line.read({"tablion", "--make", "pdf", "a.met", "out"});
        QCOMPARE(request.kind, Request::Window);
        // "pdf" is taken as the value of "--make", which leaves "a.met" and "out": two plain
        // arguments, hence 2.
        QCOMPARE(line.runExtensions(argc, nullptr), std::optional<int>(2));
        // The same object reads a second line, and nothing of the first may remain: if "--make"
        // still counted as set, the result would be 1 instead of nullopt.
        request = line.read({"tablion", "a.met"});
        QCOMPARE(line.runExtensions(argc, nullptr), std::nullopt);
        QCOMPARE(line.finish(request).file, QStringLiteral("a.met"));
    }

    void findsNoDisplay_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QString>("reason"); // the end of it, or empty
        QTest::newRow("none") << "" << QByteArray() << QByteArray()
                              << "(не заданы DISPLAY и WAYLAND_DISPLAY)";
        QTest::newRow("X11") << "" << QByteArray(":0") << QByteArray() << "";
        QTest::newRow("Wayland") << "" << QByteArray() << QByteArray("wayland-1") << "";
        // A Wayland session does not help here, because the xcb platform was asked for by name and
        // needs DISPLAY.
        QTest::newRow("xcb without X11")
            << "xcb" << QByteArray() << QByteArray("wayland-1") << "(не задан DISPLAY)";
        // DISPLAY is set and xcb is in the list, yet the reason names WAYLAND_DISPLAY: the first
        // platform in the list decides.
        QTest::newRow("wayland without it")
            << "wayland;xcb" << QByteArray(":0") << QByteArray() << "(не задан WAYLAND_DISPLAY)";
        QTest::newRow("offscreen") << "offscreen" << QByteArray() << QByteArray() << "";
    }

    void findsNoDisplay() {
        QFETCH(QString, platform);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(QString, reason);
        // The environment belongs to the whole process, so the old values are kept here and put
        // back before the first QCOMPARE, which would return early on a failure.
        const QByteArray saved[] = {qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"),
                                    qgetenv("XDG_RUNTIME_DIR"), qgetenv("QT_QPA_PLATFORM")};
        // An empty value means unset, matching qgetenv, which gives an empty array for a variable
        // that does not exist.
        auto set = [](const char* name, const QByteArray& value) {
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        set("DISPLAY", display);
        set("WAYLAND_DISPLAY", wayland);
        set("XDG_RUNTIME_DIR", QFile::encodeName(root_));
        set("QT_QPA_PLATFORM", QByteArray());
        // QT_QPA_PLATFORM is cleared at this point, so only the argument can name a platform.
        const QString found = desktop::noDisplayReason(platform);
        // The platform may come from the environment too.
        set("QT_QPA_PLATFORM", platform.toLocal8Bit());
        // With an empty argument the variable takes its place, and the answer must be the same.
        const QString fromEnvironment = desktop::noDisplayReason(QString());
        set("DISPLAY", saved[0]);
        set("WAYLAND_DISPLAY", saved[1]);
        set("XDG_RUNTIME_DIR", saved[2]);
        set("QT_QPA_PLATFORM", saved[3]);
        QCOMPARE(found.isEmpty(), reason.isEmpty());
        if (!reason.isEmpty()) QVERIFY2(found.endsWith(reason), qPrintable(found));
        QVERIFY(!found.contains(u'\n'));
        QCOMPARE(fromEnvironment, found);
    }

    void keepsTheLastEightSchemes() {
        QCOMPARE(desktop::recentSchemes(), QStringList());
        for (int i = 1; i <= 10; ++i)
            desktop::rememberScheme(QStringLiteral("%1/%2.met").arg(root_).arg(i));
        // Ten schemes go in and eight stay, newest first: 10, 9 and so on down to 3. The files are
        // never created, so remembering a path does not depend on its file.
        QStringList expected;
        for (int i = 10; i > 2; --i)
            expected << QStringLiteral("%1/%2.met").arg(root_).arg(i);
        QCOMPARE(desktop::recentSchemes(), expected);
        // Used again, a scheme comes first, once.
        desktop::rememberScheme(root_ + "/5.met");
        // The order becomes 5, 10, 9, 8, 7, 6, 4, 3: still eight entries, with no second 5.
        expected.removeAll(root_ + "/5.met");
        expected.prepend(root_ + "/5.met");
        QCOMPARE(desktop::recentSchemes(), expected);
        // Seven remain: 5, 10, 8, 7, 6, 4, 3. Those that dropped off earlier do not return.
        desktop::forgetScheme(root_ + "/9.met");
        expected.removeAll(root_ + "/9.met");
        QCOMPARE(desktop::recentSchemes(), expected);
        QCOMPARE(desktop::lastFolder(), root_);
        // Kept in the folder given, not the user's own settings.
        QVERIFY(QSettings().fileName().startsWith(settings_.path() + "/"));
    }

    // Every scheme opened or saved, by the dialog or by openScheme, is remembered with its folder.
    void remembersWhatIsOpenedAndSaved() {
        QVERIFY(QDir(root_).mkpath("a"));
        write(root_ + "/a/one.met", "1#2#3#\r\n");
        desktop::rememberScheme(root_ + "/old.met");
        // Ties the form to the recent list: from here on its opens and saves are recorded. The
        // form also takes over the last folder, which old.met has just set to root_.
        desktop::remember(*main_);
        QCOMPARE(schemeFiles(*main_).lastFolder(), root_);

        const Result<> opened = openScheme(*main_, root_ + "/a/one.met");
        QVERIFY(opened);
        QCOMPARE(opened.reason(), QString());
        QVERIFY(main_->txff.selected());
        QCOMPARE(main_->txff.caption(), QStringLiteral("one.met"));
        QCOMPARE(main_->schemePath(), root_ + "/a/one.met");
        // The three fields of the file fill t[0] to t[2] in order, so the last one shows 3.
        QCOMPARE(main_->t[2]->text(), QStringLiteral("3"));
        QCOMPARE(schemeFiles(*main_).lastFolder(), root_ + "/a");

        main_->sv.userClick();
        FrmSv* sv = frmsvOf(*main_);
        // The save dialog starts in the folder of the scheme just opened.
        QCOMPARE(sv->dir.path(), root_ + "/a");
        QVERIFY(sv->dir.userPick(root_));
        // The name is typed without an extension; the recent list below shows it saved as two.met.
        sv->svfile.userEdit("two", 3);
        sv->Save.userClick();
        // The dialog is gone after saving, so sv must not be used past this point.
        QVERIFY(!frmsvOf(*main_));
        QCOMPARE(desktop::recentSchemes(),
                 (QStringList{root_ + "/two.met", root_ + "/a/one.met", root_ + "/old.met"}));
        QCOMPARE(schemeFiles(*main_).lastFolder(), root_);
    }

    void anOpenThatFailsChangesNothing() {
        desktop::remember(*main_);
        // Gives the form something to lose: a failed open that reset it would change the dump
        // taken next.
        main_->t[0]->setText("4");
        const QJsonObject before = main_->dump();
        const Result<> missing = openScheme(*main_, root_ + "/missing.met");
        QVERIFY(!missing);
        QCOMPARE(missing.reason(),
                 QStringLiteral("Схема не открыта: файла «missing.met» нет в этой папке."));
        // A folder with a scheme's name exists but cannot be read as a file, so it fails by
        // another route than the missing one.
        QVERIFY(QDir(root_).mkpath("folder.met"));
        const Result<> folder = openScheme(*main_, root_ + "/folder.met");
        QVERIFY(!folder);
        QVERIFY(!folder.reason().isEmpty());
        QCOMPARE(main_->dump(), before);
        QCOMPARE(desktop::recentSchemes(), QStringList());
    }

    void aRecentSchemeThatIsGoneIsTakenOff() {
        write(root_ + "/here.met", "5#\r\n");
        desktop::rememberScheme(root_ + "/gone.met");
        desktop::rememberScheme(root_ + "/here.met");
        desktop::remember(*main_);
        // openRecent returns the text to show the user, or an empty string when the scheme was
        // opened.
        QCOMPARE(desktop::openRecent(*main_, root_ + "/gone.met"),
                 "Файла схемы «" + root_ + "/gone.met» больше нет; он убран из списка последних "
                                           "схем.");
        QCOMPARE(desktop::recentSchemes(), QStringList{root_ + "/here.met"});
        QVERIFY(!main_->txff.selected());
        QCOMPARE(desktop::openRecent(*main_, root_ + "/here.met"), QString());
        QCOMPARE(main_->t[0]->text(), QStringLiteral("5"));
        QCOMPARE(main_->txff.caption(), QStringLiteral("here.met"));
    }

    // A name from an old disk's code page, given on the command line, opens by its bytes and is
    // kept in the recent list as those bytes, in the settings file itself.
    void aNameNotInUtf8IsTakenAsItsBytes() {
        // The three bytes after "cx" are not valid UTF-8, so the name cannot pass through ordinary
        // text conversion unharmed.
        const QByteArray bytes = QFile::encodeName(root_) + "/cx\xe5\xec\xe0.met";
        // The helper takes a QString, so the file is first made under a plain name and then
        // renamed by the system call, which takes raw bytes.
        write(QString::fromLatin1(QFile::encodeName(root_) + "/x"), "8#\r\n");
        QCOMPARE(::rename((QFile::encodeName(root_) + "/x").constData(), bytes.constData()), 0);
        CommandLine line;
        const Request request = line.finish(line.read({"tablion", files::nameOf(bytes)}));
        QCOMPARE(request.kind, Request::Window);
        desktop::remember(*main_);
        QVERIFY(bool(openScheme(*main_, request.file)));
        QCOMPARE(main_->t[0]->text(), QStringLiteral("8"));
        QCOMPARE(desktop::recentSchemes(), QStringList{files::nameOf(bytes)});
        desktop::rememberScheme(root_ + "/plain.met");

        // Read back from the file as another run would.
        QSettings().sync();
        // QSettings objects on one file share their values within a process, so only a copy under
        // another name is sure to be parsed from disk.
        const QString copy = root_ + "/copy.conf";
        QVERIFY(QFile::copy(QSettings().fileName(), copy));
        QSettings again(copy, QSettings::IniFormat);
        QVariantList kept = again.value("schemes/recent").toList();
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept.at(0).toString(), root_ + "/plain.met");
        // The ordinary name is stored as text, but this one as a byte array, which keeps the exact
        // bytes.
        QCOMPARE(kept.at(1).toByteArray(), bytes);
        QCOMPARE(desktop::openRecent(*main_, files::nameOf(bytes)), QString());
        QCOMPARE(desktop::recentSchemes().value(0), files::nameOf(bytes));
        ::unlink(bytes.constData()); // a name the temporary folder cannot remove by its text
    }

private:
    // Members are destroyed in reverse order, so the settings outlast the folder and the form.
    test::OwnSettings settings_;
    std::unique_ptr<QTemporaryDir> tmp_;
    QString root_;
    std::unique_ptr<FrmMain> main_;
};

// Starts a QCoreApplication rather than a GUI one, so these tests need no display themselves.
QTEST_GUILESS_MAIN(DesktopTest)
#include "desktop_test.moc"
