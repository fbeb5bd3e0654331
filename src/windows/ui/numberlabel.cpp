#include "windows/ui/numberlabel.h"

#include "windows/ui/look.h"

#include <QAccessible>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tablion {

NumberLabel::NumberLabel(const QFont& font, QWidget* parent)
    : QLabel(parent), regular_(font), regularMetrics_(regular_) {
    for (auto& face : advances_)
        face.fill(-1);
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

int NumberLabel::numberWidth(bool narrow, const QString& text) {
    // The characters of a number are few: each one's advance is asked of the font once.
    std::array<int, 128>& kept = advances_[narrow ? 1 : 0];
    const QFontMetrics& metrics = narrow ? *narrowMetrics_ : regularMetrics_;
    int width = 0;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code >= kept.size()) {
            width += metrics.horizontalAdvance(c);
            continue;
        }
        if (kept[code] < 0) kept[code] = metrics.horizontalAdvance(c);
        width += kept[code];
    }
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

void NumberLabel::setRoom(int room) {
    if (room_ == room) return;
    room_ = room;
    if (numberSet_) {
        numberSet_ = false;
        setNumber(number_);
    }
}

void NumberLabel::setLeastCondensed(double share) {
    if (leastCondensed_ == share) return;
    leastCondensed_ = share;
    condensedKept_.clear();
    if (numberSet_) {
        numberSet_ = false;
        setNumber(number_);
    }
}

int NumberLabel::room() const {
    const int box = contentsRect().width();
    return room_ > 0 ? std::min(room_, box) : box;
}

std::optional<QFont> NumberLabel::condensed(const QString& text, int slimWidth, int room) const {
    if (leastCondensed_ >= 1.0 || slimWidth <= 0) return std::nullopt;
    // A face's width is its advance at the stretch of 100; the font engine condenses a face that
    // has no condensed cut of its own by scaling its glyphs across.
    // Scaled glyphs have fractional advances: the text is measured whole, to its last pixel.
    auto measure = [&text](const QFont& f) {
        const QFontMetrics metrics(f);
        return std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).right() + 1);
    };
    QFont face(*narrowFont_);
    face.setStretch(100);
    const int full = measure(face);
    if (full <= 0) return std::nullopt;
    for (int stretch = 100 * room / full; stretch >= 1; --stretch) {
        face.setStretch(stretch);
        const int width = measure(face);
        if (width < leastCondensed_ * slimWidth) return std::nullopt;
        if (width <= room) return face;
    }
    return std::nullopt;
}

std::optional<QFont> NumberLabel::condensedKept(const QString& text, int slimWidth, int room) {
    for (const Condensed& kept : condensedKept_)
        if (kept.room == room && kept.text == text) return kept.face;
    // A few are enough for typing to and fro; the oldest goes first.
    constexpr size_t keptAtMost = 8;
    if (condensedKept_.size() >= keptAtMost) condensedKept_.erase(condensedKept_.begin());
    condensedKept_.push_back({text, room, condensed(text, slimWidth, room)});
    return condensedKept_.back().face;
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
    const QString before = std::exchange(number_, text);
    const int room = this->room();
    const int wide = numberWidth(false, text);
    int shownWidth = wide;
    bool narrow = false;
    std::optional<QFont> squeezed;
    if (wide > room) {
        if (!narrowFont_) {
            narrowFont_ = look::narrowFont(regular_);
            narrowMetrics_.emplace(*narrowFont_);
        }
        // Where the narrow face is missing, its stand-in may be wider still.
        const int slim = numberWidth(true, text);
        narrow = slim < wide;
        shownWidth = std::min(slim, wide);
        if (narrow && slim > room) {
            squeezed = condensedKept(text, slim, room);
            if (squeezed) shownWidth = room;
        }
    }
    const QFont& face = squeezed ? *squeezed : narrow ? *narrowFont_ : regular_;
    // Where the number shown now is drawn: with its successor, all a new number repaints (a new
    // face repaints the whole box).
    const QRect inked = inkRect();
    if (narrow != narrow_ || font() != face) {
        narrow_ = narrow;
        setFont(face);
    }
    if (shownWidth > room) {
        showText(elided(narrow ? *narrowMetrics_ : regularMetrics_, text, room), inked);
        setNumberToolTip(text);
    } else {
        showText(text, inked);
        setNumberToolTip(text == u"—" ? QStringLiteral("Число слишком велико, чтобы его показать")
                                       : QString());
    }
    // A screen reader hears of the new number through its value and its text; without one
    // listening Qt drops both events unread, so they are not made.
    if (!QAccessible::isActive()) return;
    QAccessibleValueChangeEvent valueChanged(this, text);
    QAccessible::updateAccessibility(&valueChanged);
    QAccessibleTextUpdateEvent textChanged(this, 0, before, text);
    QAccessible::updateAccessibility(&textChanged);
}

