// The window from the keyboard alone, offscreen, with every part the program joins to it: each
// menu and item has an access key whose letter is one of its caption's, Alt and a letter (on
// either keyboard layout) or F10 open the menus, a letter runs an item of an open menu, the
// letters are underlined only while Alt is held or the keyboard is in the menus, and F1 opens
// the help beside the window.
#include "course/ui/courseview.h"
#include "desktop/ui/integration.h"
#include "history/ui/keeperwindow.h"
#include "support/settings.h"
#include "windows/forms.h"
#include "windows/ui/aboutwindow.h"
#include "windows/ui/accesskeys.h"
#include "windows/ui/helpwindow.h"
#include "windows/ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <memory>
#include <set>

using namespace tablion;

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (QStyle* style = QStyleFactory::create("Fusion")) QApplication::setStyle(style);
        QVERIFY(settings_.use());
    }
    void init() {
        window_ = std::make_unique<MainWindow>(QLocale(QLocale::Russian, QLocale::Russia));
        window_->setTimersLive(false);
        desktop::integrate(*window_);
        keeper_ = std::make_unique<KeeperWindow>(*window_, state_.path());
        window_->start();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QTRY_VERIFY(QApplication::focusWidget());
    }
    void cleanup() {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        keeper_.reset();
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void everyMenuAndItemHasItsOwnKey_data();
    void everyMenuAndItemHasItsOwnKey();
    void altAndALetterOpensAMenu_data();
    void altAndALetterOpensAMenu();
    void aLetterRunsAnItem_data();
    void aLetterRunsAnItem();
    void lettersAreUnderlinedOnlyWhileAltIsHeld();
    void f1OpensTheHelp();

private:
    QMenuBar* bar() { return window_->menuBar(); }
    QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    // The key of a letter, with the letter as its text, as a keyboard sends it.
    static void type(QWidget* to, QChar letter, Qt::KeyboardModifiers modifiers = {}) {
        const auto key = Qt::Key(letter.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, to, key, QString(letter), modifiers);
        QTest::sendKeyEvent(QTest::Release, to, key, QString(letter), modifiers);
    }
    // A picture for looking at: TABLION_SHOT_DIR=folder.
    static void shot(QWidget* w, const QString& name) {
        const QString folder = qEnvironmentVariable("TABLION_SHOT_DIR");
        if (!folder.isEmpty()) w->grab().save(QDir(folder).filePath(name + ".png"));
    }
    QImage picture(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    test::OwnSettings settings_;
    QTemporaryDir state_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<KeeperWindow> keeper_;
};

void KeyboardTest::everyMenuAndItemHasItsOwnKey_data() {
    QTest::addColumn<QString>("menu"); // "" for the bar
    QTest::addColumn<QStringList>("marked");
    const QString indent(21, ' ');
    QTest::newRow("menu bar") << ""
                              << QStringList{"&Файл", "&Правка", "&Дополнительно", "&Очистить",
                                             "О п&рограмме..."};
    QTest::newRow("Файл") << "f" << QStringList{"&Открыть схему",
                                                "&Сохранить схему",
                                                "&Печать…",
                                                "Экспорт в &PDF…",
                                                "Экспорт в &таблицу (CSV)…",
                                                "Экспорт в &календарь (iCalendar)…",
                                                "Экспорт в &Excel (XLSX)…",
                                                "&Выход",
                                                "Пос&ледние схемы"};
    QTest::newRow("Правка") << "edit" << QStringList{"&Отменить", "&Повторить"};
    QTest::newRow("Дополнительно")
        << "do" << QStringList{"Выделить &табы на пике",  "Выделить:  &понедельники",
                               indent + "&вторники",      indent + "&среды",
                               indent + "&четверги",      indent + "п&ятницы",
                               indent + "с&убботы",       indent + "вос&кресения",
                               "&Отменить все выделения", "&Дата начала курса…",
                               "&Запас таблеток…"};
    QTest::newRow("Очистить") << "cle" << QStringList{"&Недели", "&Все"};
    QStringList weeks;
    for (int k = 1; k <= 8; ++k)
        weeks << QString("&%1-я неделя").arg(k);
    QTest::newRow("Недели") << "cln" << weeks;
}

void KeyboardTest::everyMenuAndItemHasItsOwnKey() {
    QFETCH(QString, menu);
    QFETCH(QStringList, marked);
    QWidget* container =
        menu.isEmpty() ? static_cast<QWidget*>(bar()) : bar()->findChild<QMenu*>(menu);
    QVERIFY(container);
    QStringList shown;
    std::set<QChar> letters;
    for (const QAction* action : container->actions()) {
        if (action->isSeparator()) continue;
        // The caption is the design's: the key is kept beside it, not in it.
        QVERIFY2(!action->text().contains(u'&'), qPrintable(action->text()));
        const int at = accessKeys::position(action);
        QVERIFY2(at >= 0 && at < action->text().size(), qPrintable(action->text()));
        QVERIFY2(letters.insert(action->text()[at].toLower()).second, qPrintable(action->text()));
        shown << accessKeys::marked(action);
    }
    QCOMPARE(shown, marked);
}

void KeyboardTest::altAndALetterOpensAMenu_data() {
    QTest::addColumn<QString>("letter"); // typed with Alt; F10 when empty
    QTest::addColumn<QString>("opens");
    QTest::newRow("Alt+Ф") << "ф"
                           << "f";
    QTest::newRow("Alt+A, the same key on the Latin layout") << "a"
                                                             << "f";
    QTest::newRow("Alt+П") << "п"
                           << "edit";
    QTest::newRow("Alt+Д") << "д"
                           << "do";
    QTest::newRow("Alt+J, that is Alt+О") << "j"
                                          << "cle";
    QTest::newRow("F10 opens the first menu") << ""
                                              << "f";
}

void KeyboardTest::altAndALetterOpensAMenu() {
    QFETCH(QString, letter);
    QFETCH(QString, opens);
    // From a day cell, where the keys are typed most: nothing is typed into it.
    QLineEdit* cell = static_cast<QLineEdit*>(window_->widgetOf(*window_->state().t[0]));
    cell->setFocus();
    if (letter.isEmpty())
        QTest::keyClick(cell, Qt::Key_F10);
    else
        type(cell, letter[0], Qt::AltModifier);
    QTRY_VERIFY(openMenu());
    QCOMPARE(openMenu()->objectName(), opens);
    QCOMPARE(bar()->activeAction(), openMenu()->menuAction());
    QCOMPARE(cell->text(), QString());
    // The first item that can run is chosen, for Enter or the arrows, and not opened if it is a
    // menu; in "Правка" of a plan not changed yet there is none.
    QAction* first = nullptr;
    for (QAction* item : openMenu()->actions())
        if (!first && !item->isSeparator() && item->isEnabled()) first = item;
    QCOMPARE(openMenu()->activeAction(), first);
    QVERIFY(opens == "edit" ? !first : first != nullptr);
}

void KeyboardTest::aLetterRunsAnItem_data() {
    QTest::addColumn<QString>("menu");    // the menu's letter, typed with Alt
    QTest::addColumn<QString>("letters"); // typed in the open menus, one after another
    QTest::addColumn<QString>("result");
    QTest::newRow("Дата начала курса…") << "д"
                                        << "д"
                                        << "date dialog";
    QTest::newRow("Дата начала курса…, on the Latin layout") << "l"
                                                             << "l"
                                                             << "date dialog";
    QTest::newRow("Выделить табы на пике") << "д"
                                           << "т"
                                           << "peak marked";
    QTest::newRow("Очистить → Все") << "о"
                                    << "в"
                                    << "all cleared";
    QTest::newRow("Очистить → Недели → 2-я неделя") << "о"
                                                    << "н2"
                                                    << "week 2 cleared";
    QTest::newRow("О программе...") << "р"
                                    << ""
                                    << "about";
}

void KeyboardTest::aLetterRunsAnItem() {
    QFETCH(QString, menu);
    QFETCH(QString, letters);
    QFETCH(QString, result);
    FrmMain& s = window_->state();
    for (int i : {0, 7, 8})
        s.t[i]->setText("3");
    type(window_->widgetOf(*s.t[0]), menu[0], Qt::AltModifier);
    for (const QChar letter : letters) {
        QTRY_VERIFY(openMenu());
        type(openMenu(), letter);
    }
    if (result == "date dialog") {
        QTRY_VERIFY(courseViewOf(*window_)->dateDialog());
    } else if (result == "peak marked") {
        QTRY_VERIFY(s.tbmax.checked());
    } else if (result == "all cleared") {
        QTRY_COMPARE(s.tabe.caption(), QString("0"));
    } else if (result == "week 2 cleared") {
        QTRY_COMPARE(s.tabe.caption(), QString("3"));
        QCOMPARE(s.t[0]->text(), QString("3"));
    } else if (result == "about") {
        QTRY_VERIFY(aboutWindowOf(*window_));
    }
    QTRY_VERIFY(!openMenu());
}

void KeyboardTest::lettersAreUnderlinedOnlyWhileAltIsHeld() {
    QWidget* cell = window_->widgetOf(*window_->state().t[0]);
    cell->setFocus();
    const QImage designed = picture(bar());
    QVERIFY(!accessKeys::shown());

    QTest::keyPress(cell, Qt::Key_Alt, Qt::AltModifier);
    QVERIFY(accessKeys::shown());
    QVERIFY(picture(bar()) != designed);
    shot(bar(), "menubar-alt");
    QTest::keyRelease(cell, Qt::Key_Alt);
    // Alt alone takes the keyboard to the bar, its first menu chosen; the letters stay.
    QTRY_COMPARE(bar()->activeAction(), bar()->actions().first());
    QVERIFY(accessKeys::shown());
    // A letter there opens its menu.
    type(bar(), u'д');
    QTRY_VERIFY(openMenu());
    QCOMPARE(openMenu()->objectName(), QString("do"));
    QVERIFY(accessKeys::shown());
    shot(openMenu(), "menu-do-keys");
    // Out of the menus, the bar is as designed again.
    QTest::keyClick(openMenu(), Qt::Key_Escape);
    QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : bar(),
                    Qt::Key_Escape);
    QTRY_VERIFY(!openMenu());
    QTRY_VERIFY(!bar()->activeAction());
    QVERIFY(!accessKeys::shown());
    QCOMPARE(picture(bar()), designed);

    // A menu opened by the mouse shows no letters.
    QTest::mouseClick(bar(), Qt::LeftButton, {},
                      bar()->actionGeometry(bar()->actions().first()).center());
    QTRY_VERIFY(openMenu());
    QVERIFY(!accessKeys::shown());
}

