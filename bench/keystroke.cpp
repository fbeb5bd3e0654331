// Keystroke to screen, under the offscreen platform.
//
// Both sides press the same keys into the same day cell of the fullest plan (all 56 cells "99",
// all money boxes filled), t(55), with the caret at its end: Backspace, then '9' again, and
// repaint the whole window after each press:
//   program  the key press runs the whole chain: the line edit's own key handling, the cell's
//            Change, the recalculation, the cost, the observer writing the week sum, the total,
//            the cost and the chart into their widgets; then the window is repainted.
//   direct   the same key press with the line edit's signals blocked, so that it edits its text
//            exactly as before but none of the program's logic runs; then the week sum, the total
//            and the cost are given the same final texts directly, the chart is marked for
//            repainting, and the window is repainted.
// What Qt must do anyway (key handling, setting three label texts, repainting the window with
// its chart) is on both sides; the ratio is the program's own work on top of it. A second ratio
// compares the fullest plan with a plan of ones: a tall bar must cost no more than a short one.
// The last line is the keystroke ratio.
//   bench-keystroke [ROUNDS [PRESSES]]   (41 rounds of 2 x 40 presses by default)
#include "windows/ui/mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace tablion;

namespace {

struct Texts {
    QString cell, lastWeek, total, cost;
};

class Bench {
public:
    explicit Bench(const QString& cellText) : window_(QLocale("ru_RU")), full_(cellText) {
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
        if (!edit_ || !lastWeek_ || !total_ || !cost_ || !chart_) {
            std::fprintf(stderr, "widgets not found\n");
            std::exit(1);
        }
        edit_->setFocus();
        edit_->end(false);
        QApplication::processEvents();
        window_.repaint();

        // The two states a key press alternates between, as the program shows them.
        programPress(Qt::Key_Backspace);
        after_[0] = shown();
        programPress(key());
        after_[1] = shown();
        if (after_[1].cell != full_ || after_[0].total == after_[1].total) {
            std::fprintf(stderr, "the key presses did not reach the plan\n");
            std::exit(1);
        }
    }

    // One key press through the program, until the window is painted again.
    Q_NEVER_INLINE double programPresses(int n) {
        QElapsedTimer clock;
        clock.start();
        for (int k = 0; k < n; ++k) {
            programPress(Qt::Key_Backspace);
            programPress(key());
        }
        return double(clock.nsecsElapsed()) / (2 * n);
    }

    // The same key press with the program's logic cut off, the same final texts set directly,
    // then painted.
    Q_NEVER_INLINE double directUpdates(int n) {
        QElapsedTimer clock;
        clock.start();
        for (int k = 0; k < n; ++k) {
            directPress(Qt::Key_Backspace, after_[0]);
            directPress(key(), after_[1]);
        }
        return double(clock.nsecsElapsed()) / (2 * n);
    }

    // The window shows what the program would have shown after the direct presses.
    bool directShowsTheSame() const {
        return shown().cell == after_[1].cell && shown().total == after_[1].total;
    }

private:
    // The key that types the cell's last character back.
    Qt::Key key() const { return Qt::Key(full_.back().toLatin1()); }
    void programPress(Qt::Key key) {
        QTest::keyClick(edit_, key);
        window_.repaint();
    }
    void directPress(Qt::Key key, const Texts& texts) {
        {
            const QSignalBlocker block(edit_);
            QTest::keyClick(edit_, key);
        }
        lastWeek_->setText(texts.lastWeek);
        total_->setText(texts.total);
        cost_->setText(texts.cost);
        chart_->update();
        window_.repaint();
    }
    Texts shown() const {
        return {edit_->text(), lastWeek_->text(), total_->text(), cost_->text()};
    }

    MainWindow window_;
    QString full_;
    QLineEdit* edit_ = nullptr;
    QLabel* lastWeek_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* cost_ = nullptr;
    QWidget* chart_ = nullptr;
    Texts after_[2];
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 41;
    const int presses = argc > 2 ? std::max(1, std::atoi(argv[2])) : 40;

    // Each press erases the last character of t(55) or types it back: the tall plan goes between
    // "9" and "99", the plan of ones between "" and "1".
    Bench tall("99"), low("1");
    tall.programPresses(presses); // warm up
    tall.directUpdates(presses);
    low.programPresses(presses);
    // The three sides take turns in short rounds, and each ratio is taken within its round, so
    // that a change in the machine's load falls on both sides of it.
    std::vector<double> program, direct, ones, keystroke, height;
    for (int r = 0; r < rounds; ++r) {
        const double p = tall.programPresses(presses);
        const double d = tall.directUpdates(presses);
        const double o = low.programPresses(presses);
        program.push_back(p);
        direct.push_back(d);
        ones.push_back(o);
        keystroke.push_back(p / d);
        height.push_back(p / o);
    }
    if (!tall.directShowsTheSame()) {
        std::fprintf(stderr, "the direct side does not show what the program shows\n");
        return 1;
    }
    std::printf("key press to painted window: %.1f us; same key press and texts set directly: "
                "%.1f us; plan of ones: %.1f us (medians of %d rounds of %d presses)\n",
                median(program) / 1e3, median(direct) / 1e3, median(ones) / 1e3, rounds,
                2 * presses);
    std::printf("bar height ratio (all 99 / all 1): %.3f (target <= 1.1)\n", median(height));
    std::printf("keystroke ratio: %.3f (target <= 1.2)\n", median(keystroke));
    return 0;
}
