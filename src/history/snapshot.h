// A whole-state picture of the main window, for the history and its tests.
//
// A Snapshot holds what every control of frmmain stores (texts, carets, colours, captions,
// selections, checks, scroll values, visibility, enabling, tags and the chart's record), found
// generically over the form's controls (each kind saves and restores its own value:
// Control::saveValue), plus the values of the extra state that features register
// (History::addExtra). The timer is left out: its count belongs to the splash, not to the plan.
// restoreSnapshot() writes a snapshot back with the form quiet (Form::Quiet), so no handler runs
// and nothing is generated again: the cells come back as they were.
#pragma once

#include "controls/controls.h"

#include <QJsonValue>
#include <QStringList>

#include <functional>
#include <unordered_map>
#include <vector>

namespace tablion {

class FrmMain;

// A piece of state outside the controls that a feature keeps (a start date).
struct ExtraState {
    QString name;
    std::function<QJsonValue()> get;
    std::function<void(const QJsonValue&)> set; // writes without raising an event
    // Whether it is content of the plan, which its file holds: false for what the program
    // gives a plan by itself, which undo brings back but which makes no plan modified.
    bool content = true;
    // For state that holds plans the window does not show beside the one it shows: the content
    // of all of them, given the shown one's (its 56 cells' texts, then the price, the pack size
    // and the rate) and the value, alike whichever is shown, so that showing another is no
    // change of the plan. Unset, the shown content and the value count as they are.
    std::function<QStringList(const QStringList& shown, const QJsonValue& value)> contentOf{};
};

// A control's value (ControlValue, which each kind saves and restores itself) and what every
// control has beside it.
struct ControlState : ControlValue {
    QString tag;
    bool visible = true;
    bool enabled = true;

    bool operator==(const ControlState& other) const = default;
};

struct Snapshot {
    std::vector<ControlState> controls; // in the order of the form's controls, timers left out
    std::vector<QJsonValue> extras;     // in the order the extras were registered

    bool operator==(const Snapshot& other) const = default;
    // Bytes held by this snapshot alone, counting shared texts as if they were not shared.
    size_t bytes() const;
};

// frmmain's controls but its timers, each with its kind, listed once for the snapshots taken on
// every key press.
class FormShape {
public:
    explicit FormShape(const FrmMain& main);
    struct Entry {
        const Control* control;
        ControlKind kind;
    };
    const std::vector<Entry>& entries() const { return entries_; }
    // Where control is among the entries, or -1 (a timer, or a control of another form).
    int indexOf(const Control* control) const;

private:
    std::vector<Entry> entries_; // timers left out
    std::unordered_map<const Control*, int> index_;
};

// What a snapshot holds of one control.
ControlState stateOf(const Control& control);
Snapshot takeSnapshot(const FormShape& shape, const std::vector<ExtraState>& extras);
Snapshot takeSnapshot(const FrmMain& main, const std::vector<ExtraState>& extras);
void restoreSnapshot(FrmMain& main, const std::vector<ExtraState>& extras, const Snapshot& shot);

} // namespace tablion
