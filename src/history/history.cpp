#include "history/history.h"
#include "files/filescheme.h"
#include "stack/preparations.h"

#include "files/frmsv.h"
#include "plan/frmmain.h"


#include <algorithm>
#include <utility>

namespace tablion {

namespace {

// Two texts are most often one shared text: equal without a look at their characters.
bool sameText(const QString& a, const QString& b) {
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

} // namespace

History::History(FrmMain& main, int limit)
    : main_(main), shape_(main), limit_(std::max(limit, unlimited)) {
    // Where a snapshot holds each of the plan's boxes is where the shape lists it.
    const auto boxes = main_.contentBoxes();
    content_.assign(boxes.size(), -1);
    const std::vector<FormShape::Entry>& entries = shape_.entries();
    contentPlace_.assign(entries.size(), -1);
    for (int k = 0; k < int(entries.size()); ++k)
        for (size_t b = 0; b < boxes.size(); ++b)
            if (entries[k].control == boxes[b]) {
                content_[b] = k;
                contentPlace_[size_t(k)] = int(b);
            }
    current_ = snapshot();
    touchedMark_.assign(entries.size(), 0);
    clean_ = content();
    contentMoved();
    main_.setUserActionHook(this);
    main_.addObserver(this);
    // An open from elsewhere (the command line, a drop, a recent scheme) is a step of its own.
    schemeFiles(main_).fileOpened = [this](const QString& name,
                                           const std::function<void()>& change) {
        for (const auto& f : beforeOpen)
            f();
        fileStep(
            name,
            [&] {
                change();
                return true;
            },
            true);
    };
    registerFeatureState(*this);
}

History::~History() {
    if (main_.userActionHook() == this) main_.setUserActionHook(nullptr);
    main_.removeObserver(this);
    schemeFiles(main_).fileOpened = nullptr;
    if (Preparations* preparations = preparationsOf(main_)) preparations->stepper = nullptr;
}

History* History::of(const Form& form) {
    return dynamic_cast<History*>(form.userActionHook());
}

void History::addExtra(ExtraState extra) {
    extras_.push_back(std::move(extra));
    const bool wasClean = !modified();
    // The new state has the same value in every state of the stacks: no step holds it.
    current_.extras.push_back(extras_.back().get());
    made_.reset();
    if (wasClean) clean_ = content();
    contentMoved();
}

const History::Content& History::content() const {
    // The texts and values are shared with the snapshot, not copied: a comparison of two
    // contents compares what differs.
    if (!made_) {
        MadeContent made;
        made.shown.reserve(qsizetype(content_.size()));
        for (int k : content_)
            made.shown << (k >= 0 && size_t(k) < current_.controls.size()
                               ? current_.controls[size_t(k)].text
                               : QString());
        made.extraMoved.assign(current_.extras.size(), 1);
        made.shownMoved = true;
        made_ = std::move(made);
    }
    MadeContent& made = *made_;
    if (!made.shownMoved &&
        std::none_of(made.extraMoved.begin(), made.extraMoved.end(), [](char c) { return c; }))
        return made.content;
    Content out;
    out.shown = made.shown;
    size_t course = 0;
    bool shownTaken = false; // an extra gave the shown plan's content among the others'
    for (size_t e = 0; e < current_.extras.size(); ++e) {
        if (e < extras_.size() && !extras_[e].content) continue;
        if (e < extras_.size() && extras_[e].contentOf) {
            // Made again only from what moved since.
            if (!made.shownMoved && !made.extraMoved[e] && course < made.content.courses.size())
                out.courses.push_back(made.content.courses[course]);
            else
                out.courses.push_back(extras_[e].contentOf(made.shown, current_.extras[e]));
            ++course;
            shownTaken = true;
            continue;
        }
        out.extras.push_back(current_.extras[e]);
    }
    if (shownTaken) out.shown.clear();
    made.content = std::move(out);
    made.shownMoved = false;
    std::fill(made.extraMoved.begin(), made.extraMoved.end(), 0);
    return made.content;
}

bool History::canUndo() const {
    return !undo_.empty() && main_.loaded() && main_.enabled();
}
bool History::canRedo() const {
    return !redo_.empty() && main_.loaded() && main_.enabled();
}
QString History::undoName() const {
    return undo_.empty() ? QString() : undo_.back().name;
}
QString History::redoName() const {
    return redo_.empty() ? QString() : redo_.back().name;
}

bool History::undo() {
    if (!canUndo()) return false;
    travel(undo_, redo_);
    return true;
}

bool History::redo() {
    if (!canRedo()) return false;
    travel(redo_, undo_);
    return true;
}

void History::travel(std::deque<Step>& from, std::deque<Step>& to) {
    // Whatever changed since the last step (nothing a user did) stays with the state it is in.
    Step step = std::move(from.back());
    from.pop_back();
    Snapshot target = apply(step.other, current_);
    Snapshot present = snapshot();
    if (!to.empty()) to.back().other = rebase(to.back().other, current_, present);
    to.push_back({step.name, diff(target, present), step.mergeKey, step.id});
    restoreSnapshot(main_, extras_, target);
    current_ = std::move(target);
    made_.reset();
    contentMoved();
    mergeable_ = false;
    // The focus stays where it was (or where hiding passed it on to, quietly): the state written
    // back was not entered through it.
    unentered_ = main_.focus();
    changed();
}

void History::step(const QString& name, const std::function<void()>& change) {
    // Inside a user's action the change is part of that action's step.
    if (acting_ > 0) {
        change();
        return;
    }
    // The change runs as one action: what the user's actions inside it do is part of it.
    Form::UserActionScope scope(main_, nullptr, UserAction::Click);
    startName_ = name;
    startKey_.clear();
    change();
}

bool History::fileStep(const QString& name, const std::function<bool()>& change, bool opened) {
    bool done = false;
    step(name, [&] {
        // The step (this one, or the user's action's it is part of) ends with the plan the
        // file holds.
        done = change();
        if (done) {
            cleanAfterAction_ = true;
            openedInAction_ = opened;
        }
    });
    return done;
}

bool History::modified() const {
    // Asked by every window that shows the flag after each step: compared once a step.
    if (!modified_) modified_ = !clean_ || content() != *clean_;
    return *modified_;
}

void History::markClean(bool opened) {
    moveCurrent(changes());
    forgetChanges();
    clean_ = content();
    contentMoved();
    cleanByOpen_ = opened;
    mergeable_ = false;
    changed();
}

void History::markUnknown() {
    clean_.reset();
    contentMoved();
    cleanByOpen_ = false;
    mergeable_ = false;
    changed();
}

size_t History::bytes() const {
    size_t n = sizeof(History) + current_.bytes();
    for (const Step& s : undo_)
        n += sizeof(Step) + s.other.bytes() + size_t(s.name.capacity()) * sizeof(QChar);
    for (const Step& s : redo_)
        n += sizeof(Step) + s.other.bytes() + size_t(s.name.capacity()) * sizeof(QChar);
    return n;
}

History::Changes History::changes() const {
    ++snapshots_;
    Changes out;
    const std::vector<FormShape::Entry>& entries = shape_.entries();
    for (size_t k = 0; k < entries.size() && k < current_.controls.size(); ++k) {
        const Control& c = *entries[k].control;
        if (!touchedMark_[k] && sameText(c.tag, current_.controls[k].tag)) continue;
        if (ControlState now = stateOf(c); !(now == current_.controls[k]))
            out.controls.emplace_back(int(k), std::move(now));
    }
    for (size_t e = 0; e < extras_.size() && e < current_.extras.size(); ++e)
        if (QJsonValue now = extras_[e].get(); now != current_.extras[e])
            out.extras.emplace_back(int(e), std::move(now));
    return out;
}

void History::moveCurrent(Changes changes) {
    if (changes.empty()) return;
    if (!undo_.empty()) undo_.back().other = rebase(undo_.back().other, current_, changes);
    if (!redo_.empty()) redo_.back().other = rebase(redo_.back().other, current_, changes);
    adopt(changes);
}

void History::adopt(Changes& changes) {
    if (made_) {
        // The content made of current_ follows: the boxes' texts where they changed, and which
        // extras moved.
        for (const auto& [k, state] : changes.controls)
            if (const int place = contentPlace_[size_t(k)];
                place >= 0 && !sameText(made_->shown[place], state.text)) {
                made_->shown[place] = state.text;
                made_->shownMoved = true;
            }
        for (const auto& [k, value] : changes.extras)
            made_->extraMoved[size_t(k)] = 1;
    }
    for (auto& [k, state] : changes.controls)
        current_.controls[size_t(k)] = std::move(state);
    for (auto& [k, value] : changes.extras)
        current_.extras[size_t(k)] = std::move(value);
    contentMoved();
}

void History::forgetChanges() {
    for (int k : touched_)
        touchedMark_[size_t(k)] = 0;
    touched_.clear();
}

// ---- The steps' deltas ----

size_t History::Delta::bytes() const {
    size_t n = sizeof(Delta) + controls.capacity() * sizeof(Entry) +
               extras.capacity() * sizeof(std::pair<int, QJsonValue>);
    for (const Entry& e : controls)
        n += size_t(e.state.tag.capacity() + e.state.text.capacity()) * sizeof(QChar) +
             e.bars.capacity() * sizeof(std::pair<int, Picture::LineStack>);
    return n;
}

void History::addEntry(Delta& d, int k, const ControlState& a, const ControlState& b) {
    if (a == b) return;
    Delta::Entry e{k, b, {}, int(b.drawing.size())};
    e.state.drawing.clear();
    e.state.drawing.shrink_to_fit();
    for (size_t i = 0; i < b.drawing.size(); ++i)
        if (i >= a.drawing.size() || !(a.drawing[i] == b.drawing[i]))
            e.bars.emplace_back(int(i), b.drawing[i]);
    d.controls.push_back(std::move(e));
}

History::Delta History::diff(const Snapshot& from, const Snapshot& to) {
    Delta d;
    for (size_t k = 0; k < to.controls.size(); ++k)
        addEntry(d, int(k), from.controls[k], to.controls[k]);
    for (size_t k = 0; k < to.extras.size(); ++k)
        if (k >= from.extras.size() || from.extras[k] != to.extras[k])
            d.extras.emplace_back(int(k), to.extras[k]);
    return d;
}

namespace {

// The state a delta's entry makes of the control as base holds it: its bars over base's.
template <typename Entry>
ControlState applied(const Entry& e, const ControlState& base) {
    ControlState to = e.state;
    to.drawing = base.drawing;
    to.drawing.resize(size_t(e.barCount));
    for (const auto& [i, bar] : e.bars)
        to.drawing[size_t(i)] = bar;
    return to;
}

} // namespace

History::Delta History::rebase(const Delta& delta, const Snapshot& base, const Snapshot& from) {
    // The state the delta makes of base, control by control: the delta's entry where it has one
    // (its bars over base's), base's own control elsewhere.
    std::vector<const Delta::Entry*> entries(base.controls.size(), nullptr);
    for (const Delta::Entry& e : delta.controls)
        entries[size_t(e.index)] = &e;
    Delta d;
    for (size_t k = 0; k < base.controls.size(); ++k) {
        const Delta::Entry* e = entries[k];
        if (!e) {
            addEntry(d, int(k), from.controls[k], base.controls[k]);
            continue;
        }
        addEntry(d, int(k), from.controls[k], applied(*e, base.controls[k]));
    }
    std::vector<QJsonValue> extras = base.extras;
    for (const auto& [k, v] : delta.extras)
        if (size_t(k) < extras.size()) extras[size_t(k)] = v;
    for (size_t k = 0; k < extras.size(); ++k)
        if (k >= from.extras.size() || from.extras[k] != extras[k])
            d.extras.emplace_back(int(k), extras[k]);
    return d;
}

History::Delta History::rebase(const Delta& delta, const Snapshot& base, const Changes& from) {
    // A control neither the delta nor the changes hold is base's on both sides: no entry. The
    // others, in the order of the controls, as the whole rebase takes them.
    std::vector<int> places;
    places.reserve(delta.controls.size() + from.controls.size());
    for (const Delta::Entry& e : delta.controls)
        places.push_back(e.index);
    for (const auto& change : from.controls)
        places.push_back(change.first);
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    Delta d;
    auto entry = delta.controls.begin();
    auto change = from.controls.begin();
    for (int k : places) {
        while (entry != delta.controls.end() && entry->index < k)
            ++entry;
        while (change != from.controls.end() && change->first < k)
            ++change;
        const ControlState& now = base.controls[size_t(k)];
        const ControlState& fromState =
            change != from.controls.end() && change->first == k ? change->second : now;
        if (entry != delta.controls.end() && entry->index == k)
            addEntry(d, k, fromState, applied(*entry, now));
        else
            addEntry(d, k, fromState, now);
    }
    // The extras alike: only those of the delta or of the changes can differ.
    std::vector<int> extraPlaces;
    for (const auto& [k, v] : delta.extras)
        if (size_t(k) < base.extras.size()) extraPlaces.push_back(k);
    for (const auto& change : from.extras)
        extraPlaces.push_back(change.first);
    std::sort(extraPlaces.begin(), extraPlaces.end());
    extraPlaces.erase(std::unique(extraPlaces.begin(), extraPlaces.end()), extraPlaces.end());
    for (int k : extraPlaces) {
        const QJsonValue* to = &base.extras[size_t(k)];
        for (const auto& [j, v] : delta.extras)
            if (j == k) to = &v;
        const QJsonValue* fromValue = &base.extras[size_t(k)];
        for (const auto& [j, v] : from.extras)
            if (j == k) fromValue = &v;
        if (*fromValue != *to) d.extras.emplace_back(k, *to);
    }
    return d;
}

Snapshot History::apply(const Delta& delta, Snapshot base) {
    for (const Delta::Entry& e : delta.controls) {
        ControlState& c = base.controls[size_t(e.index)];
        std::vector<Picture::LineStack> drawing = std::move(c.drawing);
        drawing.resize(size_t(e.barCount));
        for (const auto& [i, bar] : e.bars)
            drawing[size_t(i)] = bar;
        c = e.state;
        c.drawing = std::move(drawing);
    }
    for (const auto& [k, v] : delta.extras)
        if (size_t(k) < base.extras.size()) base.extras[size_t(k)] = v;
    return base;
}

void History::changed() {
    for (const auto& f : onChanged)
        f();
}

// ---- Steps from the user's actions ----

QString History::nameOf(Form& form, Control* control, UserAction action) const {
    if (isFrmSv(main_, form))
        return static_cast<FrmSv&>(form).openMode() ? QStringLiteral("Открыть схему")
                                                    : QStringLiteral("Сохранить схему");
    // Another window's buttons: the step is what the window is for ("Дата начала курса").
    if (&form != &main_) {
        const QString caption = QString(form.caption()).remove(u'…').remove("...").trimmed();
        return caption.isEmpty() ? QStringLiteral("Изменение") : caption;
    }
    if (!control) return QStringLiteral("Изменение");
    if (action == UserAction::Focus) {
        // Entering a cell of a generated plan makes it the user's own.
        return main_.opn.caption();
    }
    const FrmMain& m = main_;
    if (control == &m.cen) return moneyCaption::priceName.toString();
    if (control == &m.ktab) return moneyCaption::perPack.toString();
    if (control == &m.ku) return moneyCaption::rate.toString();
    if (control == &m.txtmax || control == &m.vsc1) return QStringLiteral("Таб на пике");
    if (control == &m.dlmax || control == &m.vs) return QStringLiteral("Длительность курса");
    if (control->kind() == ControlKind::TextBox) return QStringLiteral("Ввод");
    for (const FrmMain::Scheme& row : m.schemes())
        if (control == row.option) return row.stepName.arg(row.option->caption());
    if (control->kind() == ControlKind::Option)
        return static_cast<OptionButton*>(control)->caption();
    if (control->kind() == ControlKind::Check) // "По 3 таб на пике"
        return static_cast<CheckBox*>(control)->caption().section(u'.', 0, 0).trimmed();
    if (control == &m.cal) return QStringLiteral("Очистить: Все");
    for (const auto& week : m.cn)
        if (control == week.get()) return QStringLiteral("Очистить: ") + week->caption();
    for (const MenuItem* day : m.weekdayItems())
        if (control == day)
            return QStringLiteral("Выделить: ") + day->caption().section(u':', -1).simplified();
    if (control->kind() == ControlKind::MenuItem)
        return static_cast<MenuItem*>(control)->caption().simplified();
    return QStringLiteral("Изменение");
}

void History::userActionStarts(Form& form, Control* control, UserAction action) {
    // An action of one window inside an action of another is part of the outer one.
    if (acting_++ > 0) return;
    cleanAfterAction_ = false;
    openedInAction_ = false;
    // What changed since the last step without a user's action (the start-up values) is where
    // this one starts.
    if (changedSinceStep()) {
        if (Changes now = changes(); !now.empty()) {
            moveCurrent(std::move(now));
            mergeable_ = false;
        }
        forgetChanges();
    }
    changedOutside_ = false;
    enterUnentered(form, control);
    startName_ = nameOf(form, control, action);
    startKey_.clear();
    if (control && &form == &main_ && (action == UserAction::Edit || action == UserAction::Scroll))
        startKey_ = control->name();
}

void History::controlChanged(Control& control, Prop) {
    if (acting_ == 0) changedOutside_ = true;
    const int k = shape_.indexOf(&control);
    if (k >= 0 && !touchedMark_[size_t(k)]) {
        touchedMark_[size_t(k)] = 1;
        touched_.push_back(k);
    }
}

void History::formChanged(Form&, Prop) {
    if (acting_ == 0) changedOutside_ = true;
}

bool History::changedSinceStep() const {
    if (changedOutside_) return true;
    // A tag or an extra changes without telling anyone: those are compared one by one.
    const std::vector<FormShape::Entry>& entries = shape_.entries();
    if (entries.size() != current_.controls.size()) return true;
    for (size_t k = 0; k < entries.size(); ++k)
        if (!sameText(entries[k].control->tag, current_.controls[k].tag)) return true;
    if (extras_.size() != current_.extras.size()) return true;
    for (size_t e = 0; e < extras_.size(); ++e)
        if (extras_[e].get() != current_.extras[e]) return true;
    return false;
}

void History::enterUnentered(Form& form, Control* control) {
    // The focus moved on since, and ran the focus-in of where it went.
    if (main_.focus() != unentered_) unentered_ = nullptr;
    Control* focused = unentered_;
    if (!focused || &form != &main_ || control != focused) return;
    unentered_ = nullptr;
    if (!main_.loaded() || !main_.enabled() || !focused->visible() || !focused->enabled()) return;
    // A user who reached this state by hand entered the control first: its focus-in runs now,
    // as part of this action (entering a cell of a generated plan makes it the own).
    if (focused->onGotFocus) focused->onGotFocus();
}

void History::userActionEnded(Form& form, Control* control, UserAction) {
    if (--acting_ > 0) return;
    if (main_.focus() != unentered_) unentered_ = nullptr;
    const bool fileDone =
        (isFrmSv(main_, form) && control == &static_cast<FrmSv&>(form).Save && !frmsvOf(main_)) ||
        std::exchange(cleanAfterAction_, false);
    // A step that reads or writes the file is heard of once, clean.
    record(startName_, startKey_, !fileDone);
    if (fileDone) markClean(std::exchange(openedInAction_, false)); // what its file now holds
    for (const auto& f : onUserAction)
        f(form, control);
}

void History::record(const QString& name, const QString& mergeKey, bool notify) {
    // Only what told of a change is taken again and compared; current_ ends as the form is.
    Changes now = changes();
    forgetChanges();
    if (now.empty()) return;
    if (mergeable_ && !mergeKey.isEmpty() && !undo_.empty() && undo_.back().mergeKey == mergeKey) {
        // The step keeps the state before it, and ends where the action did.
        moveCurrent(std::move(now));
        if (notify) changed();
        return;
    }
    redo_.clear();
    // The step holds the state before it where the action changed it.
    Delta before;
    for (const auto& [k, state] : now.controls)
        addEntry(before, k, state, current_.controls[size_t(k)]);
    for (const auto& [k, value] : now.extras)
        before.extras.emplace_back(k, current_.extras[size_t(k)]);
    undo_.push_back({name, std::move(before), mergeKey, nextId_++});
    while (limit_ != unlimited && int(undo_.size()) > limit_)
        undo_.pop_front();
    adopt(now);
    mergeable_ = !mergeKey.isEmpty();
    if (notify) changed();
}

} // namespace tablion
