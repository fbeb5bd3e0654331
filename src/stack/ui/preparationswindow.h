// The course's preparations on the main window: the menu «Препараты» after «О программе…», its
// keys, and the dialog that asks for a preparation's name.
//
// PreparationsWindow joins a MainWindow from outside (a PROGRAM row of parts/parts.h, the program's
// list of its parts). It mirrors the window's Preparations (stack/preparations.h) through their
// onChanged: one checked item per preparation (Ctrl+1 … Ctrl+6, checked: the one shown), then
// «Добавить препарат…», «Переименовать…», «Удалить препарат» (not offered for the last one),
// «Переместить выше» and «Переместить ниже»; Ctrl+PgDown and Ctrl+PgUp show the next and the
// previous. Each change of the course is one step of the plan's history; showing another is none.
// With more than one preparation, each day cell's name for a screen reader starts with the name of
// the one shown.
#pragma once

#include <QDialog>
#include <QObject>

#include <functional>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;

namespace tablion {

class MainWindow;
class Preparations;

// Asks for a preparation's name; refuses one the course cannot take with the reason, and stays
// open until a name is taken or the dialog is cancelled.
class NameDialog : public QDialog {
public:
    // fault: why a name cannot be taken, or empty when it can.
    NameDialog(QWidget* parent, const QString& title, const QString& name,
               std::function<QString(const QString&)> fault);
    QString name() const;
    QLineEdit* edit() const { return edit_; }
    QLabel* reason() const { return reason_; }
    void accept() override;

private:
    QLineEdit* edit_;
    QLabel* reason_;
    std::function<QString(const QString&)> fault_;
};

class PreparationsWindow : public QObject {
public:
    explicit PreparationsWindow(MainWindow& window);

    QMenu* menu() const { return menu_; }
    // Asks for a name in a NameDialog; a test may answer instead (an empty text cancels).
    std::function<QString(NameDialog& dialog)> asker;

    void addPreparation();
    void renamePreparation();

private:
    // Runs change as one step of the plan's history (as it is when there is none).
    void step(const QString& name, const std::function<void()>& change);
    QString ask(const QString& title, const QString& name, int except);
    void update();

    MainWindow& window_;
    Preparations& preparations_;
    QMenu* menu_;
    std::vector<QAction*> items_;
    QAction* add_;
    QAction* rename_;
    QAction* remove_;
    QAction* up_;
    QAction* down_;
};

} // namespace tablion
