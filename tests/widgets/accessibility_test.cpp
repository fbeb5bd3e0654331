// What a screen reader finds in the windows, offscreen: the accessible tree of each window walked
// from its top, every control the keyboard reaches named uniquely in Russian with the role that
// fits it, the scheme options one group of radio buttons, and the numbers and the chart told in
// words.
#include "course/course.h"
#include "course/frmdate.h"
#include "files/ui/svdialog.h"
#include "windows/forms.h"
#include "windows/ui/aboutwindow.h"
#include "windows/ui/helpwindow.h"
#include "windows/ui/mainwindow.h"
#include "windows/ui/splashwindow.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleFactory>
#include <QtTest>

#include <memory>

using namespace tablion;

// Opens a fresh Russian main window for each test, brings it to some state and compares what Qt's
// accessibility interfaces report with the expected words and roles. Input goes in two ways:
// through the form's state, as with userClick() and userEdit(), or as key and mouse events sent to
// the widgets. The answers are read from the interface Qt returns for a widget, and the expected
// role is looked up by the widget's object name. A test calls open() before it touches the window,
// and cleanup() takes the window down again.
class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void everyFocusableControlIsNamed_data();
    void everyFocusableControlIsNamed();
    void namesSayWhatTheControlIs_data();
    void namesSayWhatTheControlIs();
    void schemeOptionsAreOneGroupOfRadioButtons();
    void numbersAndChartAreToldInWords();
    void numbersAreReadAsTheyChange_data();
    void numbersAreReadAsTheyChange();
    void theDriveListIsCalledByWhatItIs();

private:
    bool open();
    FrmMain& state() { return window->state(); }
    // Qt keeps the returned interface in its own cache, so the caller does not delete it and must
    // not use it once the widget is gone.
    QAccessibleInterface* of(const Control& control) {
        return QAccessible::queryAccessibleInterface(window->widgetOf(control));
    }
    // Every interface under root that the keyboard can reach, root included.
    static void focusable(QAccessibleInterface* root, QList<QAccessibleInterface*>& found);
    // The role a control of the given kind must have, by the object's name.
    static QAccessible::Role expectedRole(const QString& objectName);

    // Null until open() has run and again after cleanup(); state() and of() dereference it
    // unchecked.
    std::unique_ptr<MainWindow> window;
};

void AccessibilityTest::initTestCase() {
    // One fixed style keeps the widgets the same whatever desktop the tests run on. If Qt cannot
    // create it, the default style stays.
    if (QStyle* style = QStyleFactory::create("Fusion")) QApplication::setStyle(style);
}

