// The dialog "Запас таблеток" on screen: the tablets in hand at the course start and the days to
// buy before they run out, "ОК" and "Отмена". A FormWindow: it mirrors a loaded FrmZap
// (stock/frmzap.h) and forwards what the user types and presses to it. Enter presses "ОК";
// Escape and the close box act as "Отмена".
#pragma once

#include "windows/ui/formwindow.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tablion {

class FrmZap;

class StockDialog : public FormWindow<QDialog> {
    Q_OBJECT
public:
    StockDialog(FrmZap& form, QWidget* mainWindow);

    QLineEdit* box(const QString& name) const;      // "nal", "srok"
    QPushButton* button(const QString& name) const; // "ok", "otm"

    void reject() override; // Escape: "Отмена"

protected:
    void mirror(Control& control, Prop prop) override;

private:
    FrmZap* zap() const { return form() ? &zap_ : nullptr; }
    void sync();

    FrmZap& zap_; // valid while form() is set
    QLineEdit* nal_ = nullptr;
    QLineEdit* srok_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* otm_ = nullptr;
};

} // namespace tablion
