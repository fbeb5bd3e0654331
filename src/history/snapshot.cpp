#include "history/snapshot.h"

#include "plan/frmmain.h"

namespace tablion {

namespace {

bool isTimer(const Control* c) {
    return c->kind() == ControlKind::Timer;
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
        if (!isTimer(c)) {
            index_.emplace(c, int(entries_.size()));
            entries_.push_back({c, c->kind()});
        }
}

int FormShape::indexOf(const Control* control) const {
    const auto found = index_.find(control);
    return found == index_.end() ? -1 : found->second;
}

ControlState stateOf(const Control& c) {
    ControlState s;
    s.tag = c.tag;
    s.visible = c.visible();
    s.enabled = c.enabled();
    c.saveValue(s);
    return s;
}

Snapshot takeSnapshot(const FrmMain& main, const std::vector<ExtraState>& extras) {
    return takeSnapshot(FormShape(main), extras);
}

Snapshot takeSnapshot(const FormShape& shape, const std::vector<ExtraState>& extras) {
    Snapshot shot;
    shot.controls.reserve(shape.entries().size());
    for (const FormShape::Entry& entry : shape.entries())
        shot.controls.push_back(stateOf(*entry.control));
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
        c->restoreValue(s);
        // The selected option is selected once the others are deselected.
        if (s.on && c->kind() == ControlKind::Option) selected = static_cast<OptionButton*>(c);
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
        Form::Quiet quiet(main);
        restoreQuietly(main, extras, shot);
    }
    // The handlers ran none of their work: what follows the plan hears of it once, now.
    main.planChanged();
}

} // namespace tablion
