#include "windows/ui/boxstyle.h"

#include <QApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionFrame>

#include <array>
#include <cstring>

namespace tablion::boxStyle {

namespace {

// A box's panel is painted again with its text on every key: the antialiased rounded frame is
// most of that paint. A panel paint changes each pixel by what lay under it alone (drawn with
// sources over, whole pixel offsets), so the same panel over the same pixels gives the same
// result: the pixels before and after are kept for a few panels and copied back on a match.
class BoxStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_PanelLineEdit || !copied(option, painter, widget))
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    struct Key {
        QSize size;
        QStyle::State state;
        QPalette palette;
        int lineWidth = 0, midLineWidth = 0;
        QStyleOptionFrame::FrameFeatures features;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        QPainter::RenderHints hints;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        QImage before, after;
    };

    // Draws the panel from a kept one, or draws it and keeps it; false where it cannot be kept.
    bool copied(const QStyleOption* option, QPainter* painter, const QWidget* widget) const {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        QPaintEngine* engine = painter->paintEngine();
        if (!frame || !widget || !engine || engine->type() != QPaintEngine::Raster ||
            !engine->paintDevice() || engine->paintDevice()->devType() != QInternal::Image)
            return false;
        if (painter->hasClipping() || painter->opacity() != 1.0 ||
            painter->compositionMode() != QPainter::CompositionMode_SourceOver)
            return false;
        const QTransform t = painter->deviceTransform();
        if (t.type() > QTransform::TxTranslate || t.dx() != qRound(t.dx()) ||
            t.dy() != qRound(t.dy()))
            return false;
        auto* image = static_cast<QImage*>(engine->paintDevice());
        if (image->depth() < 8 || image->depth() % 8 != 0) return false;
        const QRect area = option->rect.translated(qRound(t.dx()), qRound(t.dy()));
        if (area.isEmpty() || !image->rect().contains(area) ||
            (!engine->systemClip().isEmpty() && !engine->systemClip().contains(area)))
            return false;
        const Key key{area.size(),       option->state,         option->palette,
                      frame->lineWidth,  frame->midLineWidth,   frame->features,
                      option->direction, painter->renderHints()};
        for (const Entry& entry : entries_)
            if (entry.key == key && entry.before.format() == image->format() &&
                same(*image, area, entry.before)) {
                put(*image, area, entry.after);
                return true;
            }
        Entry& entry = entries_[next_];
        next_ = (next_ + 1) % entries_.size();
        entry.key = key;
        entry.before = image->copy(area);
        QProxyStyle::drawPrimitive(PE_PanelLineEdit, option, painter, widget);
        entry.after = image->copy(area);
        return true;
    }

    static qsizetype rowBytes(const QImage& image, const QRect& area) {
        return qsizetype(area.width()) * image.depth() / 8;
    }

    static bool same(const QImage& image, const QRect& area, const QImage& kept) {
        const qsizetype bytes = rowBytes(image, area);
        const qsizetype left = qsizetype(area.left()) * image.depth() / 8;
        for (int y = 0; y < area.height(); ++y)
            if (std::memcmp(image.constScanLine(area.top() + y) + left, kept.constScanLine(y),
                            size_t(bytes)) != 0)
                return false;
        return true;
    }

    static void put(QImage& image, const QRect& area, const QImage& kept) {
        const qsizetype bytes = rowBytes(image, area);
        const qsizetype left = qsizetype(area.left()) * image.depth() / 8;
        // The image is the one the painter draws into, as it does: in place, never detached.
        auto* bits = const_cast<uchar*>(image.constBits());
        for (int y = 0; y < area.height(); ++y)
            std::memcpy(bits + qsizetype(area.top() + y) * image.bytesPerLine() + left,
                        kept.constScanLine(y), size_t(bytes));
    }

    // A box with the focus and one without, of the few sizes the window has.
    mutable std::array<Entry, 8> entries_;
    mutable size_t next_ = 0;
};

} // namespace

QStyle* style() {
    // Owned by the application; made again should another application follow.
    static QPointer<BoxStyle> instance;
    if (!instance) {
        instance = new BoxStyle;
        instance->setParent(qApp);
    }
    return instance;
}

} // namespace tablion::boxStyle
