// Keystroke to screen, under the offscreen platform.
//
// A key press in a day cell of the fullest plan (all 56 cells "99", all money boxes filled) runs
// the whole chain: the cell's Change, the recalculation, the cost, the observer writing the sums,
// the total, the cost and the chart into their widgets, and the repaint of the window. That is
// measured against setting the same final texts into the same widgets directly, without any of
// the program's logic, and repainting. A second ratio compares the fullest plan with a plan of
// ones: a tall bar must cost no more than a short one. The last line is the keystroke ratio.
#include "windows/ui/mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTest>

#include <algorithm>
#include <cstdio>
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
        if (!edit_ || !lastWeek_ || !total_ || !cost_) {
            std::fprintf(stderr, "widgets not found\n");
            std::exit(1);
        }
        QApplication::processEvents();
        window_.repaint();

        // The two states a key press alternates between, as the program shows them.
        press(Qt::Key_Backspace);
        after_[0] = shown();
        press(full_.back());
        after_[1] = shown();
    }

    // One key press through the program, until the window is painted again.
    double programPresses(int n) {
        QElapsedTimer clock;
        clock.start();
        for (int k = 0; k < n; ++k) {
            press(Qt::Key_Backspace);
            press(full_.back());
        }
        return double(clock.nsecsElapsed()) / (2 * n);
    }

    // The same widgets given the same final texts directly, then painted.
    double directUpdates(int n) {
        QElapsedTimer clock;
        clock.start();
        for (int k = 0; k < n; ++k) {
            for (const Texts& texts : after_) {
                {
                    const QSignalBlocker block(edit_);
                    edit_->setText(texts.cell);
                }
                lastWeek_->setText(texts.lastWeek);
                total_->setText(texts.total);
                cost_->setText(texts.cost);
                if (QWidget* chart = window_.findChild<QWidget*>("Pic"))
                    chart->update();
                window_.repaint();
            }
        }
        return double(clock.nsecsElapsed()) / (2 * n);
    }

private:
    void press(Qt::Key key) {
        QTest::keyClick(edit_, key);
        window_.repaint();
    }
    void press(QChar ch) {
        QTest::keyClick(edit_, ch.toLatin1());
        window_.repaint();
    }
    Texts shown() const { return {edit_->text(), lastWeek_->text(), total_->text(), cost_->text()}; }

    MainWindow window_;
    QString full_;
    QLineEdit* edit_ = nullptr;
    QLabel* lastWeek_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* cost_ = nullptr;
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
    const int rounds = 15, presses = 100;

    Bench tall("99"), low("1");
    std::vector<double> program, direct, ones;
    tall.programPresses(presses); // warm up
    tall.directUpdates(presses);
    low.programPresses(presses);
    for (int r = 0; r < rounds; ++r) {
        program.push_back(tall.programPresses(presses));
        direct.push_back(tall.directUpdates(presses));
        ones.push_back(low.programPresses(presses));
    }
    const double p = median(program), d = median(direct), o = median(ones);
    std::printf("key press to painted window: %.1f us; same texts set directly: %.1f us; "
                "plan of ones: %.1f us\n",
                p / 1e3, d / 1e3, o / 1e3);
    std::printf("bar height ratio (all 99 / all 1): %.3f (target <= 1.1)\n", p / o);
    std::printf("keystroke ratio: %.3f (target <= 1.2)\n", p / d);
    return 0;
}
