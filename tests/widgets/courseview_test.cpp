// The dated course on screen: the status line under the window (the window grows by its height
// and nothing else moves; its texts fit, the least useful cut first), the dated tooltips, the
// frame round today's cell, and the dialog "Дата начала курса" with its buttons, Escape and
// close box.
#include "course/course.h"
#include "course/frmdate.h"
#include "course/ui/courseview.h"
#include "course/ui/datedialog.h"
#include "stack/preparations.h"
#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace tablion;

namespace {

QDate iso(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

} // namespace

class CourseViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void windowGrowsByTheStatusLineOnly();
    void statusTextsFit_data();
    void statusTextsFit();
    void statusLineRepaintsWhatChanged();
    void statusLineDrawsKeptTexts();
    void tooltipsCarryDates();
    void tooltipAddsEveryPreparation();
    void todayIsFramed();
    void dialogButtons_data();
    void dialogButtons();

private:
    bool open();
    FrmMain& state() { return window->state(); }
    Course& course() { return courseOf(state()); }
    QLineEdit* cell(int i) { return dynamic_cast<QLineEdit*>(window->widgetOf(*state().t[i])); }
    StatusLine* line() { return courseViewOf(*window)->statusLine(); }
    // A plan of the slide's eight weeks, the fullest money boxes and a date, today inside it.
    void fill(const QString& cen, const QString& ktab, const QString& ku);

    std::unique_ptr<MainWindow> window;
};

void CourseViewTest::initTestCase() {
    look::setUpApplication();
    if (QStyle* style = QStyleFactory::create("Fusion")) QApplication::setStyle(style);
}

void CourseViewTest::cleanup() {
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool CourseViewTest::open() {
    window = std::make_unique<MainWindow>(QLocale(QLocale::Russian, QLocale::Russia));
    window->setTimersLive(false);
    window->start();
    return QTest::qWaitForWindowActive(window.get());
}

void CourseViewTest::fill(const QString& cen, const QString& ktab, const QString& ku) {
    state().opg.userClick();
    state().ch3.userClick();
    state().cen.userEdit(cen, int(cen.size()));
    state().ktab.userEdit(ktab, int(ktab.size()));
    state().ku.userEdit(ku, int(ku.size()));
}

void CourseViewTest::windowGrowsByTheStatusLineOnly() {
    QVERIFY(open());
    QStatusBar* bar = window->statusBar();
    QVERIFY(bar->isVisible());
    QWidget* client = window->centralWidget();
    QCOMPARE(client->size(), QSize(529, 342));
    QCOMPARE(client->y(), window->menuBar()->height());
    QCOMPARE(bar->y(), client->geometry().bottom() + 1);
    QCOMPARE(window->height(), window->menuBar()->height() + 342 + bar->height());
    // The line speaks in the window's face, as the menus do (the client area's own face is the
    // day cells' bold one, which they inherit).
    QCOMPARE(bar->font(), window->menuBar()->font());
    QCOMPARE(line()->shown(), QStringList{course::noStart});
    // A menu item's status tip never hides the line.
    bar->showMessage("x");
    QVERIFY(line()->isVisible());
    bar->clearMessage();
}

void CourseViewTest::statusTextsFit_data() {
    QTest::addColumn<bool>("dated");
    QTest::addColumn<QString>("cen");
    QTest::addColumn<QString>("ku");
    QTest::addColumn<int>("extraWidth");    // pixels the window is made wider by
    QTest::addColumn<QStringList>("kinds"); // which texts show: course, today, packs

    QTest::newRow("no date, packs") << false << "12.5"
                                    << "" << 0 << QStringList{"course", "packs"};
    QTest::newRow("dated: the course dates go first") << true << "12.5"
                                                      << "" << 0 << QStringList{"today", "packs"};
    QTest::newRow("dated, the widest money: the packs go next")
        << true << "999999"
        << "999999" << 0 << QStringList{"today"};
    QTest::newRow("dated, a wider window shows all three")
        << true << "12.5"
        << "" << 300 << QStringList{"course", "today", "packs"};
    QTest::newRow("dated, a narrow window cuts today short") << true << "12.5"
                                                             << "" << -400 << QStringList{"today"};
}

void CourseViewTest::statusTextsFit() {
    QFETCH(bool, dated);
    QFETCH(QString, cen);
    QFETCH(QString, ku);
    QFETCH(int, extraWidth);
    QFETCH(QStringList, kinds);

    QVERIFY(open());
    course().setToday(iso("2027-01-13"));
    if (dated) course().setStart(iso("2027-01-04"));
    fill(cen, "20", ku);
    // The window has a fixed size; the line's fitting is tried at other widths by fixing
    // another one.
    window->setFixedWidth(window->width() + extraWidth);
    QCoreApplication::processEvents();

    const QMap<QString, QString> texts = {{"course", course().courseText()},
                                          {"today", course().todayText()},
                                          {"packs", course().packsText()}};
    const QStringList shown = line()->shown();
    QCOMPARE(shown.size(), kinds.size());
    const QFontMetrics metrics = line()->fontMetrics();
    int width = 0;
    for (int k = 0; k < kinds.size(); ++k) {
        const QString& full = texts[kinds[k]];
        if (shown[k] != full) {
            // Only a text left alone is cut, and then with its "…".
            QCOMPARE(kinds.size(), 1);
            QVERIFY2(shown[k].endsWith(u'…') && full.startsWith(shown[k].chopped(1)),
                     qPrintable(shown[k]));
        }
        width += metrics.horizontalAdvance(shown[k]);
    }
    width += (kinds.size() - 1) * metrics.horizontalAdvance(u'M') * 2;
    QVERIFY2(width <= line()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(width).arg(line()->width())));
    QVERIFY(line()->height() >= metrics.height());
    // The line's tooltip holds every text, shown or not.
    for (const QString& text : texts)
        if (!text.isEmpty()) QVERIFY(line()->toolTip().contains(text));
}

