// The main window as a desktop program's, offscreen: a scheme file dropped on it, the
// "Последние схемы" submenu, and the scheme named on the command line opened after the splash,
// each as the scheme dialog's open does, with a message box when the file cannot be opened.
#include "desktop/recent.h"
#include "desktop/ui/integration.h"
#include "files/frmsv.h"
#include "files/names.h"
#include "support/settings.h"
#include "windows/forms.h"
#include "windows/ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>
#include <QtTest>
#include <unistd.h>

#include <memory>

using namespace tablion;

// Drop data as the platform gives it from another program: the bytes of the list as sent.
class RawUris : public QMimeData {
public:
    // The list is kept byte for byte, so a path whose bytes are not valid UTF-8 can be offered
    // without first passing through a QString.
    explicit RawUris(QByteArray list) : list_(std::move(list)) {}
    // QMimeData answers hasUrls() from this list, so the drag counts as one of files; no plain
    // text is offered beside it.
    QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }

protected:
    // QMimeData calls this when data() or urls() is asked for. The wanted type is ignored: the raw
    // bytes go back and QMimeData turns them into URLs itself.
    QVariant retrieveData(const QString& type, QMetaType) const override {
        return type == u"text/uri-list" ? QVariant(list_) : QVariant();
    }

private:
    QByteArray list_;
};

// Every test gets its own window, folder and emptied settings from init(). Drops are sent as
// events straight to a widget, so their results can be checked as soon as drop() returns; what the
// program says is read from the message boxes that are children of the window.
class DesktopWindowTest : public QObject {
    Q_OBJECT

private slots:
    // This runs once, before the first init() clears QSettings, so the test's own settings must be
    // in use by then. If it fails, Qt Test runs none of the tests.
    void initTestCase() { QVERIFY(settings_.use()); }

    void init() {
        // Several tests compare the whole recent list, and theRecentSchemesMenu expects it to be
        // empty at first, so nothing may stay from the test before.
        QSettings().clear();
        tmp_ = std::make_unique<QTemporaryDir>();
        // Symbolic links in the temporary path are resolved, because the expected paths are built
        // from root_ and compared as text.
        root_ = QDir(tmp_->path()).canonicalPath();
        // The numbers go to the day cells in order, so "3" in t[2] shows that this file was read;
        // notes.txt has a single number and would leave that cell without it.
        write("plan.met", "1#2#3#\r\n");
        write("notes.txt", "4#\r\n");
        window_ = std::make_unique<MainWindow>(QLocale(QLocale::Russian, QLocale::Russia));
        desktop::integrate(*window_);
        // The splash is stepped by hand with s.tim.tick(), so its moment does not depend on the
        // speed of the machine.
        window_->setTimersLive(false);
        window_->start();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    void cleanup() {
        // The window goes first, while its files still exist. What was left to deleteLater() is
        // destroyed by sending the deferred deletes by hand, and only then does QTemporaryDir
        // remove the folder.
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        tmp_.reset();
    }

    void aDroppedSchemeOpens_data() {
        QTest::addColumn<QString>("target"); // the control the file is dropped on, or the window
        QTest::newRow("a day cell") << "t(9)";
        QTest::newRow("the price box") << "cen";
        QTest::newRow("the window") << "";
    }

    void aDroppedSchemeOpens() {
        QFETCH(QString, target);
        QWidget* widget = target.isEmpty() ? window_->centralWidget() : widget_(target);
        QVERIFY(widget);
        // The text file comes first in the list, so the drop has to look past it for the scheme
        // and not simply take the first path.
        QVERIFY(drop(widget, {root_ + "/notes.txt", root_ + "/plan.met"}));
        FrmMain& s = window_->state();
        QVERIFY(s.txff.selected());
        QCOMPARE(s.txff.caption(), QStringLiteral("plan.met"));
        QCOMPARE(s.t[2]->text(), QStringLiteral("3"));
        QCOMPARE(qobject_cast<QLineEdit*>(widget_("t(2)"))->text(), QStringLiteral("3"));
        // A text box takes no path as text.
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            QVERIFY(!edit->text().contains("plan"));
            // The cast holds because a line edit here belongs to a named text box: the window case
            // has the client area as its widget and never gets into this branch.
            QCOMPARE(edit->text(), static_cast<TextBox*>(s.control(target))->text());
        }
        QCOMPARE(desktop::recentSchemes(), QStringList{root_ + "/plan.met"});
    }

