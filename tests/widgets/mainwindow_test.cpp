// The main window on screen: typing, clicking and Tab on the real widgets, the menus, the chart,
// the splash and about windows, and the layout.
#include "files/frmsv.h"
#include "files/ui/svdialog.h"
#include "windows/forms.h"
#include "windows/ui/aboutwindow.h"
#include "windows/ui/chartwidget.h"
#include "windows/ui/helpwindow.h"
#include "windows/ui/imagewidget.h"
#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"
#include "windows/ui/numberlabel.h"
#include "windows/ui/splashwindow.h"
#include "windows/ui/wrapcheckbox.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include <map>
#include <memory>

using namespace tablion;

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typingIntoDayCellShowsSums_data();
    void typingIntoDayCellShowsSums();
    void moneyBoxesTidyTheirText_data();
    void moneyBoxesTidyTheirText();
    void costFollowsMoneyBoxes();
    void programTextLongerThanTheLimit();
    void programCaretReachesTheBoxWithTheFocus();
    void tabWalksFocusOrder_data();
    void tabWalksFocusOrder();
    void menuTree_data();
    void menuTree();
    void checkableItemsShowTheState_data();
    void checkableItemsShowTheState();
    void slidePresetsByMouse_data();
    void slidePresetsByMouse();
    void enteringDayCellConvertsSlide();
    void selectedOptionStaysSelected();
    void arrowKeysMoveWithinTheOptions();
    void scrollBarsRegenerateWave_data();
    void scrollBarsRegenerateWave();
    void chartPaintsBars_data();
    void chartPaintsBars();
    void chartRepaintsAfterEveryChange();
    void chartRepaintsTheBarsThatChanged();
    void splashWaitsForTheFirstPicture();
    void splashPictureDecodedAheadAndFreed();
    void iconShowsItsFile();
    void splashOpensOnFirstTick();
    void schemeDialogIsKeptAndShownAgain();
    void aboutWindowCloses_data();
    void aboutWindowCloses();
    void exitEndsProgram_data();
    void exitEndsProgram();
    void shortcutsRunTheirCommands_data();
    void shortcutsRunTheirCommands();
    void shortcutsWaitWhileAnotherWindowIsOpen();
    void keyClosesTheSplash_data();
    void keyClosesTheSplash();
    void windowHasAFixedSize();
    void arrowsSelectTheNextOption();
    void controlsAtDesignedPlaces_data();
    void controlsAtDesignedPlaces();
    void everyControlShowsWhole();
    void windowsKeepTheirColoursUnderADarkTheme();
    void weekHeadersNameTheirWeek();
    void captionsFitTheirControls_data();
    void captionsFitTheirControls();
    void numberTooWideTakesTheNarrowFace();
    void numberPaintsAsALabel();
    void designRepaintsInPartsAsWhole();
    void boxesPaintAsTheirStyleDraws();
    void numberRepaintsWhereItIsDrawn();
    void numberWithAFractionShowsWhole_data();
    void numberWithAFractionShowsWhole();
    void numberTooWideEvenNarrowIsCutWithATooltip_data();
    void numberTooWideEvenNarrowIsCutWithATooltip();
    void costTooLargeShowsADash();
    void fileOptionShowsAnAmpersand();
    void backgroundsAreShown_data();
    void backgroundsAreShown();
    void coloursMapToPalette_data();
    void coloursMapToPalette();

private:
    // Opens a fresh main window; the timers tick only when a test says so unless live.
    bool open(bool liveTimers = false);
    FrmMain& state() { return window->state(); }
    template <class W> W* view(const Control& control) {
        return dynamic_cast<W*>(window->widgetOf(control));
    }
    QLineEdit* cell(int i) { return view<QLineEdit>(*state().t[i]); }
    QString caption(const Label& label) { return view<QLabel>(label)->text(); }
    QWidget* focused() { return QApplication::focusWidget(); }
    QString focusName() { return focused() ? focused()->objectName() : QString(); }
    void click(QWidget* widget, QPoint at = {}) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
    }
    void clickMenu(MenuItem& item) { window->actionOf(item)->trigger(); }
    QWidget* named(const QString& name) {
        return window->findChild<QWidget*>(name, Qt::FindChildrenRecursively);
    }

    // Where a text drawn from the top left corner of a box of the given width puts its ink.
    static QRect ink(const QFont& font, int width, int flags, const QString& text);

    std::unique_ptr<MainWindow> window;
};

QRect MainWindowTest::ink(const QFont& font, int width, int flags, const QString& text) {
    QImage image(width + 200, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // Unclipped, so that a text too wide for its box shows where it really goes.
        painter.drawText(QRect(100, 100, width, 200), flags | Qt::TextDontClip, text);
    }
    QRect found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) found |= QRect(x, y, 1, 1);
    return found.translated(-100, -100);
}

void MainWindowTest::initTestCase() {
    if (QStyle* style = QStyleFactory::create("Fusion")) QApplication::setStyle(style);
}

void MainWindowTest::init() {
    window.reset();
}

void MainWindowTest::cleanup() {
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool MainWindowTest::open(bool liveTimers) {
    window = std::make_unique<MainWindow>(QLocale(QLocale::Russian, QLocale::Russia));
    window->setTimersLive(liveTimers);
    window->start();
    return QTest::qWaitForWindowActive(window.get());
}

// ---- Typing ----

void MainWindowTest::typingIntoDayCellShowsSums_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("weekSum");
    QTest::newRow("Wednesday of week 2") << 9 << "3"
                                         << "3"
                                         << "3";
    QTest::newRow("two digits") << 0 << "12"
                                << "12"
                                << "12";
    QTest::newRow("the last day") << 55 << "7"
                                  << "7"
                                  << "7";
    QTest::newRow("cut at two characters") << 20 << "456"
                                           << "45"
                                           << "45";
    QTest::newRow("a comma ends the number") << 30 << "1,5"
                                             << "1,"
                                             << "1";
}

void MainWindowTest::typingIntoDayCellShowsSums() {
    QFETCH(int, index);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QString, weekSum);
    QVERIFY(open());
    QLineEdit* box = cell(index);
    click(box);
    QCOMPARE(focused(), box);
    // The sums follow every key at once, not only the last one.
    QTest::keyClick(box, keys[0].toLatin1());
    QCOMPARE(caption(state().tabe), QString(keys.left(1)));
    QTest::keyClicks(box, keys.mid(1));
    QCOMPARE(box->text(), shown);
    QCOMPARE(state().t[index]->text(), shown);
    QCOMPARE(caption(*state().e[index / 7]), weekSum);
    QCOMPARE(caption(state().tabe), weekSum);
    for (int k = 0; k < 8; ++k)
        if (k != index / 7) QCOMPARE(caption(*state().e[k]), QString("0"));
}

void MainWindowTest::moneyBoxesTidyTheirText_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::newRow("price comma") << "cen"
                                 << "12,5"
                                 << "12.5" << 4;
    QTest::newRow("rate comma") << "ku"
                                << "1,5"
                                << "1.5" << 3;
    QTest::newRow("pack point removed") << "ktab"
                                        << "1.5"
                                        << "15" << 2;
    QTest::newRow("price below 0.1 takes a point too") << "cen"
                                                       << "0,5"
                                                       << "0.5" << 3;
}

void MainWindowTest::moneyBoxesTidyTheirText() {
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QVERIFY(open());
    auto* edit = qobject_cast<QLineEdit*>(named(box));
    QVERIFY(edit);
    click(edit);
    QTest::keyClicks(edit, keys);
    QCOMPARE(edit->text(), text);
    QCOMPARE(edit->cursorPosition(), caret);
    auto* state_box = static_cast<TextBox*>(state().control(box));
    QCOMPARE(state_box->text(), text);
    // The caret is where the state put it, so typing goes on at the end.
    QTest::keyClick(edit, '7');
    QCOMPARE(edit->text(), state_box->text());
}

void MainWindowTest::costFollowsMoneyBoxes() {
    QVERIFY(open());
    click(cell(0));
    QTest::keyClicks(cell(0), "8");
    click(named("cen"));
    QTest::keyClicks(named("cen"), "12,5");
    QCOMPARE(caption(state().epstab), QString("0"));
    click(named("ktab"));
    QTest::keyClicks(named("ktab"), "20");
    QCOMPARE(caption(state().epstab), QString("5")); // 8 x 12.5 / 20
    click(named("ku"));
    QTest::keyClicks(named("ku"), "30");
    QCOMPARE(caption(state().epstab), QString("150"));
}

