#include "history/ui/keeperwindow.h"

#include "desktop/settingsfile.h"
#include "stack/preparations.h"
#include "windows/forms.h"
#include "windows/ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace tablion {

namespace {

// The one of actions that has the key pressed as a shortcut (a keypad key as the main one), or
// nullptr.
QAction* actionOf(const QKeyEvent* key, std::initializer_list<QAction*> actions) {
    const QKeyCombination combination = key->keyCombination();
    const QKeySequence pressed(
        QKeyCombination(combination.keyboardModifiers() & ~Qt::KeypadModifier, combination.key()));
    for (QAction* action : actions)
        if (action->shortcuts().contains(pressed)) return action;
    return nullptr;
}

} // namespace

KeeperWindow::KeeperWindow(MainWindow& window, const QString& stateFolder)
    : window_(window), stateFolder_(stateFolder), keeper_(window.state()) {
    window_.state().addObserver(this);
    // The slot is taken after the window's first picture (or at once, when it is on the screen
    // already).
    if (QWidget* surface = window_.centralWidget(); surface && !surface->isVisible())
        surface->installEventFilter(this);
    else
        takeSlot();

    // "Правка", between "Файл" and "Дополнительно".
    QMenuBar* bar = window_.menuBar();
    menu_ = new QMenu("Правка", bar);
    menu_->setObjectName("edit");
    menu_->setFont(bar->font());
    QMenu* more = window_.menu("do");
    bar->insertMenu(more ? more->menuAction() : nullptr, menu_);
    undo_ = menu_->addAction("Отменить");
    undo_->setObjectName("undo");
    undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo_ = menu_->addAction("Повторить");
    redo_->setObjectName("redo");
    redo_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(undo_, &QAction::triggered, this, [this] { keeper_.history().undo(); });
    connect(redo_, &QAction::triggered, this, [this] { keeper_.history().redo(); });

    keeper_.onChanged.push_back([this] { update(); });
    if (Preparations* preparations = preparationsOf(window.state()))
        preparations->onChanged.push_back([alive = QPointer<KeeperWindow>(this)] {
            if (alive) alive->update();
        });
#ifndef QT_NO_SESSIONMANAGER
    // The desktop session ends (a log-out, a shut-down): the plan not saved is written at once,
    // as the program may be ended before its next write.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] {
        takeSlot();
        keeper_.flush();
    });
#endif
    keeper_.onQuestion = [this](const Question&) {
        // Asked once the action that raised it has returned, so the answer's own steps are
        // steps of their own.
        QTimer::singleShot(0, this, &KeeperWindow::showPending);
    };
    asker = [this](const Question& question) { return askInBox(question); };

    watchBoxes();
    update();
}

KeeperWindow::~KeeperWindow() {
    window_.state().removeObserver(this);
}

void KeeperWindow::watchBoxes() {
    for (QLineEdit* edit : window_.findChildren<QLineEdit*>())
        edit->installEventFilter(this);
}

void KeeperWindow::update() {
    History& history = keeper_.history();
    undo_->setEnabled(history.canUndo());
    redo_->setEnabled(history.canRedo());
    undo_->setText(history.canUndo() ? QStringLiteral("Отменить: ") + history.undoName()
                                     : QStringLiteral("Отменить"));
    redo_->setText(history.canRedo() ? QStringLiteral("Повторить: ") + history.redoName()
                                     : QStringLiteral("Повторить"));
    const QString title = keeper_.titleTemplate();
    if (window_.windowTitle() != title) window_.setWindowTitle(title);
    if (window_.isWindowModified() != history.modified())
        window_.setWindowModified(history.modified());
}

// ---- Between the state and the window ----

void KeeperWindow::controlChanged(Control&, Prop) {}

void KeeperWindow::formChanged(Form& form, Prop prop) {
    FrmMain& state = window_.state();
    if (&form == &state && (prop == Prop::Caption || prop == Prop::Enabled || prop == Prop::Loaded))
        update();
    if (isFrmStart(state, form) && prop == Prop::Loaded && !form.loaded() && !recoveryAsked_)
        QTimer::singleShot(0, this, &KeeperWindow::checkRecovery);
}

void KeeperWindow::takeSlot() {
    if (slotTaken_) return;
    slotTaken_ = true;
    if (QWidget* surface = window_.centralWidget()) surface->removeEventFilter(this);
    if (!stateFolder_.isEmpty()) keeper_.useStateFolder(stateFolder_);
}

void KeeperWindow::checkRecovery() {
    if (recoveryAsked_) return;
    recoveryAsked_ = true;
    takeSlot();
    keeper_.checkRecovery();
    // A settings file the program could not use is said with the notices of the start.
    keeper_.tell(desktop::settingsNotice());
}

// ---- Questions ----

void KeeperWindow::showPending() {
    if (showing_) return;
    showing_ = true;
    while (const std::optional<Question>& question = keeper_.pending()) {
        const Question q = *question;
        const int choice = asker ? asker(q) : int(q.buttons.size()) - 1;
        if (keeper_.pending() && keeper_.pending()->text == q.text)
            keeper_.answer(q.buttons.value(choice, q.buttons.last()));
    }
    showing_ = false;
}

int KeeperWindow::askInBox(const Question& question) {
    QMessageBox box(question.notice ? QMessageBox::Warning : QMessageBox::Question,
                    window_.state().caption(), question.text, QMessageBox::NoButton, &window_);
    std::vector<QPushButton*> buttons;
    for (int k = 0; k < question.buttons.size(); ++k) {
        const auto role = k == 0                             ? QMessageBox::AcceptRole
                          : k + 1 == question.buttons.size() ? QMessageBox::RejectRole
                                                             : QMessageBox::DestructiveRole;
        buttons.push_back(box.addButton(question.buttons[k], role));
    }
    box.setDefaultButton(buttons.front());
    box.setEscapeButton(buttons.back());
    box.exec();
    const auto it = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    return it == buttons.end() ? int(buttons.size()) - 1 : int(it - buttons.begin());
}

QMenu* KeeperWindow::contextMenu(QLineEdit* edit) {
    QMenu* menu = window_.boxContextMenu(edit);
    // A box that can be edited starts its menu with its undo and redo.
    const QList<QAction*> actions = menu->actions();
    if (edit->isReadOnly() || actions.size() < 2) return menu;
    const std::pair<QAction*, QAction*> pairs[] = {{actions[0], undo_}, {actions[1], redo_}};
    for (auto [action, ours] : pairs) {
        action->disconnect();
        action->setObjectName(ours == undo_ ? "edit-undo" : "edit-redo");
        action->setEnabled(ours->isEnabled());
        connect(action, &QAction::triggered, ours, &QAction::trigger);
    }
    return menu;
}

// ---- Events ----

bool KeeperWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && !slotTaken_ && watched == window_.centralWidget())
        QTimer::singleShot(0, this, &KeeperWindow::takeSlot); // once the picture is out
    if (event->type() == QEvent::ContextMenu) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            QMenu* menu = contextMenu(edit);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        QAction* action = actionOf(static_cast<QKeyEvent*>(event), {undo_, redo_});
        if (action && qobject_cast<QLineEdit*>(watched)) {
            // The box's own undo never runs: the key comes here as a key press, and the plan's
            // history takes the step back.
            event->accept();
            if (event->type() == QEvent::KeyPress && action->isEnabled()) action->trigger();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tablion