// Objects handed to deleteLater() wait for an event loop to delete them. Sending those events here
// makes them go now, so that nothing of this window is left when the next row opens its own.
void AccessibilityTest::cleanup() {
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The timers are switched off before start(), so a test that needs a tick gives it by hand, as the
// splash row does. The result is false when the window does not become active in time; the tests
// that type need an active window for their focus.
bool AccessibilityTest::open() {
    window = std::make_unique<MainWindow>(QLocale(QLocale::Russian, QLocale::Russia));
    window->setTimersLive(false);
    window->start();
    return QTest::qWaitForWindowActive(window.get());
}

// Walks the tree depth first and appends to found, a parent before its children. An invisible
// interface ends the walk of its whole branch, so the hidden controls of an unselected scheme are
// not counted. A null or invalid child is passed over.
void AccessibilityTest::focusable(QAccessibleInterface* root, QList<QAccessibleInterface*>& found) {
    if (!root || !root->isValid()) return;
    const QAccessible::State state = root->state();
    if (state.invisible) return;
    // A widget that hands its focus to another (the calendar to its table of days) is no stop of
    // its own: the one it hands it to is, and is found under it.
    const auto* widget = qobject_cast<const QWidget*>(root->object());
    // An entry of a list has no object, which leaves widget null, and so it counts by its
    // focusable state alone. The children are walked whether or not the parent was taken.
    if (state.focusable && !(widget && widget->focusProxy())) found << root;
    for (int i = 0; i < root->childCount(); ++i)
        focusable(root->child(i), found);
}

// Edit boxes are settled first, by the prefix "t(" for the day cells and by a list for the others;
// the map answers for the rest. A name in neither gives NoRole, so a new focusable control with a
// real role fails the walk until it is entered here.
QAccessible::Role AccessibilityTest::expectedRole(const QString& name) {
    static const QMap<QString, QAccessible::Role> roles{
        {"opn", QAccessible::RadioButton},
        {"opv", QAccessible::RadioButton},
        {"opg", QAccessible::RadioButton},
        {"txff", QAccessible::RadioButton},
        {"ch1", QAccessible::CheckBox},
        {"ch2", QAccessible::CheckBox},
        {"ch3", QAccessible::CheckBox},
        {"vsc1", QAccessible::ScrollBar},
        {"vs", QAccessible::ScrollBar},
        {"Pic", QAccessible::Chart},
        {"drv", QAccessible::ComboBox},
        {"dir", QAccessible::Tree},
        {"File", QAccessible::List},
        {"canc", QAccessible::Button},
        {"Save", QAccessible::Button},
        {"frmstart", QAccessible::Window},
        {"qt_calendar_calendarview", QAccessible::Table},
        {"ok", QAccessible::Button},
        {"bez", QAccessible::Button},
        {"otm", QAccessible::Button},
        {"helpText", QAccessible::StaticText}};
    static const QStringList boxes{"cen", "ktab", "ku", "txtmax", "dlmax", "svfile", "txabout"};
    if (name.startsWith("t(") || boxes.contains(name)) return QAccessible::EditableText;
    return roles.value(name, QAccessible::NoRole);
}

// ---- The walk ----

void AccessibilityTest::everyFocusableControlIsNamed_data() {
    // The counts are lower bounds: they catch a walk that ends too early, which would otherwise
    // pass with few controls or none to check. The plain window needs 56 + 3 + 1 + 3 = 63.
    QTest::addColumn<QString>("shown"); // what is on the screen
    QTest::addColumn<int>("least");     // focusable controls there at the least
    // 56 cells, the three options, the chart and the money boxes.
    QTest::newRow("own scheme") << "own" << 56 + 3 + 1 + 3;
    // Choosing the wave adds four controls to the plain window's 63, which makes 67; the slide's
    // three presets make 66, and the file's option, a fourth radio button, makes 64.
    QTest::newRow("wave, with its boxes and bars") << "wave" << 56 + 3 + 4 + 1 + 3;
    QTest::newRow("slide, with its presets") << "slide" << 56 + 3 + 3 + 1 + 3;
    QTest::newRow("a scheme file's option") << "file" << 56 + 4 + 1 + 3;
    QTest::newRow("the scheme file dialog") << "dialog" << 6;
    QTest::newRow("the about window") << "about" << 1;
    QTest::newRow("the splash") << "splash" << 1;
    QTest::newRow("the course's start date dialog") << "date" << 4;
    QTest::newRow("the help") << "help" << 1;
}

// Each branch brings up what the row names, and those that open another window move top to it. The
// row "own" has no branch: the window is walked as it starts.
void AccessibilityTest::everyFocusableControlIsNamed() {
    QFETCH(QString, shown);
    QFETCH(int, least);
    QVERIFY(open());
    QWidget* top = window.get();
    if (shown == "wave") {
        state().opv.userClick();
    } else if (shown == "slide") {
        state().opg.userClick();
    } else if (shown == "file") {
        // The option's accessible name is its caption, so it is given one before the walk asks for
        // a name.
        state().txff.setCaption("plan.met");
        state().txff.setVisible(true);
    } else if (shown == "dialog") {
        window->actionOf(state().op)->trigger();
        top = svDialogOf(*window);
    } else if (shown == "about") {
        window->actionOf(state().abo)->trigger();
        top = aboutWindowOf(*window);
    } else if (shown == "date") {
        window->actionOf(courseOf(state()).dnk)->trigger();
        top = window->windowOf(courseOf(state()).frmdate());
    } else if (shown == "help") {
        QTest::keyClick(window.get(), Qt::Key_F1);
        top = helpWindowOf(*window);
    } else if (shown == "splash") {
        // The timers are off, so the tick that brings up the splash is made by hand.
        state().tim.tick();
        top = splashWindowOf(*window);
    }
    QVERIFY(top);
    // The walk skips what is invisible, so it has to wait until the window is on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(top));

    QList<QAccessibleInterface*> found;
    focusable(QAccessible::queryAccessibleInterface(top), found);
    QVERIFY2(found.size() >= least, qPrintable(QString::number(found.size())));
    QSet<QString> names;
    for (QAccessibleInterface* iface : found) {
        const QString name = iface->text(QAccessible::Name);
        // These names are checked for being there but not for being unique: a calendar page can
        // show the same day number twice, once for this month and once for its neighbour.
        if (!iface->object()) {
            // An entry of a list (a folder, a file) or a day of the calendar, named by what it
            // shows.
            QVERIFY2(iface->role() == QAccessible::ListItem ||
                         iface->role() == QAccessible::TreeItem ||
                         iface->role() == QAccessible::Cell,
                     qPrintable(QString("role %1").arg(int(iface->role()))));
            QVERIFY(!name.trimmed().isEmpty());
            continue;
        }
        const QString objectName = iface->object()->objectName();
        QVERIFY2(!name.trimmed().isEmpty(), qPrintable(objectName));
        // The name is looked for before it is added, so the second of two controls with the same
        // name is the one reported.
        QVERIFY2(!names.contains(name), qPrintable(objectName + ": " + name));
        names << name;
        QVERIFY2(iface->role() == expectedRole(objectName),
                 qPrintable(QString("%1: role %2").arg(objectName).arg(int(iface->role()))));
    }
}

void AccessibilityTest::namesSayWhatTheControlIs_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description"); // the tooltip, where there is one
    // Cells count from 0, row by row of seven days. For t(9), 9 = 7 × 1 + 2 gives the third day of
    // the second week, a Wednesday, and the tooltip counts it as day 10. The last, t(55), is 7 × 7
    // + 6: the Sunday of week 8, day 56.
    QTest::newRow("t(0)") << "t(0)"
                          << "Понедельник, 1-я неделя"
                          << "1-й День";
    QTest::newRow("t(9)") << "t(9)"
                          << "Среда, 2-я неделя"
                          << "10-й День";
    QTest::newRow("t(55)") << "t(55)"
                           << "Воскресенье, 8-я неделя"
                           << "56-й День";
    // Week sums count from 0 as well, so e(2) is the third week.
    QTest::newRow("e(2)") << "e(2)"
                          << "Сумма за 3-ю неделю"
                          << "";
    QTest::newRow("tabe") << "tabe"
                          << "Всего таблеток"
                          << "Общее кол-во таб на курс";
    QTest::newRow("epstab") << "epstab"
                            << "Стоимость курса"
                            << "Сумма затрат на курс";
    QTest::newRow("cen") << "cen"
                         << "Цена упаковки"
                         << "Цена одной упаковки в у.е.; стоимость курса считается по ней";
    QTest::newRow("ktab") << "ktab"
                          << "Таблеток в упаковке"
                          << "Сколько таблеток в одной упаковке; по нему считаются упаковки на "
                             "курс";
    QTest::newRow("ku") << "ku"
                        << "Курс валюты"
                        << "Курс $, Э...и др.";
    QTest::newRow("txtmax") << "txtmax"
                            << "Максимум таблеток на пике"
                            << "";
    QTest::newRow("dlmax") << "dlmax"
                           << "Длительность курса в неделях"
                           << "";
    QTest::newRow("ch1") << "ch1"
                         << "По 3 таб на пике. Длительность курса - 4нед."
                         << "";
    QTest::newRow("ch3") << "ch3"
                         << "По 5 таб на пике. Длительность курса - 8 нед."
                         << "";
    QTest::newRow("opg") << "opg"
                         << "Схема «Горка»"
                         << "";
    // The plan is empty in a window just opened, so the chart's words speak of no tablets and no
    // bars.
    QTest::newRow("Pic") << "Pic"
                         << "График по дням"
                         << "Всего таблеток: 0. Столбиков нет.";
}

