#include "windows/ui/numberlabel.h"

#include "windows/ui/look.h"

#include <QPainter>
#include <QStyle>

namespace tablion {

NumberLabel::NumberLabel(const QFont& font, QWidget* parent)
    : QLabel(parent), regular_(font), regularMetrics_(regular_) {
    setTextFormat(Qt::PlainText);
    setFont(regular_);
}

int NumberLabel::advance(const QFontMetrics& metrics, const QString& text) {
    // Digits, a separator and a sign: no kerning or shaping to speak of, so the advances of the
    // characters add up, and each one is cached by the font.
    int width = 0;
    for (const QChar c : text)
        width += metrics.horizontalAdvance(c);
    return width;
}

void NumberLabel::setNumber(const QString& text) {
    if (text == this->text()) return;
    const int wide = advance(regularMetrics_, text);
    bool narrow = false;
    if (wide > contentsRect().width()) {
        if (!narrowFont_) {
            narrowFont_ = look::narrowFont(regular_);
            narrowMetrics_.emplace(*narrowFont_);
        }
        // Where the narrow face is missing, its stand-in may be wider still.
        narrow = advance(*narrowMetrics_, text) < wide;
    }
    if (narrow != narrow_) {
        narrow_ = narrow;
        setFont(narrow ? *narrowFont_ : regular_);
    }
    setText(text);
}

void NumberLabel::paintEvent(QPaintEvent*) {
    // What QLabel paints for a plain one-line text, from a layout made once per number.
    if (text().isEmpty()) return;
    // Laid out again only when the text or the face changed (by setNumber or by QLabel's own
    // setters).
    if (shaped_.text() != text() || shapedFont_ != font()) {
        shaped_.setText(text());
        shaped_.setTextFormat(Qt::PlainText);
        shapedFont_ = font();
        shaped_.prepare(QTransform(), shapedFont_);
    }
    const QRectF box = contentsRect();
    const qreal width = shaped_.size().width();
    qreal x = box.x();
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    if (align & Qt::AlignRight)
        x += box.width() - width;
    else if (align & Qt::AlignHCenter)
        x += (box.width() - width) / 2;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawStaticText(QPointF(x, box.y()), shaped_);
}

} // namespace tablion