void MainWindowTest::programTextLongerThanTheLimit() {
    QVERIFY(open());
    // A text the program writes (as from a foreign scheme file) is shown whole...
    state().t[3]->setText("123");
    QCOMPARE(cell(3)->text(), QString("123"));
    QCOMPARE(caption(*state().e[0]), QString("123"));
    // ...and the user can shorten it but not lengthen it.
    click(cell(3));
    QTest::keyClick(cell(3), Qt::Key_End);
    QTest::keyClick(cell(3), '4');
    QCOMPARE(cell(3)->text(), QString("123"));
    QTest::keyClick(cell(3), Qt::Key_Backspace);
    QCOMPARE(cell(3)->text(), QString("12"));
    QCOMPARE(state().t[3]->text(), QString("12"));
    QTest::keyClick(cell(3), '9');
    QCOMPARE(cell(3)->text(), QString("12"));
    QCOMPARE(caption(state().tabe), QString("12"));
}

// A box the program writes while another has the focus shows the state's caret once it takes
// the focus itself.
void MainWindowTest::programCaretReachesTheBoxWithTheFocus() {
    QVERIFY(open());
    click(cell(0));
    state().t[5]->setText("12"); // the caret of a text written by code is at its start
    QCOMPARE(cell(5)->text(), QString("12"));
    cell(5)->setFocus(Qt::OtherFocusReason);
    QCOMPARE(cell(5)->cursorPosition(), 0);
    // A caret the program moves in the focused box shows at once.
    state().t[5]->setCaret(2);
    QCOMPARE(cell(5)->cursorPosition(), 2);
}

// ---- Focus ----

void MainWindowTest::tabWalksFocusOrder_data() {
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("order");
    QStringList own;
    for (int i = 1; i < 56; ++i)
        own << QString("t(%1)").arg(i);
    own << "opn"
        << "Pic"
        << "cen"
        << "ktab"
        << "ku"
        << "t(0)";
    QTest::newRow("own scheme") << "" << false << own;
    QTest::newRow("own scheme backwards")
        << "" << true << QStringList{"ku", "ktab", "cen", "Pic", "opn", "t(55)", "t(54)"};
    // Tab into a day cell of a generated plan makes it the own plan and the focus lands on opn.
    QTest::newRow("slide") << "opg" << false
                           << QStringList{"ch1", "ch2", "ch3", "Pic", "cen", "ktab", "ku", "opn"};
    QTest::newRow("wave") << "opv" << false << QStringList{"txtmax", "dlmax", "vsc1", "vs", "Pic",
                                                           "cen",    "ktab",  "ku",   "opn"};
}

void MainWindowTest::tabWalksFocusOrder() {
    QFETCH(QString, scheme);
    QFETCH(bool, backwards);
    QFETCH(QStringList, order);
    QVERIFY(open());
    QCOMPARE(focusName(), QString("t(0)"));
    QCOMPARE(state().focus(), state().t[0].get());
    if (!scheme.isEmpty()) {
        click(named(scheme));
        QCOMPARE(focusName(), scheme);
    }
    for (const QString& next : order) {
        QTest::keyClick(focused(), backwards ? Qt::Key_Backtab : Qt::Key_Tab);
        QCOMPARE(focusName(), next);
        QCOMPARE(state().focus()->name(), next);
    }
    if (!scheme.isEmpty()) {
        QVERIFY(state().opn.selected());
        QVERIFY(view<QRadioButton>(state().opn)->isChecked());
        QVERIFY(!view<QRadioButton>(state().opg)->isChecked());
        QVERIFY(!view<QRadioButton>(state().opv)->isChecked());
    }
}

// ---- Menus ----

void MainWindowTest::menuTree_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");
    const QString indent(21, ' ');
    QTest::newRow("menu bar") << ""
                              << QStringList{"Файл", "Дополнительно", "Очистить", "О программе..."};
    QTest::newRow("Файл") << "f"
                          << QStringList{"Открыть схему",
                                         "Сохранить схему",
                                         "-",
                                         "Печать…",
                                         "Экспорт в PDF…",
                                         "Экспорт в таблицу (CSV)…",
                                         "Экспорт в календарь (iCalendar)…",
                                         "Экспорт в Excel (XLSX)…",
                                         "-",
                                         "Выход"};
    QTest::newRow("Дополнительно")
        << "do" << QStringList{"Выделить табы на пике",   "-",
                               "Выделить:  понедельники", indent + "вторники",
                               indent + "среды",          indent + "четверги",
                               indent + "пятницы",        indent + "субботы",
                               indent + "воскресения",    "-",
                               "Отменить все выделения",  "-",
                               "Дата начала курса…",      "Запас таблеток…"};
    QTest::newRow("Очистить") << "cle" << QStringList{"Недели", "-", "Все"};
    QStringList weeks;
    for (int k = 1; k <= 8; ++k)
        weeks << QString("%1-я неделя").arg(k);
    QTest::newRow("Недели") << "cln" << weeks;
}

void MainWindowTest::menuTree() {
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    QVERIFY(open());
    const QList<QAction*> actions =
        menu.isEmpty() ? window->menuBar()->actions() : window->menu(menu)->actions();
    // The file commands, printing and the end have the desktop's usual keys; nothing else (F1
    // is the help's, which is no menu item).
    const QMap<QString, QKeySequence> keys{{"op", QKeySequence(Qt::CTRL | Qt::Key_O)},
                                           {"sv", QKeySequence(Qt::CTRL | Qt::Key_S)},
                                           {"ex", QKeySequence(Qt::CTRL | Qt::Key_Q)},
                                           {"print", QKeySequence(Qt::CTRL | Qt::Key_P)}};
    QStringList texts;
    for (QAction* a : actions) {
        texts << (a->isSeparator() ? QString("-") : a->text());
        QCOMPARE(a->shortcut(), keys.value(a->objectName()));
        QVERIFY2(!a->text().contains('&'), qPrintable(a->text()));
        QVERIFY(a->isEnabled());
        QVERIFY(a->isVisible());
        QVERIFY(!a->isChecked());
        const bool marks = menu == "do" && !a->isSeparator() && a->objectName() != "can" &&
                           a->objectName() != "dnk" && a->objectName() != "zap";
        QCOMPARE(a->isCheckable(), marks);
    }
    QCOMPARE(texts, items);

    // A picture of the menu with its keys, for looking at: TABLION_SHOT_DIR=folder.
    const QString folder = qEnvironmentVariable("TABLION_SHOT_DIR");
    if (!menu.isEmpty() && !folder.isEmpty()) {
        QMenu* shown = window->menu(menu);
        shown->popup(window->mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QVERIFY(shown->grab().save(QDir(folder).filePath("menu-" + menu + ".png")));
        shown->hide();
    }
}

void MainWindowTest::checkableItemsShowTheState_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("markedBack"); // the colour of cell 0 afterwards
    QTest::newRow("Mondays marked") << "vpn" << 1 << true << "#80ff80";
    QTest::newRow("Mondays unmarked") << "vpn" << 2 << false << "";
    // An empty plan has no peak: the state refuses the check mark the action gave itself.
    QTest::newRow("peak of an empty plan") << "tbmax" << 1 << false << "";
}

void MainWindowTest::checkableItemsShowTheState() {
    QFETCH(QString, item);
    QFETCH(int, clicks);
    QFETCH(bool, checked);
    QFETCH(QString, markedBack);
    QVERIFY(open());
    auto* menuItem = static_cast<MenuItem*>(state().control(item));
    QAction* action = window->actionOf(*menuItem);
    for (int k = 0; k < clicks; ++k)
        action->trigger();
    QCOMPARE(menuItem->checked(), checked);
    QCOMPARE(action->isChecked(), checked);
    const QColor expected =
        markedBack.isEmpty() ? QApplication::palette().color(QPalette::Base) : QColor(markedBack);
    for (int i = 0; i < 56; i += 7)
        QCOMPARE(cell(i)->palette().color(QPalette::Base), expected);
    QCOMPARE(cell(1)->palette().color(QPalette::Base),
             QApplication::palette().color(QPalette::Base));
}

