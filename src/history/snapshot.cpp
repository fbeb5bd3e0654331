#include "history/snapshot.h"

#include "plan/frmmain.h"

namespace tablion {

namespace {

bool isTimer(const Control* c) {
    return c->kind() == ControlKind::Timer;
}

// The handler a control's own event runs, whatever its kind.
std::function<void()>* eventOf(Control* c) {
    switch (c->kind()) {
    case ControlKind::TextBox:
        return &static_cast<TextBox*>(c)->onChange;
    case ControlKind::Option:
        return &static_cast<OptionButton*>(c)->onClick;
    case ControlKind::Check:
        return &static_cast<CheckBox*>(c)->onClick;
    case ControlKind::ScrollBar:
        return &static_cast<ScrollBar*>(c)->onChange;
    case ControlKind::Button:
        return &static_cast<Button*>(c)->onClick;
    case ControlKind::MenuItem:
        return &static_cast<MenuItem*>(c)->onClick;
    case ControlKind::Picture:
        return &static_cast<Picture*>(c)->onClick;
    case ControlKind::Label:
    case ControlKind::Timer:
    case ControlKind::List:
        return nullptr;
    }
    return nullptr;
}

size_t textBytes(const QString& s) {
    return size_t(s.capacity()) * sizeof(QChar);
}

} // namespace

size_t Snapshot::bytes() const {
    size_t n = sizeof(Snapshot) + controls.capacity() * sizeof(ControlState) +
               extras.capacity() * sizeof(QJsonValue);
    for (const ControlState& c : controls)
        n += textBytes(c.tag) + textBytes(c.text) +
             c.drawing.capacity() * sizeof(Picture::LineStack);
    return n;
}

FormShape::FormShape(const FrmMain& main) {
    for (const Control* c : main.controls())
        if (!isTimer(c)) entries_.push_back({c, c->kind()});
}

Snapshot takeSnapshot(const FrmMain& main, const std::vector<ExtraState>& extras) {
    return takeSnapshot(FormShape(main), extras);
}

Snapshot takeSnapshot(const FormShape& shape, const std::vector<ExtraState>& extras) {
    Snapshot shot;
    shot.controls.reserve(shape.entries().size());
    for (const auto& [c, kind] : shape.entries()) {
        ControlState s;
        s.tag = c->tag;
        s.visible = c->visible();
        s.enabled = c->enabled();
        switch (kind) {
        case ControlKind::TextBox: {
            auto* box = static_cast<const TextBox*>(c);
            s.text = box->text();
            s.caret = box->caret();
            s.back = box->backColour();
            break;
        }
        case ControlKind::Label:
            s.text = static_cast<const Label*>(c)->caption();
            break;
        case ControlKind::Button:
            s.text = static_cast<const Button*>(c)->caption();
            break;
        case ControlKind::Option: {
            auto* option = static_cast<const OptionButton*>(c);
            s.text = option->caption();
            s.on = option->selected();
            break;
        }
        case ControlKind::Check: {
            auto* check = static_cast<const CheckBox*>(c);
            s.text = check->caption();
            s.on = check->checked();
            break;
        }
        case ControlKind::ScrollBar:
            s.value = static_cast<const ScrollBar*>(c)->value();
            break;
        case ControlKind::MenuItem: {
            auto* item = static_cast<const MenuItem*>(c);
            s.text = item->caption();
            s.on = item->checked();
            break;
        }
        case ControlKind::Picture:
            s.drawing = static_cast<const Picture*>(c)->drawing();
            break;
        case ControlKind::Timer:
        case ControlKind::List:
            break;
        }
        shot.controls.push_back(std::move(s));
    }
    shot.extras.reserve(extras.size());
    for (const ExtraState& extra : extras)
        shot.extras.push_back(extra.get());
    return shot;
}

namespace {

void restoreQuietly(FrmMain& main, const std::vector<ExtraState>& extras, const Snapshot& shot) {
    size_t k = 0;
    OptionButton* selected = nullptr;
    for (Control* c : main.controls()) {
        if (isTimer(c)) continue;
        if (k >= shot.controls.size()) break;
        const ControlState& s = shot.controls[k++];
        c->tag = s.tag;
        switch (c->kind()) {
        case ControlKind::TextBox: {
            auto* box = static_cast<TextBox*>(c);
            box->setText(s.text);
            box->setCaret(s.caret);
            box->setBackColour(s.back);
            break;
        }
        case ControlKind::Label:
            static_cast<Label*>(c)->setCaption(s.text);
            break;
        case ControlKind::Option: {
            auto* option = static_cast<OptionButton*>(c);
            option->setCaption(s.text);
            if (s.on)
                selected = option;
            else
                option->deselect();
            break;
        }
        case ControlKind::Check:
            static_cast<CheckBox*>(c)->setChecked(s.on);
            break;
        case ControlKind::ScrollBar:
            static_cast<ScrollBar*>(c)->setValue(s.value);
            break;
        case ControlKind::Button:
            static_cast<Button*>(c)->setCaption(s.text);
            break;
        case ControlKind::MenuItem:
            static_cast<MenuItem*>(c)->setChecked(s.on);
            break;
        case ControlKind::Picture: {
            // The record is drawn again as one change (none when it comes out the same); a half
            // line below the last one keeps each stack's count exact.
            auto* picture = static_cast<Picture*>(c);
            picture->redraw([&] {
                for (const Picture::LineStack& line : s.drawing)
                    picture->drawLineStack(line.x1, line.x2, line.yTop,
                                           line.yTop + (line.count - 1) + 0.5);
            });
            break;
        }
        case ControlKind::Timer:
        case ControlKind::List:
            break;
        }
        // Shown and enabled last, so that a control hidden on the way passes the focus on to one
        // that is already as it will be.
        c->setVisible(s.visible);
        c->setEnabled(s.enabled);
    }
    if (selected) selected->select();
    for (size_t e = 0; e < extras.size() && e < shot.extras.size(); ++e)
        extras[e].set(shot.extras[e]);
}

} // namespace

void restoreSnapshot(FrmMain& main, const std::vector<ExtraState>& extras, const Snapshot& shot) {
    {
        QuietForm quiet(main);
        restoreQuietly(main, extras, shot);
    }
    // The handlers ran none of their work: what follows the plan hears of it once, now.
    main.planChanged();
}

QuietForm::QuietForm(Form& form) {
    for (Control* c : form.controls()) {
        Saved s{c, std::move(c->onGotFocus), {}};
        c->onGotFocus = nullptr;
        if (std::function<void()>* event = eventOf(c)) {
            s.event = std::move(*event);
            *event = nullptr;
        }
        saved_.push_back(std::move(s));
    }
}

QuietForm::~QuietForm() {
    for (Saved& s : saved_) {
        s.control->onGotFocus = std::move(s.gotFocus);
        if (std::function<void()>* event = eventOf(s.control)) *event = std::move(s.event);
    }
}

} // namespace tablion
