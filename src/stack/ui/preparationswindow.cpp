/*
 * Keeps the menu in step with the course and turns its items into changes of the course. Commands
 * that alter the course go through step, while showing another preparation calls preparations_
 * directly. The course then reports through onChanged, and update redraws everything from its
 * current state, so no handler adjusts items itself. Names come from ask, which runs a NameDialog
 * whose check is the course's own nameFault.
 */
#include "stack/ui/preparationswindow.h"

#include "stack/preparations.h"
#include "windows/ui/mainwindow.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace tablion {

NameDialog::NameDialog(QWidget* parent, const QString& title, const QString& name,
                       std::function<QString(const QString&)> fault)
    : QDialog(parent), edit_(new QLineEdit(name, this)), reason_(new QLabel(this)),
      fault_(std::move(fault)) {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("Имя препарата:"), this);
    caption->setBuddy(edit_);
    layout->addWidget(caption);
    layout->addWidget(edit_);
    reason_->setWordWrap(true);
    // The label wraps, so it is given a minimum width of about 48 characters to keep a long reason
    // from becoming a tall narrow column.
    reason_->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    reason_->hide();
    layout->addWidget(reason_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    // accept is overridden, so OK and Enter both pass through the name check before the dialog can
    // close.
    connect(buttons, &QDialogButtonBox::accepted, this, &NameDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &NameDialog::reject);
    layout->addWidget(buttons);
    // The suggested name is selected, so typing replaces it at once.
    edit_->selectAll();
}

QString NameDialog::name() const {
    return edit_->text();
}

void NameDialog::accept() {
    if (const QString why = fault_(name()); !why.isEmpty()) {
        // Refused: the reason shows, the name stays to be corrected.
        reason_->setText(why);
        reason_->show();
        edit_->setFocus();
        return;
    }
    QDialog::accept();
}

// The window's state must already have its Preparations: the pointer is dereferenced here without
// a test, and the reference is kept for the object's life.
PreparationsWindow::PreparationsWindow(MainWindow& window)
    : QObject(&window), window_(window), preparations_(*preparationsOf(window.state())),
      menu_(new QMenu(QStringLiteral("Препараты"), &window)) {
    // After «О программе…», the last of the menu bar.
    window.menuBar()->addMenu(menu_);
    // All six items are made once, and update only shows or hides them, so items_[i] always stands
    // for preparation i. The digit keys are consecutive, so i = 0 gives Ctrl+1 and i = 5 gives
    // Ctrl+6.
    for (int i = 0; i < maxPreparations; ++i) {
        QAction* item = menu_->addAction(QString());
        item->setCheckable(true);
        item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)));
        // Bound to triggered, which a user's choice emits but setChecked does not; so update can
        // set the check marks without calling show again.
        connect(item, &QAction::triggered, this, [this, i] {
            preparations_.show(i);
            update(); // the item stays checked when it was shown already
        });
        items_.push_back(item);
    }
    menu_->addSeparator();
    add_ =
        menu_->addAction(QStringLiteral("Добавить препарат…"), this, [this] { addPreparation(); });
    rename_ =
        menu_->addAction(QStringLiteral("Переименовать…"), this, [this] { renamePreparation(); });
    remove_ = menu_->addAction(QStringLiteral("Удалить препарат"), this, [this] {
        // The index is read when the step runs, not when the menu is built, so it is the
        // preparation shown at that time.
        step(QStringLiteral("Удалить препарат"),
             [this] { preparations_.remove(preparations_.shown()); });
    });
    menu_->addSeparator();
    up_ = menu_->addAction(QStringLiteral("Переместить выше"), this, [this] {
        step(QStringLiteral("Переместить выше"),
             [this] { preparations_.move(preparations_.shown(), -1); });
    });
    down_ = menu_->addAction(QStringLiteral("Переместить ниже"), this, [this] {
        step(QStringLiteral("Переместить ниже"),
             [this] { preparations_.move(preparations_.shown(), 1); });
    });
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), &window);
    connect(next, &QShortcut::activated, this, [this] { preparations_.showNext(1); });
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), &window);
    connect(previous, &QShortcut::activated, this, [this] { preparations_.showNext(-1); });
    // The callback stays in the onChanged list after this object is gone; the guarded pointer then
    // reads null and the call does nothing.
    QPointer<PreparationsWindow> alive(this);
    preparations_.onChanged.push_back([alive] {
        if (alive) alive->update();
    });
    // onChanged tells only of later changes, so the first state is drawn here.
    update();
}

void PreparationsWindow::step(const QString& name, const std::function<void()>& change) {
    preparations_.step(name, change);
}

QString PreparationsWindow::ask(const QString& title, const QString& name, int except) {
    // The check asks for the stack at each attempt instead of keeping a copy of its names.
    NameDialog dialog(&window_, title, name, [this, except](const QString& n) {
        return preparations_.stack().nameFault(n, except);
    });
    // An empty result means cancelled, whether it comes from asker or from the dialog, and both
    // callers then change nothing.
    if (asker) return asker(dialog);
    return dialog.exec() == QDialog::Accepted ? dialog.name() : QString();
}

void PreparationsWindow::addPreparation() {
    const Stack& course = preparations_.stack();
    // The menu item is disabled at six, but this method is public and can be called without it.
    if (course.count() >= maxPreparations) return;
    // The suggestion follows the count, not the names in use: with two preparations it is
    // «Препарат 3». It is checked on OK like a typed one.
    const QString name =
        ask(QStringLiteral("Добавить препарат"), defaultPreparationName(course.count() + 1), -1);
    if (name.isEmpty()) return;
    step(QStringLiteral("Добавить препарат"), [&] { (void)preparations_.add(name); });
}

void PreparationsWindow::renamePreparation() {
    const int shown = preparations_.shown();
    // Passing shown as the exception lets the preparation keep its present name without clashing
    // with itself.
    const QString name =
        ask(QStringLiteral("Переименовать"), preparations_.stack().at(shown).name, shown);
    if (name.isEmpty()) return;
    step(QStringLiteral("Переименовать"), [&] { (void)preparations_.rename(shown, name); });
}

void PreparationsWindow::update() {
    const Stack& course = preparations_.stack();
    for (int i = 0; i < maxPreparations; ++i) {
        QAction* item = items_[i];
        item->setVisible(i < course.count());
        // A name's "&" is its own, not an access key.
        if (i < course.count())
            item->setText(
                QString(course.at(i).name).replace(QStringLiteral("&"), QStringLiteral("&&")));
        item->setChecked(i == course.shown());
    }
    // A screen reader names the preparation with each cell, so nobody types into another.
    const QString shown = preparations_.shownName();
    FrmMain& state = window_.state();
    for (const auto& cell : state.t)
        if (QWidget* widget = window_.widgetOf(*cell)) {
            // The widget's name is built anew from the cell's own, which is left as it is, so
            // prefixes do not pile up when another preparation is shown.
            const QString name = shown.isEmpty()
                                     ? cell->accessibleName
                                     : shown + QStringLiteral(": ") + cell->accessibleName;
            // Set only when it differs, so assistive tools are not told of a change that did not
            // happen.
            if (widget->accessibleName() != name) widget->setAccessibleName(name);
        }
    add_->setEnabled(course.count() < maxPreparations);
    remove_->setVisible(course.count() > 1);
    up_->setEnabled(course.shown() > 0);
    // With three preparations and the last shown, 2 + 1 < 3 is false and the item is off.
    down_->setEnabled(course.shown() + 1 < course.count());
}

} // namespace tablion
