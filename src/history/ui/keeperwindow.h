// The history and the recovery on screen: the "Правка" menu, the window's title with the file
// name and the modified mark, the questions, and the keys of undo and redo.
//
// KeeperWindow joins a MainWindow from outside (a PROGRAM row of parts/parts.h, which main.cpp
// hands to runProgram, which makes it after the window): it owns the Keeper of the window's state,
// puts "Правка" between "Файл" and "Дополнительно", listens to the state beside the window (one of
// the form's observers), shows the keeper's questions in message boxes (the close box is held back
// through FrmMain::mayEnd while one is due), and asks about a recovery file once the splash has
// gone. Inside a text box, Ctrl+Z and Ctrl+Shift+Z (Ctrl+Y), and "Отменить" and "Повторить" of its
// context menu, reach the plan's history, not the box's own. The recovery slot in the state folder
// is taken once the window has been painted for the first time: its lock is written and synced to
// the disk, and the window's first picture does not wait for that.
#pragma once

#include "controls/controls.h"
#include "history/keeper.h"

#include <QObject>

class QAction;
class QLineEdit;
class QMenu;

namespace tablion {

class MainWindow;

class KeeperWindow : public QObject, public Observer {
public:
    explicit KeeperWindow(MainWindow& window,
                          const QString& stateFolder = Keeper::defaultStateFolder());
    ~KeeperWindow() override;

    Keeper& keeper() { return keeper_; }
    History& history() { return keeper_.history(); }
    QMenu* menu() const { return menu_; }
    QAction* undoAction() const { return undo_; }
    QAction* redoAction() const { return redo_; }

    // Shows a question and returns the index of the button chosen; a message box unless a test
    // puts its own answer in.
    std::function<int(const Question&)> asker;
    // The context menu of a box, its "Отменить" and "Повторить" those of the plan's history.
    QMenu* contextMenu(QLineEdit* edit);
    // Asks about a recovery file now (it is asked by itself once the splash has gone).
    void checkRecovery();

    void controlChanged(Control& control, Prop prop) override;
    void formChanged(Form& form, Prop prop) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int askInBox(const Question& question);
    void showPending();
    void update();
    void watchBoxes();
    // Takes the recovery slot in the state folder, unless it has been taken.
    void takeSlot();

    MainWindow& window_;
    const QString stateFolder_;
    bool slotTaken_ = false;
    Keeper keeper_;
    QMenu* menu_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    bool recoveryAsked_ = false;
    bool showing_ = false;
};

} // namespace tablion
