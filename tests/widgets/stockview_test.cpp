// The stock and log on screen: the cells' context menu with its three items after the standard
// ones, Ctrl+Enter and Ctrl+Shift+Enter in a cell (a day after today says and does nothing), the
// tick and cross drawn in a marked cell's own colours, the screen reader's description, the
// status line's texts that give way first, the dialog "Запас таблеток", and each preparation's
// own marks and stock on screen as it is shown.
#include "course/course.h"
#include "course/ui/courseview.h"
#include "stack/preparations.h"
#include "stock/frmzap.h"
#include "stock/stockpart.h"
#include "stock/ui/stockdialog.h"
#include "stock/ui/stockview.h"
#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>

#include <memory>

using namespace tablion;

namespace {

// Takes yyyy-MM-dd. Text in another form gives an invalid QDate instead of an error, so a mistyped
// date shows up only in the checks that follow.
QDate iso(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

} // namespace

// Each test opens a window of its own, fills the cells and drives the program through widgets,
// menu actions and keys, then checks both the state behind the window and what is on screen. Cell
// indices count from 0, so with the dates that fill() sets, cell 9 is today, 13 January, and cell
// 10 is the first day after it.
class StockViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void contextMenu();
    void shiftRefusedSaysWhy();
    void keys_data();
    void keys();
    void markDrawnInTheCellsColours();
    void statusTextsGiveWayFirst();
    void dialog();
    void eachPreparationShowsItsOwn();

private:
    bool open();
    // This and the helpers below reach through the window, so they may be called only between
    // open() and cleanup().
    FrmMain& state() { return window->state(); }
    StockPart& stock() { return StockPart::of(state()); }
    StockView* view() { return window->findChild<StockView*>("stockView"); }
    // Goes from the state's box to the widget that shows it. The result is null if that widget is
    // not a QLineEdit.
    QLineEdit* cell(int i) { return qobject_cast<QLineEdit*>(window->widgetOf(*state().t[i])); }
    // Days 1..20 hold a tablet each; the course starts on Monday 4 January, today is the 13th
    // (day 10).
    void fill();

    // Made anew by open() and dropped by cleanup(), so marks, stock and cell texts do not carry
    // over from one test or data row to the next.
    std::unique_ptr<MainWindow> window;
};

void StockViewTest::initTestCase() {
    look::setUpApplication();
    // One fixed style keeps the drawing and the sizes from depending on the desktop's own. The
    // factory returns null for a style it does not have, and then the current one stays.
    if (QStyle* style = QStyleFactory::create("Fusion")) QApplication::setStyle(style);
}