const NumberLabel::Shaped& NumberLabel::shapedText() {
    // Laid out again only when the text or the face is new (by setNumber or by QLabel's own
    // setters); a few are enough for typing to and fro, the oldest goes first.
    constexpr size_t keptAtMost = 8;
    const QString& text = this->text();
    const QFont& face = font();
    if (!shaped_.empty() && shaped_.back().text == text && shaped_.back().font == face)
        return shaped_.back();
    Shaped found;
    const auto kept = std::find_if(shaped_.begin(), shaped_.end(), [&](const Shaped& s) {
        return s.text == text && s.font == face;
    });
    if (kept != shaped_.end()) {
        found = std::move(*kept);
        shaped_.erase(kept);
    } else {
        if (shaped_.size() >= keptAtMost) shaped_.erase(shaped_.begin());
        found = {text, face, QStaticText(text)};
        found.layout.setTextFormat(Qt::PlainText);
        found.layout.prepare(QTransform(), face);
        // No glyph of the face reaches further out than its least bearings.
        const QFontMetrics metrics(face);
        found.reachBefore = std::max(0, -metrics.minLeftBearing());
        found.reachAfter = std::max(0, -metrics.minRightBearing());
    }
    shaped_.push_back(std::move(found));
    return shaped_.back();
}

qreal NumberLabel::textLeft(qreal width) const {
    const QRectF box = contentsRect();
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    if (align & Qt::AlignRight) return box.x() + box.width() - width;
    if (align & Qt::AlignHCenter) return box.x() + (box.width() - width) / 2;
    return box.x();
}

QRect NumberLabel::inkRect() {
    if (text().isEmpty()) return {};
    const Shaped& shaped = shapedText();
    const qreal width = shaped.layout.size().width();
    const qreal x = textLeft(width);
    // A pixel more on either side for the antialiasing.
    const int left = int(std::floor(x - shaped.reachBefore)) - 1;
    const int right = int(std::ceil(x + width + shaped.reachAfter)) + 1;
    return QRect(left, 0, right - left, height()) & rect();
}

void NumberLabel::showText(const QString& text, const QRect& inked) {
    if (text == this->text()) return;
    // QLabel repaints its whole box for a new text, and with it what lies under the box (the
    // client area, and a neighbour that the box overlaps): the label repaints only where the
    // text it showed and the new one are drawn, the rest of the box is the same background.
    const bool quiet = !testAttribute(Qt::WA_UpdatesDisabled);
    if (quiet) setAttribute(Qt::WA_UpdatesDisabled, true);
    setText(text);
    if (quiet) setAttribute(Qt::WA_UpdatesDisabled, false);
    update(inked | inkRect());
}

void NumberLabel::paintEvent(QPaintEvent*) {
    // What QLabel paints for a plain one-line text, from a layout made once per number.
    if (text().isEmpty()) return;
    const QStaticText& shaped = shapedText().layout;
    const QRectF box = contentsRect();
    const qreal x = textLeft(shaped.size().width());
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawStaticText(QPointF(x, box.y()), shaped);
}

} // namespace tablion
