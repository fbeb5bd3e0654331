#include "windows/ui/numberlabel.h"

#include "windows/ui/look.h"

#include <QAccessible>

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
    QAccessibleValueChangeEvent event(this, text);
    QAccessible::updateAccessibility(&event);
}

} // namespace tablion
