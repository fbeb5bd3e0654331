#include "windows/ui/numberlabel.h"

#include "windows/ui/look.h"

#include <QAccessible>
#include <QPainter>
#include <QStyle>

#include <utility>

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

QString NumberLabel::elided(const QFontMetrics& metrics, const QString& text, int width) {
    // The exponent says how large the number is: it stays, and the digits before it give way.
    const qsizetype e = text.indexOf(u'E');
    const QString tail = QStringLiteral("…") + (e >= 0 ? text.mid(e) : QString());
    QString head = e >= 0 ? text.left(e) : text;
    const int tailWidth = advance(metrics, tail);
    while (!head.isEmpty() && advance(metrics, head) + tailWidth > width)
        head.chop(1);
    return head + tail;
}

void NumberLabel::setNumberToolTip(const QString& tip) {
    if (tip.isEmpty()) {
        if (designedToolTip_) setToolTip(*std::exchange(designedToolTip_, std::nullopt));
        return;
    }
    if (!designedToolTip_) designedToolTip_ = toolTip();
    setToolTip(tip);
}

void NumberLabel::setNumber(const QString& text) {
    if (numberSet_ && text == number_) return;
    numberSet_ = true;
    number_ = text;
    const int room = contentsRect().width();
    const int wide = advance(regularMetrics_, text);
    int shownWidth = wide;
    bool narrow = false;
    if (wide > room) {
        if (!narrowFont_) {
            narrowFont_ = look::narrowFont(regular_);
            narrowMetrics_.emplace(*narrowFont_);
        }
        // Where the narrow face is missing, its stand-in may be wider still.
        const int slim = advance(*narrowMetrics_, text);
        narrow = slim < wide;
        shownWidth = std::min(slim, wide);
    }
    if (narrow != narrow_) {
        narrow_ = narrow;
        setFont(narrow ? *narrowFont_ : regular_);
    }
    if (shownWidth > room) {
        setText(elided(narrow ? *narrowMetrics_ : regularMetrics_, text, room));
        setNumberToolTip(text);
    } else {
        setText(text);
        setNumberToolTip(text == u"—" ? QStringLiteral("Число слишком велико, чтобы его показать")
                                       : QString());
    }
    QAccessibleValueChangeEvent event(this, text);
    QAccessible::updateAccessibility(&event);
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