void AccessibilityTest::namesSayWhatTheControlIs() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QVERIFY(open());
    // The control is found by its name in the form's state, and its widget through the window; an
    // unknown name gives null and ends the row here.
    Control* c = state().control(control);
    QVERIFY(c);
    QAccessibleInterface* iface = of(*c);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), description);
    // The tooltip, or where there is none, the description the control is given.
    const QWidget* widget = window->widgetOf(*c);
    // The description is compared twice: above with the words of the row, below with the widget's
    // own source. The second check shows that a screen reader hears the same text as the tooltip
    // gives.
    QString told =
        widget->toolTip().isEmpty() ? widget->accessibleDescription() : widget->toolTip();
    // The chart's description changes with the plan, so it is held against the summary made from
    // the state at this moment.
    if (control == "Pic") told = state().chartSummary();
    QCOMPARE(iface->text(QAccessible::Description), told);
}

void AccessibilityTest::schemeOptionsAreOneGroupOfRadioButtons() {
    QVERIFY(open());
    state().txff.setCaption("plan.met");
    state().txff.setVisible(true);
    const std::array<OptionButton*, 4> options{&state().opn, &state().opv, &state().opg,
                                               &state().txff};
    // The first option's parent stands for the group, and the other options must have the same
    // object above them.
    QAccessibleInterface* group = of(state().opn)->parent();
    QVERIFY(group);
    // Checks that the selected option is the checked one and the other three are not. With nullptr
    // no option matches, so all four must be unchecked.
    auto announced = [&](OptionButton* selected) {
        for (OptionButton* option : options) {
            QAccessibleInterface* iface = of(*option);
            QCOMPARE(iface->role(), QAccessible::RadioButton);
            QCOMPARE(iface->parent()->object(), group->object());
            QVERIFY(static_cast<QRadioButton*>(window->widgetOf(*option))->autoExclusive());
            QVERIFY(iface->state().checkable);
            QVERIFY2(bool(iface->state().checked) == (option == selected),
                     qPrintable(option->name() + (selected ? " of " + selected->name() : "")));
        }
    };
    announced(&state().opn);
    QTest::mouseClick(window->widgetOf(state().opg), Qt::LeftButton);
    announced(&state().opg);
    // A second click on the selected option must leave it selected, as a radio button does, and
    // not switch it off as a check box would.
    QTest::mouseClick(window->widgetOf(state().opg), Qt::LeftButton);
    announced(&state().opg);
    // The file option's name is the file's.
    QCOMPARE(of(state().txff)->text(QAccessible::Name), QString("plan.met"));
    // The state may leave none selected, and the group on screen follows it.
    state().txff.select();
    announced(&state().txff);
    // No click leads to this state, because Qt keeps the checked button of an auto-exclusive group
    // checked. The widgets must still follow the state when it clears the last option.
    state().txff.deselect();
    announced(nullptr);
    state().opv.select();
    announced(&state().opv);
}

