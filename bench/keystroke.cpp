// Keystroke to screen, and the chart's repaint with tall and short bars.
//
// Every key press takes the platform's key path (keys.h): under an X server the server itself
// makes the key and, once the window has flushed, a round trip waits until the server has drawn
// the picture; elsewhere QTest's key events enter through QWindowSystemInterface. The first line
// printed says which. Nothing is repainted by hand: the clock stops once the event loop has
// delivered the window's update request with the key's text in the cell, that is once the window
// has repainted what the press made dirty and flushed it to the platform (and, under X, the
// round trip has returned), as it would on screen. Every side does its work in response to the
// key event as it arrives from the platform and nothing is made dirty before it, so that each
// press is painted in one pass on every side; a few presses traced outside the clock print the
// passes a press took on each side.
// Each side presses the same keys into the same day cell of the fullest plan (all 56 cells "99",
// all money boxes filled), t(55), with the caret at its end: Backspace, then '9' again.
//   program  the whole chain: the line edit's key handling, the cell's Change, the recalculation,
//            the cost, the plan's history taking the step (the program's KeeperWindow), the
//            observer writing the week sum, the total, the cost, the chart and the status line
//            into their widgets; then the repaint of the cell, those labels, the chart and the
//            status line.
//   same     the plain program with the same widgets: the program's own window, whose cell
//            takes the key with its signals blocked, so that it edits its text as before but
//            none of the program's logic runs; from its key handler (an event filter on the
//            cell, once the cell has handled the key) the week sum, the total and the cost are
//            given the texts the program gives them, the status line the same texts and tip
//            lines (the same StatusLine, laid out and repainted as the program's is), and the
//            chart is marked dirty where the program's press repainted it (recorded from the
//            program's own presses). What the same widgets cost Qt anyway: program / same is
//            what the program's logic adds.
//   plain    the plain program with the same widgets: the same window and cell as "same", whose key
//            handler works out what the window shows the plain way, as a program without the
//            plan's history, its observers and its course would: it reads the 56 cells and the
//            money boxes from their widgets, sums the weeks and the course, works out the cost
//            and the packs (with the program's own formulas and number texts: leadingValue,
//            numberText, courseCost, course::packsFor, course::packsText) and sets the eight week
//            sums, the total, the cost and the status line, and marks the chart dirty as "same"
//            does. The texts it works out are checked against the program's. program / plain is
//            what the program's design costs over doing the same sums directly.
//   bare     a window of the main window's size that holds nothing but a copy of that cell (the
//            same place, size, font, alignment, margins, maximum length and text): the key
//            press, and the repaint of the cell alone.
// The chart's own repaint (Pic, repainted at once) is timed with a plan of tall bars against a
// plan of short ones: a tall bar must cost no more to paint than a short one.
//   bench-keystroke [ROUNDS [PRESSES]]   (41 rounds of 2 x 40 presses by default)
// Under QT_QPA_PLATFORM=offscreen unless the environment names another platform (xcb under
// Xvfb: see bench/run.sh); the targets differ between the two.
#include "course/calendar.h"
#include "course/course.h"
#include "course/ui/courseview.h"
#include "history/ui/keeperwindow.h"
#include "keys.h"
#include "plan/limits.h"
#include "plan/numbertext.h"
#include "plan/sums.h"
#include "quiet.h"
#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QRegion>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace tablion;

namespace {

using bench::fail;
using bench::KeyPresser;
using bench::makeActive;
using bench::waitUntilShown;

struct Texts {
    QString cell, lastWeek, total, cost;
    QString course, today, packs; // the status line's
    QStringList tip;              // the status line's tip lines
    QRegion chart;                // where the chart was repainted
    QStringList week;             // the plain side's eight week sums
};

// The plain program's key handler on a cell: the cell takes the key first, with its signals
// blocked so that none of the program's logic hears of it, and then afterKey runs, in the same
// pass of the event loop, as the program's handlers run from the cell's textChanged.
class SameHandler : public QObject {
public:
    std::function<void()> afterKey;
    bool active = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!active || inside_ || event->type() != QEvent::KeyPress) return false;
        inside_ = true;
        {
            const QSignalBlocker block(watched);
            QCoreApplication::sendEvent(watched, event);
        }
        inside_ = false;
        afterKey();
        return true;
    }