// ---- Schemes by mouse ----

void MainWindowTest::slidePresetsByMouse_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QList<bool>>("checked");
    QTest::newRow("Горка checks ch1") << QStringList{"opg"} << "56" << QList<bool>{1, 0, 0};
    QTest::newRow("ch3") << QStringList{"opg", "ch3"} << "168" << QList<bool>{0, 0, 1};
    QTest::newRow("ch3 twice keeps the plan")
        << QStringList{"opg", "ch3", "ch3"} << "168" << QList<bool>{0, 0, 0};
    QTest::newRow("ch2 after ch3")
        << QStringList{"opg", "ch3", "ch2"} << "105" << QList<bool>{0, 1, 0};
}

void MainWindowTest::slidePresetsByMouse() {
    QFETCH(QStringList, clicks);
    QFETCH(QString, total);
    QFETCH(QList<bool>, checked);
    QVERIFY(open());
    for (const QString& name : clicks)
        click(named(name));
    QCOMPARE(caption(state().tabe), total);
    const std::array<CheckBox*, 3> presets = {&state().ch1, &state().ch2, &state().ch3};
    for (int b = 0; b < 3; ++b) {
        auto* box = view<WrapCheckBox>(*presets[b]);
        QVERIFY(box->isVisible());
        QCOMPARE(box->isChecked(), checked[b]);
        QCOMPARE(presets[b]->checked(), checked[b]);
    }
    QVERIFY(view<QRadioButton>(state().opg)->isChecked());
    QVERIFY(!view<QRadioButton>(state().opn)->isChecked());
    QVERIFY(!named("txtmax")->isVisible());
    for (int i = 0; i < 56; ++i)
        QCOMPARE(cell(i)->text(), state().t[i]->text());
}

void MainWindowTest::enteringDayCellConvertsSlide() {
    QVERIFY(open());
    click(named("opg"));
    click(named("ch3"));
    QCOMPARE(cell(30)->text(), QString("5"));

    // The first click only converts the plan: the focus goes on to opn.
    click(cell(30));
    QCOMPARE(focused(), named("opn"));
    QCOMPARE(state().focus(), &state().opn);
    QVERIFY(view<QRadioButton>(state().opn)->isChecked());
    QVERIFY(!view<QRadioButton>(state().opg)->isChecked());
    for (const char* name : {"ch1", "ch2", "ch3"})
        QVERIFY(!named(name)->isVisible());
    QCOMPARE(caption(state().tabe), QString("168"));
    QCOMPARE(cell(30)->text(), QString("5"));

    // The second click lets the user type, and the totals follow.
    click(cell(30));
    QCOMPARE(focused(), cell(30));
    QTest::keyClick(cell(30), Qt::Key_End);
    QTest::keyClick(cell(30), Qt::Key_Backspace);
    QCOMPARE(caption(state().tabe), QString("163"));
    QTest::keyClicks(cell(30), "9");
    QCOMPARE(caption(state().tabe), QString("172"));
    QCOMPARE(caption(*state().e[4]), QString("36"));
}

void MainWindowTest::selectedOptionStaysSelected() {
    QVERIFY(open());
    auto* opn = view<QRadioButton>(state().opn);
    QVERIFY(opn->isChecked());
    click(opn); // the button would uncheck itself; the state keeps it selected
    QVERIFY(opn->isChecked());
    QVERIFY(state().opn.selected());
}

void MainWindowTest::arrowKeysMoveWithinTheOptions() {
    QVERIFY(open());
    auto* opn = view<QRadioButton>(state().opn);
    click(opn);
    QCOMPARE(state().focus(), &state().opn);
    // Down from "Собственная" wraps past the hidden file option to "Горка" and selects it.
    QTest::keyClick(opn, Qt::Key_Down);
    QVERIFY(state().opg.selected());
    QCOMPARE(state().focus(), &state().opg);
    QCOMPARE(caption(state().tabe), QString("56"));
    QTRY_VERIFY(view<QRadioButton>(state().opg)->hasFocus());
    QTest::keyClick(view<QRadioButton>(state().opg), Qt::Key_Down);
    QVERIFY(state().opv.selected());
    QTest::keyClick(view<QRadioButton>(state().opv), Qt::Key_Up);
    QVERIFY(state().opg.selected());
}

void MainWindowTest::scrollBarsRegenerateWave_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("arrows") << "arrows";
    QTest::newRow("keys") << "keys";
    QTest::newRow("slider") << "slider";
}

void MainWindowTest::scrollBarsRegenerateWave() {
    QFETCH(QString, how);
    QVERIFY(open());
    click(named("opv"));
    QVERIFY(named("txtmax")->isVisible());
    QCOMPARE(caption(state().tabe), QString("0"));
    auto* peak = qobject_cast<QScrollBar*>(named("vsc1"));
    auto* weeks = qobject_cast<QScrollBar*>(named("vs"));

    auto move = [&](QScrollBar* bar, int steps) {
        const bool up = steps > 0;
        for (int k = 0; k < std::abs(steps); ++k) {
            if (how == "arrows") {
                const QPoint arrow =
                    up ? QPoint(bar->width() - 2, bar->height() / 2) : QPoint(1, bar->height() / 2);
                click(bar, arrow);
            } else if (how == "keys") {
                bar->setFocus(Qt::TabFocusReason);
                QTest::keyClick(bar, up ? Qt::Key_Right : Qt::Key_Left);
            }
        }
        if (how == "slider") {
            bar->setSliderDown(true);
            bar->setSliderPosition(bar->value() + steps); // what a drag does
            bar->setSliderDown(false);
        }
    };

    move(peak, 3);
    QCOMPARE(peak->value(), 3);
    QCOMPARE(state().vsc1.value(), 3);
    QCOMPARE(view<QLineEdit>(state().txtmax)->text(), QString("3"));
    QCOMPARE(caption(state().tabe), QString("105"));
    QCOMPARE(cell(52)->text(), QString("1"));
    QCOMPARE(cell(53)->text(), QString());

    move(weeks, -4);
    QCOMPARE(weeks->value(), 4);
    QCOMPARE(view<QLineEdit>(state().dlmax)->text(), QString("4"));
    QCOMPARE(caption(state().tabe), QString("56"));
    QCOMPARE(cell(28)->text(), QString());
}

// ---- Chart ----

void MainWindowTest::chartPaintsBars_data() {
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("top"); // first bar row inside the border, -1 for off the top
    QTest::newRow("empty day: the base line only") << 10 << "" << 53;
    QTest::newRow("3 tablets") << 0 << "3" << 41;     // 795 - 180 = 615 twips
    QTest::newRow("7 tablets") << 27 << "7" << 25;    // 375 twips
    QTest::newRow("the last day") << 55 << "5" << 33; // 495 twips
    QTest::newRow("20 runs off the top") << 40 << "20" << -1;
}

void MainWindowTest::chartPaintsBars() {
    QFETCH(int, day);
    QFETCH(QString, value);
    QFETCH(int, top);
    QVERIFY(open());
    if (!value.isEmpty()) {
        click(cell(day));
        QTest::keyClicks(cell(day), value);
    }
    auto* chart = static_cast<ChartWidget*>(named("Pic"));
    const QImage image = chart->grab().toImage();
    const QColor bar = look::toQColor(ChartWidget::barColour);
    const QColor back = chart->palette().color(QPalette::Window);
    const QPoint inside = chart->contentsRect().topLeft();
    // The bar of day i covers the twips 32i to 32i + 32.
    const int x = inside.x() + (32 * day + 16) / 15;
    auto at = [&](int row) { return QColor(image.pixel(x, inside.y() + row)); };
    QCOMPARE(at(53), bar);  // the base line, 795 twips
    QCOMPARE(at(54), back); // below it
    if (top >= 0) {
        QCOMPARE(at(top), bar);
        if (top > 0) QCOMPARE(at(top - 1), back);
    } else {
        QCOMPARE(at(0), bar);
    }
    // Its neighbour holds nothing but the base line.
    const int nx = inside.x() + (32 * (day == 55 ? 54 : day + 1) + 16) / 15;
    QCOMPARE(QColor(image.pixel(nx, inside.y() + 52)), back);
}

