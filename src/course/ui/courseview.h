// The dated course on the main window: the status line under the window, the tooltips with
// dates, the frame round today's cell, the midnight timer and the dialog "Дата начала курса".
//
// The window's part addCourseView makes one CourseView after the window's controls and menus, and
// adds the menu item and the dialog; it mirrors the window's Course
// (course/course.h) through Course::onChanged. The status line is a bar of its own under the
// client area: the window grows by its height and nothing designed moves.
#pragma once

#include "course/ui/datedialog.h"
#include "windows/ui/mainwindow.h"

#include <QColor>
#include <QDate>
#include <QPixmap>
#include <QStringList>
#include <QTextLayout>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QTimer;

namespace tablion {

class Course;

// The three status texts on one line, in the window's font. Where they do not all fit, the
// least useful go first: the course dates (every cell's tooltip has its date), then the packs;
// today's text stays, cut short with "…" only when it alone is too wide. The line's tooltip
// always holds all three, and after them the lines of setTipLines (a course's preparations).
class StatusLine : public QWidget {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);
    // The texts in the order they are shown: course dates, today, packs (empty ones are left out).
    // They are laid out once the event loop takes its next turn, before the window paints (or
    // when the line is painted or asked what it shows first), so that texts set several times
    // over within one pass of the event loop are laid out once.
    void setTexts(const QString& course, const QString& today, const QString& packs);
    // Texts the parts add after the three (empty ones are left out); where the line is narrow
    // they give way before any of the three, the first of them first.
    void setExtras(const QStringList& texts);
    // Lines the tooltip holds after all the texts, which the line itself never shows.
    void setTipLines(const QStringList& lines);
    // What is on the line now, in order, as drawn (an elided text with its "…").
    const QStringList& shown() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fit(bool repaint = true);
    int gap() const;

    // One text of the line, laid out in the line's font when it changes: its width tells what
    // fits, and a paint draws it as laid out. Its picture is the text drawn once on the line's
    // face, with the half gaps on either side, and copied by the paints after that; it is drawn
    // again when the face, the ink or the line's height is not the one it was drawn with. On a
    // scaled screen, or a face that is not one plain colour, the text is drawn directly.
    struct Text {
        QString text;
        std::unique_ptr<QTextLayout> layout;
        int width = 0;
        mutable QPixmap picture;
        mutable QColor pictureFace, pictureInk;
        void set(const QString& to, const QWidget* line);
    };
    // Gives the slot the text: laid out again only when it is not one of the texts kept.
    void take(Text& slot, const QString& to);
    // Draws the text at x from its picture, drawing the picture first where it is missing or
    // stale; false where a picture cannot stand in for the text drawn directly.
    bool drawPicture(QPainter& painter, const Text& text, int x, qreal top) const;
    void textsChanged();
    // Lays out the texts set since the last time; with repaint, repaints what changed.
    void takeTexts(bool repaint);

    Text course_, today_, packs_;
    // The texts set and not laid out yet: course dates, today, packs.
    std::optional<std::array<QString, 3>> pending_;
    bool layoutPosted_ = false; // the layout of the texts set is on its way in the event loop
    std::vector<Text> extras_;
    QStringList tipLines_;
    Text elided_; // a text alone too wide for the line, cut short
    // The texts a slot held last, laid out and drawn, oldest first: typing to and fro, or an
    // undo, shows a text again without laying it out or drawing its glyphs again.
    std::vector<Text> kept_;
    QStringList shown_;
    std::vector<const Text*> shownTexts_;
    int shownEnd_ = 0; // where the gap after the last text shown ends
};

class CourseView : public QObject {
    Q_OBJECT
public:
    explicit CourseView(MainWindow& window);
    ~CourseView() override;

    StatusLine* statusLine() const { return line_; }
    QWidget* todayFrame() const { return frame_; }
    // Elapses at the next midnight, or within a minute, and reads the clock again.
    QTimer* midnightTimer() const { return midnight_; }
    // The dialog "Дата начала курса" while frmdate is loaded; the main window makes it when the
    // form loads and deletes it when the form unloads (addCourseView).
    DateDialog* dateDialog() const;

    // The colour of today's frame: no highlighting uses it.
    static QColor frameColour();

private:
    void sync();
    void armMidnight();

    MainWindow& window_;
    Course& course_;
    StatusLine* line_ = nullptr;
    QWidget* frame_ = nullptr;
    QTimer* midnight_ = nullptr;
    // The week headers v(0)..v(7), painted on the client area: their tooltips are read there.
    std::array<MainWindow::Caption*, 8> headers_{};
    bool tipsShown_ = false;
    QDate tipsStart_; // the start date the tooltips show
};

// The window's part: the menu item "Дата начала курса…", the course's view and its dialog.
std::unique_ptr<QObject> addCourseView(MainWindow& window);
// The course's view of window, made with it.
CourseView* courseViewOf(const MainWindow& window);

} // namespace tablion