void KeyboardTest::f1OpensTheHelp() {
    QVERIFY(!helpWindowOf(*window_));
    QTest::keyClick(window_->widgetOf(*window_->state().t[0]), Qt::Key_F1);
    auto* help = qobject_cast<HelpWindow*>(helpWindowOf(*window_));
    QVERIFY(help);
    QVERIFY(QTest::qWaitForWindowExposed(help));
    // A window of its own: the main window is not disabled under it, nor is the about window
    // opened.
    QVERIFY(help->isWindow());
    QVERIFY(window_->state().enabled());
    QVERIFY(!frmaboutOf(window_->state()));
    QCOMPARE(help->windowTitle(), QString("Справка - Таблион"));
    const QString text = help->text()->toPlainText();
    for (const char* topic : {"План", "Схемы", "«Горка»", "«Волна»", "Файлы", ".met",
                              "Дата начала курса", "Печать и экспорт", "Клавиши", "F10", "Alt"})
        QVERIFY2(text.contains(QString::fromUtf8(topic)), topic);
    // In the program's face and colours.
    QCOMPARE(help->font().family(), window_->centralWidget()->font().family());
    QCOMPARE(help->palette().color(QPalette::Window), window_->palette().color(QPalette::Window));
    shot(help, "help");
    // Escape closes it; F1 brings the same window back.
    QTest::keyClick(help->text(), Qt::Key_Escape);
    QVERIFY(!help->isVisible());
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QTest::keyClick(window_.get(), Qt::Key_F1);
    QCOMPARE(helpWindowOf(*window_), static_cast<QWidget*>(help));
    QVERIFY(help->isVisible());
}

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