void MainWindowTest::chartRepaintsAfterEveryChange() {
    QVERIFY(open());
    QWidget* chart = named("Pic");
    // Counts the chart's paint events.
    struct Counter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    chart->installEventFilter(&counter);
    click(cell(3));
    // calc draws 57 stacks for every key; the chart is painted again each time, however many
    // stacks came before.
    for (const char* keys : {"4", "2", "", "9"}) {
        counter.paints = 0;
        if (*keys)
            QTest::keyClicks(cell(3), keys);
        else
            QTest::keyClick(cell(3), Qt::Key_Backspace);
        QTRY_VERIFY2(counter.paints > 0, keys);
        QCoreApplication::processEvents();
        const int after = counter.paints;
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, after); // and then it rests
    }
    QCOMPARE(caption(state().tabe), QString("49"));
}

// A change repaints the columns of the bars it changed, inside the border: what the window shows
// after a run of changes is what a whole repaint shows.
void MainWindowTest::chartRepaintsTheBarsThatChanged() {
    QVERIFY(open());
    auto* chart = static_cast<ChartWidget*>(named("Pic"));
    struct Regions : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } regions;
    chart->installEventFilter(&regions);
    QScreen* screen = window->screen();
    auto onScreen = [&] {
        QCoreApplication::processEvents();
        const QRect at(chart->mapTo(window.get(), QPoint(0, 0)), chart->size());
        return screen->grabWindow(window->winId(), at.x(), at.y(), at.width(), at.height())
            .toImage();
    };
    // A bar grows, shrinks, runs off the top, goes; the first and the last day; a scheme that
    // changes every bar.
    const std::function<void()> changes[] = {
        [&] { state().t[3]->userEdit("4", 1); },  [&] { state().t[3]->userEdit("12", 2); },
        [&] { state().t[3]->userEdit("1", 1); },  [&] { state().t[40]->userEdit("20", 2); },
        [&] { state().t[40]->userEdit("", 0); },  [&] { state().t[0]->userEdit("7", 1); },
        [&] { state().t[55]->userEdit("5", 1); }, [&] { state().opg.userClick(); },
    };
    for (size_t k = 0; k < std::size(changes); ++k) {
        onScreen();
        regions.painted = QRegion();
        changes[k]();
        const QImage partly = onScreen();
        QVERIFY(!regions.painted.isEmpty());
        // One cell's bar: a narrow column, the border untouched.
        if (k + 1 < std::size(changes)) {
            QVERIFY(chart->contentsRect().contains(regions.painted.boundingRect()));
            QVERIFY(regions.painted.boundingRect().width() < chart->width() / 10);
        }
        chart->repaint();
        QCOMPARE(onScreen(), partly);
    }
}

void MainWindowTest::splashWaitsForTheFirstPicture() {
    window = std::make_unique<MainWindow>(QLocale(QLocale::Russian, QLocale::Russia));
    window->start();
    // The timer that opens the splash, and the icon, wait until the window has been painted.
    QVERIFY(!window->timer()->isActive());
    QVERIFY(splashWindowOf(*window) == nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_VERIFY(window->timer()->isActive() || splashWindowOf(*window) != nullptr);
    QTRY_COMPARE(window->windowIcon().cacheKey(), look::icon().cacheKey());
    QTRY_VERIFY(splashWindowOf(*window) != nullptr);
    QCOMPARE(splashWindowOf(*window)->windowIcon().cacheKey(), look::icon().cacheKey());
}

void MainWindowTest::splashPictureDecodedAheadAndFreed() {
    window = std::make_unique<MainWindow>(QLocale(QLocale::Russian, QLocale::Russia));
    window->start();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Once the window is on the screen, the splash's picture is decoded before the tick that
    // opens it, and the splash takes it over.
    QTRY_VERIFY(window->timer()->isActive());
    QVERIFY(splashWindowOf(*window) == nullptr);
    QVERIFY(look::pictureReady(look::splashPicture));
    QTRY_VERIFY(splashWindowOf(*window) != nullptr);
    QPointer<SplashWindow> splash = splashWindowOf(*window);
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    QVERIFY(!look::pictureReady(look::splashPicture));
    const QPixmap shown = splash->picture()->pixmap();
    QVERIFY(!shown.isNull());

    // Closed, the splash frees it: nothing but this copy holds it any more.
    click(splash->picture());
    QTRY_VERIFY(splash.isNull());
    QVERIFY(shown.isDetached());
}

// The program's icon is read from its file only when a picture of it is asked for: then it gives
// the file's pictures, at its own size, scaled down and for a screen that scales by two.
void MainWindowTest::iconShowsItsFile() {
    const QIcon read(look::iconPicture);
    const QIcon icon = look::icon();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes(), read.availableSizes());
    for (const QSize size : {QSize(256, 256), QSize(32, 32), QSize(300, 200)}) {
        QCOMPARE(icon.actualSize(size), read.actualSize(size));
        QCOMPARE(icon.pixmap(size).toImage(), read.pixmap(size).toImage());
        const QPixmap twice = icon.pixmap(size, 2.0);
        QCOMPARE(twice.devicePixelRatio(), read.pixmap(size, 2.0).devicePixelRatio());
        QCOMPARE(twice.toImage(), read.pixmap(size, 2.0).toImage());
    }
    QCOMPARE(icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage(),
             read.pixmap(QSize(16, 16), QIcon::Disabled).toImage());
}

// ---- Other windows ----

void MainWindowTest::splashOpensOnFirstTick() {
    QVERIFY(open(true));
    QTRY_VERIFY(splashWindowOf(*window) != nullptr);
    SplashWindow* splash = splashWindowOf(*window);
    QVERIFY(splash->isVisible());
    QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(splash->size(), QSize(435, 271));
    QCOMPARE(splash->timer()->interval(), 500);
    QVERIFY(splash->timer()->isActive());
    QVERIFY(!window->isEnabled());
    QVERIFY(!state().enabled());

    // The main window takes no input meanwhile.
    QTest::keyClicks(cell(0), "5");
    QCOMPARE(cell(0)->text(), QString());
    QCOMPARE(state().t[0]->text(), QString());

    click(splash->picture());
    QVERIFY(splashWindowOf(*window) == nullptr);
    QVERIFY(!splash->isVisible());
    QVERIFY(window->isEnabled());
    QVERIFY(!state().tim.running());
    QVERIFY(!window->timer()->isActive());

    // It is not shown again, and the main window works.
    QTest::qWait(100);
    QVERIFY(splashWindowOf(*window) == nullptr);
    QTRY_COMPARE(focusName(), QString("t(0)"));
    QTest::keyClicks(cell(0), "5");
    QCOMPARE(caption(state().tabe), QString("5"));
}

void MainWindowTest::aboutWindowCloses_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("closes");
    QTest::newRow("click on the picture") << "picture" << true;
    QTest::newRow("click on the background") << "background" << true;
    QTest::newRow("system close") << "close" << true;
    QTest::newRow("Escape") << "escape" << true;
    QTest::newRow("Escape in the text") << "escape in the text" << true;
    QTest::newRow("another key in the text") << "key in the text" << false;
    QTest::newRow("click on the text") << "text" << false;
}

// The scheme file dialog is made once and shown again for the next command, as that command's
// dialog: nothing of the last time (its title, its button, a message) stays on it.
void MainWindowTest::schemeDialogIsKeptAndShownAgain() {
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    QVERIFY(open());
    clickMenu(state().sv);
    QPointer<QWidget> dialog = svDialogOf(*window);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    const QSize size = dialog->size();
    auto* message = dialog->findChild<QLabel*>("message");
    QVERIFY(message);
    QVERIFY(frmsvOf(state())->dir.userPick(home.path() + "/gone"));
    QVERIFY(message->isVisible());
    QVERIFY(dialog->height() > size.height());
    frmsvOf(state())->canc.userClick();
    QCoreApplication::processEvents();
    QVERIFY(!svDialogOf(*window));
    QVERIFY(dialog);
    QVERIFY(!dialog->isVisible());

    clickMenu(state().op);
    QCOMPARE(svDialogOf(*window), dialog.data());
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QString("Открыть схему..."));
    QCOMPARE(dialog->findChild<QPushButton*>("Save")->text(), QString("Открыть"));
    QVERIFY(!message->isVisible());
    QCOMPARE(dialog->size(), size);
    // It mirrors the new form: a name picked there shows, and its buttons are the new form's.
    frmsvOf(state())->svfile.setText("план");
    QCOMPARE(dialog->findChild<QLineEdit*>("svfile")->text(), QString("план"));
    QTest::mouseClick(dialog->findChild<QPushButton*>("canc"), Qt::LeftButton);
    QVERIFY(!frmsvOf(state()));
    QVERIFY(!dialog->isVisible());
    window.reset();
    qputenv("HOME", oldHome);
}