// The line repaints only from the first text that changed on: what the window shows after a
// run of changes is what a whole repaint shows.
void CourseViewTest::statusLineRepaintsWhatChanged() {
    QVERIFY(open());
    window->resize(window->width() + 300, window->height());
    course().setToday(iso("2027-01-13"));
    course().setStart(iso("2027-01-04"));
    fill("12.5", "20", "");
    QCoreApplication::processEvents();
    QScreen* screen = window->screen();
    auto onScreen = [&] {
        QCoreApplication::processEvents();
        const QRect at(line()->mapTo(window.get(), QPoint(0, 0)), line()->size());
        return screen->grabWindow(window->winId(), at.x(), at.y(), at.width(), at.height())
            .toImage();
    };
    // The packs alone, today and the packs, a shorter text, then a text fewer.
    const std::function<void()> changes[] = {
        [&] { state().cen.userEdit("999", 3); }, [&] { state().t[9]->userEdit("5", 1); },
        [&] { state().cen.userEdit("1", 1); },   [&] { state().ku.userEdit("999999", 6); },
        [&] { state().cen.userEdit("", 0); },    [&] { course().setStart(QDate()); },
    };
    for (const auto& change : changes) {
        const QStringList before = line()->shown();
        change();
        QVERIFY(line()->shown() != before);
        const QImage partly = onScreen();
        line()->repaint();
        QCOMPARE(onScreen(), partly);
    }
}

// A text shown again comes from what the line drew of it before: it shows as the text drawn on
// the line's face, and in the colours the line has now.
void CourseViewTest::statusLineDrawsKeptTexts() {
    StatusLine line;
    line.setFont(look::font(9.75, false));
    line.resize(500, line.sizeHint().height());
    line.show();
    QVERIFY(QTest::qWaitForWindowExposed(&line));
    const QString today = QStringLiteral("Сегодня 13.01: 10-й день, 5 таб.");
    const QString packs[] = {QStringLiteral("Упаковок: 9, останется 12 таб."),
                             QStringLiteral("Упаковок: 10, останется 8 таб.")};
    auto shows = [&line](const QString& course, const QString& day, const QString& pack) {
        line.setTexts(course, day, pack);
        QCoreApplication::processEvents();
        return line.grab().toImage();
    };
    // The text alone, as the line draws a text: on its face, from the margin, centred upright.
    QImage drawn(line.size(), QImage::Format_RGB32);
    drawn.fill(line.palette().color(QPalette::Window));
    {
        QPainter painter(&drawn);
        painter.setPen(line.palette().color(QPalette::WindowText));
        QTextLayout layout(today, line.font(), &line);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QFontMetricsF metrics(line.font());
        layout.draw(&painter, QPointF(4, (line.height() - metrics.ascent() - metrics.descent()) / 2));
    }
    QCOMPARE(shows("", today, "").convertToFormat(QImage::Format_RGB32), drawn);
    QCOMPARE(shows("", "", today).convertToFormat(QImage::Format_RGB32), drawn);

    const QImage first = shows("", today, packs[0]);
    QVERIFY(shows("", today, packs[1]) != first);
    QCOMPARE(shows("", today, packs[0]), first);
    // New colours: what was kept is drawn again in them.
    QPalette colours = line.palette();
    colours.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0));
    colours.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    line.setPalette(colours);
    StatusLine fresh;
    fresh.setFont(line.font());
    fresh.setPalette(colours);
    fresh.resize(line.size());
    fresh.setTexts("", today, packs[1]);
    const QImage expected = fresh.grab().toImage();
    QCOMPARE(shows("", today, packs[1]), expected);
    QVERIFY(expected != shows("", today, packs[0]));
}