    void otherDropsAreNotSchemes() {
        FrmMain& s = window_->state();
        // A list without any .met file is refused, although
        // theCommandLinesSchemeOpensAfterTheSplash opens this same file by its path.
        QVERIFY(!drop(window_->centralWidget(), {root_ + "/notes.txt"}));
        QVERIFY(!s.txff.selected());
        // While the scheme dialog is open the window takes nothing.
        s.op.userClick();
        // The dialog must really be open, or the refusal below would prove nothing: plan.met is
        // taken when the window is free.
        QVERIFY(frmsvOf(s));
        QVERIFY(!drop(window_->centralWidget(), {root_ + "/plan.met"}));
        QVERIFY(!s.txff.selected());
    }

    void aDroppedFileThatCannotBeOpenedIsExplained() {
        // The folder's name ends in .met, so the drop is accepted by its name and the failure
        // comes only at the opening.
        QVERIFY(QDir(root_).mkpath("folder.met"));
        QVERIFY(drop(window_->centralWidget(), {root_ + "/folder.met"}));
        QMessageBox* box = messageBox();
        QVERIFY(box);
        QCOMPARE(box->text(),
                 QStringLiteral("Схема не открыта: «folder.met» — это папка, а не файл схемы."));
        QVERIFY(!window_->state().txff.selected());
    }