void MainWindowTest::aboutWindowCloses() {
    QFETCH(QString, how);
    QFETCH(bool, closes);
    QVERIFY(open());
    clickMenu(state().abo);
    AboutWindow* about = aboutWindowOf(*window);
    QVERIFY(about);
    QVERIFY(about->isVisible());
    QCOMPARE(about->windowTitle(), QString("О программе - Таблион (версия 1.0)"));
    QCOMPARE(about->size(), QSize(397, 282));
    QCOMPARE(about->text()->toPlainText(), FrmAbout::aboutText);
    QVERIFY(about->text()->isReadOnly());
    QVERIFY(!about->picture()->toolTip().isEmpty());
    QVERIFY(!window->isEnabled());

    if (how == "picture")
        click(about->picture());
    else if (how == "background")
        click(about, QPoint(2, about->height() - 30));
    else if (how == "close")
        about->close();
    else if (how == "escape")
        QTest::keyClick(about, Qt::Key_Escape);
    else if (how == "escape in the text")
        QTest::keyClick(about->text(), Qt::Key_Escape);
    else if (how == "key in the text")
        QTest::keyClick(about->text(), Qt::Key_Down);
    else
        click(about->text()->viewport());

    if (closes) {
        QVERIFY(aboutWindowOf(*window) == nullptr);
        QVERIFY(!about->isVisible());
        QVERIFY(window->isEnabled());
        QVERIFY(state().enabled());
        QVERIFY(!frmaboutOf(state()));
        // It opens afresh the next time.
        clickMenu(state().abo);
        QVERIFY(aboutWindowOf(*window) != nullptr);
        QVERIFY(aboutWindowOf(*window) != about);
    } else {
        QCOMPARE(aboutWindowOf(*window), about);
        QVERIFY(about->isVisible());
        QVERIFY(!window->isEnabled());
    }
}

void MainWindowTest::exitEndsProgram_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("ends");
    QTest::newRow("Выход") << "menu" << true;
    QTest::newRow("system close") << "close" << true;
    QTest::newRow("system close while the about window is open") << "about" << false;
    QTest::newRow("system close while the splash is shown") << "splash" << true;
}

void MainWindowTest::exitEndsProgram() {
    QFETCH(QString, how);
    QFETCH(bool, ends);
    QVERIFY(open());
    if (how == "menu") {
        clickMenu(state().ex);
    } else {
        if (how == "about") clickMenu(state().abo);
        if (how == "splash") {
            state().tim.tick();
            QVERIFY(splashWindowOf(*window));
            QVERIFY(!window->isEnabled());
        }
        window->close();
    }
    QCOMPARE(window->isVisible(), !ends);
    QCOMPARE(state().loaded(), !ends);
    if (how == "splash") {
        // The splash goes with the program.
        QVERIFY(!frmstartOf(state()));
        QVERIFY(splashWindowOf(*window) == nullptr);
    }
}

void MainWindowTest::shortcutsRunTheirCommands_data() {
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("opens"); // the window the command opens, or "end"
    QTest::newRow("Ctrl+O") << QKeySequence(Qt::CTRL | Qt::Key_O) << "open";
    QTest::newRow("Ctrl+S") << QKeySequence(Qt::CTRL | Qt::Key_S) << "save";
    QTest::newRow("Ctrl+Q") << QKeySequence(Qt::CTRL | Qt::Key_Q) << "end";
    QTest::newRow("F1") << QKeySequence(Qt::Key_F1) << "help";
}

void MainWindowTest::shortcutsRunTheirCommands() {
    QFETCH(QKeySequence, key);
    QFETCH(QString, opens);
    QVERIFY(open());
    // From a day cell, where the keys are typed most.
    QTRY_COMPARE(focusName(), QString("t(0)"));
    QTest::keySequence(cell(0), key);
    QCOMPARE(cell(0)->text(), QString());
    if (opens == "end") {
        QVERIFY(!state().loaded());
        QVERIFY(!window->isVisible());
    } else if (opens == "help") {
        // The help is a window of its own beside the main window, which stays usable.
        QVERIFY(helpWindowOf(*window));
        QVERIFY(helpWindowOf(*window)->isVisible());
        QVERIFY(!frmaboutOf(state()));
        QVERIFY(state().enabled());
    } else {
        QVERIFY(frmsvOf(state()));
        QVERIFY(svDialogOf(*window));
        QCOMPARE(frmsvTag(state()), QString(opens == "open" ? "1" : "0"));
    }
}

void MainWindowTest::shortcutsWaitWhileAnotherWindowIsOpen() {
    // While the about window is open the main window takes no input: its keys do nothing.
    QVERIFY(open());
    clickMenu(state().abo);
    QVERIFY(frmaboutOf(state()));
    for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::Key_O),
                                    QKeySequence(Qt::CTRL | Qt::Key_S),
                                    QKeySequence(Qt::CTRL | Qt::Key_Q)}) {
        QTest::keySequence(window.get(), key);
        QTest::keySequence(aboutWindowOf(*window), key);
    }
    QVERIFY(state().loaded());
    QVERIFY(!frmsvOf(state()));
    QVERIFY(svDialogOf(*window) == nullptr);
    QVERIFY(frmaboutOf(state()));
}

void MainWindowTest::keyClosesTheSplash_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Tab") << int(Qt::Key_Tab);
    QTest::newRow("a digit") << int(Qt::Key_5);
}

void MainWindowTest::keyClosesTheSplash() {
    QFETCH(int, key);
    QVERIFY(open(true));
    QTRY_VERIFY(splashWindowOf(*window) != nullptr);
    SplashWindow* splash = splashWindowOf(*window);
    QVERIFY(QTest::qWaitForWindowActive(splash));
    // A modifier alone, the start of a key combination, leaves it.
    QTest::keyClick(splash, Qt::Key_Alt);
    QTest::keyClick(splash, Qt::Key_Shift);
    QCOMPARE(splashWindowOf(*window), splash);
    QVERIFY(frmstartOf(state()));
    // Any other key closes it, as a click on its picture does.
    QTest::keyClick(splash, Qt::Key(key));
    QVERIFY(splashWindowOf(*window) == nullptr);
    QVERIFY(!splash->isVisible());
    QVERIFY(!frmstartOf(state()));
    QVERIFY(window->isEnabled());
    QVERIFY(!state().tim.running());
    // The key is not typed anywhere, and the main window takes input again.
    QCOMPARE(state().t[0]->text(), QString());
    QTRY_COMPARE(focusName(), QString("t(0)"));
    QTest::keyClicks(cell(0), "4");
    QCOMPARE(caption(state().tabe), QString("4"));
}

void MainWindowTest::windowHasAFixedSize() {
    QVERIFY(open());
    const QSize size = window->size();
    QCOMPARE(window->centralWidget()->size(), QSize(529, 342));
    QCOMPARE(window->minimumSize(), size);
    QCOMPARE(window->maximumSize(), size);
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    window->resize(size + QSize(80, 60));
    QCOMPARE(window->size(), size);
    window->resize(size - QSize(80, 60));
    QCOMPARE(window->size(), size);
    QCOMPARE(window->centralWidget()->size(), QSize(529, 342));
}

