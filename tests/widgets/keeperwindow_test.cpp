// The history and the recovery on the real window: the "Правка" menu, Ctrl+Z inside a box, the
// title with its modified mark, the question on the close box and "Выход", and the recovery
// question at start.
#include "desktop/recent.h"
#include "desktop/ui/integration.h"
#include "files/frmsv.h"
#include "files/names.h"
#include "history/ui/keeperwindow.h"
#include "windows/forms.h"
#include "windows/ui/mainwindow.h"

#include "scenario.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

using namespace tablion;

// Drives a real MainWindow with a KeeperWindow attached, by simulated keys, clicks, menu actions
// and scripts, and compares what the widgets show with what the FrmMain state behind them holds.
// Most tests call open(), which builds the pair and replaces the question box with a recorder: the
// text goes into asked, and the button named in answer is pressed. The timers are off, so a test
// that needs the splash moves it on with tim.tick() and ends it itself. One temporary folder
// serves the whole run, so files outlive the test that wrote them, and the recovery tests each use
// a state folder of their own. The test object is shared as well: asked and answer keep their
// values from one test to the next unless a test resets them.
class KeeperWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // create() returns null when the style is not available; the default style then stays.
        // setStyle() takes ownership of the object.
        if (QStyle* style = QStyleFactory::create("Fusion")) QApplication::setStyle(style);
        // The recent schemes the desktop remembers stay in this run's folder.
        desktop::keepSettingsIn(tmp.filePath("settings"));
    }
    void cleanup() {
        // The keeper was built on a reference to the window, so it has to go first.
        keeper.reset();
        window.reset();
        // Objects given to deleteLater() normally wait for an event loop; this deletes them now,
        // so none is left over for the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void editMenuSitsBetweenFileAndMore();
    void undoAndRedoFollowTheSteps();
    void keysInsideABoxReachThePlanHistory_data();
    void keysInsideABoxReachThePlanHistory();
    void contextMenuUndoIsThePlanHistory();
    void titleShowsFileAndMark();
    void closeBoxAsks_data();
    void closeBoxAsks();
    void saveAnswerWritesTheFileAndEnds();
    void anOpenFromTheDesktopIsOneStep_data();
    void anOpenFromTheDesktopIsOneStep();
    void recoveryIsOfferedAtStart();
    void aRecoveryFileOutlivesAnEndBeforeItsQuestion();
    void aRecoveredPlanWithoutAFileIsNotSavedOverTheOneShown();
    void lostProtectionIsSaidOnceTheSplashHasGone();
    void aKeyAfterAnUndoIsTakenAsByHand();
    void theSlotIsTakenAfterTheFirstPicture();

private:
    void open(const QString& stateFolder) {
        window = std::make_unique<MainWindow>(QLocale(QLocale::Russian, QLocale::Russia));
        window->setTimersLive(false);
        keeper = std::make_unique<KeeperWindow>(*window, stateFolder);
        // The answer is looked up when the question comes, so a test may change it between two
        // questions, even after open(). The result is the position of that text among the buttons,
        // or -1 when no button bears it. It is set before start(), so a question asked from there
        // on is already caught.
        keeper->asker = [this](const Question& q) {
            asked << q.text;
            return int(q.buttons.indexOf(answer));
        };
        window->start();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // A program that typed 9 in the fifth cell and then died: its recovery file stays in
    // stateFolder, its lock goes stale when the program is gone (here: released). Whether the
    // file was there before the program went.
    static bool dieAfterTyping(const QString& stateFolder) {
        // The keeper is declared after the state it watches and so is destroyed before it on
        // return.
        FrmMain main;
        main.open();
        Keeper dead(main, stateFolder);
        main.t[4]->userEdit("9", 1);
        // Written out at once, so that the check below finds the file. The return value is worked
        // out before the locals are destroyed, so it tells of the file while this keeper still
        // lives.
        dead.flush();
        return dead.recovery()->exists();
    }
    FrmMain& state() { return window->state(); }
    // The index counts from 0, so cell(4) is the fifth cell. The result is null if the widget of
    // that cell is not a line edit.
    QLineEdit* cell(int i) { return qobject_cast<QLineEdit*>(window->widgetOf(*state().t[i])); }
    // Runs script lines against the state and the keeper of the open window, so a scripted save or
    // open lands in the same history as the typed keys. The stream reads through a pointer to a
    // string, hence the local copy, which outlives it. A script that ends with anything but 0
    // fails the test.
    void run(const QString& script) {
        ScenarioRunner runner(state(), tmp.path(), &keeper->keeper());
        QString text = script;
        QTextStream in(&text), out(stdout), err(stderr);
        QCOMPARE(runner.run(in, out, err), 0);
    }

    QTemporaryDir tmp;
    // Declared before keeper, so that destroying the test object also takes the keeper down first.
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<KeeperWindow> keeper;
    QString answer;
    QStringList asked;
};

void KeeperWindowTest::editMenuSitsBetweenFileAndMore() {
    open(tmp.filePath("state"));
    QStringList titles;
    for (QAction* a : window->menuBar()->actions())
        titles << a->text();
    QCOMPARE(titles.mid(0, 3), (QStringList{"Файл", "Правка", "Дополнительно"}));
    QCOMPARE(keeper->undoAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(keeper->redoAction()->shortcuts(),
             (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                  QKeySequence(Qt::CTRL | Qt::Key_Y)}));
    // With an empty history the action is disabled and its text names no step; once there is one,
    // the text becomes "Отменить: " and the step's name.
    QVERIFY(!keeper->undoAction()->isEnabled());
    QCOMPARE(keeper->undoAction()->text(), QString("Отменить"));
}

void KeeperWindowTest::undoAndRedoFollowTheSteps() {
    open(tmp.filePath("state"));
    cell(0)->setFocus(Qt::MouseFocusReason);
    // Two keys in one box make one step: after the slide is undone below, a single further undo
    // empties the cell and disables the action.
    QTest::keyClicks(cell(0), "12");
    QCOMPARE(keeper->undoAction()->text(), QString("Отменить: Ввод"));
    window->findChild<QWidget*>("opg")->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(window->widgetOf(state().opg), Qt::LeftButton);
    QCOMPARE(keeper->undoAction()->text(), QString("Отменить: Горка"));
    // The slide's text is taken from the screen, not written down here. It must not be empty, or
    // the checks for the cell being cleared and filled again would prove nothing.
    const QString slide = cell(3)->text();
    QVERIFY(!slide.isEmpty());

    keeper->undoAction()->trigger();
    // The own plan comes back on screen, the slide's cells gone, the sums with it.
    QCOMPARE(cell(0)->text(), QString("12"));
    QCOMPARE(cell(3)->text(), QString());
    QCOMPARE(state().tabe.caption(), QString("12"));
    QCOMPARE(keeper->redoAction()->text(), QString("Повторить: Горка"));
    keeper->undoAction()->trigger();
    QCOMPARE(cell(0)->text(), QString());
    QVERIFY(!keeper->undoAction()->isEnabled());
    // Redo runs in the order the steps were made: the first brings back "12", the second the
    // slide, and then nothing is left to redo.
    keeper->redoAction()->trigger();
    keeper->redoAction()->trigger();
    QCOMPARE(cell(3)->text(), slide);
    QVERIFY(!keeper->redoAction()->isEnabled());
}

void KeeperWindowTest::keysInsideABoxReachThePlanHistory_data() {
    // Plain ints need no metatype of their own in the data table; they are cast back to the Qt
    // enums at the key press.
    QTest::addColumn<int>("redoModifiers");
    QTest::addColumn<int>("redoKey");
    QTest::newRow("Ctrl+Shift+Z") << int(Qt::ControlModifier | Qt::ShiftModifier) << int(Qt::Key_Z);
    QTest::newRow("Ctrl+Y") << int(Qt::ControlModifier) << int(Qt::Key_Y);
}

void KeeperWindowTest::keysInsideABoxReachThePlanHistory() {
    QFETCH(int, redoModifiers);
    QFETCH(int, redoKey);
    open(tmp.filePath("state"));
    cell(0)->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(cell(0), "3");
    // Typing in another box starts a new step, so the history now holds two: "3" and "45".
    cell(1)->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(cell(1), "45");
    QTest::keyClick(cell(1), Qt::Key_Z, Qt::ControlModifier);
    // One history: the step of t(1) is taken back whole, not its last character.
    QCOMPARE(cell(1)->text(), QString());
    QCOMPARE(state().t[1]->text(), QString());
    QCOMPARE(cell(0)->text(), QString("3"));
    // The key still goes to the second box, yet it is the first that changes: the undo belongs to
    // the plan, not to the box with the focus.
    QTest::keyClick(cell(1), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(cell(0)->text(), QString());
    // Nothing left to undo: the box's own history does not run either.
    QTest::keyClick(cell(1), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(cell(0)->text(), QString());
    QCOMPARE(cell(1)->text(), QString());
    QTest::keyClick(cell(1), Qt::Key(redoKey), Qt::KeyboardModifiers(redoModifiers));
    QCOMPARE(cell(0)->text(), QString("3"));
    QTest::keyClick(cell(1), Qt::Key(redoKey), Qt::KeyboardModifiers(redoModifiers));
    QCOMPARE(cell(1)->text(), QString("45"));
    // Both steps are back, so the sum is 3 + 45 = 48.
    QCOMPARE(state().tabe.caption(), QString("48"));
}

void KeeperWindowTest::contextMenuUndoIsThePlanHistory() {
    open(tmp.filePath("state"));
    QTest::keyClicks(cell(0), "3");
    QTest::keyClicks(cell(1), "4");
    // The menu is never shown; its actions are triggered directly. The caller owns it, hence the
    // delete at the end.
    QMenu* menu = keeper->contextMenu(cell(1));
    // Looked up by object name, so the check does not depend on the text of the entry.
    QAction* undo = menu->findChild<QAction*>("edit-undo");
    QAction* redo = menu->findChild<QAction*>("edit-redo");
    QVERIFY(undo && redo);
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    undo->trigger();
    QCOMPARE(cell(1)->text(), QString());
    QCOMPARE(state().t[1]->text(), QString());
    QCOMPARE(cell(0)->text(), QString("3"));
    delete menu;
}

void KeeperWindowTest::titleShowsFileAndMark() {
    open(tmp.filePath("state"));
    const QString program = state().caption();
    // Qt keeps "[*]" in the title as a placeholder and draws the mark there only while the window
    // is modified. windowTitle() returns it unreplaced, so the mark itself is checked through
    // isWindowModified().
    QCOMPARE(window->windowTitle(), program + "[*]");
    QVERIFY(!window->isWindowModified());
    QTest::keyClicks(cell(0), "5");
    QVERIFY(window->isWindowModified());
    // The script types the name without an ending; the title below shows that the scheme was saved
    // as plan.met.
    run(QStringLiteral("click sv\npick dir %1\npaste svfile plan\nclick Save\n").arg(tmp.path()));
    QCOMPARE(window->windowTitle(), "plan.met[*] — " + program);
    QVERIFY(!window->isWindowModified());
    // The state's caption stays the program's title.
    QCOMPARE(state().caption(), program);
    QTest::keyClicks(cell(1), "1");
    QVERIFY(window->isWindowModified());
    // The mark follows the saved point: undoing the one step made since the save clears it again.
    keeper->undoAction()->trigger();
    QVERIFY(!window->isWindowModified());
}

void KeeperWindowTest::closeBoxAsks_data() {
    QTest::addColumn<QString>("way"); // the way out: the close box, "Выход" or its key
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("ends");
    // Without an edit no question is expected, so the answer stays empty and the program just
    // ends. The edited rows expect one question, and the program ends unless the answer is
    // "Отмена".
    QTest::newRow("nothing to lose") << "close" << false << "" << true;
    QTest::newRow("Отмена") << "close" << true << "Отмена" << false;
    QTest::newRow("Не сохранять") << "close" << true << "Не сохранять" << true;
    QTest::newRow("Выход, nothing to lose") << "menu" << false << "" << true;
    QTest::newRow("Выход, Отмена") << "menu" << true << "Отмена" << false;
    QTest::newRow("Ctrl+Q, Отмена") << "key" << true << "Отмена" << false;
    QTest::newRow("Ctrl+Q, Не сохранять") << "key" << true << "Не сохранять" << true;
}

void KeeperWindowTest::closeBoxAsks() {
    QFETCH(QString, way);
    QFETCH(bool, edited);
    QFETCH(QString, answer);
    QFETCH(bool, ends);
    open(tmp.filePath("state"));
    // The fetched local hides the member of the same name; the asker reads the member, so the
    // value has to be copied over.
    this->answer = answer;
    asked.clear();
    if (edited) QTest::keyClicks(cell(0), "5");
    if (way == u"menu")
        window->actionOf(state().ex)->trigger();
    else if (way == u"key")
        QTest::keySequence(cell(0), QKeySequence(Qt::CTRL | Qt::Key_Q));
    else
        window->close();
    // Retried, because the question may come only after the event loop has run again.
    QTRY_COMPARE(asked.size(), edited ? 1 : 0);
    if (edited) QCOMPARE(asked.first(), QString("Сохранить изменения в схеме?"));
    // For "Ctrl+Q, Отмена", ends is false: the state must still be loaded, the window visible and
    // the typed "5" in its cell.
    QTRY_COMPARE(!state().loaded(), ends);
    QCOMPARE(window->isVisible(), !ends);
    if (!ends) QCOMPARE(state().t[0]->text(), QString("5"));
}

void KeeperWindowTest::saveAnswerWritesTheFileAndEnds() {
    open(tmp.filePath("state"));
    // Saved once beforehand so that the plan has a file; the "Сохранить" on the way out can then
    // write to kept.met without asking for a name.
    run(QStringLiteral("click sv\npick dir %1\npaste svfile kept\nclick Save\n").arg(tmp.path()));
    QTest::keyClicks(cell(0), "7");
    answer = "Сохранить";
    window->actionOf(state().ex)->trigger();
    QTRY_VERIFY(!state().loaded());
    QFile file(tmp.filePath("kept.met"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray line = file.readAll();
    // The fields are divided by "#": the first holds the typed 7, the second, for an untouched
    // cell, 0. The rest of the line is not checked, and a mismatch prints the line.
    QVERIFY2(line.startsWith("7#0#"), line.constData());
}

void KeeperWindowTest::anOpenFromTheDesktopIsOneStep_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("the command line") << "line";
    QTest::newRow("a drop") << "drop";
    QTest::newRow("the recent schemes") << "recent";
    QTest::newRow("the scheme dialog") << "dialog";
}

void KeeperWindowTest::anOpenFromTheDesktopIsOneStep() {
    QFETCH(QString, way);
    // Each row starts with an empty list of recent schemes, so the first entry in the "recent" row
    // is the file remembered there. initTestCase() has moved the settings into this run's folder.
    QSettings().clear();
    // The canonical path has its symbolic links resolved, so the same file is not met under two
    // spellings.
    const QString root = QDir(tmp.path()).canonicalPath();
    {
        // The inner block closes the file, and so writes it out, before the program reads it.
        QFile f(root + "/other.met");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("1#2#3#\r\n");
    }
    open(tmp.filePath("state"));
    desktop::integrate(*window);
    // Two ticks bring the splash up; the click on its picture then sends it away.
    state().tim.tick();
    state().tim.tick();
    frmstartOf(state())->img0.userClick();
    // An own plan typed, not saved; the open asks nothing over it.
    QTest::keyClicks(cell(5), "6");
    QVERIFY(window->isWindowModified());
    asked.clear();
    if (way == u"line") {
        // The splash is over: the file of the command line opens at once.
        desktop::openAfterSplash(*window, root + "/other.met");
    } else if (way == u"drop") {
        // Both events only point to this data, so it must outlive them. sendEvent() delivers at
        // once and does not take ownership.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(root + "/other.met")});
        const QPoint at = cell(9)->rect().center();
        // A drop is preceded by an enter event, as in a real drag, where the target first has to
        // accept it.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cell(9), &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cell(9), &dropped);
    } else if (way == u"recent") {
        desktop::rememberScheme(root + "/other.met");
        QMenu* file = window->menu("f");
        // Emits the signal without showing the menu, so whatever is connected to it runs as if the
        // user had opened "Файл".
        QMetaObject::invokeMethod(file, "aboutToShow");
        auto* recent = file->findChild<QMenu*>(desktop::recentMenuName);
        QVERIFY(recent && !recent->actions().isEmpty());
        recent->actions().first()->trigger();
    } else {
        // The open dialog takes the same entries as the save dialog in the other scripts, down to
        // the button Save.
        run(QStringLiteral("click op\npick dir %1\npaste svfile other\nclick Save\n").arg(root));
    }
    QTRY_VERIFY(state().txff.selected());
    // The third field of "1#2#3#" lands in t[2].
    QCOMPARE(state().t[2]->text(), QString("3"));
    // The unsaved "6" was replaced without a question, since the undo below can bring it back.
    QVERIFY(asked.isEmpty());
    // One step, and the plan is what the file holds.
    QVERIFY(!window->isWindowModified());
    QCOMPARE(window->windowTitle(), "other.met[*] — " + state().caption());
    QCOMPARE(keeper->undoAction()->text(), QString("Отменить: Открыть схему"));
    // The work the open dropped is kept in the recovery file too.
    QVERIFY(keeper->keeper().recovery()->exists());
    // Undo brings the typed plan back, modified again.
    keeper->undoAction()->trigger();
    QCOMPARE(state().t[5]->text(), QString("6"));
    QCOMPARE(cell(5)->text(), QString("6"));
    QCOMPARE(state().t[2]->text(), QString());
    // The undo restores more than the cells: the choice goes back from txff to opn, and the file
    // name leaves the title.
    QVERIFY(state().opn.selected());
    QVERIFY(window->isWindowModified());
    QCOMPARE(window->windowTitle(), state().caption() + "[*]");
    keeper->redoAction()->trigger();
    QCOMPARE(state().t[2]->text(), QString("3"));
    QVERIFY(!window->isWindowModified());
}

void KeeperWindowTest::recoveryIsOfferedAtStart() {
    const QString folder = tmp.filePath("crashed");
    QVERIFY(dieAfterTyping(folder));
    QVERIFY(QFile::exists(QDir(folder).filePath("recovery-1.json")));
    // The new keeper works in the folder the dead one left behind, which is how it comes upon the
    // recovery file.
    open(folder);
    answer = "Восстановить";
    asked.clear();
    // Asked once the splash has gone, not before.
    state().tim.tick();
    state().tim.tick();
    QVERIFY(frmstartOf(state()));
    // Lets the event loop run, so that a question queued too early would show up in asked.
    QTest::qWait(20);
    QVERIFY(asked.isEmpty());
    unloadFrmStart(state());
    QTRY_COMPARE(cell(4)->text(), QString("9"));
    QCOMPARE(asked, QStringList{"Программа была закрыта без сохранения. Восстановить схему?"});
    QVERIFY(window->isWindowModified());
    QCOMPARE(state().tabe.caption(), QString("9"));
    QVERIFY(state().opn.selected());
    // The recovery is a step of its own in the history, so it can be undone like any other.
    QCOMPARE(keeper->undoAction()->text(), QString("Отменить: Восстановление"));
}

void KeeperWindowTest::aRecoveryFileOutlivesAnEndBeforeItsQuestion() {
    const QString folder = tmp.filePath("ended");
    dieAfterTyping(folder);
    open(folder);
    asked.clear();
    // The program ends as the splash goes, before the question could be asked.
    state().tim.tick();
    state().tim.tick();
    QVERIFY(frmstartOf(state()));
    unloadFrmStart(state());
    // No event loop runs between the end of the splash and this close, so a question put off until
    // then has had no chance to come.
    window->close();
    QVERIFY(!state().loaded());
    QTest::qWait(20);
    QVERIFY(asked.isEmpty());
    // Nobody has answered for the plan yet, so its file must stay for the next start.
    QVERIFY(QFile::exists(QDir(folder).filePath("recovery-1.json")));
}

void KeeperWindowTest::aRecoveredPlanWithoutAFileIsNotSavedOverTheOneShown() {
    const QString folder = tmp.filePath("unnamed");
    QVERIFY(dieAfterTyping(folder));
    const QString scheme = QDir(tmp.path()).canonicalPath() + "/A.met";
    const QByteArray held = "1#2#3#\r\n";
    {
        QFile f(scheme);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(held);
    }
    // Started with a scheme on the command line: it opens as the splash goes, then the
    // question comes.
    open(folder);
    desktop::integrate(*window);
    // Called while the splash is still to come, this waits for its end, unlike in
    // anOpenFromTheDesktopIsOneStep(), where the splash is already over.
    desktop::openAfterSplash(*window, scheme);
    answer = "Восстановить";
    asked.clear();
    state().tim.tick();
    state().tim.tick();
    unloadFrmStart(state());
    QTRY_COMPARE(cell(4)->text(), QString("9"));
    QTRY_COMPARE(asked.size(), 1);
    // The 1 that A.met holds for this cell is gone: the recovered plan replaces the opened scheme
    // whole and is not mixed with it.
    QCOMPARE(cell(0)->text(), QString());
    QVERIFY(state().opn.selected());
    // The typed plan never had a file, so the path of A.met must not stick to it; otherwise a
    // later save would go over that scheme.
    QVERIFY(state().schemePath().isEmpty());
    QCOMPARE(window->windowTitle(), state().caption() + "[*]");
    QVERIFY(window->isWindowModified());

    // "Сохранить" on the way out asks for a name; the scheme shown before is as it was.
    answer = "Сохранить";
    window->actionOf(state().ex)->trigger();
    // The dialog for the name is open, and the program stays loaded until it is answered.
    QTRY_VERIFY(frmsvOf(state()));
    QCOMPARE(asked.last(), Keeper::saveQuestion);
    QVERIFY(state().loaded());
    QFile f(scheme);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), held);
}

void KeeperWindowTest::lostProtectionIsSaidOnceTheSplashHasGone() {
    // A plain file stands where the state folder should be, so no folder can be made there and no
    // recovery file kept.
    const QString folder = tmp.filePath("a file");
    {
        QFile f(folder);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    open(folder);
    asked.clear();
    state().tim.tick();
    state().tim.tick();
    QTest::qWait(20);
    QVERIFY(asked.isEmpty());
    unloadFrmStart(state());
    // Put off until the splash has gone, like the recovery question, and said a single time.
    QTRY_COMPARE(asked.size(), 1);
    QCOMPARE(asked.first(),
             QStringLiteral("Несохранённую работу сейчас нельзя уберечь от сбоя: «%1» — это файл, "
                            "а не папка. Сохраните схему, чтобы не потерять её.")
                 .arg(files::shown(folder)));
    QVERIFY(state().loaded());
}

void KeeperWindowTest::aKeyAfterAnUndoIsTakenAsByHand() {
    open(tmp.filePath("state"));
    // Choosing the slide fills the plan by itself; its sum is 56.
    QTest::mouseClick(window->widgetOf(state().opg), Qt::LeftButton);
    QCOMPARE(state().tabe.caption(), QString("56"));
    // Into a cell: the slide becomes the own plan; the undo brings the slide back while the
    // focus stays in the cell.
    cell(32)->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(state().opn.selected());
    cell(32)->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(state().focus(), state().t[32].get());
    keeper->undoAction()->trigger();
    QVERIFY(state().opg.selected());
    // The focus did not move with the undo, so no new entry into the cell will tell the program
    // that the user is at work there. The next key alone has to turn the slide into the own plan.
    QCOMPARE(state().focus(), state().t[32].get());
    QTest::keyClicks(cell(32), "9");
    QVERIFY(state().opn.selected());
    QCOMPARE(state().t[32]->text(), QString("9"));
    QCOMPARE(cell(32)->text(), QString("9"));
    QCOMPARE(state().e[4]->caption(), QString("9"));
    // The slide's cells stay and the typed 9 is added: 56 + 9 = 65.
    QCOMPARE(state().tabe.caption(), QString("65"));
}

void KeeperWindowTest::theSlotIsTakenAfterTheFirstPicture() {
    const QString folder = tmp.filePath("slot");
    const QString lock = QDir(folder).filePath("recovery-1.lock");
    // Built by hand, because open() also calls start() and the checks below belong between the
    // two.
    window = std::make_unique<MainWindow>(QLocale(QLocale::Russian, QLocale::Russia));
    window->setTimersLive(false);
    keeper = std::make_unique<KeeperWindow>(*window, folder);
    // Its lock is written and synced: the window's first picture does not wait for it.
    QVERIFY(!QFile::exists(lock));
    // Until the slot is taken there is no recovery object at all, so code that asks for it this
    // early gets null.
    QVERIFY(keeper->keeper().recovery() == nullptr);
    window->start();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The lock appears some time after the window is exposed, hence the retry.
    QTRY_VERIFY(QFile::exists(lock));
    QVERIFY(keeper->keeper().recovery() != nullptr);
    // And the plan is kept as before.
    QTest::keyClicks(cell(2), "7");
    keeper->keeper().flush();
    QVERIFY(keeper->keeper().recovery()->exists());
}

// Makes a main() with the application object and runs the private slots in the order they are
// declared. The .moc include is needed because the Q_OBJECT class stands in a source file, not in
// a header.
QTEST_MAIN(KeeperWindowTest)
#include "keeperwindow_test.moc"