private:
    bool inside_ = false;
};

// Where a widget was painted since the last take.
class PaintRecorder : public QObject {
public:
    QRegion take() { return std::exchange(painted_, QRegion()); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted_ |= static_cast<QPaintEvent*>(event)->region();
        return false;
    }

private:
    QRegion painted_;
};

// The program's main window with a plan filled in.
class Program {
public:
    explicit Program(const QString& cellText)
        : window_(QLocale("ru_RU")), keeper_(window_, QDir(state_.path()).filePath("state")) {
        window_.setTimersLive(false);
        window_.start();
        FrmMain& s = window_.state();
        for (auto& cell : s.t)
            cell->setText(cellText);
        s.cen.setText("100");
        s.ktab.setText("20");
        s.ku.setText("30");
        edit_ = window_.findChild<QLineEdit*>("t(55)");
        lastWeek_ = window_.findChild<QLabel*>("e(7)");
        total_ = window_.findChild<QLabel*>("tabe");
        cost_ = window_.findChild<QLabel*>("epstab");
        chart_ = window_.findChild<QWidget*>("Pic");
        status_ = window_.findChild<StatusLine*>("status");
        course_ = &courseOf(s);
        if (!edit_ || !lastWeek_ || !total_ || !cost_ || !chart_ || !status_)
            fail("widgets not found");
        for (int i = 0; i < dayCount; ++i)
            if (!(cells_[size_t(i)] =
                      window_.findChild<QLineEdit*>(QStringLiteral("t(%1)").arg(i))))
                fail("a day cell not found");
        for (int w = 0; w < 8; ++w)
            if (!(weeks_[size_t(w)] = window_.findChild<QLabel*>(QStringLiteral("e(%1)").arg(w))))
                fail("a week sum not found");
        price_ = window_.findChild<QLineEdit*>("cen");
        perPack_ = window_.findChild<QLineEdit*>("ktab");
        rate_ = window_.findChild<QLineEdit*>("ku");
        if (!price_ || !perPack_ || !rate_) fail("money boxes not found");
        waitUntilShown(&window_);
        keys_ = std::make_unique<KeyPresser>(&window_, edit_);
        edit_->installEventFilter(&same_);
    }

    MainWindow& window() { return window_; }
    QLineEdit* edit() const { return edit_; }
    QWidget* chart() const { return chart_; }
    FrmMain& state() { return window_.state(); }

    // Puts the caret at the end of t(55) and records the two states a key press alternates
    // between, as the program shows them.
    void prepareKeys() {
        makeActive(&window_);
        // As a click would put it there: the program follows the focus the user moves.
        edit_->setFocus(Qt::MouseFocusReason);
        edit_->end(false);
        QCoreApplication::processEvents();
        full_ = edit_->text();
        key_ = Qt::Key(full_.back().toLatin1());
        // The second round of presses is the one recorded: the first may still repaint what
        // the activation left dirty.
        PaintRecorder chartPaints;
        chart_->installEventFilter(&chartPaints);
        for (int round = 0; round < 2; ++round) {
            chartPaints.take();
            programPress(Qt::Key_Backspace);
            after_[0] = shown();
            after_[0].chart = chartPaints.take();
            programPress(key_);
            after_[1] = shown();
            after_[1].chart = chartPaints.take();
        }
        chart_->removeEventFilter(&chartPaints);
        shownStatus_ = status_->shown();
        if (after_[1].cell != full_ || after_[0].total == after_[1].total ||
            after_[0].packs == after_[1].packs)
            fail("the key presses did not reach the plan and its status line");
        if (after_[0].chart.isEmpty() || after_[1].chart.isEmpty())
            fail("the key presses did not repaint the chart");
        // The plain sums must come to what the program shows, after either key.
        for (int k = 0; k < 2; ++k) {
            const QSignalBlocker block(edit_);
            edit_->setText(after_[k].cell);
            const Texts plain = plainTexts();
            if (plain.lastWeek != after_[k].lastWeek || plain.total != after_[k].total ||
                plain.cost != after_[k].cost || plain.course != after_[k].course ||
                plain.today != after_[k].today || plain.packs != after_[k].packs ||
                plain.tip != after_[k].tip)
                fail("the plain sums do not come to what the program shows");
        }
        {
            const QSignalBlocker block(edit_);
            edit_->setText(full_);
            edit_->end(false);
        }
    }