void MainWindowTest::arrowsSelectTheNextOption() {
    // The options are one group of radio buttons: an arrow key moves to another one (which one
    // is the style's choice, by where they stand) and selects it, as a click does, and the screen
    // shows what the state holds.
    QVERIFY(open());
    view<QRadioButton>(state().opn)->setFocus();
    const std::array<OptionButton*, 3> options{&state().opn, &state().opv, &state().opg};
    QSet<QString> reached;
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Right}) {
        const QString from = focusName();
        QTest::keyClick(focused(), key);
        const QString to = focusName();
        QVERIFY2(to != from, qPrintable(from));
        QCOMPARE(state().focus()->name(), to);
        for (OptionButton* option : options) {
            QCOMPARE(option->selected(), option->name() == to);
            QCOMPARE(view<QRadioButton>(*option)->isChecked(), option->name() == to);
        }
        reached << to;
    }
    QCOMPARE(reached, (QSet<QString>{"opn", "opv", "opg"}));
    // Each selection ran its click: the slide has shown its presets, the wave its boxes.
    QCOMPARE(state().ch1.visible(), state().opg.selected());
    QCOMPARE(state().txtmax.visible(), state().opv.selected());
}

// ---- Layout ----

void MainWindowTest::controlsAtDesignedPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::newRow("t(0)") << "t(0)" << QRect(720, 600, 375, 285);
    QTest::newRow("t(55)") << "t(55)" << QRect(720 + 480 * 7, 600 + 480 * 6, 375, 285);
    QTest::newRow("e(7)") << "e(7)" << QRect(720 + 480 * 7, 3960, 375, 375);
    QTest::newRow("tabe") << "tabe" << QRect(4800, 3900, 735, 495);
    QTest::newRow("opn") << "opn" << QRect(6120, 240, 1575, 285);
    QTest::newRow("opg") << "opg" << QRect(4680, 720, 1215, 255);
    QTest::newRow("ch3") << "ch3" << QRect(4680, 2880, 3015, 735);
    QTest::newRow("vs") << "vs" << QRect(7320, 1920, 375, 255);
    QTest::newRow("Pic") << "Pic" << QRect(6000, 3840, 1815, 855);
    QTest::newRow("ku") << "ku" << QRect(2880, 4680, 735, 315);
    QTest::newRow("txff") << "txff" << QRect(6000, 4800, 1815, 255);
    QTest::newRow("v(9)") << "v(9)" << QRect(1080 + 480 * 6, 4005, 135, 300);
}

void MainWindowTest::controlsAtDesignedPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QVERIFY(open());
    // A control's widget, or a fixed caption painted on the client area.
    QWidget* widget = named(name);
    const MainWindow::Caption* caption = window->caption(name);
    QVERIFY(widget || caption);
    auto place = [&] { return widget ? widget->geometry() : caption->rect; };
    QCOMPARE(place(), look::twipRect(twips.x(), twips.y(), twips.width(), twips.height()));
    QCOMPARE(window->centralWidget()->size(), QSize(529, 342));
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    // Asking for another size moves nothing.
    window->resize(window->width() + 80, window->height() + 60);
    QCOMPARE(place(), look::twipRect(twips.x(), twips.y(), twips.width(), twips.height()));
}

// Every control and caption ends clear of the client area's right edge: the chart's box and the
// scheme panel, which reach the designed area's right edge, are inside the grown one.
void MainWindowTest::everyControlShowsWhole() {
    QVERIFY(open());
    state().txff.setCaption("схема.met");
    state().txff.setVisible(true);
    QWidget* surface = window->centralWidget();
    const int edge = surface->width() - 4;
    for (const QWidget* w : surface->findChildren<const QWidget*>(Qt::FindDirectChildrenOnly))
        QVERIFY2(w->geometry().right() < edge, qPrintable(QString("%1 at %2 of %3")
                                                              .arg(w->objectName())
                                                              .arg(w->geometry().right())
                                                              .arg(surface->width())));
    for (const MainWindow::Caption& c : window->captions())
        QVERIFY2(c.rect.right() < edge, qPrintable(c.name));
    // The panel's frame ends inside: the last column is the face's own colour, top to bottom.
    const QImage picture = surface->grab().toImage();
    const QColor face = surface->palette().color(QPalette::Window);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = picture.width() - 4; x < picture.width(); ++x)
            QVERIFY2(picture.pixelColor(x, y) == face, qPrintable(QString("%1,%2").arg(x).arg(y)));
}

// A dark desktop theme darkens Qt's own dialogs, not the program's windows: each shows as it does
// in the light one.
void MainWindowTest::windowsKeepTheirColoursUnderADarkTheme() {
    QVERIFY(open());
    state().opg.userClick();
    state().ch3.userClick();
    state().cen.userEdit("12.5", 4);
    state().ktab.userEdit("20", 2);
    auto pictures = [this] {
        QList<QImage> all{window->grab().toImage()};
        clickMenu(state().abo);
        all << aboutWindowOf(*window)->grab().toImage();
        frmaboutOf(state())->userClick();
        QTest::keyClick(window.get(), Qt::Key_F1);
        all << helpWindowOf(*window)->grab().toImage();
        helpWindowOf(*window)->close();
        return all;
    };
    const QList<QImage> light = pictures();
    const QPalette before = QApplication::palette();
    QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x19, 0x19, 0x19));
    QApplication::setPalette(dark);
    const QList<QImage> darkened = pictures();
    // A picture to look at: TABLION_SHOT_DIR=folder.
    if (const QString folder = qEnvironmentVariable("TABLION_SHOT_DIR"); !folder.isEmpty())
        darkened.first().save(QDir(folder).filePath("dark-theme.png"));
    QApplication::setPalette(before);
    QCOMPARE(darkened.size(), light.size());
    for (qsizetype k = 0; k < light.size(); ++k)
        QVERIFY2(darkened[k] == light[k], qPrintable(QString("window %1").arg(k)));
}

void MainWindowTest::weekHeadersNameTheirWeek() {
    QVERIFY(open());
    QWidget* surface = window->centralWidget();
    const QPoint at = window->caption("v(2)")->rect.center();
    QHelpEvent help(QEvent::ToolTip, at, surface->mapToGlobal(at));
    QCoreApplication::sendEvent(surface, &help);
    QTRY_COMPARE(QToolTip::text(), QString("Третья неделя"));
    QToolTip::hideText();
}

void MainWindowTest::captionsFitTheirControls_data() {
    QTest::addColumn<QString>("plan");
    QTest::newRow("the 8-week slide with money") << "slide";
    QTest::newRow("the fullest plan: 56 cells of 99") << "full";
}

void MainWindowTest::captionsFitTheirControls() {
    QFETCH(QString, plan);
    QVERIFY(open());
    if (plan == "slide") {
        click(named("opg"));
        click(named("ch3"));
    } else {
        // The widest week sums ("693") and total ("5544") there can be.
        for (auto& c : state().t)
            c->setText("99");
        QCOMPARE(caption(state().tabe), QString("5544"));
    }
    click(named("cen"));
    QTest::keyClicks(named("cen"), "12,5");
    click(named("ktab"));
    QTest::keyClicks(named("ktab"), "20");
    const QWidget* surface = window->centralWidget();
    for (const MainWindow::Caption& caption : window->captions()) {
        const QRect drawn = ink(caption.font, caption.rect.width(), caption.flags, caption.text);
        QVERIFY2(drawn.left() >= 0 && drawn.right() < caption.rect.width() &&
                     drawn.bottom() < caption.rect.height(),
                 qPrintable(caption.name));
    }
    for (const QLabel* label : surface->findChildren<const QLabel*>()) {
        if (dynamic_cast<const WrapCheckBox*>(label->parentWidget())) continue;
        const QRect box = label->contentsRect();
        const QRect drawn = ink(label->font(), box.width(),
                                int(label->alignment()) | Qt::TextWordWrap, label->text());
        QVERIFY2(drawn.left() >= 0 && drawn.right() < box.width() && drawn.bottom() < box.height(),
                 qPrintable(QString("%1 '%2': ink %3,%4 to %5,%6 in %7x%8")
                                .arg(label->objectName(), label->text())
                                .arg(drawn.left())
                                .arg(drawn.top())
                                .arg(drawn.right())
                                .arg(drawn.bottom())
                                .arg(box.width())
                                .arg(box.height())));
    }
    for (const WrapCheckBox* box : surface->findChildren<const WrapCheckBox*>()) {
        const QLabel* label = box->captionLabel();
        QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                 qPrintable(box->objectName()));
        QVERIFY(label->geometry().right() < box->width());
    }
    for (const QRadioButton* option : surface->findChildren<const QRadioButton*>()) {
        const QString text = option->objectName() == "txff" ? QString("схема.met") : option->text();
        const int needed = option->fontMetrics().horizontalAdvance(text) +
                           option->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                           option->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
        QVERIFY2(needed <= option->width(), qPrintable(option->objectName()));
        QVERIFY2(option->fontMetrics().tightBoundingRect(text).height() <= option->height(),
                 qPrintable(option->objectName()));
    }
    for (const QLineEdit* box : surface->findChildren<const QLineEdit*>()) {
        const QString widest = QString(box->maxLength() == 2 ? 2 : box->maxLength(), '8');
        QVERIFY2(box->fontMetrics().horizontalAdvance(widest) < box->width(),
                 qPrintable(box->objectName()));
    }
}