    // A name from disk is text in the message, not markup.
    void aNameInTheMessageIsShownAsTyped() {
        // As rich text this would lose its tag and show a plain "&". There is no closing tag,
        // since its slash would split the name into two folders.
        const QString name = QStringLiteral("<b>big &amp; bold.met");
        QVERIFY(QDir(root_).mkpath(name));
        QVERIFY(drop(window_->centralWidget(), {root_ + "/" + name}));
        QMessageBox* box = messageBox();
        QVERIFY(box);
        QVERIFY(box->text().contains(name));
        // text() returns the string however it is drawn, so the check above is not enough: the
        // labels' format decides whether the tag is read as markup.
        const auto labels = box->findChildren<QLabel*>();
        QVERIFY(!labels.isEmpty());
        for (const QLabel* label : labels)
            QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    // The lines an open skipped come in one message, a screenful of them and then their count;
    // the plan opens.
    void skippedLinesAreToldInOneMessage() {
        QByteArray file = "1#2#3#\r\n";
        for (int i = 0; i < 20; ++i)
            file += "foo" + QByteArray::number(i) + "=bar\r\n";
        write("lines.met", file);
        QVERIFY(drop(window_->centralWidget(), {root_ + "/lines.met"}));
        QCOMPARE(window_->state().t[2]->text(), QStringLiteral("3"));
        // messageBox() returns only the first box, so a second one would go unseen without this
        // count.
        QCOMPARE(window_->findChildren<QMessageBox*>().size(), 1);
        QMessageBox* box = messageBox();
        QVERIFY(box);
        const QStringList lines = box->text().split(u'\n');
        QCOMPARE(lines.size(), 13);
        QCOMPARE(lines.first(), QStringLiteral("Схема открыта. Строка 2 файла пропущена: строки "
                                               "«foo0=bar» программа не знает."));
        QCOMPARE(lines[11], QStringLiteral("Строка 13 файла пропущена: строки «foo11=bar» "
                                           "программа не знает."));
        QCOMPARE(lines.last(), QStringLiteral("Ещё пропущено строк: 8."));
        if (!qEnvironmentVariableIsEmpty("TABLION_SHOT"))
            box->grab().save(qEnvironmentVariable("TABLION_SHOT"));
        // The closed box must be deleted before the next drop, because messageBox() would still
        // find it and return it in place of the new one.
        box->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The next open's lines get a message of their own.
        write("one.met", "1#2#3#\r\nfoo=bar\r\n");
        QVERIFY(drop(window_->centralWidget(), {root_ + "/one.met"}));
        QVERIFY(messageBox());
        QCOMPARE(messageBox()->text(), QStringLiteral("Схема открыта. Строка 2 файла пропущена: "
                                                      "строки «foo=bar» программа не знает."));
    }

    // A name from an old disk's code page, dropped and then taken from the recent list, opens by
    // its bytes and shows its letters; an impossible start date is told after the open.
    void aNameNotInUtf8OpensByItsBytes() {
        // The three bytes after "cx" do not form valid UTF-8; the menu is expected to show them as
        // "ема".
        const QByteArray bytes = QFile::encodeName(root_) + "/cx\xe5\xec\xe0.met";
        {
            // QFile takes its name as a QString, so the file is made under a plain name and then
            // given its real one by ::rename, which takes bytes.
            QFile f(QString::fromLatin1(QFile::encodeName(root_) + "/x"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("6#\r\nstart=2027-02-29\r\n");
        }
        QCOMPARE(::rename((QFile::encodeName(root_) + "/x").constData(), bytes.constData()), 0);
        // As a drop from another program comes: the list of addresses as its bytes.
        RawUris data("file://" + bytes.toPercentEncoding("/") + "\r\n");
        // The events are built here because drop() makes its URLs from QString paths. In the list
        // each high byte is percent-encoded, \xe5 as %E5, while the slashes stay.
        const QPoint at = window_->centralWidget()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_->centralWidget(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_->centralWidget(), &dropped);
        FrmMain& s = window_->state();
        QCOMPARE(s.t[0]->text(), QStringLiteral("6"));
        QCOMPARE(s.schemePath(), files::nameOf(bytes));
        QMessageBox* box = messageBox();
        QVERIFY(box);
        // 2027 is not a leap year, so the 29th of February is refused, yet the "6" of the first
        // line is already in its cell.
        QCOMPARE(box->text(), QStringLiteral("Схема открыта без даты начала курса: даты начала "
                                             "курса «2027-02-29» не бывает: такого дня нет в "
                                             "календаре."));
        box->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(desktop::recentSchemes(), QStringList{files::nameOf(bytes)});
        QMenu* file = window_->menu("f");
        auto* recent = file->findChild<QMenu*>(desktop::recentMenuName);
        // The submenu is brought up to date when its parent menu is about to show, so the tests
        // send that signal before they read the actions.
        QMetaObject::invokeMethod(file, "aboutToShow");
        QAction* action = recent->actions().value(0);
        QVERIFY(action);
        QVERIFY2(action->text().endsWith("/cxема.met"), qPrintable(action->text()));
        QCOMPARE(action->toolTip(), root_ + "/cxема.met");
        // The plan is emptied first, so the "6" seen after the trigger can only come from opening
        // the file again.
        s.opn.userClick();
        QCOMPARE(s.t[0]->text(), QString());
        action->trigger();
        QCOMPARE(s.t[0]->text(), QStringLiteral("6"));
        ::unlink(bytes.constData()); // a name the temporary folder cannot remove by its text
    }

    void theRecentSchemesMenu() {
        QMenu* file = window_->menu("f");
        auto* recent = file->findChild<QMenu*>(desktop::recentMenuName);
        QVERIFY(recent);
        // After the program's own items.
        QCOMPARE(file->actions().last(), recent->menuAction());
        QCOMPARE(recent->title(), QStringLiteral("Последние схемы"));
        QMetaObject::invokeMethod(file, "aboutToShow");
        QVERIFY(!recent->isEnabled());

        write("b.met", "7#\r\n");
        // The latest scheme goes to the top, so these three are listed as plan, gone, b. No
        // gone.met is ever written: remembering a path does not need the file.
        desktop::rememberScheme(root_ + "/b.met");
        desktop::rememberScheme(root_ + "/gone.met");
        desktop::rememberScheme(root_ + "/plan.met");
        QMetaObject::invokeMethod(file, "aboutToShow");
        QVERIFY(recent->isEnabled());
        QStringList shown;
        for (QAction* action : recent->actions())
            shown << action->data().toString();
        // The brackets round the list keep the macro from splitting it at its commas.
        QCOMPARE(shown, (QStringList{root_ + "/plan.met", root_ + "/gone.met", root_ + "/b.met"}));
        QVERIFY(recent->actions().first()->text().startsWith("&1 "));

        recent->actions().at(2)->trigger();
        FrmMain& s = window_->state();
        QCOMPARE(s.txff.caption(), QStringLiteral("b.met"));
        QCOMPARE(s.t[0]->text(), QStringLiteral("7"));
        QCOMPARE(desktop::recentSchemes().first(), root_ + "/b.met");

        // A scheme that is gone says so and leaves the list.
        QMetaObject::invokeMethod(file, "aboutToShow");
        // Opening b.met moved it to the top, so the order is now b, plan, gone and the third item
        // is the missing file.
        recent->actions().at(2)->trigger();
        QMessageBox* box = messageBox();
        QVERIFY(box);
        QVERIFY(box->text().contains("gone.met» больше нет"));
        QCOMPARE(desktop::recentSchemes(), (QStringList{root_ + "/b.met", root_ + "/plan.met"}));
        QCOMPARE(s.txff.caption(), QStringLiteral("b.met"));

        // A long path is cut in the middle; its tooltip is whole.
        const QString deep = root_ + "/" + QString(120, u'п') + "/курс.met";
        // The path is only remembered and never created; its 120-letter folder makes it too long
        // for a menu item.
        desktop::rememberScheme(deep);
        QMetaObject::invokeMethod(file, "aboutToShow");
        QAction* first = recent->actions().first();
        QVERIFY(first->text().contains(u'…'));
        QVERIFY(first->text().endsWith("/курс.met"));
        QCOMPARE(first->toolTip(), deep);
        QVERIFY(recent->sizeHint().width() < 700);

        // A folder whose name looks like markup shows in the tooltip as it is spelt, not as a
        // picture or bold text.
        for (const QString& folder : {QStringLiteral("<img src=\"/etc/x.png\">"),
                                      QStringLiteral("<b>жирный</b> &amp; я")}) {
            const QString odd = root_ + "/" + folder + "/a.met";
            desktop::rememberScheme(odd);
            QMetaObject::invokeMethod(file, "aboutToShow");
            const QString tip = recent->actions().first()->toolTip();
            QTextDocument shown;
            // A tooltip chooses between markup and plain text by this same test, so the document
            // shows what the user would read, whether the tip is escaped markup or bare text.
            if (Qt::mightBeRichText(tip))
                shown.setHtml(tip);
            else
                shown.setPlainText(tip);
            QCOMPARE(shown.toPlainText(), odd);
        }
    }

    void theCommandLinesSchemeOpensAfterTheSplash_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message"); // empty when it opens
        QTest::newRow("a scheme") << "plan.met"
                                  << "";
        QTest::newRow("another name") << "notes.txt"
                                      << "";
        QTest::newRow("missing") << "missing.met"
                                 << "Схема не открыта: файла «missing.met» нет в этой папке.";
    }

    void theCommandLinesSchemeOpensAfterTheSplash() {
        QFETCH(QString, file);
        QFETCH(QString, message);
        FrmMain& s = window_->state();
        desktop::openAfterSplash(*window_, root_ + "/" + file);
        // The request was made before the splash is up; the second tick brings it.
        s.tim.tick();
        s.tim.tick();
        QVERIFY(frmstartOf(s));
        // Time for queued events to run: the scheme must still wait while the splash stands.
        QTest::qWait(20);
        QVERIFY(!s.txff.selected());
        frmstartOf(s)->img0.userClick();
        QVERIFY(!frmstartOf(s));
        if (message.isEmpty()) {
            // The open may come in a later turn of the event loop than the click, so the check is
            // repeated until it holds or times out.
            QTRY_VERIFY(s.txff.selected());
            QCOMPARE(s.txff.caption(), file);
            QCOMPARE(s.schemePath(), root_ + "/" + file);
            QVERIFY(!messageBox());
        } else {
            QTRY_VERIFY(messageBox());
            QCOMPARE(messageBox()->text(), message);
            QCOMPARE(messageBox()->windowTitle(), QStringLiteral("Открыть схему"));
            QCOMPARE(messageBox()->informativeText(), root_ + "/" + file);
            // The program goes on with the empty plan.
            QVERIFY(!s.txff.selected());
            QVERIFY(s.opn.selected());
            QCOMPARE(s.tabe.caption(), QStringLiteral("0"));
            QVERIFY(window_->isVisible());
        }
    }

    void aSchemeOpensAtOnceWhenTheSplashIsOver() {
        FrmMain& s = window_->state();
        s.tim.tick();
        s.tim.tick();
        frmstartOf(s)->img0.userClick();
        // There is no splash left to wait for, so the call itself has to lead to the open.
        desktop::openAfterSplash(*window_, root_ + "/plan.met");
        QTRY_VERIFY(s.txff.selected());
    }

private:
    // An existing file is overwritten, and closed when f goes out of scope. A failed QVERIFY here
    // is recorded but leaves only this helper; the calling test goes on.
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(root_ + "/" + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Null for a name the state does not know.
    QWidget* widget_(const QString& name) const {
        Control* control = window_->state().control(name);
        return control ? window_->widgetOf(*control) : nullptr;
    }

    // Hidden boxes are found too, so a closed one counts until it is deleted.
    QMessageBox* messageBox() const {
        const auto boxes = window_->findChildren<QMessageBox*>();
        return boxes.isEmpty() ? nullptr : boxes.first();
    }

    // Drags files over a widget and drops them; true when the drop was taken.
    static bool drop(QWidget* widget, const QStringList& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        // The paths are offered as text as well, which a line edit would normally insert;
        // aDroppedSchemeOpens checks that it does not.
        data.setText(paths.join(u'\n'));
        const QPoint at = widget->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        // As in a real drag, a widget that refused the enter event gets no drop.
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &dropped);
        return dropped.isAccepted();
    }

    // Members are destroyed from the last to the first, so the window would go before the folder
    // and the settings even without cleanup().
    test::OwnSettings settings_;
    std::unique_ptr<QTemporaryDir> tmp_;
    QString root_;
    std::unique_ptr<MainWindow> window_;
};

QTEST_MAIN(DesktopWindowTest)
#include "desktopwindow_test.moc"
