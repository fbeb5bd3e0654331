/*
 * Shows the recipe form as a dialog and joins it to the main window. A widget's signal calls the
 * matching user method of the form's control, and sync then copies the controls' texts and states
 * back into the widgets; mirror leads to the same sync when the form changes by itself. The dialog
 * keeps no recipe values of its own, so the form has the last word on what is shown. BuilderWindow
 * owns the Builder, adds the menu item and gives the main window two functions, one that finds the
 * loaded form and one that makes its dialog.
 */
#include "builder/ui/builderwindow.h"

#include "builder/frmkon.h"
#include "windows/ui/chartwidget.h"
#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tablion::builder {

namespace {

// A refusal's colour, and the note's.
const QColor reasonColour(0xB0, 0x00, 0x00);

QLabel* text(const QString& caption, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    // Without this QLabel guesses the format, and a caption that looks like markup would be drawn
    // as such.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* reasonLabel(QWidget* parent) {
    QLabel* label = text(QString(), parent);
    // Only this label's palette is changed; the other texts keep the usual colour.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, reasonColour);
    label->setPalette(p);
    return label;
}

} // namespace

// ---- BuilderDialog ----

BuilderDialog::BuilderDialog(FrmKon& form, QWidget* mainWindow)
    : FormWindow(form, dialogFrame),
      kon_(form) {
    // Comes before the edits are made: their width is measured from the font they inherit.
    setFont(look::font(9.75, false));
    setSizeGripEnabled(false);

    // Made in Field order, so one index serves edits_, the form's field array and the enum.
    for (int f = 0; f < numberFieldCount; ++f) {
        TextBox& box = *form.field[size_t(f)];
        auto* edit = new QLineEdit(this);
        // The name is that of the form's control; the tab order below finds the widget by it.
        edit->setObjectName(box.name());
        edit->setAccessibleName(box.accessibleName);
        edit->setMaxLength(box.maxLength());
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(u'0') * 3 + 12);
        edit->setAlignment(Qt::AlignRight);
        // textEdited comes from the user's typing and not from setText, so what sync writes does
        // not return here. The form may refuse or shorten the text, and the sync afterwards puts
        // the accepted text back into the edit.
        connect(edit, &QLineEdit::textEdited, this, [this, f, edit](const QString& t) {
            if (FrmKon* k = kon()) k->field[size_t(f)]->userEdit(t, edit->cursorPosition());
            sync();
        });
        edits_[size_t(f)] = edit;
    }
    down_ = new QCheckBox(form.kndown.caption(), this);
    down_->setObjectName(form.kndown.name());
    // clicked is not sent by setChecked, so sync cannot set off this handler. The widget has
    // already changed its mark by now; if the form did not take the click, sync restores it.
    connect(down_, &QCheckBox::clicked, this, [this] {
        if (FrmKon* k = kon()) k->kndown.userClick();
        sync();
    });
    for (int d = 0; d < 7; ++d) {
        CheckBox& box = *form.day[size_t(d)];
        auto* check = new QCheckBox(box.caption(), this);
        check->setObjectName(box.name());
        connect(check, &QCheckBox::clicked, this, [this, d] {
            if (FrmKon* k = kon()) k->day[size_t(d)]->userClick();
            sync();
        });
        days_[size_t(d)] = check;
    }

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    int row = 0;
    // A row of the recipe: its words and boxes, and the refusals of its fields beside them.
    auto addRow = [&](std::initializer_list<QWidget*> parts, std::vector<Field> fields) {
        auto* line = new QHBoxLayout;
        line->setSpacing(4);
        for (QWidget* part : parts)
            line->addWidget(part);
        line->addStretch(1);
        grid->addLayout(line, row, 0);
        QLabel* reason = reasonLabel(this);
        grid->addWidget(reason, row, 1);
        // sync goes through this list to fill each label with the refusals of its row's fields.
        reasons_.push_back({reason, std::move(fields)});
        ++row;
    };
    auto e = [this](Field f) { return edits_[size_t(f)]; };
    addRow({text("Начать с", this), e(Field::Start), text("таб.", this)}, {Field::Start});
    addRow({text("прибавлять по", this), e(Field::Up), text("таб. каждые", this), e(Field::UpEvery),
            text("дн.", this)},
           {Field::Up, Field::UpEvery});
    addRow({text("до пика", this), e(Field::Peak), text("таб.", this)}, {Field::Peak});
    addRow({text("держать пик", this), e(Field::Hold), text("дн.", this)}, {Field::Hold});
    addRow({down_, e(Field::Down), text("таб. каждые", this), e(Field::DownEvery),
            text("дн. до", this), e(Field::End), text("таб.", this)},
           {Field::Down, Field::DownEvery, Field::End});
    // Made before its row, which takes the pointer by value.
    date_ = text(QString(), this);
    addRow({text("с дня", this), e(Field::FirstDay), date_}, {Field::FirstDay});
    addRow({days_[0], days_[1], days_[2], days_[3], days_[4], days_[5], days_[6]},
           {Field::Weekdays});
    // Reserves the width of a long reason, so that one of up to this width appears without the
    // dialog growing sideways.
    grid->setColumnMinimumWidth(
        1, fontMetrics().horizontalAdvance(QStringLiteral("с шагом 0 конец не будет достигнут")));

    chart_ = new ChartWidget(form.knpic, this);
    chart_->setObjectName(form.knpic.name());
    chart_->setAccessibleName(form.knpic.accessibleName);
    // The form gives its chart sizes in twips, so they are divided down to pixels. The width has
    // room for one bar a day.
    chart_->setFixedSize(dayCount * FrmKon::barWidth / look::twipsPerPixel + 2,
                         FrmKon::chartHeight / look::twipsPerPixel + 2);
    summary_ = text(QString(), this);
    summary_->setObjectName(form.knsum.name());
    cut_ = reasonLabel(this);
    cut_->setObjectName(form.kncut.name());
    packs_ = text(QString(), this);
    packs_->setObjectName(form.knpacks.name());
    hand_ = reasonLabel(this);
    hand_->setObjectName(form.knhand.name());
    hand_->setWordWrap(true);
    // A refusal of the whole recipe belongs to no row of the grid, so its label is registered by
    // hand and placed below the texts.
    QLabel* whole = reasonLabel(this);
    reasons_.push_back({whole, {Field::Whole}});

    apply_ = buttonOf(form.primen);
    cancel_ = buttonOf(form.otmena);
    apply_->setDefault(true);
    // Nothing of the dialog is touched after userClick, so this holds even when the click ends
    // with the form unloaded.
    connect(apply_, &QPushButton::clicked, this, [this] {
        if (FrmKon* k = kon()) k->primen.userClick();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (FrmKon* k = kon()) k->otmena.userClick();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(apply_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(4);
    layout->addWidget(chart_, 0, Qt::AlignLeft);
    layout->addWidget(summary_);
    layout->addWidget(cut_);
    layout->addWidget(packs_);
    layout->addWidget(whole);
    layout->addWidget(hand_);
    layout->addLayout(buttons);
    // The dialog follows its layout's size, growing and shrinking as the labels gain or lose text;
    // the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab walks the fields as the form lists them: the step-down's box before its fields.
    QWidget* previous = nullptr;
    // A control without a widget of its name is skipped, and previous stays, so the chain joins
    // its neighbours.
    for (const Control* control : form.tabOrder()) {
        QWidget* widget = findChild<QWidget*>(control->name());
        if (previous && widget) setTabOrder(previous, widget);
        if (widget) previous = widget;
    }

    attach();
    // The widgets get the form's values before the dialog appears. selectAll comes after it too,
    // since setting a text drops the selection.
    sync();
    showOver(mainWindow, true);
    edits_.front()->setFocus();
    edits_.front()->selectAll();
}

void BuilderDialog::mirror(Control&, Prop prop) {
    // The chart must be told of a new drawing, as sync does not touch it. Everything else is
    // compared afresh, whichever control changed.
    if (prop == Prop::Drawing) chart_->drawingChanged();
    sync();
}

// Runs after each user signal and each notice of the form, often with nothing new. It therefore
// writes to a widget only where the value differs. Once the form is gone it does nothing.
void BuilderDialog::sync() {
    FrmKon* k = kon();
    if (!k) return;
    for (int f = 0; f < numberFieldCount; ++f) {
        const TextBox& box = *k->field[size_t(f)];
        QLineEdit* edit = edits_[size_t(f)];
        // Setting a text moves the cursor to the end. While the user types, both texts agree, so
        // the cursor stays where it is.
        if (edit->text() != box.text()) {
            const QSignalBlocker block(edit);
            edit->setText(box.text());
        }
        if (edit->isEnabled() != box.enabled()) edit->setEnabled(box.enabled());
        // A screen reader tells the field's refusal with the field.
        if (const QString& why = k->why[size_t(f)]->caption(); edit->accessibleDescription() != why)
            edit->setAccessibleDescription(why);
    }
    auto check = [](QCheckBox* widget, bool on) {
        if (widget->isChecked() == on) return;
        const QSignalBlocker block(widget);
        widget->setChecked(on);
    };
    check(down_, k->kndown.checked());
    for (int d = 0; d < 7; ++d)
        check(days_[size_t(d)], k->day[size_t(d)]->checked());
    // A row with several fields shows their reasons in field order, joined by "; ". The form keeps
    // captions for Weekdays and Whole as well, so they need no special case.
    for (auto& [label, fields] : reasons_) {
        QStringList why;
        for (Field f : fields)
            if (const QString& r = k->why[size_t(f)]->caption(); !r.isEmpty()) why << r;
        const QString joined = why.join(QStringLiteral("; "));
        if (label->text() != joined) label->setText(joined);
    }
    auto show = [](QLabel* label, const QString& caption) {
        if (label->text() != caption) label->setText(caption);
    };
    // Without a date the dash is left out too.
    show(date_, k->kndate.caption().isEmpty() ? QString() : "— " + k->kndate.caption());
    show(summary_, k->knsum.caption());
    show(cut_, k->kncut.caption());
    show(packs_, k->knpacks.caption());
    // Either caption may be empty; the colon appears only between two.
    QStringList note;
    for (const Label* l : {&k->knhand, &k->knover})
        if (!l->caption().isEmpty()) note << l->caption();
    show(hand_, note.join(QStringLiteral(": ")));
    if (apply_->isEnabled() != k->primen.enabled()) apply_->setEnabled(k->primen.enabled());
}

// Escape arrives here. While the form is loaded it counts as a click on its cancel button, so the
// form decides what follows; QDialog's own reject is left for a dialog without a form.
void BuilderDialog::reject() {
    if (FrmKon* k = kon())
        k->otmena.userClick();
    else
        QDialog::reject();
}

// ---- BuilderWindow ----

BuilderWindow::BuilderWindow(MainWindow& window)
    : QObject(&window), window_(window), builder_(window.state()) {
    setObjectName("builderWindow");
    // Right after the start date's item in "Дополнительно" (at its end when there is none).
    if (QMenu* more = window_.menu("do")) {
        const QList<QAction*> items = more->actions();
        QAction* before = nullptr;
        // Finds the item after "dnk". If "dnk" is last or absent, before stays null and
        // insertAction appends the new item.
        for (qsizetype k = 0; k + 1 < items.size(); ++k)
            if (items[k]->objectName() == u"dnk") before = items[k + 1];
        auto* action = new QAction(builder_.kon.caption(), more);
        more->insertAction(before, action);
        action->setObjectName(builder_.kon.name());
        window_.bindItem(builder_.kon, action);
    }
    // The window keeps these for as long as it lives, which may be longer than this part.
    const QPointer<BuilderWindow> part(this);
    window_.addPartWindow(
        [part]() -> const Form* { return part ? part->builder_.frmkon() : nullptr; },
        [part](Form& form) -> QWidget* {
            if (!part) return nullptr;
            // The cast relies on the function above, which offers no form but the Builder's
            // FrmKon.
            return new BuilderDialog(static_cast<FrmKon&>(form), &part->window_);
        });
    builder_.onFileFault = [this](const QString& fault) {
        auto* box =
            new QMessageBox(QMessageBox::Warning, QStringLiteral("Открыть схему"),
                            QStringLiteral("Схема открыта без рецепта конструктора: ") + fault,
                            QMessageBox::Ok, &window_);
        // The fault quotes text from a file, which must not be read as markup.
        box->setTextFormat(Qt::PlainText);
        box->setObjectName(QStringLiteral("recipeFault"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        // open returns at once, unlike exec, so the caller goes on while the message is shown. The
        // box deletes itself when closed.
        box->open();
    };
}

BuilderWindow::~BuilderWindow() = default;

BuilderDialog* BuilderWindow::dialog() const {
    // The cast holds because the window for this form is made by the function registered in the
    // constructor.
    return static_cast<BuilderDialog*>(window_.windowOf(builder_.frmkon()));
}

} // namespace tablion::builder