void MainWindowTest::numberTooWideTakesTheNarrowFace() {
    QVERIFY(open());
    auto* total = view<NumberLabel>(state().tabe);
    QVERIFY(total);
    const QFont regular = total->font();
    auto fits = [total] {
        return total->fontMetrics().horizontalAdvance(total->text()) <= total->width();
    };
    for (auto& c : state().t)
        c->setText("99");
    QCOMPARE(total->text(), QString("5544"));
    QVERIFY(total->narrow());
    QVERIFY(fits());
    QCOMPARE(total->font().pixelSize(), regular.pixelSize());
    QCOMPARE(total->font().bold(), regular.bold());
    QVERIFY(QFontMetrics(regular).horizontalAdvance("5544") > total->width());
    // Back in the window's face as soon as the number fits again.
    state().nol();
    state().t[0]->setText("7");
    QCOMPARE(total->text(), QString("7"));
    QVERIFY(!total->narrow());
    QCOMPARE(total->font(), regular);
}

void MainWindowTest::numberWithAFractionShowsWhole_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("days"); // typed into the first days, the rest are empty
    QTest::addColumn<QString>("number");
    QTest::newRow("week of 10,5") << "e(0)" << QStringList{"9", "1", ".5"} << "10,5";
    QTest::newRow("week of 594,9")
        << "e(0)" << QStringList{"99", "99", "99", "99", "99", "99", ".9"} << "594,9";
    QTest::newRow("week of 99") << "e(0)" << QStringList{"90", "9"} << "99";
    QStringList full(56, "99");
    QTest::newRow("total of four digits") << "tabe" << full << "5544";
    full[55] = ".5";
    QTest::newRow("total of four digits and a half") << "tabe" << full << "5445,5";
}

// A week sum or the total too wide for its box shows every digit, narrowed, at its designed
// height; the total keeps clear of the caption "Таб." that starts inside its box.
void MainWindowTest::numberWithAFractionShowsWhole() {
    QFETCH(QString, label);
    QFETCH(QStringList, days);
    QFETCH(QString, number);
    QVERIFY(open());
    auto* shown = view<NumberLabel>(*state().control(label));
    QVERIFY(shown);
    const int designedSize = shown->font().pixelSize();
    for (int i = 0; i < days.size(); ++i)
        state().t[i]->setText(days[i]);
    QCOMPARE(static_cast<Label*>(state().control(label))->caption(), number);
    QCOMPARE(shown->text(), number);
    QCOMPARE(shown->font().pixelSize(), designedSize);
    QVERIFY(shown->toolTip().isEmpty() || shown->toolTip() != number);
    const QRect ink = shown->fontMetrics().boundingRect(number);
    const int width = std::max(ink.right() + 1, shown->fontMetrics().horizontalAdvance(number));
    QVERIFY2(width <= shown->contentsRect().width(), qPrintable(QString::number(width)));
    if (label == "tabe") {
        const MainWindow::Caption* unit = window->caption("lt");
        QVERIFY(unit);
        const int gap =
            window->centralWidget()->mapFromGlobal(shown->mapToGlobal(QPoint(0, 0))).x() + width;
        QVERIFY2(gap + 2 <= unit->rect.left(),
                 qPrintable(QString("%1 against %2").arg(gap).arg(unit->rect.left())));
    }
}

// A number label lays its text out once and keeps it: what it paints is still what a plain label
// with the same text paints, after every change of the number or of its face.
void MainWindowTest::numberPaintsAsALabel() {
    QVERIFY(open());
    auto* total = view<NumberLabel>(state().tabe);
    QVERIFY(total);
    auto samePicture = [total] {
        QLabel plain;
        plain.setTextFormat(Qt::PlainText);
        plain.setFont(total->font());
        plain.setPalette(total->palette());
        plain.setAlignment(total->alignment());
        plain.setText(total->text());
        plain.resize(total->size());
        const auto picture = [](QWidget* w) {
            return w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        };
        return picture(total) == picture(&plain);
    };
    state().t[0]->setText("7");
    QVERIFY(samePicture());
    for (auto& c : state().t)
        c->setText("99"); // the narrow face
    QVERIFY(total->narrow());
    QVERIFY(samePicture());
    total->setText("12"); // QLabel's own setter
    QVERIFY(samePicture());
    // Numbers shown before, typed back: "12" was laid out in the narrow face, and shows now in
    // the window's.
    state().nol();
    state().t[0]->setText("12");
    QVERIFY(!total->narrow());
    QVERIFY(samePicture());
    state().t[0]->setText("7");
    QVERIFY(samePicture());
    for (auto& c : state().t)
        c->setText("99");
    QVERIFY(samePicture());
}

// A new number repaints where the old and the new one are drawn, not the whole box: not the
// chart, whose edge the cost's box overlaps. What the window shows after a run of changes is
// what a whole repaint shows.
void MainWindowTest::numberRepaintsWhereItIsDrawn() {
    QVERIFY(open());
    struct Regions : QObject {
        std::map<QObject*, QRegion> painted;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                painted[watched] += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } regions;
    auto* cost = view<NumberLabel>(state().epstab);
    auto* total = view<NumberLabel>(state().tabe);
    QWidget* chart = named("Pic");
    for (QWidget* w : {static_cast<QWidget*>(cost), static_cast<QWidget*>(total), chart})
        w->installEventFilter(&regions);
    QVERIFY(cost->geometry().intersects(chart->geometry()));
    auto onScreen = [&] {
        QCoreApplication::processEvents();
        return window->screen()->grabWindow(window->winId()).toImage();
    };
    // The cost alone, longer and shorter (the chart untouched); with a day, the total and a bar
    // too; a number in the narrow face.
    const struct {
        std::function<void()> change;
        bool costAlone;
    } changes[] = {
        {[&] { state().cen.userEdit("100", 3); }, true},
        {[&] { state().ku.userEdit("30", 2); }, true},
        {[&] { state().ku.userEdit("3", 1); }, true},
        {[&] { state().t[5]->userEdit("9", 1); }, false},
        {[&] { state().t[6]->userEdit("99", 2); }, false},
        {[&] { state().ktab.userEdit("1", 1); }, true},
        {[&] { state().cen.userEdit("99999", 5); }, false},
    };
    state().t[0]->userEdit("10", 2);
    state().ktab.userEdit("20", 2);
    for (const auto& [change, costAlone] : changes) {
        onScreen();
        regions.painted.clear();
        const QString before = cost->text();
        change();
        const QImage partly = onScreen();
        QVERIFY2(cost->text() != before, qPrintable(before));
        if (costAlone) {
            QVERIFY2(regions.painted[cost].boundingRect().width() < cost->width(),
                     qPrintable(cost->text()));
            QVERIFY2(regions.painted[chart].isEmpty(), qPrintable(cost->text()));
            QVERIFY(regions.painted[total].isEmpty());
        }
        window->repaint();
        QCOMPARE(onScreen(), partly);
    }
}

