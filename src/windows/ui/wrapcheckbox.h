// A check box whose caption wraps onto several lines within the box, vertically centred beside
// the indicator; the whole box is clickable. The slide presets use it: their captions are longer
// than one line of the box.
#pragma once

#include <QCheckBox>

class QLabel;

namespace tablion {

class WrapCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit WrapCheckBox(QWidget* parent = nullptr);

    QString caption() const;
    void setCaption(const QString& caption);
    QLabel* captionLabel() const { return label_; }

protected:
    bool hitButton(const QPoint& pos) const override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void place();

    QLabel* label_;
};

} // namespace tablion