    Q_NEVER_INLINE double programPresses(int n) {
        makeActive(&window_);
        QElapsedTimer clock;
        clock.start();
        for (int k = 0; k < n; ++k) {
            programPress(Qt::Key_Backspace);
            programPress(key_);
        }
        return double(clock.nsecsElapsed()) / (2 * n);
    }

    Q_NEVER_INLINE double directPresses(int n) {
        same_.afterKey = [this] { setSameTexts(); };
        return sidePresses(n);
    }

    Q_NEVER_INLINE double plainPresses(int n) {
        same_.afterKey = [this] { setPlainTexts(); };
        return sidePresses(n);
    }

    Q_NEVER_INLINE double sidePresses(int n) {
        makeActive(&window_);
        same_.active = true;
        QElapsedTimer clock;
        clock.start();
        for (int k = 0; k < n; ++k) {
            keys_->pressAndPaint(Qt::Key_Backspace, expected(Qt::Key_Backspace));
            keys_->pressAndPaint(key_, expected(key_));
        }
        const double ns = double(clock.nsecsElapsed()) / (2 * n);
        same_.active = false;
        return ns;
    }

    // The window shows what the program would have shown after the direct presses.
    bool directShowsTheSame() const {
        return shown().cell == after_[1].cell && shown().total == after_[1].total &&
               status_->shown() == shownStatus_;
    }

    Q_NEVER_INLINE double chartRepaints(int n) {
        QElapsedTimer clock;
        clock.start();
        for (int k = 0; k < n; ++k)
            chart_->repaint();
        return double(clock.nsecsElapsed()) / n;
    }

private:
    // The cell's text once the key has been handled: Backspace erases the last character, the
    // other key types it back.
    QString expected(Qt::Key key) const {
        return key == Qt::Key_Backspace ? full_.chopped(1) : full_;
    }
    void programPress(Qt::Key key) { keys_->pressAndPaint(key, expected(key)); }
    // The same side's work once its cell has taken the key: the texts the program showed after
    // the same press, found by what the cell now holds.
    void setSameTexts() {
        const Texts& texts = after_[edit_->text() == full_ ? 1 : 0];
        lastWeek_->setText(texts.lastWeek);
        total_->setText(texts.total);
        cost_->setText(texts.cost);
        status_->setTexts(texts.course, texts.today, texts.packs);
        status_->setTipLines(texts.tip);
        chart_->update(texts.chart);
    }
    // The plain program's sums: every cell read from its widget, the weeks, the course, the
    // cost and the packs worked out again from them.
    Texts plainTexts() const {
        std::array<double, dayCount> v;
        for (int i = 0; i < dayCount; ++i)
            v[size_t(i)] = leadingValue(cells_[size_t(i)]->text());
        Texts texts;
        texts.week.resize(8);
        double total = 0;
        for (int w = 0; w < 8; ++w) {
            double sum = 0;
            for (int d = 0; d < 7; ++d)
                sum += v[size_t(7 * w + d)];
            total += sum;
            texts.week[w] = numberText(sum, locale_);
        }
        texts.lastWeek = texts.week[7];
        texts.total = numberText(total, locale_);
        const double price = leadingValue(price_->text());
        const double perPack = leadingValue(perPack_->text());
        const double rate = leadingValue(rate_->text());
        const double cost = courseCost(total, price, perPack, rate);
        texts.cost = std::isfinite(cost) ? numberText(cost, locale_) : QStringLiteral("—");
        texts.course = course::noStart;
        if (const auto packs = course::packsFor(total, perPack, price, rate, 0)) {
            const bool paid = price >= money::minPrice;
            texts.packs = packs->packs == 0
                              ? course::noNeed
                              : course::packsText(
                                    packs->packs, numberText(packs->leftover, locale_),
                                    !paid                        ? QString()
                                    : std::isfinite(packs->cost) ? numberText(packs->cost, locale_)
                                                                 : QStringLiteral("—"));
        }
        return texts;
    }
    // The plain side's work once its cell has taken the key: its own sums into the widgets,
    // and the chart marked dirty where the program's press repainted it.
    void setPlainTexts() {
        const Texts texts = plainTexts();
        for (int w = 0; w < 8; ++w)
            weeks_[size_t(w)]->setText(texts.week[w]);
        total_->setText(texts.total);
        cost_->setText(texts.cost);
        status_->setTexts(texts.course, texts.today, texts.packs);
        status_->setTipLines(texts.tip);
        chart_->update(after_[edit_->text() == full_ ? 1 : 0].chart);
    }
    Texts shown() const {
        const Course& course = *course_;
        return {edit_->text(),
                lastWeek_->text(),
                total_->text(),
                cost_->text(),
                course.courseText(),
                course.todayText(),
                course.packsText(),
                course.packsTip(),
                {},
                {}};
    }