void CourseViewTest::tooltipsCarryDates() {
    QVERIFY(open());
    // The week headers are painted on the client area, which shows their tooltips.
    auto header = [this](int w) { return window->caption(QStringLiteral("v(%1)").arg(w)); };
    QCOMPARE(cell(9)->toolTip(), QStringLiteral("10-й День"));
    QCOMPARE(header(1)->toolTip, QStringLiteral("Вторая неделя"));
    course().setStart(iso("2027-01-06"));
    QCOMPARE(cell(9)->toolTip(), QStringLiteral("10-й День — ср, 13 января 2027"));
    QCOMPARE(header(1)->toolTip, QStringLiteral("Вторая неделя — 11.01–17.01"));
    course().setStart(QDate());
    QCOMPARE(cell(9)->toolTip(), QStringLiteral("10-й День"));
    QCOMPARE(header(7)->toolTip, QStringLiteral("Восьмая неделя"));
}

void CourseViewTest::tooltipAddsEveryPreparation() {
    QVERIFY(open());
    course().setToday(iso("2027-01-13"));
    course().setStart(iso("2027-01-04"));
    fill("80", "20", "");
    const QStringList texts = {course().courseText(), course().todayText(), course().packsText()};
    const QString alone = texts.join(u'\n');
    QCOMPARE(line()->toolTip(), alone);
    Preparations& preparations = *preparationsOf(state());
    QVERIFY(preparations.add("Креатин").ok());
    state().t[0]->userEdit("5", 1);
    state().cen.userEdit("40", 2);
    state().ktab.userEdit("5", 1);
    QVERIFY(preparations.show(0));
    // The line shows what it showed; only its tooltip tells of every preparation.
    const QStringList all = {course().courseText(),          course().todayText(),
                             course().packsText(),           "Препарат 1: 9 уп. по 20 таб., 720",
                             "Креатин: 1 уп. по 5 таб., 40", "Все препараты: 760"};
    QCOMPARE(line()->toolTip().split(u'\n'), all);
    QVERIFY(!line()->shown().join(' ').contains("Все препараты"));
    QCOMPARE(line()->accessibleDescription(), course().packsTip().join("; "));
    QVERIFY(preparations.remove(1));
    QCOMPARE(line()->toolTip(), alone);
    QCOMPARE(line()->accessibleDescription(), QString());
}

