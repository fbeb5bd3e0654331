#include "course/ui/courseview.h"

#include "course/course.h"
#include "course/frmdate.h"
#include "course/ui/datedialog.h"
#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <QAction>
#include <QDateTime>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace tablion {

namespace {

constexpr int margin = 4; // pixels left and right of the line's texts

// A frame drawn round a cell, under it: only its ring shows between the cell and its
// neighbours, and the cell's own colour stays the highlighting's.
class TodayFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QPen pen(CourseView::frameColour(), 2);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

constexpr int ring = 3; // pixels between a cell's edge and the outer edge of its frame

} // namespace

// ---- StatusLine ----

StatusLine::StatusLine(QWidget* parent) : QWidget(parent) {
    setObjectName("status");
    // It fills its own background, so a changed text repaints the line alone, not the status
    // bar and the window under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

int StatusLine::gap() const {
    return fontMetrics().horizontalAdvance(u'M') * 2;
}

QSize StatusLine::sizeHint() const {
    return {0, fontMetrics().height() + 4};
}
QSize StatusLine::minimumSizeHint() const {
    return sizeHint();
}

void StatusLine::Text::set(const QString& to, const QWidget* line) {
    text = to;
    layout = std::make_unique<QTextLayout>(text, line->font(), line);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    const QTextLine first = layout->createLine();
    layout->endLayout();
    // As QFontMetrics measures it.
    width = first.isValid() ? qRound(first.horizontalAdvance()) : 0;
}

void StatusLine::take(Text& slot, const QString& to) {
    // A few are enough for typing to and fro; the oldest goes first.
    constexpr size_t keptAtMost = 8;
    const auto found = std::find_if(kept_.begin(), kept_.end(),
                                    [&to](const Text& kept) { return kept.text == to; });
    Text next;
    if (found != kept_.end()) {
        next = std::move(*found);
        kept_.erase(found);
    } else {
        next.set(to, this);
    }
    if (slot.layout && !slot.text.isEmpty()) {
        if (kept_.size() >= keptAtMost) kept_.erase(kept_.begin());
        kept_.push_back(std::move(slot));
    }
    slot = std::move(next);
}

void StatusLine::setTexts(const QString& course, const QString& today, const QString& packs) {
    const std::array<QString, 3> texts = {course, today, packs};
    if (pending_ ? *pending_ == texts
                 : course == course_.text && today == today_.text && packs == packs_.text)
        return;
    pending_ = texts;
    // Laid out once in this pass of the event loop, after everything the event being handled
    // sets and before the window's paint (posted at a lower priority): the line repaints only
    // from the first text that changed.
    if (!layoutPosted_) {
        layoutPosted_ = true;
        QMetaObject::invokeMethod(this, [this] { takeTexts(true); }, Qt::QueuedConnection);
    }
    textsChanged();
}

const QStringList& StatusLine::shown() const {
    // Asked before the next paint, the line tells what that paint will show.
    if (pending_) const_cast<StatusLine*>(this)->takeTexts(true);
    return shown_;
}

void StatusLine::takeTexts(bool repaint) {
    layoutPosted_ = false;
    if (!pending_) return;
    const std::array<QString, 3> texts = *std::exchange(pending_, std::nullopt);
    // Only a text that changed is laid out again: most changes are of the packs alone.
    Text* const lines[3] = {&course_, &today_, &packs_};
    for (int k = 0; k < 3; ++k)
        if (texts[k] != lines[k]->text) take(*lines[k], texts[k]);
    fit(repaint);
}

void StatusLine::setExtras(const QStringList& texts) {
    QStringList kept;
    for (const QString& text : texts)
        if (!text.isEmpty()) kept << text;
    QStringList now;
    for (const Text& text : extras_)
        now << text.text;
    if (kept == now) return;
    extras_.resize(kept.size());
    for (int k = 0; k < kept.size(); ++k)
        if (extras_[k].text != kept[k] || !extras_[k].layout) take(extras_[k], kept[k]);
    textsChanged();
}

void StatusLine::setTipLines(const QStringList& lines) {
    if (lines == tipLines_) return;
    tipLines_ = lines;
    textsChanged();
}

void StatusLine::textsChanged() {
    QStringList all;
    if (pending_) {
        for (const QString& text : *pending_)
            if (!text.isEmpty()) all << text;
    } else {
        for (const Text* text : {&course_, &today_, &packs_})
            if (!text->text.isEmpty()) all << text->text;
    }
    for (const Text& text : extras_)
        all << text.text;
    setAccessibleName(all.join(QStringLiteral("; ")));
    setAccessibleDescription(tipLines_.join(QStringLiteral("; ")));
    setToolTip((all + tipLines_).join(u'\n'));
    // Texts waiting to be laid out are fitted when the line is painted, as they are.
    if (!pending_) fit();
}

void StatusLine::fit(bool repaint) {
    const int room = width() - 2 * margin;
    // Shown in this order; dropped in the order of drop below.
    struct Entry {
        const Text* text;
        bool kept;
    };
    std::vector<Entry> entries = {{&course_, !course_.text.isEmpty()},
                                  {&today_, !today_.text.isEmpty()},
                                  {&packs_, !packs_.text.isEmpty()}};
    std::vector<size_t> drops;
    for (const Text& text : extras_) {
        drops.push_back(entries.size());
        entries.push_back({&text, true});
    }
    drops.push_back(0);
    drops.push_back(2);
    auto needed = [&] {
        int w = 0, n = 0;
        for (const Entry& e : entries)
            if (e.kept) {
                w += e.text->width;
                ++n;
            }
        return w + std::max(0, n - 1) * gap();
    };
    for (size_t drop : drops)
        if (needed() > room) {
            int kept = 0;
            for (const Entry& e : entries)
                kept += e.kept;
            if (kept > 1) entries[drop].kept = false;
        }
    std::vector<const Text*> texts;
    for (const Entry& e : entries)
        if (e.kept) texts.push_back(e.text);
    if (texts.size() == 1 && texts[0]->width > room) {
        const QString cut =
            fontMetrics().elidedText(texts[0]->text, Qt::ElideRight, std::max(0, room));
        if (cut != elided_.text || !elided_.layout) elided_.set(cut, this);
        texts[0] = &elided_;
    }
    QStringList shown;
    for (const Text* text : texts)
        shown << text->text;
    // The same words may now come from another text (one slot emptied as another took its
    // words): the paints draw the texts that hold them now.
    if (shown == shown_) {
        shownTexts_ = std::move(texts);
        return;
    }
    // The texts before the first that changed stay where they are: the line is painted again
    // from the rule before it on, to the end of the longer of the old texts and the new.
    int first = 0, x = margin;
    while (first < shown.size() && first < shown_.size() && shown[first] == shown_[first])
        x += texts[first++]->width + gap();
    const int left = first == 0 ? 0 : x - gap() / 2;
    shown_ = shown;
    // Past the last text and its gap, where no glyph reaches, the line shows its face alone.
    int end = margin;
    for (const Text* text : texts)
        end += text->width + gap();
    const int right = std::min(width(), std::max(end, shownEnd_));
    shownEnd_ = end;
    shownTexts_ = std::move(texts);
    if (repaint && right > left) update(QRect(left, 0, right - left, height()));
}

void StatusLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    takeTexts(false);
    fit();
}

