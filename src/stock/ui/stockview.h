// The stock and log on the main window: "Запас таблеток…" in "Дополнительно" and its dialog,
// the texts the status line adds, the three items a day cell's context menu adds after its
// standard ones, Ctrl+Enter and Ctrl+Shift+Enter in a cell, each marked cell's tick or cross, and
// the box that says why a shift of the rest was refused.
//
// The window's part addStockView makes one StockView after the course's; it mirrors the window's
// StockPart (stock/stockpart.h) through its listeners.
#pragma once

#include "plan/plan.h"
#include "windows/ui/mainwindow.h"

#include <QObject>

#include <array>

class QAction;
class QLineEdit;

namespace tablion {

class StockPart;

class StockView : public QObject {
    Q_OBJECT
public:
    explicit StockView(MainWindow& window);

    // The cells' items: "prn", "prp", "sdv" (also in every cell's context menu).
    QAction* action(const QString& name) const;
    // The tick or cross drawn over cell i (hidden while the cell has no mark); nullptr for no
    // such cell.
    QWidget* badge(int i) const;
    // Sets the cell the items act on and turns each on or off for it.
    void prepareFor(int i);
    // Says in a box over the window why the last shift did nothing; nothing when it was done.
    void tellRefusal();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int cellOf(const QObject* widget) const;
    void sync();

    MainWindow& window_;
    StockPart& stock_;
    QAction* prn_ = nullptr;
    QAction* prp_ = nullptr;
    QAction* sdv_ = nullptr;
    std::array<QLineEdit*, dayCount> cells_{};
    mutable std::array<QWidget*, dayCount> badges_{}; // made by badge(i) when first needed
    std::array<QString, dayCount> described_; // what each cell's description was set to by the view
};

// The window's part: "Запас таблеток…", the cells' items and the view.
std::unique_ptr<QObject> addStockView(MainWindow& window);

} // namespace tablion
