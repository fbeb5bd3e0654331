// A whole-state picture of the main window, for the history and its tests.
//
// A Snapshot holds what every control of frmmain stores (texts, carets, colours, captions,
// selections, checks, scroll values, visibility, enabling, tags and the chart's record), found
// generically over the form's controls, plus the values of the extra state that features register
// (History::addExtra). The timer is left out: its count belongs to the splash, not to the plan.
// restore() writes a snapshot back without running a single handler, so nothing is generated
// again: the cells come back as they were.
#pragma once

#include "controls/controls.h"

#include <QJsonValue>

#include <functional>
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
};

struct ControlState {
    QString tag;
    QString text; // TextBox text, or the caption of a Label, option, check box, button, item
    Colour back = 0;
    int caret = 0;
    int value = 0; // ScrollBar value
    bool visible = true;
    bool enabled = true;
    bool on = false; // selected or checked
    std::vector<Picture::LineStack> drawing;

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

private:
    std::vector<Entry> entries_; // timers left out
};

Snapshot takeSnapshot(const FormShape& shape, const std::vector<ExtraState>& extras);
Snapshot takeSnapshot(const FrmMain& main, const std::vector<ExtraState>& extras);
void restoreSnapshot(FrmMain& main, const std::vector<ExtraState>& extras, const Snapshot& shot);

// While it lives, no control of the form runs a handler: every setter still tells the observer,
// so the window mirrors what is written.
class QuietForm {
public:
    explicit QuietForm(Form& form);
    ~QuietForm();
    QuietForm(const QuietForm&) = delete;
    QuietForm& operator=(const QuietForm&) = delete;

private:
    struct Saved {
        Control* control;
        std::function<void()> gotFocus, event;
    };
    std::vector<Saved> saved_;
};

} // namespace tablion
