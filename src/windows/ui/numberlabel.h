// A caption that shows a number the program computed (a week sum, the course total, the cost).
// Its box has the designed size whatever the number, so a number too wide for the box in the
// window's face is drawn in the narrow face of the same size instead, rather than running over
// its neighbour; where a label allows it, a number too wide even for that is drawn in the narrow
// face condensed as far as it must be, down to a least width, keeping its height. The text is laid
// out once for each number and font and kept (a QStaticText, the last few), so a paint only draws
// its glyphs.
// Used by MainWindow.
#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QStaticText>

#include <array>
#include <optional>
#include <vector>

namespace tablion {

class NumberLabel : public QLabel {
    Q_OBJECT
public:
    // font: the window's face at the caption's designed size.
    explicit NumberLabel(const QFont& font, QWidget* parent = nullptr);

    // Shows the text in the face it fits in; nothing happens when the text is already shown.
    // A number too wide even for the narrow face is cut short with "…" (keeping its exponent)
    // and shown whole in the tooltip; "—", a number too large to have digits, says so there.
    void setNumber(const QString& text);
    const QString& number() const { return number_; }
    // The width from the box's leading edge the number may take, where less than the box (a
    // caption after it overlaps the box's end); the box's own width when 0 or not set.
    void setRoom(int room);
    // How far the narrow face may be condensed for a number that is too wide in it: the least
    // share of its width it may be drawn at (1, the default: not at all).
    void setLeastCondensed(double share);
    bool narrow() const { return narrow_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static int advance(const QFontMetrics& metrics, const QString& text);
    // advance in the window's face or the narrow one (loaded), from the advances kept.
    int numberWidth(bool narrow, const QString& text);
    int room() const;
    // The narrow face condensed so that the text fits the room; nullopt when it would have to
    // be condensed below the least share.
    std::optional<QFont> condensed(const QString& text, int slimWidth, int room) const;
    // condensed, asked of the font engine once for each text and room: it measures the text in
    // a face of every stretch it tries, and a number typed back is condensed as before.
    std::optional<QFont> condensedKept(const QString& text, int slimWidth, int room);
    static QString elided(const QFontMetrics& metrics, const QString& text, int width);
    void setNumberToolTip(const QString& tip);

    QFont regular_;
    QFontMetrics regularMetrics_;
    // The narrow face is loaded only for the first number that needs it.
    std::optional<QFont> narrowFont_;
    std::optional<QFontMetrics> narrowMetrics_;
    // The advances of the ASCII characters in the window's face and in the narrow one, -1 where
    // not asked for yet.
    std::array<std::array<int, 128>, 2> advances_;
    bool narrow_ = false; // the narrow face is the one set
    int room_ = 0;
    double leastCondensed_ = 1.0;
    struct Condensed {
        QString text;
        int room;
        std::optional<QFont> face;
    };
    std::vector<Condensed> condensedKept_; // the last few, newest last

    // The texts laid out, each in its face, newest last: a paint draws the newest, and a number
    // typed back is not laid out again.
    struct Shaped {
        QString text;
        QFont font;
        QStaticText layout;
        // How far the face's glyphs may reach before the text's start and past its advance.
        int reachBefore = 0, reachAfter = 0;
    };
    const Shaped& shapedText();
    // Where a text of the given width starts in the box, as it is aligned.
    qreal textLeft(qreal width) const;
    // Where the text shown is drawn, its glyphs' reach included, the box's whole height.
    QRect inkRect();
    // Shows the text and repaints where it and the text it replaces (drawn in inked) are drawn.
    void showText(const QString& text, const QRect& inked);
    std::vector<Shaped> shaped_;
    QString number_;
    bool numberSet_ = false; // setNumber has run: number_ is the one shown
    // The tooltip the label was given, while a cut number or "—" puts its own in its place.
    std::optional<QString> designedToolTip_;
};

} // namespace tablion
