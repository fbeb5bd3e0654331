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
    void setNumber(const QString& text);
    bool narrow() const { return narrow_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static int advance(const QFontMetrics& metrics, const QString& text);

    QFont regular_;
    QFontMetrics regularMetrics_;
    // The narrow face is loaded only for the first number that needs it.
    std::optional<QFont> narrowFont_;
    std::optional<QFontMetrics> narrowMetrics_;
    bool narrow_ = false;
    QStaticText shaped_; // the text laid out in shapedFont_
    QFont shapedFont_;
};

} // namespace tablion
