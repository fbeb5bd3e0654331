// The scheme builder on screen: «Конструктор схемы…» in "Дополнительно" after the start date's
// item, the dialog «Конструктор схемы», and the message when an open skipped a file's recipe.
//
// BuilderWindow joins a MainWindow from outside (a PROGRAM row of parts/parts.h, after the
// plan's keeper, whose history then holds the recipe): it owns the Builder of the window's state
// (builder/builder.h). BuilderDialog mirrors a loaded FrmKon (builder/frmkon.h) and forwards the
// user's typing, check boxes and buttons to it; Escape and the close box act as «Отмена».
#pragma once

#include "builder/builder.h"
#include "windows/ui/formwindow.h"

#include <QDialog>
#include <QObject>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tablion {

class ChartWidget;
class MainWindow;

namespace builder {

class FrmKon;

class BuilderDialog : public FormWindow<QDialog> {
    Q_OBJECT
public:
    BuilderDialog(FrmKon& form, QWidget* mainWindow);

    QLineEdit* edit(Field field) const { return edits_[size_t(field)]; }
    QPushButton* applyButton() const { return apply_; }
    void reject() override; // Escape: «Отмена»

protected:
    void mirror(Control& control, Prop prop) override;

private:
    void sync();
    FrmKon* kon() const { return form() ? &kon_ : nullptr; }

    FrmKon& kon_; // valid while form() is set
    std::array<QLineEdit*, numberFieldCount> edits_{};
    std::array<QCheckBox*, 7> days_{};
    QCheckBox* down_ = nullptr;
    std::vector<std::pair<QLabel*, std::vector<Field>>> reasons_; // a row's label, its fields
    QLabel* date_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* cut_ = nullptr;
    QLabel* packs_ = nullptr;
    QLabel* hand_ = nullptr;
    ChartWidget* chart_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

class BuilderWindow : public QObject {
    Q_OBJECT
public:
    explicit BuilderWindow(MainWindow& window);
    ~BuilderWindow() override;

    Builder& builder() { return builder_; }
    // The dialog while frmkon is loaded, else nullptr.
    BuilderDialog* dialog() const;

private:
    MainWindow& window_;
    Builder builder_;
};

} // namespace builder
} // namespace tablion
