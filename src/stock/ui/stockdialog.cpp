/*
 * Shows the stock form as a modal dialog and keeps the two in step. Typing and button presses go
 * to the FrmZap, which holds the values; its changes come back through mirror, and sync copies
 * them into the widgets. The widgets decide nothing themselves, and closing the dialog is also put
 * to the form while it is loaded. Access to the form goes through zap(), which is null once the
 * form is gone.
 */
#include "stock/ui/stockdialog.h"

#include "stock/frmzap.h"
#include "windows/ui/look.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tablion {

StockDialog::StockDialog(FrmZap& form, QWidget* mainWindow)
    : FormWindow(form, dialogFrame),
      zap_(form) {
    // Set before the boxes are made, because makeBox measures their width in digits of the font
    // they inherit.
    setFont(look::font(9.75, false));
    setSizeGripEnabled(false);

    auto makeBox = [this](TextBox& state, QLabel* label) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(state.name());
        edit->setMaxLength(state.maxLength());
        edit->setAccessibleName(state.accessibleName);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(u'0') * 9);
        label->setBuddy(edit);
        // textEdited is sent for the user's typing but not for setText, so the texts that sync
        // writes are not sent back to the form as input.
        connect(edit, &QLineEdit::textEdited, this, [this, &state, edit](const QString& text) {
            if (this->form()) state.userEdit(text, edit->cursorPosition());
        });
        return edit;
    };
    auto* lnal = new QLabel(form.lnal.caption(), this);
    auto* lsrok = new QLabel(form.lsrok.caption(), this);
    nal_ = makeBox(form.nal, lnal);
    srok_ = makeBox(form.srok, lsrok);

    auto* grid = new QGridLayout;
    grid->addWidget(lnal, 0, 0);
    grid->addWidget(nal_, 0, 1);
    grid->addWidget(new QLabel(form.ltab.caption(), this), 0, 2);
    grid->addWidget(lsrok, 1, 0);
    grid->addWidget(srok_, 1, 1);
    grid->addWidget(new QLabel(form.ldn.caption(), this), 1, 2);

    message_ = new QLabel(this);
    message_->setObjectName(form.message.name());
    message_->setWordWrap(true);
    message_->hide();

    ok_ = buttonOf(form.ok);
    otm_ = buttonOf(form.otm);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (FrmZap* z = zap()) z->ok.userClick();
    });
    connect(otm_, &QPushButton::clicked, this, [this] {
        if (FrmZap* z = zap()) z->otm.userClick();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(otm_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(message_);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout asks for, so it grows when the message appears and
    // shrinks when it is hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // A message wraps within the width of the boxes' rows.
    message_->setMaximumWidth(grid->sizeHint().width());

    attach();
    // The boxes are filled before the dialog is shown and before selectAll, so the first key typed
    // replaces the stock already there.
    sync();
    showOver(mainWindow, true);
    nal_->setFocus();
    nal_->selectAll();
}

QLineEdit* StockDialog::box(const QString& name) const {
    for (QLineEdit* e : {nal_, srok_})
        if (e->objectName() == name) return e;
    return nullptr;
}

QPushButton* StockDialog::button(const QString& name) const {
    for (QPushButton* b : {ok_, otm_})
        if (b->objectName() == name) return b;
    return nullptr;
}

// Whatever control or property changed, everything is compared again; sync is cheap and skips what
// is equal.
void StockDialog::mirror(Control&, Prop) {
    sync();
}

void StockDialog::sync() {
    FrmZap* z = zap();
    if (!z) return;
    // setText moves the cursor to the end, so an unchanged text is left alone. Otherwise typing in
    // the middle of a number would throw the cursor to its end.
    if (nal_->text() != z->nal.text()) nal_->setText(z->nal.text());
    if (srok_->text() != z->srok.text()) srok_->setText(z->srok.text());
    if (message_->text() != z->message.caption()) message_->setText(z->message.caption());
    message_->setVisible(!z->message.caption().isEmpty());
}

void StockDialog::reject() {
    // While the form is loaded, Escape counts as a click on its cancel button, and the form
    // decides what follows. Once it is gone, the plain dialog reject closes the window.
    if (FrmZap* z = zap())
        z->otm.userClick();
    else
        QDialog::reject();
}

} // namespace tablion