    QTemporaryDir state_; // the recovery folder is the bench's own
    MainWindow window_;
    KeeperWindow keeper_; // the plan's history takes every key press, as in the program
    QLineEdit* edit_ = nullptr;
    QLabel* lastWeek_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* cost_ = nullptr;
    QWidget* chart_ = nullptr;
    StatusLine* status_ = nullptr;
    const Course* course_ = nullptr;
    std::array<QLineEdit*, dayCount> cells_{};
    std::array<QLabel*, 8> weeks_{};
    QLineEdit* price_ = nullptr;
    QLineEdit* perPack_ = nullptr;
    QLineEdit* rate_ = nullptr;
    QLocale locale_{"ru_RU"};
    QStringList shownStatus_; // the status line as the program left it
    std::unique_ptr<KeyPresser> keys_;
    SameHandler same_;
    QString full_;
    Qt::Key key_ = Qt::Key_9;
    Texts after_[2];
};

// A window of the main window's size holding only a copy of one of its line edits.
class BareCell {
public:
    explicit BareCell(const QWidget* mainWindow, const QLineEdit* model) {
        window_.resize(mainWindow->size());
        window_.setPalette(mainWindow->palette());
        edit_ = new QLineEdit(&window_);
        edit_->setGeometry(QRect(model->mapTo(mainWindow, QPoint(0, 0)), model->size()));
        edit_->setFont(model->font());
        edit_->setPalette(model->palette());
        edit_->setAlignment(model->alignment());
        edit_->setTextMargins(model->textMargins());
        edit_->setMaxLength(model->maxLength());
        edit_->setFrame(model->hasFrame());
        edit_->setText(model->text());
        window_.move(mainWindow->pos());
        window_.show();
        waitUntilShown(&window_);
        keys_ = std::make_unique<KeyPresser>(&window_, edit_);
        makeActive(&window_);
        edit_->setFocus(Qt::MouseFocusReason);
        edit_->end(false);
        full_ = model->text();
        key_ = Qt::Key(full_.back().toLatin1());
    }

    Q_NEVER_INLINE double presses(int n) {
        makeActive(&window_);
        QElapsedTimer clock;
        clock.start();
        for (int k = 0; k < n; ++k) {
            keys_->pressAndPaint(Qt::Key_Backspace, full_.chopped(1));
            keys_->pressAndPaint(key_, full_);
        }
        return double(clock.nsecsElapsed()) / (2 * n);
    }

    QString text() const { return edit_->text(); }
    QWidget* window() { return &window_; }

private:
    QWidget window_;
    QLineEdit* edit_ = nullptr;
    std::unique_ptr<KeyPresser> keys_;
    QString full_;
    Qt::Key key_ = Qt::Key_9;
};

