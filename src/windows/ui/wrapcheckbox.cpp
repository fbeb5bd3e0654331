/*
 * Builds a check box whose text lives in a child QLabel, because the label can wrap; QCheckBox
 * itself is given no text here and paints the indicator. The constructor, each resize and each
 * font or style change go through place(), which fits the label into the room right of the
 * indicator. Painting leaves the base class to draw first and then adds a focus frame measured
 * from the wrapped text.
 */
#include "windows/ui/wrapcheckbox.h"

#include <QEvent>
#include <QLabel>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace tablion {

WrapCheckBox::WrapCheckBox(QWidget* parent) : QCheckBox(parent), label_(new QLabel(this)) {
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    place();
}

QString WrapCheckBox::caption() const {
    return label_->text();
}

void WrapCheckBox::setCaption(const QString& caption) {
    if (label_->text() != caption) label_->setText(caption);
}

bool WrapCheckBox::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void WrapCheckBox::place() {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    const int spacing = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
    const int left = indicator.right() + 1 + spacing;
    // With a width of 200 and left at 24 the label is 175 wide, one pixel short of the edge. A box
    // narrower than its indicator still gives a width of 1, not a negative one.
    label_->setGeometry(left, 0, std::max(width() - left - 1, 1), height());
}

void WrapCheckBox::resizeEvent(QResizeEvent* event) {
    QCheckBox::resizeEvent(event);
    place();
}

void WrapCheckBox::paintEvent(QPaintEvent* event) {
    QCheckBox::paintEvent(event);
    if (!hasFocus()) return;
    // The focus frame goes round the caption, as it would round a one-line text.
    QStylePainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // The measured rectangle is in the label's coordinates, so it is moved by the label's position
    // before it is drawn in the box's.
    const QRect text = label_->fontMetrics().boundingRect(
        label_->contentsRect(), int(label_->alignment()) | Qt::TextWordWrap, label_->text());
    focus.rect = text.translated(label_->pos()).adjusted(-1, 0, 1, 0) & rect();
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

void WrapCheckBox::changeEvent(QEvent* event) {
    QCheckBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        label_->setFont(font());
        place();
    } else if (event->type() == QEvent::PaletteChange) {
        label_->setPalette(palette());
    } else if (event->type() == QEvent::StyleChange) {
        place();
    }
}

} // namespace tablion
