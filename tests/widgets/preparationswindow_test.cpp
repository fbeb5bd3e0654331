// The course's preparations on the real window: the menu «Препараты» after «О программе…», the
// name dialog that refuses with its reason and stays open, a switch by its key that keeps the
// focus in the same cell and runs no cell's handler, and undo of a course change.
#include "history/ui/keeperwindow.h"
#include "stack/preparations.h"
#include "stack/ui/preparationswindow.h"
#include "windows/ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace tablion;

// Drives a real MainWindow, with a KeeperWindow and a PreparationsWindow attached to it, through
// key presses, menu actions and an asker callback that plays the user in the name dialog. Checks
// then compare the stack of preparations, the menu and the cells. Every test calls open() first,
// since the helpers dereference the pointers it fills, and cleanup() empties them so that the next
// test builds new windows. The temporary directory belongs to the test object, so the tests share
// one "state" path.
class PreparationsWindowTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this after each test. The two parts were built on a reference to the window, so
    // they go before it; the last call deletes at once whatever was left to deleteLater().
    void cleanup() {
        part.reset();
        keeper.reset();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void menuComesLast();
    void dialogRefusesAndStaysOpen();
    void keySwitchKeepsTheFocus();
    void courseChangesAreSteps();

private:
    void open() {
        window = std::make_unique<MainWindow>(QLocale(QLocale::Russian, QLocale::Russia));
        window->setTimersLive(false);
        keeper = std::make_unique<KeeperWindow>(*window, tmp.filePath("state"));
        part = std::make_unique<PreparationsWindow>(*window);
        window->start();
        // Focus checks and shortcuts depend on the window being active, so wait for that before a
        // test sends keys.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    FrmMain& state() { return window->state(); }
    Preparations& preparations() { return *preparationsOf(state()); }
    // Days count from 0, so cell(4) is Friday of week 1; the result is null if the widget is not a
    // QLineEdit.
    QLineEdit* cell(int i) { return qobject_cast<QLineEdit*>(window->widgetOf(*state().t[i])); }
    // Hidden actions and separators are skipped, so an index here need not match one in
    // menu()->actions().
    QStringList items() {
        QStringList texts;
        for (QAction* a : part->menu()->actions())
            if (a->isVisible() && !a->isSeparator()) texts << a->text();
        return texts;
    }
    // Adds a preparation through its dialog, typing each of names in turn and pressing «ОК»;
    // the reasons the dialog showed.
    QStringList addTyping(const QStringList& names) {
        QStringList reasons;
        // The callback outlives this call but refers to its locals, so a test that opens another
        // dialog afterwards sets its own asker first.
        part->asker = [&](NameDialog& dialog) {
            for (const QString& name : names) {
                dialog.edit()->setText(name);
                dialog.accept();
                // A refused name leaves the result short of Accepted, so the loop records the
                // reason and types the next name into the same dialog.
                if (dialog.result() == QDialog::Accepted) return dialog.name();
                reasons << dialog.reason()->text();
            }
            // Every name was refused: an empty string stands for cancelling.
            return QString();
        };
        part->addPreparation();
        return reasons;
    }

    QTemporaryDir tmp;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<KeeperWindow> keeper;
    std::unique_ptr<PreparationsWindow> part;
};

void PreparationsWindowTest::menuComesLast() {
    open();
    const QList<QAction*> bar = window->menuBar()->actions();
    QCOMPARE(bar.back()->text(), QString("Препараты"));
    QCOMPARE(bar[bar.size() - 2]->text(), window->actionOf(state().abo)->text());
    QCOMPARE(items(), (QStringList{"Препарат 1", "Добавить препарат…", "Переименовать…",
                                   "Переместить выше", "Переместить ниже"}));
    QCOMPARE(part->menu()->actions()[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
    QVERIFY(part->menu()->actions()[0]->isChecked());
}

void PreparationsWindowTest::dialogRefusesAndStaysOpen() {
    open();
    // Four names are refused and the fifth ends the loop, hence four reasons; 25 letters is one
    // over the limit of 24.
    const QStringList reasons = addTyping({"", "Препарат 1", QString(25, u'Ж'), "Ц#", "Креатин"});
    QCOMPARE(reasons, (QStringList{"Имя препарата не может быть пустым.",
                                   "Препарат «Препарат 1» уже есть в курсе.",
                                   "Имя препарата длиннее 24 знаков.",
                                   "В имени препарата не может быть знака «#»."}));
    QCOMPARE(preparations().stack().names(), (QStringList{"Препарат 1", "Креатин"}));
    QCOMPARE(items().mid(0, 3), (QStringList{"Препарат 1", "Креатин", "Добавить препарат…"}));
    // The added preparation becomes the shown one, so the check mark moves to the second action.
    QVERIFY(part->menu()->actions()[1]->isChecked());
    QVERIFY(items().contains("Удалить препарат"));
    // Cancelled: nothing added.
    part->asker = [](NameDialog&) { return QString(); };
    part->addPreparation();
    QCOMPARE(preparations().stack().count(), 2);
}

void PreparationsWindowTest::keySwitchKeepsTheFocus() {
    open();
    cell(0)->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(cell(0), "3");
    QVERIFY(addTyping({"Цинк"}).isEmpty());
    cell(4)->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(cell(4), "2");
    int changes = 0;
    // Wrapped only after the typing above, so that only calls made by the switches are counted;
    // the old handler still runs.
    const auto old = state().t[4]->onChange;
    state().t[4]->onChange = [&] {
        ++changes;
        old();
    };
    QTest::keyClick(window.get(), Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(preparations().shown(), 0);
    QCOMPARE(cell(0)->text(), QString("3"));
    QCOMPARE(cell(4)->text(), QString());
    QCOMPARE(QApplication::focusWidget(), cell(4));
    QTest::keyClick(window.get(), Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(preparations().shown(), 1);
    QCOMPARE(cell(4)->text(), QString("2"));
    QCOMPARE(QApplication::focusWidget(), cell(4));
    // Cell 4 went from "2" to empty and back to "2", yet its handler never ran.
    QCOMPARE(changes, 0);
    QCOMPARE(cell(4)->accessibleName(), QString("Цинк: Пятница, 1-я неделя"));
    QTest::keyClick(window.get(), Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(cell(4)->accessibleName(), QString("Препарат 1: Пятница, 1-я неделя"));
    // Removes the hidden «Цинк»; with one preparation left, the cell's accessible name loses its
    // prefix.
    QVERIFY(preparations().remove(1));
    QCOMPARE(cell(4)->accessibleName(), QString("Пятница, 1-я неделя"));
}

void PreparationsWindowTest::courseChangesAreSteps() {
    open();
    QVERIFY(addTyping({"Цинк"}).isEmpty());
    QCOMPARE(keeper->undoAction()->text(), QString("Отменить: Добавить препарат"));
    part->asker = [](NameDialog&) { return QString("Магний"); };
    part->renamePreparation();
    QCOMPARE(preparations().stack().names(), (QStringList{"Препарат 1", "Магний"}));
    // Renaming and adding are separate steps: the first undo brings back only the name «Цинк», the
    // second takes the preparation away.
    keeper->undoAction()->trigger();
    QCOMPARE(preparations().stack().names(), (QStringList{"Препарат 1", "Цинк"}));
    QCOMPARE(items().mid(0, 2), (QStringList{"Препарат 1", "Цинк"}));
    keeper->undoAction()->trigger();
    QCOMPARE(preparations().stack().names(), QStringList{"Препарат 1"});
    QCOMPARE(items()[0], QString("Препарат 1"));
    QVERIFY(!items().contains("Удалить препарат"));
}

QTEST_MAIN(PreparationsWindowTest)
#include "preparationswindow_test.moc"