// Fills the plan with bars of two alternating heights, so that no two neighbours are painted as
// one: "13" and "12" reach close to the top of the chart, "1" and "0" stay at its foot.
void fillBars(FrmMain& s, const char* even, const char* odd) {
    for (std::size_t i = 0; i < s.t.size(); ++i)
        s.t[i]->setText(QString::fromLatin1(i % 2 ? odd : even));
    QCoreApplication::processEvents();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = 1;
    QApplication app(qtArgc, argv);
    bench::dropPlatformNotes();
    look::setUpApplication();
    bench::useXKeys();
    const bool offscreen = QGuiApplication::platformName() == u"offscreen";
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 41;
    const int presses = argc > 2 ? std::max(1, std::atoi(argv[2])) : 40;

    // Each press erases the last character of t(55) or types it back: "99" and "9".
    Program program("99");
    program.prepareKeys();
    BareCell bare(&program.window(), program.edit());
    if (bare.text() != program.edit()->text())
        fail("the bare cell does not start as the program's");

    Program chart("13");
    chart.window().move(program.window().pos());

    program.programPresses(presses); // warm up
    program.directPresses(presses);
    program.plainPresses(presses);
    bare.presses(presses);
    fillBars(chart.state(), "13", "12");
    chart.chartRepaints(presses);

    // A few presses of each side traced outside the clock: the window's paint passes per press.
    const int traced = 10;
    auto passes = [&](QWidget* window, auto press) {
        const bench::PaintPasses trace(window);
        press(traced);
        return double(trace.count()) / (2 * traced);
    };
    const double programPasses =
        passes(&program.window(), [&](int n) { program.programPresses(n); });
    const double barePasses = passes(bare.window(), [&](int n) { bare.presses(n); });
    const double directPasses = passes(&program.window(), [&](int n) { program.directPresses(n); });
    const double plainPasses = passes(&program.window(), [&](int n) { program.plainPresses(n); });

    // The sides take turns in short rounds, and each ratio is taken within its round, so that a
    // change in the machine's load falls on both sides of it.
    std::vector<double> p, b, d, q, tall, low, keystroke, plainProgram, sameWidgets, widgetsOnly,
        height;
    for (int r = 0; r < rounds; ++r) {
        const double pr = program.programPresses(presses);
        const double br = bare.presses(presses);
        const double dr = program.directPresses(presses);
        const double qr = program.plainPresses(presses);
        fillBars(chart.state(), "13", "12");
        const double tr = chart.chartRepaints(2 * presses);
        fillBars(chart.state(), "1", "0");
        const double lr = chart.chartRepaints(2 * presses);
        p.push_back(pr);
        b.push_back(br);
        d.push_back(dr);
        q.push_back(qr);
        tall.push_back(tr);
        low.push_back(lr);
        keystroke.push_back(pr / br);
        plainProgram.push_back(pr / qr);
        sameWidgets.push_back(pr / dr);
        widgetsOnly.push_back(dr / br);
        height.push_back(tr / lr);
    }
    if (!program.directShowsTheSame()) fail("the direct side does not show what the program shows");

    std::printf("platform: %s, keys through %s; medians of %d rounds of %d presses\n",
                qPrintable(QGuiApplication::platformName()), bench::keysThrough(), rounds,
                2 * presses);
    std::printf("key press to painted window: program %.1f us, bare cell %.1f us, plain program "
                "with the same widgets %.1f us, same widgets with the texts set directly %.1f us\n",
                median(p) / 1e3, median(b) / 1e3, median(q) / 1e3, median(d) / 1e3);
    std::printf(
        "paint passes of the window per press (%d traced): program %.2f, bare cell %.2f, plain "
        "program %.2f, same widgets %.2f\n",
        2 * traced, programPasses, barePasses, plainPasses, directPasses);
    std::printf("chart repaint: tall bars %.1f us, short bars %.1f us\n", median(tall) / 1e3,
                median(low) / 1e3);
    // program / bare is the product of these two: what the program's logic adds to the repaint
    // of its widgets, and what that repaint costs against the bare cell's.
    std::printf("same widgets with the texts set directly against the bare cell: %.3f (for "
                "comparison)\n",
                median(widgetsOnly));
    std::printf("program against the same widgets with the texts set directly: %.3f (for "
                "comparison: what all of the program's work adds)\n",
                median(sameWidgets));
    std::printf("bar height ratio (chart repaint, tall / short bars): %.3f (target <= 1.1)\n",
                median(height));
    std::printf("keystroke ratio (program / plain program with the same widgets, status line "
                "included): %.3f (target <= 1.0)\n",
                median(plainProgram));
    std::printf("keystroke ratio (program / bare cell): %.3f (target <= %.1f)\n", median(keystroke),
                offscreen ? 2.2 : 1.4);
    return 0;
}