void CourseViewTest::todayIsFramed() {
    QVERIFY(open());
    QWidget* frame = courseViewOf(*window)->todayFrame();
    course().setToday(iso("2027-01-13"));
    QVERIFY(!frame->isVisible());
    course().setStart(iso("2027-01-04"));
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->geometry(), cell(9)->geometry().adjusted(-3, -3, 3, 3));
    // Wednesdays marked: the cell keeps the highlighting's colour, the frame stays round it.
    window->actionOf(state().vsr)->trigger();
    QCoreApplication::processEvents();
    const QImage image = window->centralWidget()->grab().toImage();
    const QRect ring = frame->geometry();
    QCOMPARE(image.pixelColor(ring.left() + 1, ring.center().y()), CourseView::frameColour());
    QCOMPARE(image.pixelColor(ring.center().x(), ring.bottom() - 1), CourseView::frameColour());
    QCOMPARE(image.pixelColor(cell(9)->geometry().left() + 3, cell(9)->geometry().top() + 3),
             look::toQColor(0x0080FF80));

    // Midnight: the frame moves to the next day's cell.
    course().setToday(iso("2027-01-14"));
    QCOMPARE(frame->geometry(), cell(10)->geometry().adjusted(-3, -3, 3, 3));
    course().setToday(iso("2027-03-01"));
    QVERIFY(!frame->isVisible());
    course().setToday(iso("2027-02-28"));
    QCOMPARE(frame->geometry(), cell(55)->geometry().adjusted(-3, -3, 3, 3));
    course().setStart(QDate());
    QVERIFY(!frame->isVisible());

    // The window's own timer reads the clock again: the day that has begun is framed.
    course().setStart(iso("2027-01-04"));
    course().setToday(iso("2027-01-13"));
    QTimer* midnight = courseViewOf(*window)->midnightTimer();
    QVERIFY(midnight->isActive());
    QVERIFY(midnight->remainingTime() <= 60'000);
    course().clock().set(iso("2027-01-14"));
    QCOMPARE(frame->geometry(), cell(9)->geometry().adjusted(-3, -3, 3, 3));
    midnight->start(0);
    QTRY_COMPARE(frame->geometry(), cell(10)->geometry().adjusted(-3, -3, 3, 3));
    QCOMPARE(course().todayCell(), 10);
    QVERIFY(midnight->isActive());
}

void CourseViewTest::dialogButtons_data() {
    QTest::addColumn<QString>("press"); // a button's name, "escape" or "close"
    QTest::addColumn<QDate>("start");
    QTest::newRow("ОК") << "ok" << iso("2027-01-11");
    QTest::newRow("Без даты") << "bez" << QDate();
    QTest::newRow("Отмена") << "otm" << iso("2026-06-01");
    QTest::newRow("Escape") << "escape" << iso("2026-06-01");
    QTest::newRow("close box") << "close" << iso("2026-06-01");
    QTest::newRow("a double click on a day") << "activate" << iso("2027-01-11");
}

void CourseViewTest::dialogButtons() {
    QFETCH(QString, press);
    QFETCH(QDate, start);

    QVERIFY(open());
    course().setToday(iso("2027-01-13"));
    course().setStart(iso("2026-06-03"));
    window->actionOf(course().dnk)->trigger();
    QCoreApplication::processEvents();
    DateDialog* dialog = courseViewOf(*window)->dateDialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(window->windowOf(course().frmdate()), dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Дата начала курса"));
    QVERIFY(!window->isEnabled());
    QVERIFY(dialog->isEnabled());
    QCalendarWidget* calendar = dialog->calendar();
    QCOMPARE(calendar->firstDayOfWeek(), Qt::Monday);
    QCOMPARE(calendar->locale().language(), QLocale::Russian);
    QCOMPARE(calendar->selectedDate(), iso("2026-06-01"));
    QCOMPARE(dialog->button("ok")->text(), QStringLiteral("ОК"));
    QCOMPARE(dialog->button("bez")->text(), QStringLiteral("Без даты"));
    QCOMPARE(dialog->button("otm")->text(), QStringLiteral("Отмена"));
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        QVERIFY2(b->sizeHint().width() <= b->width(), qPrintable(b->text()));

    // The user picks Thursday 14 January 2027.
    calendar->setSelectedDate(iso("2027-01-14"));
    QCOMPARE(course().frmdate()->kal.date(), iso("2027-01-14"));
    if (press == u"escape")
        QTest::keyClick(calendar, Qt::Key_Escape);
    else if (press == u"close")
        dialog->close();
    else if (press == u"activate")
        emit calendar->activated(iso("2027-01-14"));
    else
        QTest::mouseClick(dialog->button(press), Qt::LeftButton);
    QCoreApplication::processEvents();

    QVERIFY(!course().frmdate());
    QVERIFY(!courseViewOf(*window)->dateDialog());
    QVERIFY(window->isEnabled());
    QCOMPARE(course().start(), start);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window->findChild<DateDialog*>());
}

QTEST_MAIN(CourseViewTest)
#include "courseview_test.moc"