// The client area's first paint draws its lines and captions straight onto the window; a later
// paint of a part copies that part from a picture of the whole. Both show the same pixels, also
// when the window is disabled and enabled again (the picture dropped and made again each time).
void MainWindowTest::designRepaintsInPartsAsWhole() {
    QVERIFY(open());
    QWidget* surface = window->centralWidget();
    auto onScreen = [&] {
        QCoreApplication::processEvents();
        return window->screen()->grabWindow(window->winId()).toImage();
    };
    const QImage whole = onScreen();
    auto inParts = [&] {
        // Strips across the captions, the lines and the controls, each painted by itself.
        const int h = surface->height() / 5 + 1;
        for (int y = 0; y < surface->height(); y += h)
            surface->repaint(QRect(0, y, surface->width(), h));
        return onScreen();
    };
    QCOMPARE(inParts(), whole);
    window->setEnabled(false);
    const QImage disabled = onScreen();
    QCOMPARE(inParts(), disabled);
    // Enabled again, the focus has left the cell it was in: the window is compared with itself.
    window->setEnabled(true);
    const QImage enabled = onScreen();
    QCOMPARE(inParts(), enabled);
}

void MainWindowTest::boxesPaintAsTheirStyleDraws() {
    QVERIFY(open());
    // The window painted into an image, as into the screen's backing store: a box's panel is
    // drawn once and then copied wherever the pixels under it are the same.
    auto painted = [&] {
        QImage image(window->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        window->render(&image);
        return image;
    };
    auto* cell = window->findChild<QLineEdit*>("t(55)");
    QVERIFY(cell);
    cell->setFocus(Qt::MouseFocusReason);
    const QString text = cell->text();
    const QImage first = painted();
    const QImage again = painted();
    cell->setText("7");
    const QImage changed = painted();
    // The same window with every box drawn by the application's style itself.
    for (QLineEdit* box : window->findChildren<QLineEdit*>())
        box->setStyle(QApplication::style());
    cell->setText(text);
    QCOMPARE(first, painted());
    QCOMPARE(again, painted());
    cell->setText("7");
    QCOMPARE(changed, painted());
    QVERIFY(first != changed);
}

void MainWindowTest::numberTooWideEvenNarrowIsCutWithATooltip_data() {
    QTest::addColumn<QString>("ku");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("tail"); // what the cut text ends with
    // Every day 99 (5544 tablets), a price of 999999 for one tablet.
    QTest::newRow("ten digits") << ""
                                << "5543994456"
                                << "…";
    QTest::newRow("exponent") << "999999"
                              << "5,54398891200554E+15"
                              << "…E+15";
}

void MainWindowTest::numberTooWideEvenNarrowIsCutWithATooltip() {
    QFETCH(QString, ku);
    QFETCH(QString, cost);
    QFETCH(QString, tail);
    QVERIFY(open());
    auto* label = view<NumberLabel>(state().epstab);
    const QString designed = label->toolTip();
    for (auto& c : state().t)
        c->setText("99");
    state().cen.userEdit("999999", 6);
    state().ktab.userEdit("1", 1);
    state().ku.userEdit(ku, int(ku.size()));
    QCOMPARE(state().epstab.caption(), cost);
    QVERIFY(label->text().endsWith(tail));
    QVERIFY(label->text().size() < cost.size());
    QCOMPARE(label->toolTip(), cost);
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
    // The digits kept are the number's own.
    QVERIFY(cost.startsWith(label->text().left(label->text().indexOf(u'…'))));
    // A number that fits again shows whole, with the label's own tooltip.
    state().cen.userEdit("1", 1);
    state().ku.userEdit("", 0);
    QCOMPARE(label->text(), QStringLiteral("5544"));
    QCOMPARE(label->toolTip(), designed);
}

void MainWindowTest::costTooLargeShowsADash() {
    QVERIFY(open());
    auto* label = view<NumberLabel>(state().epstab);
    const QString designed = label->toolTip();
    state().t[0]->userEdit("9", 1);
    state().cen.userEdit("9E999", 5);
    state().ktab.userEdit("1", 1);
    state().ku.userEdit("10", 2);
    QCOMPARE(label->text(), QStringLiteral("—"));
    QCOMPARE(label->toolTip(), QStringLiteral("Число слишком велико, чтобы его показать"));
    state().cen.userEdit("2", 1);
    QCOMPARE(label->text(), QStringLiteral("180"));
    QCOMPARE(label->toolTip(), designed);
}

void MainWindowTest::fileOptionShowsAnAmpersand() {
    QVERIFY(open());
    auto* option = view<QRadioButton>(state().txff);
    state().txff.setCaption("a&b.met");
    state().txff.setVisible(true);
    // A "&" doubled is drawn as one, with no shortcut.
    QCOMPARE(option->text(), QStringLiteral("a&&b.met"));
    QVERIFY(option->shortcut().isEmpty());
}

void MainWindowTest::backgroundsAreShown_data() {
    QTest::addColumn<QString>("scheme"); // the option clicked first, so that the control shows
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("colour");
    QTest::newRow("sx") << ""
                        << "sx" << quint32(0x00FFC0C0);
    QTest::newRow("opn") << ""
                         << "opn" << quint32(0x00FFC0C0);
    QTest::newRow("opv") << ""
                         << "opv" << quint32(0x0080FF80);
    QTest::newRow("opg") << ""
                         << "opg" << quint32(0x0080FF80);
    QTest::newRow("e(3)") << ""
                          << "e(3)" << quint32(0x00FFC0C0);
    QTest::newRow("ch1") << "opg"
                         << "ch1" << quint32(0x00C0FFC0);
    QTest::newRow("ch2") << "opg"
                         << "ch2" << quint32(0x00C0FFC0);
    QTest::newRow("ch3") << "opg"
                         << "ch3" << quint32(0x00C0FFC0);
    QTest::newRow("l1") << "opv"
                        << "l1" << quint32(0x00C0FFC0);
    QTest::newRow("l2") << "opv"
                        << "l2" << quint32(0x00C0FFC0);
    QTest::newRow("Pic") << ""
                         << "Pic" << quint32(0x8000000A);
}

void MainWindowTest::backgroundsAreShown() {
    QFETCH(QString, scheme);
    QFETCH(QString, name);
    QFETCH(quint32, colour);
    QVERIFY(open());
    if (!scheme.isEmpty()) click(named(scheme));
    QWidget* widget = named(name);
    QVERIFY(widget && widget->isVisible());
    // The whole window, as it is on the screen: what covers the control is seen too.
    const QImage shot = window->grab().toImage();
    const QRect place(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
    const qreal ratio = shot.devicePixelRatio();
    auto at = [&](QPoint p) { return QColor(shot.pixel(p * ratio)); };
    const QColor expected = look::toQColor(colour);
    // The corners away from the text, the indicator and a frame.
    const QPoint inside = name == "Pic" ? QPoint(3, 3) : QPoint(1, 1);
    QCOMPARE(at(place.topRight() + QPoint(-inside.x(), inside.y())), expected);
    QCOMPARE(at(place.bottomRight() - inside), expected);
}

void MainWindowTest::coloursMapToPalette_data() {
    QTest::addColumn<quint32>("colour");
    QTest::addColumn<QColor>("expected");
    const QPalette p = QApplication::palette();
    // 0x00BBGGRR: blue in the third byte, red in the lowest.
    QTest::newRow("bars") << quint32(0x00FF8080) << QColor(0x80, 0x80, 0xFF);
    QTest::newRow("peak mark") << quint32(0x008080FF) << QColor(0xFF, 0x80, 0x80);
    QTest::newRow("week sums") << quint32(0x00FFC0C0) << QColor(0xC0, 0xC0, 0xFF);
    QTest::newRow("week 3 header") << quint32(0x000040C0) << QColor(0xC0, 0x40, 0x00);
    QTest::newRow("window background") << quint32(0x80000005) << p.color(QPalette::Base);
    QTest::newRow("active border") << quint32(0x8000000A) << p.color(QPalette::Window);
    QTest::newRow("button face") << quint32(0x8000000F) << p.color(QPalette::Button);
    QTest::newRow("button shadow") << quint32(0x80000010) << p.color(QPalette::Dark);
    QTest::newRow("button text") << quint32(0x80000012) << p.color(QPalette::ButtonText);
    QTest::newRow("window text") << quint32(0x80000008) << p.color(QPalette::Text);
}

void MainWindowTest::coloursMapToPalette() {
    QFETCH(quint32, colour);
    QFETCH(QColor, expected);
    QCOMPARE(look::toQColor(colour), expected);
}

QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
