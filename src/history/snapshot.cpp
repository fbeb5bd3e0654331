#include "history/snapshot.h"

#include "plan/frmmain.h"

namespace tablion {

namespace {

bool isTimer(const Control* c) {
    return dynamic_cast<const Timer*>(c) != nullptr;
}

// The handler a control's own event runs, whatever its kind.
std::function<void()>* eventOf(Control* c) {
    if (auto* box = dynamic_cast<TextBox*>(c)) return &box->onChange;
    if (auto* option = dynamic_cast<OptionButton*>(c)) return &option->onClick;
    if (auto* check = dynamic_cast<CheckBox*>(c)) return &check->onClick;
    if (auto* bar = dynamic_cast<ScrollBar*>(c)) return &bar->onChange;
    if (auto* button = dynamic_cast<Button*>(c)) return &button->onClick;
    if (auto* item = dynamic_cast<MenuItem*>(c)) return &item->onClick;
    if (auto* picture = dynamic_cast<Picture*>(c)) return &picture->onClick;
    return nullptr;
}

size_t textBytes(const QString& s) {
    return size_t(s.capacity()) * sizeof(QChar);
}

} // namespace

bool ControlState::operator==(const ControlState& o) const {
    if (tag != o.tag || text != o.text || back != o.back || caret != o.caret || value != o.value ||
        visible != o.visible || enabled != o.enabled || on != o.on ||
        drawing.size() != o.drawing.size())
        return false;
    for (size_t k = 0; k < drawing.size(); ++k) {
        const Picture::LineStack &a = drawing[k], &b = o.drawing[k];
        if (a.x1 != b.x1 || a.x2 != b.x2 || a.yTop != b.yTop || a.count != b.count) return false;
    }
    return true;
}

size_t Snapshot::bytes() const {
    size_t n = sizeof(Snapshot) + controls.capacity() * sizeof(ControlState) +
               extras.capacity() * sizeof(QJsonValue);
    for (const ControlState& c : controls)
        n += textBytes(c.tag) + textBytes(c.text) +
             c.drawing.capacity() * sizeof(Picture::LineStack);
    return n;
}

FormShape::FormShape(const FrmMain& main) {
    for (const Control* c : main.controls()) {
        if (isTimer(c)) continue;
        Kind kind = Other;
        if (dynamic_cast<const TextBox*>(c))
            kind = Box;
        else if (dynamic_cast<const Label*>(c))
            kind = Caption;
        else if (dynamic_cast<const OptionButton*>(c))
            kind = Option;
        else if (dynamic_cast<const CheckBox*>(c))
            kind = Check;
        else if (dynamic_cast<const ScrollBar*>(c))
            kind = Bar;
        else if (dynamic_cast<const Button*>(c))
            kind = Press;
        else if (dynamic_cast<const MenuItem*>(c))
            kind = Item;
        else if (dynamic_cast<const Picture*>(c))
            kind = Drawing;
        entries_.push_back({c, kind});
    }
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
        case FormShape::Box: {
            auto* box = static_cast<const TextBox*>(c);
            s.text = box->text();
            s.caret = box->caret();
            s.back = box->backColour();
            break;
        }
        case FormShape::Caption:
            s.text = static_cast<const Label*>(c)->caption();
            break;
        case FormShape::Press:
            s.text = static_cast<const Button*>(c)->caption();
            break;
        case FormShape::Option: {
            auto* option = static_cast<const OptionButton*>(c);
            s.text = option->caption();
            s.on = option->selected();
            break;
        }
        case FormShape::Check: {
            auto* check = static_cast<const CheckBox*>(c);
            s.text = check->caption();
            s.on = check->checked();
            break;
        }
        case FormShape::Bar:
            s.value = static_cast<const ScrollBar*>(c)->value();
            break;
        case FormShape::Item: {
            auto* item = static_cast<const MenuItem*>(c);
            s.text = item->caption();
            s.on = item->checked();
            break;
        }
        case FormShape::Drawing:
            s.drawing = static_cast<const Picture*>(c)->drawing();
            break;
        case FormShape::Other:
            break;
        }
        shot.controls.push_back(std::move(s));
    }
    shot.extras.reserve(extras.size());
    for (const ExtraState& extra : extras)
        shot.extras.push_back(extra.get());
    return shot;
}

void restoreSnapshot(FrmMain& main, const std::vector<ExtraState>& extras, const Snapshot& shot) {
    QuietForm quiet(main);
    size_t k = 0;
    OptionButton* selected = nullptr;
    for (Control* c : main.controls()) {
        if (isTimer(c)) continue;
        if (k >= shot.controls.size()) break;
        const ControlState& s = shot.controls[k++];
        c->tag = s.tag;
        if (auto* box = dynamic_cast<TextBox*>(c)) {
            box->setText(s.text);
            box->setCaret(s.caret);
            box->setBackColour(s.back);
        } else if (auto* label = dynamic_cast<Label*>(c)) {
            label->setCaption(s.text);
        } else if (auto* option = dynamic_cast<OptionButton*>(c)) {
            option->setCaption(s.text);
            if (s.on)
                selected = option;
            else
                option->deselect();
        } else if (auto* check = dynamic_cast<CheckBox*>(c)) {
            check->setChecked(s.on);
        } else if (auto* bar = dynamic_cast<ScrollBar*>(c)) {
            bar->setValue(s.value);
        } else if (auto* button = dynamic_cast<Button*>(c)) {
            button->setCaption(s.text);
        } else if (auto* item = dynamic_cast<MenuItem*>(c)) {
            item->setChecked(s.on);
        } else if (auto* picture = dynamic_cast<Picture*>(c)) {
            // The record is drawn again stack by stack; a half line below the last one keeps
            // each stack's count exact.
            bool same = picture->drawing().size() == s.drawing.size();
            for (size_t i = 0; same && i < s.drawing.size(); ++i) {
                const Picture::LineStack &a = picture->drawing()[i], &b = s.drawing[i];
                same = a.x1 == b.x1 && a.x2 == b.x2 && a.yTop == b.yTop && a.count == b.count;
            }
            if (!same) {
                picture->clear();
                for (const Picture::LineStack& line : s.drawing)
                    picture->drawLineStack(line.x1, line.x2, line.yTop,
                                           line.yTop + (line.count - 1) + 0.5);
            }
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