void AccessibilityTest::numbersAndChartAreToldInWords() {
    QVERIFY(open());
    // Cells 9 and 10 lie in the second week (cells 7 to 13) and cell 20 in the third (14 to 20).
    // The sums are therefore 3 + 5 = 8 and 5, and the total is 13. Days 11 and 21 both have the
    // highest bar, 5, so the chart's words have a tie to settle.
    for (auto [cell, text] : {std::pair{9, "3"}, {10, "5"}, {20, "5"}}) {
        QLineEdit* box = static_cast<QLineEdit*>(window->widgetOf(*state().t[cell]));
        box->setFocus();
        QTest::keyClicks(box, text);
    }
    QCOMPARE(of(state().tabe)->text(QAccessible::Name), QString("Всего таблеток"));
    QCOMPARE(of(state().tabe)->text(QAccessible::Value), QString("13"));
    QCOMPARE(of(*state().e[1])->text(QAccessible::Value), QString("8"));
    QCOMPARE(of(*state().e[2])->text(QAccessible::Value), QString("5"));
    // The highest bar: the first day of the highest.
    QCOMPARE(of(state().Pic)->text(QAccessible::Description),
             QString("Всего таблеток: 13. Самый высокий столбик: 5 таб., 11-й день."));
    // A number too wide for its label, cut short on the screen, is heard whole.
    const QString wide = QStringLiteral("1,23456789012345E+15");
    state().epstab.setCaption(wide);
    // Shows first that the label really cuts this number; if it fitted, the next check would prove
    // nothing.
    QVERIFY(static_cast<QLabel*>(window->widgetOf(state().epstab))->text() != wide);
    QCOMPARE(of(state().epstab)->text(QAccessible::Value), wide);
    // This click empties the plan, and the chart's words return to those of a new window.
    state().cal.userClick();
    QCOMPARE(of(state().Pic)->text(QAccessible::Description),
             QString("Всего таблеток: 0. Столбиков нет."));
}