void StockViewTest::cleanup() {
    window.reset();
    // Carries out the pending deleteLater() calls now, without waiting for an event loop, so that
    // such widgets are gone before the next test. dialog() searches all top-level widgets and
    // could otherwise meet a leftover.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// False if the window does not become active in time, so callers wrap it in QVERIFY. The key tests
// need an active window for their cell to hold the focus.
bool StockViewTest::open() {
    window = std::make_unique<MainWindow>(QLocale(QLocale::Russian, QLocale::Russia));
    // Switched off before start(), so that the window's timers do not change anything in the
    // middle of a test.
    window->setTimersLive(false);
    window->start();
    return QTest::qWaitForWindowActive(window.get());
}

void StockViewTest::fill() {
    for (int i = 0; i < 20; ++i)
        state().t[i]->userEdit("1", 1);
    state().ktab.userEdit("10", 2);
    courseOf(state()).setToday(iso("2027-01-13"));
    courseOf(state()).setStart(iso("2027-01-04"));
}

// Compares the cell's menu with a standard one made for the same cell: whatever comes after the
// standard items is the program's own, and the count of standard items need not be known here.
void StockViewTest::contextMenu() {
    QVERIFY(open());
    fill();
    std::unique_ptr<QMenu> menu(window->boxContextMenu(cell(3)));
    std::unique_ptr<QMenu> standard(cell(3)->createStandardContextMenu());
    const QList<QAction*> actions = menu->actions();
    const int own = int(standard->actions().size());
    // The four extra actions are a separator at index own and the three items after it.
    QCOMPARE(actions.size(), own + 4);
    QVERIFY(actions[own]->isSeparator());
    // The captions with their access keys, which none of the standard items (in Russian) has.
    QCOMPARE(actions[own + 1]->text(), QStringLiteral("П&ринято"));
    QCOMPARE(actions[own + 2]->text(), QStringLiteral("Пропущ&ено"));
    QCOMPARE(actions[own + 3]->text(), QStringLiteral("С&двинуть остаток на день"));
    QSet<QString> keys;
    for (QAction* action : actions) {
        // The mnemonic is empty for separators and for captions without an ampersand, which are
        // skipped. A letter used twice would make the access key ambiguous, so a repeat fails and
        // names the caption.
        const QKeySequence key = QKeySequence::mnemonic(action->text());
        if (key.isEmpty()) continue;
        QVERIFY2(!keys.contains(key.toString()), qPrintable(action->text()));
        keys << key.toString();
    }
    // Three of these come from the program's own items, the other five from the standard ones. A
    // standard menu whose captions lost their access keys would fail here.
    QCOMPARE(keys.size(), 8);
    // The keys as the menu shows them, by the name on the key.
    QCOMPARE(actions[own + 1]->shortcut().toString(QKeySequence::NativeText),
             QStringLiteral("Ctrl+Enter"));
    QCOMPARE(actions[own + 2]->shortcut().toString(QKeySequence::NativeText),
             QStringLiteral("Ctrl+Shift+Enter"));
    QVERIFY(actions[own + 1]->isEnabled());
    QVERIFY(!actions[own + 3]->isEnabled()); // only on a missed day
    actions[own + 2]->trigger();
    QCOMPARE(stock().kept().marks[3], stock::Mark::Missed);

    // The menu is built again after the mark, to see the shift item as it stands for a day now
    // missed.
    menu.reset(window->boxContextMenu(cell(3)));
    QVERIFY(menu->actions()[own + 3]->isEnabled());
    // Cells 0 to 19 held a tablet each. Shifting from cell 3 empties it and moves the rest on by
    // one day, so the last tablet goes from cell 19 to cell 20.
    menu->actions()[own + 3]->trigger();
    QCOMPARE(state().t[3]->text(), QString());
    QCOMPARE(state().t[20]->text(), QStringLiteral("1"));

    // A letter typed in the open menu runs its item, on either layout of the keyboard.
    QVERIFY(stock().mark(3, stock::Mark::Missed)); // unmarked again
    menu.reset(window->boxContextMenu(cell(4)));
    menu->popup(cell(4)->mapToGlobal(QPoint()));
    QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
    if (const QString folder = qEnvironmentVariable("TABLION_SHOT_DIR"); !folder.isEmpty())
        menu->grab().save(folder + "/stock-menu.png");
    // The key code is unknown on purpose: only the typed letter, the access key in "П&ринято", can
    // lead the menu to its item.
    QTest::sendKeyEvent(QTest::KeyAction::Click, menu.get(), Qt::Key_unknown, QStringLiteral("р"),
                        Qt::NoModifier);
    QCOMPARE(stock().kept().marks[4], stock::Mark::Taken);

    // A day after today: the items are off.
    menu.reset(window->boxContextMenu(cell(11)));
    // Cell 11 is 15 January, two days after today.
    QVERIFY(!menu->actions()[own + 1]->isEnabled());
    QVERIFY(!menu->actions()[own + 2]->isEnabled());
    // A box that is no cell has its standard menu alone.
    auto* price = qobject_cast<QLineEdit*>(window->widgetOf(state().cen));
    menu.reset(window->boxContextMenu(price));
    std::unique_ptr<QMenu> priceOwn(price->createStandardContextMenu());
    QCOMPARE(menu->actions().size(), priceOwn->actions().size());
}

// With cell 55 filled the shift has no room, although cells 20 to 54 are empty. The refusal must
// leave the texts as they were and be explained in a message box.
void StockViewTest::shiftRefusedSaysWhy() {
    QVERIFY(open());
    fill();
    state().t[55]->userEdit("1", 1);
    QVERIFY(stock().mark(3, stock::Mark::Missed));
    std::unique_ptr<QMenu> menu(window->boxContextMenu(cell(3)));
    QAction* sdv = menu->actions().back();
    // The item depends on the missed mark and not on whether there is room; the lack of room shows
    // only when it is triggered.
    QVERIFY(sdv->isEnabled());
    sdv->trigger();
    // Nothing moved, and a box over the window says why.
    QCOMPARE(state().t[3]->text(), QStringLiteral("1"));
    QCOMPARE(state().t[55]->text(), QStringLiteral("1"));
    // trigger() returns while the box is still open, so the test can look it up by its object name
    // among the window's children and press its button itself.
    auto* box = window->findChild<QMessageBox*>("stockMessage");
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QCOMPARE(box->text(), stock::noRoom);
    if (const QString folder = qEnvironmentVariable("TABLION_SHOT_DIR"); !folder.isEmpty())
        box->grab().save(folder + "/stock-refusal.png");
    box->button(QMessageBox::Ok)->click();
    // The closed box is deleted later, through a posted event. Without this call it could still be
    // found as a child of the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window->findChild<QMessageBox*>("stockMessage"));

    // A shift done says nothing.
    state().t[55]->userEdit("", 0);
    // The refused shift left cell 3 marked as missed, so once cell 55 is cleared the same item can
    // do its work.
    menu.reset(window->boxContextMenu(cell(3)));
    menu->actions().back()->trigger();
    QCOMPARE(state().t[3]->text(), QString());
    QCOMPARE(state().t[20]->text(), QStringLiteral("1"));
    QVERIFY(!window->findChild<QMessageBox*>("stockMessage"));
}

// Each row presses the same combination twice: the second press takes back the mark the first one
// set. Today itself can still be marked, while on the day after it both presses leave no mark.
void StockViewTest::keys_data() {
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("first");  // the mark after one press
    QTest::addColumn<int>("second"); // after another
    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    const int none = int(stock::Mark::None), taken = int(stock::Mark::Taken),
              missed = int(stock::Mark::Missed);
    QTest::newRow("before today, taken") << 2 << ctrl << taken << none;
    QTest::newRow("today, missed") << 9 << (ctrl | shift) << missed << none;
    QTest::newRow("after today") << 10 << ctrl << none << none;
}

void StockViewTest::keys() {
    QFETCH(int, day);
    QFETCH(int, modifiers);
    QVERIFY(open());
    fill();
    const QString text = state().t[day]->text();
    cell(day)->setFocus();
    // The first press uses the main Return key and the second the keypad's Enter. Qt gives them
    // different key codes, and both have to work.
    QTest::keyClick(cell(day), Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
    QTEST(int(stock().kept().marks[day]), "first");
    QTest::keyClick(cell(day), Qt::Key_Enter, Qt::KeyboardModifiers(modifiers));
    QTEST(int(stock().kept().marks[day]), "second");
    // The keys never reach the cell's text.
    QCOMPARE(state().t[day]->text(), text);
    QCOMPARE(cell(day)->text(), text);
}

// Grabs a cell before and after marking it and checks the badge's place, its colours and the
// description a screen reader gets.
void StockViewTest::markDrawnInTheCellsColours() {
    QVERIFY(open());
    fill();
    // The badge can be asked for on an unmarked cell too; it is there but hidden.
    QVERIFY(!view()->badge(2)->isVisible());
    const QImage before = cell(2)->grab().toImage();
    QVERIFY(stock().mark(2, stock::Mark::Taken));
    QVERIFY(stock().mark(4, stock::Mark::Missed));
    QVERIFY(view()->badge(2)->isVisible());
    QVERIFY(view()->badge(4)->isVisible());
    // The badge sits in the cell's top right corner, inside it.
    const QRect badge = view()->badge(2)->geometry();
    // The badge's geometry is compared directly with the cell's own rectangle, so both have to be
    // in the cell's coordinates.
    QVERIFY(cell(2)->rect().contains(badge));
    QVERIFY(badge.right() > cell(2)->width() * 2 / 3 && badge.top() < cell(2)->height() / 3);
    const QImage after = cell(2)->grab().toImage();
    QVERIFY(after != before);
    // Nothing but the cell's own text and background colours (antialiased between them) is
    // drawn.
    const QColor text = cell(2)->palette().color(QPalette::Text);
    const QColor base = cell(2)->palette().color(QPalette::Base);
    bool inked = false;
    for (int y = badge.top(); y <= badge.bottom(); ++y)
        for (int x = badge.left(); x <= badge.right(); ++x) {
            // Positions are in widget units, but the grabbed image can have more pixels on a
            // scaled screen. If a cell 40 wide gives an image 80 wide, x = 30 is read at pixel 60.
            const QColor c = after.pixelColor(x * after.width() / cell(2)->width(),
                                              y * after.height() / cell(2)->height());
            inked |= c == text;
            const auto between = [](int v, int a, int b) {
                // Either colour may be the lighter one, hence min and max, which also lets a dark
                // palette pass. The slack of 1 allows for rounding in the blending.
                return v >= std::min(a, b) - 1 && v <= std::max(a, b) + 1;
            };
            QVERIFY(between(c.red(), text.red(), base.red()) &&
                    between(c.green(), text.green(), base.green()) &&
                    between(c.blue(), text.blue(), base.blue()));
        }
    // A badge of plain background would pass the range check above, so at least one pixel must
    // have exactly the text colour.
    QVERIFY(inked);
    if (const QString folder = qEnvironmentVariable("TABLION_SHOT_DIR"); !folder.isEmpty())
        window->grab().save(folder + "/stock-marks.png");
    QCOMPARE(cell(2)->accessibleDescription(), cell(2)->toolTip() + ", принято");
    QCOMPARE(cell(4)->accessibleDescription(), cell(4)->toolTip() + ", пропущено");
    QVERIFY(stock().mark(2, stock::Mark::Taken)); // unmarked
    QVERIFY(!view()->badge(2)->isVisible());
    // Without a mark the description is empty; it does not fall back to the tooltip alone.
    QCOMPARE(cell(2)->accessibleDescription(), QString());
}

void StockViewTest::statusTextsGiveWayFirst() {
    QVERIFY(open());
    fill();
    // Five tablets at one a day from Monday the 4th last to Friday the 8th. The lead of 3 days,
    // the value the dialog starts with, puts the day to buy on the 5th.
    stock().setStock(5);
    QVERIFY(stock().mark(0, stock::Mark::Taken));
    StatusLine* line = courseViewOf(*window)->statusLine();
    const QString stockText = QStringLiteral("запаса хватит до пт 8.01, купить до 5.01");
    QCOMPARE(stock().stockText(), stockText);
    // The ten days run from 4 January up to and including today, the 13th; the later days of the
    // course do not count yet.
    QCOMPARE(stock().logText(), QStringLiteral("Принято 1 из 10 дн."));
    // The tooltip keeps everything.
    QVERIFY(line->toolTip().contains(stockText));
    QVERIFY(line->toolTip().contains(courseOf(state()).courseText()));
    // The window is too narrow for all five: the stock goes first, today's text stays.
    QCoreApplication::processEvents();
    const QStringList shown = line->shown();
    QVERIFY(!shown.contains(stockText));
    QVERIFY(shown.contains(courseOf(state()).todayText()));
    window->setFixedWidth(window->width() + 900);
    // Lets the line take its new width before its texts are read.
    QCoreApplication::processEvents();
    QCOMPARE(line->shown().size(), 5);
    QCOMPARE(line->shown()[3], stockText);
}

// Switches between two preparations and checks that badges, descriptions and status texts follow
// the one on screen, in both directions.
void StockViewTest::eachPreparationShowsItsOwn() {
    QVERIFY(open());
    fill();
    // Wide enough for all five texts, so a missing stock text means that the preparation has none,
    // not that it gave way.
    window->setFixedWidth(window->width() + 900);
    stock().setStock(5);
    QVERIFY(stock().mark(2, stock::Mark::Taken));
    StatusLine* line = courseViewOf(*window)->statusLine();
    const QString stockText = QStringLiteral("запаса хватит до пт 8.01, купить до 5.01");
    Preparations& course = *preparationsOf(state());
    // The added preparation is shown at once: from here on the cells and stock() belong to it,
    // until show() changes that.
    QVERIFY(course.add(QStringLiteral("Магний")));
    for (int i = 0; i < 3; ++i)
        state().t[i]->userEdit("1", 1);
    QCoreApplication::processEvents();
    QVERIFY(!view()->badge(2)->isVisible());
    QCOMPARE(cell(2)->accessibleDescription(), QString());
    QVERIFY(!line->toolTip().contains(QStringLiteral("запаса")));
    QVERIFY(!line->shown().contains(stockText));
    // A different day from the first preparation's mark on cell 2, so a badge left over from the
    // other one would be noticed.
    QVERIFY(stock().mark(0, stock::Mark::Missed));
    QVERIFY(view()->badge(0)->isVisible());

    QVERIFY(course.show(0));
    QCoreApplication::processEvents();
    QVERIFY(view()->badge(2)->isVisible());
    QVERIFY(!view()->badge(0)->isVisible());
    QCOMPARE(cell(2)->accessibleDescription(), cell(2)->toolTip() + ", принято");
    QVERIFY(line->shown().contains(stockText));
    QVERIFY(course.show(1));
    QCoreApplication::processEvents();
    QVERIFY(view()->badge(0)->isVisible());
    QVERIFY(!view()->badge(2)->isVisible());
    QCOMPARE(cell(0)->accessibleDescription(), cell(0)->toolTip() + ", пропущено");
}

void StockViewTest::dialog() {
    QVERIFY(open());
    fill();
    QAction* zap = window->actionOf(stock().zap);
    QVERIFY(zap);
    zap->trigger();
    // The dialog is looked for among the window's children first, and then among the top-level
    // widgets in case it has another parent or none.
    auto* dialog = window->findChild<StockDialog*>();
    if (!dialog)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<StockDialog*>(w)) dialog = d;
    QVERIFY(dialog);
    // The main window's state is disabled while the dialog is open and enabled again once it has
    // closed.
    QVERIFY(!state().enabled());
    if (const QString folder = qEnvironmentVariable("TABLION_SHOT_DIR"); !folder.isEmpty())
        dialog->grab().save(folder + "/stock-dialog.png");
    QCOMPARE(dialog->box("srok")->text(), QStringLiteral("3"));
    QTest::keyClicks(dialog->box("nal"), "x");
    dialog->button("ok")->click();
    QVERIFY(state().window("frmzap")); // refused: the dialog stays and says why
    QVERIFY(!static_cast<FrmZap*>(state().window("frmzap"))->message.caption().isEmpty());
    dialog->box("nal")->clear();
    // The decimal comma of the Russian locale has to be read as 12.5.
    QTest::keyClicks(dialog->box("nal"), "12,5");
    // Selecting first makes the typed 5 replace the 3; typed beside it, the lead would have two
    // digits.
    dialog->box("srok")->selectAll();
    QTest::keyClicks(dialog->box("srok"), "5");
    dialog->button("ok")->click();
    QVERIFY(!state().window("frmzap"));
    QVERIFY(state().enabled());
    QCOMPARE(stock().kept().stock, std::optional<double>(12.5));
    QCOMPARE(stock().kept().lead, 5);
}

QTEST_MAIN(StockViewTest)
#include "stockview_test.moc"