void StatusLine::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::FontChange) return;
    takeTexts(false);
    for (Text* text : {&course_, &today_, &packs_})
        text->set(text->text, this);
    for (Text& text : extras_)
        text.set(text.text, this);
    elided_ = Text();
    kept_.clear();
    shown_.clear();
    shownTexts_.clear();
    fit();
}

void StatusLine::paintEvent(QPaintEvent* event) {
    // Texts set since the last paint and not laid out yet (a paint forced before the pass's
    // layout): what changed outside the paint's region is painted next.
    takeTexts(true);
    const QRect dirty = event->rect();
    QPainter painter(this);
    painter.fillRect(dirty, palette().brush(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    // Each text centred on the line as a one-line text in its box is drawn.
    const QFontMetricsF metrics(font());
    const qreal textHeight = metrics.ascent() + metrics.descent();
    const qreal top = (height() - textHeight) / 2;
    int x = margin;
    for (const Text* text : shownTexts_) {
        const int mid = x - gap() / 2;
        if (x > margin && mid >= dirty.left() && mid <= dirty.right()) {
            // A thin rule between two texts, in the middle of the gap.
            painter.save();
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawLine(mid, 3, mid, height() - 4);
            painter.restore();
        }
        // A text is drawn only where the paint reaches it, its half gaps included; one larger
        // than its box is cut at the box.
        if (QRect(mid, 0, text->width + gap(), height()).intersects(dirty)) {
            const QRect box(x, 0, width() - x, height());
            const bool clip = text->width > box.width() || textHeight > box.height();
            if (clip) {
                painter.save();
                painter.setClipRect(box, Qt::IntersectClip);
                text->layout->draw(&painter, QPointF(x, top));
                painter.restore();
            } else if (!drawPicture(painter, *text, x, top)) {
                text->layout->draw(&painter, QPointF(x, top));
            }
        }
        x += text->width + gap();
    }
}

bool StatusLine::drawPicture(QPainter& painter, const Text& text, int x, qreal top) const {
    // Copied pixel for pixel only onto a plain face, at the screen's own scale.
    const QBrush& face = palette().brush(QPalette::Window);
    const qreal ratio = painter.device()->devicePixelRatio();
    if (face.style() != Qt::SolidPattern || ratio != 1.0 || !face.isOpaque()) return false;
    // From just after the rule before the text to the rule after it.
    const int before = gap() / 2 - 1;
    const QSize size(text.width + gap() - 1, height());
    const QColor ink = palette().color(QPalette::WindowText);
    if (text.picture.size() != size || text.pictureFace != face.color() || text.pictureInk != ink) {
        text.picture = QPixmap(size);
        text.pictureFace = face.color();
        text.pictureInk = ink;
        text.picture.fill(face.color());
        QPainter on(&text.picture);
        on.setPen(ink);
        text.layout->draw(&on, QPointF(before, top));
    }
    painter.drawPixmap(x - before, 0, text.picture);
    return true;
}

// ---- CourseView ----

CourseView::CourseView(MainWindow& window)
    : QObject(&window), window_(window), course_(courseOf(window.state())) {
    setObjectName("courseView");

    QStatusBar* bar = window_.statusBar();
    bar->setObjectName("statusBar");
    bar->setSizeGripEnabled(false);
    bar->setFont(look::font(9.75, false)); // the window's face
    line_ = new StatusLine(bar);
    line_->setFont(bar->font());
    // Permanent: no status tip of a menu item ever hides it.
    bar->addPermanentWidget(line_, 1);

    QWidget* surface = window_.centralWidget();
    frame_ = new TodayFrame(surface);
    frame_->setObjectName("todayFrame");
    frame_->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame_->hide();

    midnight_ = new QTimer(this);
    midnight_->setSingleShot(true);
    midnight_->setTimerType(Qt::PreciseTimer); // once a minute at most: the day turns on time
    connect(midnight_, &QTimer::timeout, this, [this] {
        course_.newDay();
        armMidnight();
    });
    armMidnight();

    for (int w = 0; w < 8; ++w)
        headers_[w] = window_.caption(QStringLiteral("v(%1)").arg(w));
    course_.onChanged = [this] { sync(); };
    sync();
}

// The view dies with the main window's children, after the state it mirrored: it must not touch
// the state here, and the state, gone first, can no longer call it.
CourseView::~CourseView() = default;

QColor CourseView::frameColour() {
    return QColor(0xD0, 0x00, 0x00);
}

void CourseView::armMidnight() {
    // The next midnight, checked at least once a minute so that a changed clock or a sleep
    // does not leave yesterday framed.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime next(now.date().addDays(1), QTime(0, 0));
    const qint64 ms = std::clamp<qint64>(now.msecsTo(next) + 50, 50, 60'000);
    midnight_->start(int(ms));
}

void CourseView::sync() {
    line_->setTexts(course_.courseText(), course_.todayText(), course_.packsText());
    line_->setTipLines(course_.packsTip());

    // The tooltips change only with the start date; the status follows every cell.
    FrmMain& state = window_.state();
    if (!tipsShown_ || tipsStart_ != course_.start()) {
        tipsShown_ = true;
        tipsStart_ = course_.start();
        for (int i = 0; i < course::dayCount; ++i)
            if (QWidget* cell = window_.widgetOf(*state.t[i])) cell->setToolTip(course_.dayTip(i));
        for (int w = 0; w < 8; ++w)
            if (MainWindow::Caption* header = headers_[w]) header->toolTip = course_.weekTip(w);
    }

    const int today = course_.todayCell();
    QWidget* cell = today >= 0 ? window_.widgetOf(*state.t[today]) : nullptr;
    if (!cell) {
        frame_->hide();
        return;
    }
    const QRect around = cell->geometry().adjusted(-ring, -ring, ring, ring);
    if (frame_->isVisible() && frame_->geometry() == around) return;
    frame_->setGeometry(around);
    frame_->stackUnder(cell);
    frame_->show();
}

// ---- The main window's side ----

std::unique_ptr<QObject> addCourseView(MainWindow& window) {
    // "Дата начала курса…" after the items of "Дополнительно", behind a separator of its own.
    QMenu* more = window.menu("do");
    more->addSeparator()->setObjectName("e2(0)");
    Course& course = courseOf(window.state());
    MenuItem& dnk = course.dnk;
    QAction* action = more->addAction(dnk.caption());
    action->setObjectName(dnk.name());
    window.bindItem(dnk, action);

    new CourseView(window); // a child of the window
    window.addPartWindow([&course] { return course.frmdate(); },
                         [&window](Form& form) {
                             auto* dialog = new DateDialog(static_cast<FrmDate&>(form), &window);
                             dialog->show();
                             dialog->activateWindow();
                             return dialog;
                         });
    return nullptr;
}

CourseView* courseViewOf(const MainWindow& window) {
    return window.findChild<CourseView*>(QString(), Qt::FindDirectChildrenOnly);
}

DateDialog* CourseView::dateDialog() const {
    return static_cast<DateDialog*>(window_.windowOf(course_.frmdate()));
}

} // namespace tablion