void AccessibilityTest::numbersAreReadAsTheyChange_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("days"); // typed into the first days
    QTest::addColumn<QString>("number");
    QTest::addColumn<double>("value");
    // 9 + 1 + 0.5 = 10.5: a cell may start with its decimal point, and the sum is written with the
    // Russian comma. The text is checked as "10,5" and the value as the number 10.5.
    QTest::newRow("a week sum") << "e(0)" << QStringList{"9", "1", ".5"} << "10,5" << 10.5;
    QTest::newRow("the total") << "tabe" << QStringList{"20", "2"} << "22" << 22.0;
    // 3 tablets at a price of 2.5 for a pack of one cost 7.5.
    QTest::newRow("the cost") << "epstab" << QStringList{"3"} << "7,5" << 7.5;
}

// A screen reader reads a number through the text and value interfaces, as it is after each
// change. (The label also sends the value and text change events, which offscreen Qt passes to no
// one.)
void AccessibilityTest::numbersAreReadAsTheyChange() {
    QFETCH(QString, label);
    QFETCH(QStringList, days);
    QFETCH(QString, number);
    QFETCH(double, value);
    QVERIFY(open());
    QWidget* shown = window->widgetOf(*state().control(label));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(shown);
    QVERIFY(iface->textInterface());
    // The label starts with a single character, so the longer numbers of the rows can be told from
    // a text that never changed.
    QCOMPARE(iface->textInterface()->characterCount(), 1); // "0" before
    // The price and the pack size are set for each row, though just the cost depends on them. They
    // come before the typing, so the cost is worked out as the day's cell changes.
    state().cen.userEdit("2.5", 3);
    state().ktab.userEdit("1", 1);
    for (int i = 0; i < days.size(); ++i) {
        auto* box = static_cast<QLineEdit*>(window->widgetOf(*state().t[i]));
        box->setFocus();
        QTest::keyClicks(box, days[i]);
    }

    // This is the interface taken before the typing. It has to give the label's present number,
    // not one it kept from then.
    QVERIFY(iface->state().readOnly);
    QAccessibleTextInterface* text = iface->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), int(number.size()));
    QCOMPARE(text->text(0, text->characterCount()), number);
    QAccessibleValueInterface* number_ = iface->valueInterface();
    QVERIFY(number_);
    QCOMPARE(number_->currentValue().toDouble(), value);
}

void AccessibilityTest::theDriveListIsCalledByWhatItIs() {
    QVERIFY(open());
    window->actionOf(state().op)->trigger();
    QWidget* dialog = svDialogOf(*window);
    QVERIFY(dialog);
    auto* drives = dialog->findChild<QComboBox*>("drv");
    QVERIFY(drives);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(drives);
    QCOMPARE(iface->role(), QAccessible::ComboBox);
    QCOMPARE(iface->text(QAccessible::Name), QString("Диск"));
    QCOMPARE(iface->text(QAccessible::Value), drives->currentText());
    // Without this, two empty texts would have passed the comparison above.
    QVERIFY(!drives->currentText().isEmpty());
    // Its list is under it, and opens as its action.
    QCOMPARE(iface->childCount(), 1);
    QCOMPARE(iface->child(0)->object(), static_cast<QObject*>(drives->view()));
    QVERIFY(iface->actionInterface());
    QVERIFY(iface->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::showMenuAction()));
    // The list has not been opened, so the box must report itself closed, though the list is
    // already its child.
    QVERIFY(!iface->state().expanded);
}

// Makes the application object that the widgets need and runs the private slots. The class is
// declared in this source file, so its moc output is included below.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
