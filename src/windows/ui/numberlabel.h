// A caption that shows a number the program computed (a week sum, the course total, the cost).
// Its box has the designed size whatever the number, so a number too wide for the box in the
// window's face is drawn in the narrow face of the same size instead, rather than running over
// its neighbour. The text is laid out once for each number and font and kept (a QStaticText),
// so a paint only draws its glyphs. Used by MainWindow.
#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QStaticText>

#include <optional>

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
    bool narrow() const { return narrow_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static int advance(const QFontMetrics& metrics, const QString& text);
    static QString elided(const QFontMetrics& metrics, const QString& text, int width);
    void setNumberToolTip(const QString& tip);

    QFont regular_;
    QFontMetrics regularMetrics_;
    // The narrow face is loaded only for the first number that needs it.
    std::optional<QFont> narrowFont_;
    std::optional<QFontMetrics> narrowMetrics_;
    bool narrow_ = false; // the narrow face is the one set
    QStaticText shaped_; // the text laid out in shapedFont_
    QFont shapedFont_;
    QString number_;
    bool numberSet_ = false; // setNumber has run: number_ is the one shown
    // The tooltip the label was given, while a cut number or "—" puts its own in its place.
    std::optional<QString> designedToolTip_;
};

} // namespace tablion
